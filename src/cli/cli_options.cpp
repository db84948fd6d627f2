#include "cli/cli_options.h"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/format.h"
#include "engine/param_table.h"
#include "export/export_formats.h"

namespace qv::cli {

namespace {

// Options of the tool itself; the vectorisation parameters come from the
// parameter table.
struct IntOption {
    const char* name;
    int min, max;
    const char* help;
    const char* default_text;
    std::function<void(Options&, int)> set;
};

const std::vector<IntOption>& int_options() {
    static const std::vector<IntOption> table = {
        {"--denoise", 0, 1000, "remove noise N times (after --crop)", "0",
         [](Options& o, int v) { o.denoise = v; }},
        {"--jobs", 1, 256, "files traced in parallel", "number of cores",
         [](Options& o, int v) { o.jobs = v; }},
    };
    return table;
}

struct FlagOption {
    const char* name;
    std::function<void(Options&)> set;
};

const std::vector<FlagOption>& flag_options() {
    static const std::vector<FlagOption> table = {
        {"--no-potrace", [](Options& o) { o.no_potrace = true; }},
        {"--external-potrace", [](Options& o) { o.external_potrace = true; }},
        {"--quiet", [](Options& o) { o.quiet = true; }},
        {"-q", [](Options& o) { o.quiet = true; }},
        {"--arcs", [](Options& o) { o.spline_arcs = true; }},
        {"--close", [](Options& o) { o.spline_close = true; }},
    };
    return table;
}

QString number_text(double v, int decimals) {
    return qfixed(v, decimals);
}

int parse_int(const QString& opt, const QString& text, int min, int max) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        throw UsageError(QStringLiteral("%1 takes a whole number from %2 to %3 (got \"%4\")")
                             .arg(opt)
                             .arg(min)
                             .arg(max)
                             .arg(text)
                             .toStdString());
    return v;
}

double parse_double(const QString& opt, const QString& text, double min, double max, int decimals) {
    bool ok = false;
    const double v = text.toDouble(&ok);  // C locale: a point as decimal separator
    if (!ok || !std::isfinite(v) || v < min || v > max)
        throw UsageError(QStringLiteral("%1 takes a number from %2 to %3 (got \"%4\")")
                             .arg(opt, number_text(min, decimals), number_text(max, decimals), text)
                             .toStdString());
    return v;
}

CropRect parse_crop(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    const char* msg = "--crop takes X,Y,W,H in working-image pixels, W and H greater than 10";
    if (parts.size() != 4) throw UsageError(msg);
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || v[i] < 0) throw UsageError(msg);
    }
    if (v[2] <= 10 || v[3] <= 10) throw UsageError(msg);
    return {v[0], v[1], v[2], v[3]};
}

// Reads the value of a parameter row into the options.
void set_param(Options& o, const ParamRow& row, const QString& flag,
               const std::function<QString()>& value_of) {
    switch (row.kind) {
        case ParamKind::Bool:
            set_param_value(o.params, row, 1.0);
            break;
        case ParamKind::Choice: {
            const QString text = value_of();
            for (std::size_t k = 0; k < row.choices.size(); ++k) {
                if (text == QLatin1String(row.choices[k].cli_name)) {
                    set_param_value(o.params, row, static_cast<double>(k));
                    return;
                }
            }
            if (row.section == ParamSection::Output) {
                // The output choices go by name; the message lists them.
                try {
                    set_param_value(o.params, row,
                                    parse_int(flag, text, static_cast<int>(row.min),
                                              static_cast<int>(row.max)));
                } catch (const UsageError& e) {
                    QStringList names;
                    for (const ParamChoice& c : row.choices) names << QString::fromUtf8(c.cli_name);
                    throw UsageError(
                        e.what() +
                        ("; or a name: " + names.join(QStringLiteral(", "))).toStdString());
                }
                break;
            }
            set_param_value(
                o.params, row,
                parse_int(flag, text, static_cast<int>(row.min), static_cast<int>(row.max)));
            break;
        }
        case ParamKind::Int:
            set_param_value(
                o.params, row,
                parse_int(flag, value_of(), static_cast<int>(row.min), static_cast<int>(row.max)));
            break;
        case ParamKind::Double:
            set_param_value(o.params, row,
                            parse_double(flag, value_of(), row.min, row.max, row.decimals));
            break;
    }
}

