/*
 * Turns the parameter table and the tool's own options into OptionDoc records, and renders them as
 * --help, --help-output and --version text. option_docs() is the single list. param_doc converts a
 * parameter row and doc builds one tool option. The Main group wraps the command-line options
 * around the tracing rows, and the Output group takes the output rows plus --fit and the report
 * options. usage_text and output_usage_text print the entries marked in_help, each one wrapped by
 * option_line.
 */
#include <QCoreApplication>

#include "cli/cli_options.h"
#include "cli/tool_options.h"
#include "engine/format.h"
#include "export/export_formats.h"
#include "settings/param_table.h"

// --help, --help-output and --version: the option table as text.
namespace qv::cli {

namespace {

QString number_text(double v, int decimals) {
    // Ranges and defaults all pass through here with the row's decimals, so they read alike.
    return qfixed(v, decimals);
}

// One option of --help: the flag and its value in a column of 18, the text
// after it, wrapped at 76 columns under itself.
QString option_line(const QString& left, const QString& text) {
    constexpr int kIndent = 20, kWidth = 76;
    // Two spaces, the left part padded to 17 and one space make 20 columns when the left part
    // fits. leftJustified does not truncate, so a longer left part pushes the text right, and col
    // counts the real length.
    QString out = QStringLiteral("  ") + left.leftJustified(kIndent - 3) + QLatin1Char(' ');
    int col = static_cast<int>(out.size());
    bool first = true;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        // A word that would end past column 76 starts a new line indented by 20. The first word
        // never wraps: at col 70, a six-letter word gives 70 + 1 + 6 = 77 > 76 and wraps.
        if (!first && col + 1 + word.size() > kWidth) {
            out += QLatin1Char('\n') + QString(kIndent, QLatin1Char(' '));
            col = kIndent;
        } else if (!first) {
            out += QLatin1Char(' ');
            ++col;
        }
        out += word;
        col += static_cast<int>(word.size());
        first = false;
    }
    return out + QLatin1Char('\n');
}

// A parameter row as --help shows it.
OptionDoc param_doc(const ParamRow& row) {
    OptionDoc d;
    d.flag = QString::fromUtf8(row.flag);
    d.parameter = true;
    const QString help = QString::fromUtf8(row.help);
    const auto with_help = [&](const QString& rest) {
        return help.isEmpty() ? rest : help + QStringLiteral(", ") + rest;
    };
    // For a Choice row this default is also the index of the default choice, which option_docs
    // uses to show it by name.
    const QString def = number_text(param_default(row), row.decimals);
    // Choice names are collected for every kind, so bash completion offers them whenever a row
    // lists any.
    for (const ParamChoice& c : row.choices) d.choices << QString::fromUtf8(c.cli_name);
    switch (row.kind) {
        case ParamKind::Bool:
            // A Bool row is a flag without a value, and its text is the help alone, with no range
            // or default.
            d.kind = OptionDoc::Value::None;
            d.text = help;
            return d;
        case ParamKind::Choice: {
            d.value = QStringLiteral("N");
            QStringList items;
            // Choices are numbered from 0: choices a and b with default 1 give "help: 0 a, 1 b
            // (1)".
            for (qsizetype i = 0; i < d.choices.size(); ++i)
                items << QStringLiteral("%1 %2").arg(i).arg(d.choices[i]);
            d.text = help + QStringLiteral(": ") + items.join(QStringLiteral(", ")) +
                     QStringLiteral(" (") + def + QLatin1Char(')');
            return d;
        }
        case ParamKind::Text:
            d.value = QStringLiteral("NAME");
            d.text = help;
            return d;
        // Int and Double leave the switch and continue below; every other kind has already
        // returned.
        case ParamKind::Int:
        case ParamKind::Double:
            break;
    }
    // F marks a decimal value and N an integer. Min 0, max 10, default 2 and no decimals give
    // "help, 0..10 (2)", with range_note between the range and the default.
    d.value = row.kind == ParamKind::Double ? QStringLiteral("F") : QStringLiteral("N");
    d.text = with_help(number_text(row.min, row.decimals) + QStringLiteral("..") +
                       number_text(row.max, row.decimals) + QString::fromUtf8(row.range_note) +
                       QStringLiteral(" (") + def + QLatin1Char(')'));
    return d;
}

// An option of the tool itself.
OptionDoc doc(const char* flag, const char* value, const QString& text,
              OptionDoc::Value kind = OptionDoc::Value::Other) {
    OptionDoc d;
    d.flag = QString::fromUtf8(flag);
    d.value = QString::fromUtf8(value);
    d.text = text;
    // An empty value makes the option a flag, whatever kind was passed.
    d.kind = d.value.isEmpty() ? OptionDoc::Value::None : kind;
    return d;
}

OptionDoc int_option_doc(const IntOption& opt) {
    // The range is shown as plain integers, and the default as the option's own text.
    return doc(opt.name, "N",
               QStringLiteral("%1, %2..%3 (%4)")
                   .arg(QString::fromUtf8(opt.help))
                   .arg(opt.min)
                   .arg(opt.max)
                   .arg(QString::fromUtf8(opt.default_text)));
}

}  // namespace