// One option of --help: the flag and its value in a column of 18, the text
// after it, wrapped at 76 columns under itself.
QString option_line(const QString& left, const QString& text) {
    constexpr int kIndent = 20, kWidth = 76;
    QString out = QStringLiteral("  ") + left.leftJustified(kIndent - 3) + QLatin1Char(' ');
    int col = static_cast<int>(out.size());
    bool first = true;
    for (const QString& word : text.split(QLatin1Char(' '))) {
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

QString param_help(const ParamRow& row) {
    const QString help = QString::fromUtf8(row.help);
    const auto with_help = [&](const QString& rest) {
        return help.isEmpty() ? rest : help + QStringLiteral(", ") + rest;
    };
    const QString def = number_text(param_default(row), row.decimals);
    switch (row.kind) {
        case ParamKind::Bool:
            return option_line(QString::fromUtf8(row.flag), help);
        case ParamKind::Choice: {
            QStringList items;
            for (std::size_t i = 0; i < row.choices.size(); ++i)
                items << QStringLiteral("%1 %2").arg(i).arg(
                    QString::fromUtf8(row.choices[i].cli_name));
            return option_line(QString::fromUtf8(row.flag) + QStringLiteral(" N"),
                               help + QStringLiteral(": ") + items.join(QStringLiteral(", ")) +
                                   QStringLiteral(" (") + def + QLatin1Char(')'));
        }
        case ParamKind::Int:
        case ParamKind::Double:
            break;
    }
    const QString value =
        row.kind == ParamKind::Double ? QStringLiteral(" F") : QStringLiteral(" N");
    return option_line(
        QString::fromUtf8(row.flag) + value,
        with_help(number_text(row.min, row.decimals) + QStringLiteral("..") +
                  number_text(row.max, row.decimals) + QString::fromUtf8(row.range_note) +
                  QStringLiteral(" (") + def + QLatin1Char(')')));
}

// "--fit W" or "--fit WxH" in mm.
void parse_fit(Options& o, const QString& text) {
    const char* msg = "--fit takes W or WxH in millimetres, each from 0.1 to 99999";
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    if (parts.size() > 2) throw UsageError(msg);
    double v[2] = {0.0, 0.0};
    for (qsizetype k = 0; k < parts.size(); ++k) {
        bool ok = false;
        v[k] = parts[k].trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v[k]) || v[k] < 0.1 || v[k] > 99999.0) throw UsageError(msg);
    }
    o.params.fit_w_mm = v[0];
    o.params.fit_h_mm = v[1];
}

QString int_option_help(const IntOption& opt) {
    return option_line(QString::fromUtf8(opt.name) + QStringLiteral(" N"),
                       QStringLiteral("%1, %2..%3 (%4)")
                           .arg(QString::fromUtf8(opt.help))
                           .arg(opt.min)
                           .arg(opt.max)
                           .arg(QString::fromUtf8(opt.default_text)));
}

const IntOption& int_option(const char* name) {
    for (const auto& n : int_options())
        if (QLatin1String(n.name) == QLatin1String(name)) return n;
    return int_options().front();
}

}  // namespace