const IntOption& int_option(const char* name) {
    // Names are matched exactly; with no match, the first entry is returned.
    for (const auto& n : int_options())
        if (QLatin1String(n.name) == QLatin1String(name)) return n;
    return int_options().front();
}

QString version_text() {
    // The version line is built by literal concatenation with QV_VERSION; only the licence text
    // goes through translation.
    return QStringLiteral("quorvane-cli (Quorvane PRO) " QV_VERSION "\n") +
           QCoreApplication::translate(
               "quorvane-cli",
               "Licence: GNU Affero General Public License, version 3 or later "
               "(AGPL-3.0-or-later).\n"
               "This is free software: you may change and share it under that licence.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n");
}

QString OptionDoc::left() const {
    // Gives, for example, "--output, -o OUT": the column option_line pads.
    QString out = flag;
    if (!alias.isEmpty()) out += QStringLiteral(", ") + alias;
    if (!value.isEmpty()) out += QLatin1Char(' ') + value;
    return out;
}

std::vector<OptionDoc> option_docs(OptionGroup group) {
    std::vector<OptionDoc> docs;
    if (group == OptionGroup::Output) {
        for (const ParamRow& row : param_table()) {
            if (row.section != ParamSection::Output) continue;
            OptionDoc d = param_doc(row);
            // Output choices take a name rather than a number: the text lists the names, and the
            // default is the name at the default's index.
            if (row.kind == ParamKind::Choice) {
                d.value = QStringLiteral("NAME");
                d.text = QString::fromUtf8(row.help) + QStringLiteral(": ") +
                         d.choices.join(QStringLiteral(", ")) + QStringLiteral(" (") +
                         d.choices[static_cast<qsizetype>(param_default(row))] + QLatin1Char(')');
            }
            docs.push_back(d);
        }
        // These options come after the table rows, in this order.
        docs.push_back(
            doc("--fit", "W[xH]", QStringLiteral("the same as --fit-width W [--fit-height H]")));
        docs.push_back(doc("--report", "", QStringLiteral("print the cut report of each output")));
        docs.push_back(doc("--report-json", "FILE",
                           QStringLiteral("write the cut report as JSON (an array with several "
                                          "inputs)"),
                           OptionDoc::Value::File));
        return docs;
    }
    // Not in --help's list (its synopsis names them): the output and --help-output.
    OptionDoc out = doc("--output", "OUT",
                        QStringLiteral("the output file, or with several inputs its folder; - "
                                       "for standard output"),
                        OptionDoc::Value::File);
    out.alias = QStringLiteral("-o");
    out.in_help = false;
    docs.push_back(out);
    // This order (tracing rows, then the tool options) is the order shown by --help, the man page
    // and the completion.
    for (const ParamRow& row : param_table())
        if (row.section == ParamSection::Tracing) docs.push_back(param_doc(row));
    docs.push_back(int_option_doc(int_option("--denoise")));
    docs.push_back(doc("--crop", "X,Y,W,H",
                       QStringLiteral("crop the imported image first (pixels; W, H > 10)")));
    docs.push_back(doc("--no-potrace", "",
                       QStringLiteral("trace with the OpenCV contour tracer instead of potrace")));
    docs.push_back(doc("--external-potrace", "",
                       QStringLiteral("run the potrace program instead of its library")));
    // The default named is the first export format, the same one plan_batch picks for a folder
    // when --format is absent.
    OptionDoc format = doc("--format", "F",
                           export_format_names() + QStringLiteral(", for several inputs (") +
                               QLatin1String(export_formats().front().key) + QLatin1Char(')'));
    // Every format key becomes a choice, so completion offers exactly the keys that
    // find_export_format accepts.
    for (const ExportFormat& f : export_formats()) format.choices << QString::fromLatin1(f.key);
    docs.push_back(format);
    docs.push_back(
        doc("--preset", "FILE",
            QCoreApplication::translate(
                "quorvane-cli", "settings saved in the window (JSON); the options given here win"),
            OptionDoc::Value::File));
    docs.push_back(int_option_doc(int_option("--jobs")));
    docs.push_back(
        doc("--tolerance", "T",
            QStringLiteral(
                "convert-splines: largest distance from the splines in drawing units (0.1)")));
    docs.push_back(doc("--arcs", "",
                       QStringLiteral("convert-splines: lines and arcs (bulges) instead of "
                                      "chords, far fewer vertices")));
    docs.push_back(doc("--close", "",
                       QStringLiteral("convert-splines: closed splines, or splines whose ends "
                                      "meet, become closed polylines")));
    OptionDoc quiet = doc("--quiet", "", QStringLiteral("no progress bar and no summary"));
    quiet.alias = QStringLiteral("-q");
    docs.push_back(quiet);
    OptionDoc help = doc("--help", "", QStringLiteral("this text"));
    help.alias = QStringLiteral("-h");
    docs.push_back(help);
    OptionDoc help_output = doc("--help-output", "", QStringLiteral("the output options alone"));
    // --help-output stays off --help's list but still appears in the man page and the completion.
    help_output.in_help = false;
    docs.push_back(help_output);
    docs.push_back(doc("--version", "",
                       QCoreApplication::translate("quorvane-cli", "the version and the licence")));
    return docs;
}