Options parse_arguments(const QStringList& args) {
    Options o;
    if (args.isEmpty()) throw UsageError("missing command (trace, mask, import, convert-splines)");
    int i = 0;
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        o.help = true;
        return o;
    }
    if (args[0] == QLatin1String("--help-output")) {
        o.help_output = true;
        return o;
    }
    o.command = args[i++];
    const QStringList commands = {"trace", "mask", "import", "convert-splines"};
    if (!commands.contains(o.command))
        throw UsageError(QStringLiteral("unknown command \"%1\"").arg(o.command).toStdString());

    auto value_of = [&](const QString& opt) -> QString {
        if (i >= args.size())
            throw UsageError(QStringLiteral("%1 needs a value").arg(opt).toStdString());
        return args[i++];
    };

    bool only_inputs = false;
    while (i < args.size()) {
        const QString a = args[i++];
        if (only_inputs || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            o.inputs << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            only_inputs = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            o.output = value_of(a);
        } else if (a == QLatin1String("--format")) {
            o.format = value_of(a).toLower();
            if (!find_export_format(o.format))
                throw UsageError(QStringLiteral("--format takes %1")
                                     .arg(export_format_names())
                                     .toStdString());
        } else if (a == QLatin1String("--help-output")) {
            o.help_output = true;
        } else if (a == QLatin1String("--fit")) {
            parse_fit(o, value_of(a));
        } else if (a == QLatin1String("--report")) {
            o.report = true;
        } else if (a == QLatin1String("--report-json")) {
            o.report_json = value_of(a);
        } else if (a == QLatin1String("--tolerance")) {
            o.spline_tolerance = parse_double(a, value_of(a), 0.000001, 1000000.0, 6);
        } else if (a == QLatin1String("--crop")) {
            o.crop = parse_crop(value_of(a));
        } else if (const ParamRow* row = find_param_flag(a.toStdString())) {
            set_param(o, *row, a, [&] { return value_of(a); });
        } else {
            bool known = false;
            for (const auto& f : flag_options()) {
                if (a == QLatin1String(f.name)) {
                    f.set(o);
                    known = true;
                }
            }
            for (const auto& n : int_options()) {
                if (!known && a == QLatin1String(n.name)) {
                    n.set(o, parse_int(a, value_of(a), n.min, n.max));
                    known = true;
                }
            }
            if (!known)
                throw UsageError(QStringLiteral("unknown option \"%1\"").arg(a).toStdString());
        }
    }
    if (o.help || o.help_output) return o;
    if (o.inputs.isEmpty()) throw UsageError("no input file given");
    if (o.command != QLatin1String("trace") && o.inputs.size() > 1)
        throw UsageError(
            QStringLiteral("%1 takes exactly one input file").arg(o.command).toStdString());
    if (o.output.isEmpty() && o.command != QLatin1String("convert-splines"))
        throw UsageError("-o OUT is required");
    return o;
}

QString usage_text() {
    QString options;
    for (const ParamRow& row : param_table())
        if (row.section == ParamSection::Tracing) options += param_help(row);
    options += int_option_help(int_option("--denoise"));
    options += option_line(QStringLiteral("--crop X,Y,W,H"),
                           QStringLiteral("crop the imported image first (pixels; W, H > 10)"));
    options +=
        option_line(QStringLiteral("--no-potrace"),
                    QStringLiteral("trace with the OpenCV contour tracer instead of potrace"));
    options += option_line(QStringLiteral("--format F"),
                           export_format_names() + QStringLiteral(", for several inputs (") +
                               QLatin1String(export_formats().front().key) + QLatin1Char(')'));
    options += int_option_help(int_option("--jobs"));
    options += option_line(
        QStringLiteral("--tolerance T"),
        QStringLiteral("convert-splines: largest distance from the splines in drawing units (0.1)"));
    options += option_line(QStringLiteral("--arcs"),
                           QStringLiteral("convert-splines: lines and arcs (bulges) instead of "
                                          "chords, far fewer vertices"));
    options += option_line(QStringLiteral("--close"),
                           QStringLiteral("convert-splines: closed splines, or splines whose ends "
                                          "meet, become closed polylines"));
    options += option_line(QStringLiteral("--quiet, -q"),
                           QStringLiteral("no progress bar and no summary"));
    options += option_line(QStringLiteral("--help, -h"), QStringLiteral("this text"));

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
               "Exit status: 0 success, 1 when any input failed, 2 on a usage error.\n");
}

QString output_usage_text() {
    QString options;
    for (const ParamRow& row : param_table()) {
        if (row.section != ParamSection::Output) continue;
        if (row.kind == ParamKind::Choice) {
            QStringList names;
            for (const ParamChoice& c : row.choices) names << QString::fromUtf8(c.cli_name);
            options += option_line(QString::fromUtf8(row.flag) + QStringLiteral(" NAME"),
                                   QString::fromUtf8(row.help) + QStringLiteral(": ") +
                                       names.join(QStringLiteral(", ")) + QStringLiteral(" (") +
                                       names[static_cast<qsizetype>(param_default(row))] +
                                       QLatin1Char(')'));
        } else {
            options += param_help(row);
        }
    }
    options += option_line(QStringLiteral("--fit W[xH]"),
                           QStringLiteral("the same as --fit-width W [--fit-height H]"));
    options += option_line(QStringLiteral("--report"),
                           QStringLiteral("print the cut report of each output"));
    options += option_line(QStringLiteral("--report-json FILE"),
                           QStringLiteral("write the cut report as JSON (an array with several "
                                          "inputs)"));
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