QString usage_text() {
    QString options;
    // Only entries marked in_help are printed, and the output options are appended at the end, so
    // --help shows both groups.
    for (const OptionDoc& d : option_docs(OptionGroup::Main))
        if (d.in_help) options += option_line(d.left(), d.text);

    return QStringLiteral(
               "Usage:\n"
               "  quorvane-cli trace INPUT... -o OUT [options]\n"
               "      Vectorise pictures (JPEG, PNG, BMP, GIF, TIFF, WebP, AVIF), the first page "
               "of a\n"
               "      PDF or a DXF drawing into closed outlines in millimetres.\n"
               "      OUT is a file whose extension picks the format (.dxf .svg .plt .json); with\n"
               "      several inputs OUT is a directory and --format picks the format (default "
               "dxf);\n"
               "      each output is named after its input.\n"
               "  quorvane-cli mask INPUT -o MASK.png [preprocessing options]\n"
               "      Write the black-and-white mask (0/255) that tracing works on.\n"
               "  quorvane-cli import INPUT -o SOURCE.png\n"
               "      Write the source image as the window imports it (PDF page at 300 dpi,\n"
               "      DXF rasterised to 2048x2048).\n"
               "  quorvane-cli convert-splines INPUT.dxf [-o OUT.dxf]\n"
               "      Replace the splines of the model space by polylines (tolerance 0.1 drawing\n"
               "      units); default output: INPUT_converted.dxf.\n"
               "\n"
               "Options (defaults are the window's):\n") +
           options +
           QStringLiteral(
               "\n"
               "JSON output: {\"width\":W,\"height\":H,\"tracer\":\"potrace\"|\"fallback\",\n"
               "              \"contours\":[[[x,y],...],...]} in working-image pixels.\n"
               "Exit status: 0 success, 1 when any input failed, 2 on a usage error.\n") +
           QCoreApplication::translate(
               "quorvane-cli",
               "An input that traces to no contour fails in every format (nothing written).\n"
               "Options also take --option=VALUE; millimetre values also take a unit:\n"
               "120mm, 12cm, 4.7in. INPUT - reads standard input (the format from the content);\n"
               "-o - writes standard output (trace: with --format F; mask, import: PNG).\n") +
           QLatin1Char('\n') + output_usage_text();
}

QString output_usage_text() {
    QString options;
    // The Output group alone, in the same two-column layout as --help, under the profile
    // description.
    for (const OptionDoc& d : option_docs(OptionGroup::Output))
        if (d.in_help) options += option_line(d.left(), d.text);
    return QStringLiteral(
               "Output options of quorvane-cli trace (defaults: the plain files):\n"
               "Profiles: spec (plain), laser-dxf (DXF R12, artwork origin, layers CUT and\n"
               "HOLES), print-laser-svg (hairline red stroke), plotter (HP-GL, all coordinates\n"
               "0 or more). The options after --profile override its values.\n") +
           options +
           QStringLiteral(
               "With --json-roles, JSON output gains \"contour_info\": [{\"role\": "
               "\"outer\"|\"hole\",\n"
               "\"depth\": N}, ...], one per contour; --order applies to JSON too, the kerf\n"
               "does not (pixels).\n");
}

}  // namespace qv::cli
