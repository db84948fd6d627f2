#include "cli/cli_options.h"

#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/format.h"
#include "export/export_formats.h"
#include "settings/param_table.h"
#include "settings/param_value.h"
#include "settings/preset.h"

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

QString number_text(double v, int decimals) {
    return qfixed(v, decimals);
}

// Edits (insertions, deletions, substitutions, swaps of neighbours) that make
// `a` into `b`, ignoring case.
int edit_distance(const QString& a_text, const QString& b_text) {
    const QString a = a_text.toLower(), b = b_text.toLower();
    const auto n = a.size(), m = b.size();
    std::vector<std::vector<int>> d(static_cast<std::size_t>(n + 1),
                                    std::vector<int>(static_cast<std::size_t>(m + 1)));
    const auto at = [&](qsizetype i, qsizetype j) -> int& {
        return d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    };
    for (qsizetype i = 0; i <= n; ++i) at(i, 0) = static_cast<int>(i);
    for (qsizetype j = 0; j <= m; ++j) at(0, j) = static_cast<int>(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(n, m);
}

// The known word a mistyped one most likely meant: one or two edits away (one
// for short words), or the only word it begins; empty when there is none.
QString closest_word(const QString& typed, const QStringList& known) {
    // Long typos are compared without their dashes, which every option shares.
    const auto core = [](const QString& w) {
        qsizetype k = 0;
        while (k < w.size() && w[k] == QLatin1Char('-')) ++k;
        return w.mid(k);
    };
    const QString t = core(typed);
    if (t.isEmpty() || t.size() > 64) return {};
    QString best;
    int best_d = 3;
    QStringList prefixed;
    for (const QString& word : known) {
        const QString w = core(word);
        if (w.compare(t, Qt::CaseInsensitive) == 0) continue;
        const int limit = std::min<int>(2, static_cast<int>(std::max(t.size(), w.size())) / 3);
        const int d = edit_distance(t, w);
        if (d <= limit && d < best_d) {
            best = word;
            best_d = d;
        }
        if (t.size() >= 3 && w.startsWith(t, Qt::CaseInsensitive)) prefixed << word;
    }
    if (best.isEmpty() && prefixed.size() == 1) best = prefixed.front();
    return best;
}

// A usage error's message, with a line that names what was most likely meant.
std::string with_suggestion(const QString& message, const QString& typed,
                            const QStringList& known) {
    const QString meant = closest_word(typed, known);
    if (meant.isEmpty()) return message.toStdString();
    return (message + QLatin1Char('\n') +
            QCoreApplication::translate("quorvane-cli", "Did you mean \"%1\"?").arg(meant))
        .toStdString();
}

// The message of a number outside an option's range.
UsageError range_error(const QString& opt, const QString& text, int min, int max) {
    return UsageError(QStringLiteral("%1 takes a whole number from %2 to %3 (got \"%4\")")
                          .arg(opt)
                          .arg(min)
                          .arg(max)
                          .arg(text)
                          .toStdString());
}

UsageError range_error(const QString& opt, const QString& text, double min, double max,
                       int decimals) {
    return UsageError(QStringLiteral("%1 takes a number from %2 to %3 (got \"%4\")")
                          .arg(opt, number_text(min, decimals), number_text(max, decimals), text)
                          .toStdString());
}

int parse_int(const QString& opt, const QString& text, int min, int max) {
    if (const auto v = whole_from_text(text, min, max)) return *v;
    throw range_error(opt, text, min, max);
}

double parse_double(const QString& opt, const QString& text, double min, double max, int decimals) {
    if (const auto v = number_from_text(text, min, max)) return *v;
    throw range_error(opt, text, min, max, decimals);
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

UsageError flag_error(const QString& opt, const QString& text) {
    return UsageError(QCoreApplication::translate("quorvane-cli",
                                                  "%1 takes no value, or one of true, false, "
                                                  "1, 0, yes, no, on, off (got \"%2\")")
                          .arg(opt, text)
                          .toStdString());
}

// The value of a flag given as --flag=VALUE.
bool parse_bool(const QString& opt, const QString& text) {
    if (const auto on = flag_from_text(text)) return *on;
    throw flag_error(opt, text);
}

// The message of a choice that names none of the row's choices.
UsageError choice_error(const ParamRow& row, const QString& flag, const QString& text) {
    QStringList names;
    for (const ParamChoice& c : row.choices) names << QString::fromUtf8(c.cli_name);
    // The output choices go by name: the message lists them. The others list
    // them on a line of their own, by name and number.
    QString message = QString::fromUtf8(
        range_error(flag, text, static_cast<int>(row.min), static_cast<int>(row.max)).what());
    if (row.section == ParamSection::Output) {
        message += QStringLiteral("; or a name: ") + names.join(QStringLiteral(", "));
    } else {
        QStringList numbered;
        for (qsizetype k = 0; k < names.size(); ++k)
            numbered << QStringLiteral("%1 (%2)").arg(names[k]).arg(k);
        message +=
            QLatin1Char('\n') + QCoreApplication::translate("quorvane-cli", "Choices of %1: %2")
                                    .arg(flag, numbered.join(QStringLiteral(", ")));
    }
    return UsageError(with_suggestion(message, text, names));
}

// Reads the value of a parameter row into the options.
void read_row(Options& o, const ParamRow& row, const QString& flag, const QString& value) {
    const ParamValue read = read_param_text(row, value);
    switch (read.fault) {
        case ValueFault::None:
            set_param(o.params, row, read);
            return;
        case ValueFault::NotFlag:
            throw flag_error(flag, value);
        case ValueFault::NotWhole:
            if (row.kind == ParamKind::Choice) throw choice_error(row, flag, value);
            throw range_error(flag, value, static_cast<int>(row.min), static_cast<int>(row.max));
        case ValueFault::NotNumber:
            throw range_error(flag, value, row.min, row.max, row.decimals);
        case ValueFault::NotText:
        case ValueFault::TextRefused:
            break;
    }
    throw UsageError(QStringLiteral("%1: %2 (got \"%3\")")
                         .arg(flag, QString::fromUtf8(read.refusal), value)
                         .toStdString());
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

// A parameter row as --help shows it.
OptionDoc param_doc(const ParamRow& row) {
    OptionDoc d;
    d.flag = QString::fromUtf8(row.flag);
    d.parameter = true;
    const QString help = QString::fromUtf8(row.help);
    const auto with_help = [&](const QString& rest) {
        return help.isEmpty() ? rest : help + QStringLiteral(", ") + rest;
    };
    const QString def = number_text(param_default(row), row.decimals);
    for (const ParamChoice& c : row.choices) d.choices << QString::fromUtf8(c.cli_name);
    switch (row.kind) {
        case ParamKind::Bool:
            d.kind = OptionDoc::Value::None;
            d.text = help;
            return d;
        case ParamKind::Choice: {
            d.value = QStringLiteral("N");
            QStringList items;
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
        case ParamKind::Int:
        case ParamKind::Double:
            break;
    }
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
    d.kind = d.value.isEmpty() ? OptionDoc::Value::None : kind;
    return d;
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

OptionDoc int_option_doc(const IntOption& opt) {
    return doc(opt.name, "N",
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

// What CLI11 gives an option that came without its value.
const std::string kNoValue("\x01");

struct Reader {
    QString name;
    bool flag;
    bool empty_ok;  // an empty VALUE ("") is a value (text rows: the default)
    // value: the option's VALUE; a flag's is "true" when given bare.
    std::function<void(const QString& value)> read;
};

// The options CLI11 knows, each with the reader of its values into `o`.
struct Parser {
    explicit Parser(Options& o);
    CLI::App app{"quorvane-cli"};
    std::vector<std::string> positionals;
    std::unordered_map<const CLI::Option*, Reader> readers;
    CLI::Option* preset = nullptr;
};

Parser::Parser(Options& o) {
    // CLI11 splits the words (--option VALUE, --option=VALUE, -o VALUE, flags,
    // inputs); the values are then read in the order given, so the first
    // mistake on the line is the one reported, in our words.
    app.set_help_flag();
    app.allow_extras(true);
    app.add_option("INPUT", positionals);
    const auto value_option = [&](const std::string& names, const QString& name,
                                  std::function<void(const QString&)> read, bool empty_ok = false) {
        CLI::Option* opt = app.add_option(names)
                               ->expected(0, 1)
                               ->allow_extra_args(false)
                               ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                               ->default_str(kNoValue);
        readers[opt] = {name, false, empty_ok, std::move(read)};
    };
    const auto flag_option = [&](const std::string& names, const QString& name,
                                 std::function<void(bool)> set) {
        CLI::Option* opt =
            app.add_flag(names)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        readers[opt] = {name, true, false,
                        [name, set](const QString& v) { set(parse_bool(name, v)); }};
    };

    for (const ParamRow& row : param_table()) {
        const QString flag = QString::fromUtf8(row.flag);
        if (row.kind == ParamKind::Bool)
            flag_option(row.flag, flag,
                        [&o, &row](bool on) { set_param_value(o.params, row, on ? 1.0 : 0.0); });
        else
            value_option(
                row.flag, flag, [&o, &row, flag](const QString& v) { read_row(o, row, flag, v); },
                row.kind == ParamKind::Text);
    }
    value_option("-o,--output", QStringLiteral("-o"), [&o](const QString& v) { o.output = v; });
    value_option("--format", QStringLiteral("--format"), [&o](const QString& v) {
        o.format = v.toLower();
        if (!find_export_format(o.format)) {
            QStringList keys;
            for (const ExportFormat& f : export_formats()) keys << QString::fromLatin1(f.key);
            throw UsageError(with_suggestion(
                QStringLiteral("--format takes %1").arg(export_format_names()), o.format, keys));
        }
    });
    value_option("--crop", QStringLiteral("--crop"),
                 [&o](const QString& v) { o.crop = parse_crop(v); });
    for (const IntOption& n : int_options()) {
        const QString name = QString::fromUtf8(n.name);
        value_option(n.name, name, [&o, &n, name](const QString& v) {
            n.set(o, parse_int(name, v, n.min, n.max));
        });
    }
    flag_option("--no-potrace", QStringLiteral("--no-potrace"),
                [&o](bool on) { o.no_potrace = on; });
    flag_option("--external-potrace", QStringLiteral("--external-potrace"),
                [&o](bool on) { o.external_potrace = on; });
    value_option("--fit", QStringLiteral("--fit"), [&o](const QString& v) { parse_fit(o, v); });
    flag_option("--report", QStringLiteral("--report"), [&o](bool on) { o.report = on; });
    value_option("--report-json", QStringLiteral("--report-json"),
                 [&o](const QString& v) { o.report_json = v; });
    value_option("--tolerance", QStringLiteral("--tolerance"), [&o](const QString& v) {
        o.spline_tolerance = parse_double(QStringLiteral("--tolerance"), v, 0.000001, 1000000.0, 6);
    });
    flag_option("--arcs", QStringLiteral("--arcs"), [&o](bool on) { o.spline_arcs = on; });
    flag_option("--close", QStringLiteral("--close"), [&o](bool on) { o.spline_close = on; });
    flag_option("--help-output", QStringLiteral("--help-output"),
                [&o](bool on) { o.help_output = on; });
    flag_option("-q,--quiet", QStringLiteral("--quiet"), [&o](bool on) { o.quiet = on; });
    flag_option("-h,--help", QStringLiteral("--help"), [&o](bool on) { o.help = on; });
    flag_option("--version", QStringLiteral("--version"), [&o](bool on) { o.version = on; });

    // A preset goes first, whatever its place: the options given beside it win.
    preset = app.add_option("--preset")
                 ->expected(0, 1)
                 ->allow_extra_args(false)
                 ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                 ->default_str(kNoValue);
}

}  // namespace

QStringList accepted_option_names() {
    Options o;
    Parser parser(o);
    QStringList names;
    for (const CLI::Option* opt : parser.app.get_options()) {
        for (const std::string& n : opt->get_snames())
            names << QStringLiteral("-") + QString::fromStdString(n);
        for (const std::string& n : opt->get_lnames())
            names << QStringLiteral("--") + QString::fromStdString(n);
    }
    return names;
}

Options parse_arguments(const QStringList& args) {
    Options o;
    if (args.isEmpty()) throw UsageError("missing command (trace, mask, import, convert-splines)");
    if (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        o.help = true;
        return o;
    }
    if (args[0] == QLatin1String("--help-output")) {
        o.help_output = true;
        return o;
    }
    if (args[0] == QLatin1String("--version")) {
        o.version = true;
        return o;
    }
    o.command = args[0];
    const QStringList commands = {"trace", "mask", "import", "convert-splines"};
    if (!commands.contains(o.command))
        throw UsageError(with_suggestion(QStringLiteral("unknown command \"%1\"").arg(o.command),
                                         o.command, commands));

    // Everything after "--" is an input, whatever it looks like.
    QStringList rest = args.mid(1), after_dashes;
    if (const qsizetype dashes = rest.indexOf(QStringLiteral("--")); dashes >= 0) {
        after_dashes = rest.mid(dashes + 1);
        rest = rest.first(dashes);
    }

    Parser parser(o);
    CLI::App& app = parser.app;
    CLI::Option* const preset = parser.preset;
    const auto& readers = parser.readers;
    const auto& positionals = parser.positionals;

    std::vector<std::string> words;
    for (const QString& a : rest) {
        // "--option=" is the option with an empty value, as "--option ''" is.
        if (a.startsWith(QStringLiteral("--")) && a.endsWith(QLatin1Char('=')) &&
            a.indexOf(QLatin1Char('=')) == a.size() - 1) {
            words.push_back(a.chopped(1).toStdString());
            words.emplace_back();
            continue;
        }
        words.push_back(a.toStdString());
    }
    std::reverse(words.begin(), words.end());  // CLI11 takes them last first
    try {
        app.parse(words);
    } catch (const CLI::ParseError& e) {
        throw UsageError(e.what());
    }
    for (const std::string& file : preset->results()) {
        const QString path = QString::fromStdString(file);
        if (path.isEmpty() || file == kNoValue) throw UsageError("--preset needs a value");
        try {
            apply_preset_file(path, o.params);
        } catch (const PresetError& e) {
            throw UsageError(
                (path + QStringLiteral(": ") + QString::fromUtf8(e.what())).toStdString());
        }
    }
    std::unordered_map<const CLI::Option*, std::size_t> seen;
    for (const CLI::Option* opt : app.parse_order()) {
        const auto it = readers.find(opt);
        if (it == readers.end()) continue;  // the inputs
        const Reader& r = it->second;
        const std::size_t k = seen[opt]++;
        const bool given = k < opt->results().size() && opt->results()[k] != kNoValue;
        const QString value = given ? QString::fromStdString(opt->results()[k]) : QString();
        if (!r.flag && (!given || (value.isEmpty() && !r.empty_ok)))
            throw UsageError(QStringLiteral("%1 needs a value").arg(r.name).toStdString());
        r.read(value);
    }
    for (const std::string& extra : app.remaining()) {
        const QString a = QString::fromStdString(extra);
        if (a.startsWith(QLatin1Char('-')) && a != kStdStream) {
            const QString name = a.section(QLatin1Char('='), 0, 0);
            QStringList known;
            for (const CLI::Option* opt : app.get_options()) {
                for (const std::string& n : opt->get_lnames())
                    known << QStringLiteral("--") + QString::fromStdString(n);
            }
            throw UsageError(
                with_suggestion(QStringLiteral("unknown option \"%1\"").arg(name), name, known));
        }
        o.inputs << a;
    }
    for (const std::string& in : positionals) o.inputs << QString::fromStdString(in);
    o.inputs << after_dashes;
    if (o.help || o.help_output || o.version) return o;
    if (o.inputs.isEmpty()) throw UsageError("no input file given");
    if (o.inputs.contains(kStdStream) && o.inputs.size() > 1)
        throw UsageError(QCoreApplication::translate(
                             "quorvane-cli", "- (standard input) must be the only input file")
                             .toStdString());
    if (o.command != QLatin1String("trace") && o.inputs.size() > 1)
        throw UsageError(
            QStringLiteral("%1 takes exactly one input file").arg(o.command).toStdString());
    if (o.output.isEmpty() && o.command != QLatin1String("convert-splines"))
        throw UsageError("-o OUT is required");
    if (o.output.isEmpty() && o.inputs.front() == kStdStream)
        throw UsageError(
            QCoreApplication::translate("quorvane-cli",
                                        "-o OUT is required when the input is - (standard input)")
                .toStdString());
    if (o.output == kStdStream && o.command == QLatin1String("trace")) {
        if (o.inputs.size() > 1)
            throw UsageError(
                QCoreApplication::translate("quorvane-cli",
                                            "-o - (standard output) takes exactly one input file")
                    .toStdString());
        if (o.format.isEmpty())
            throw UsageError(QCoreApplication::translate("quorvane-cli",
                                                         "-o - (standard output) needs --format F")
                                 .toStdString());
    }
    if (o.report_json == kStdStream && o.output == kStdStream)
        throw UsageError(
            QCoreApplication::translate(
                "quorvane-cli", "--report-json - and -o - cannot both write standard output")
                .toStdString());
    return o;
}

QString version_text() {
    return QStringLiteral("quorvane-cli (Quorvane PRO) " QV_VERSION "\n") +
           QCoreApplication::translate(
               "quorvane-cli",
               "Licence: GNU Affero General Public License, version 3 or later "
               "(AGPL-3.0-or-later).\n"
               "This is free software: you may change and share it under that licence.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n");
}

QString OptionDoc::left() const {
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
            if (row.kind == ParamKind::Choice) {
                d.value = QStringLiteral("NAME");
                d.text = QString::fromUtf8(row.help) + QStringLiteral(": ") +
                         d.choices.join(QStringLiteral(", ")) + QStringLiteral(" (") +
                         d.choices[static_cast<qsizetype>(param_default(row))] + QLatin1Char(')');
            }
            docs.push_back(d);
        }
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
    for (const ParamRow& row : param_table())
        if (row.section == ParamSection::Tracing) docs.push_back(param_doc(row));
    docs.push_back(int_option_doc(int_option("--denoise")));
    docs.push_back(doc("--crop", "X,Y,W,H",
                       QStringLiteral("crop the imported image first (pixels; W, H > 10)")));
    docs.push_back(doc("--no-potrace", "",
                       QStringLiteral("trace with the OpenCV contour tracer instead of potrace")));
    docs.push_back(doc("--external-potrace", "",
                       QStringLiteral("run the potrace program instead of its library")));
    OptionDoc format = doc("--format", "F",
                           export_format_names() + QStringLiteral(", for several inputs (") +
                               QLatin1String(export_formats().front().key) + QLatin1Char(')'));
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
    help_output.in_help = false;
    docs.push_back(help_output);
    docs.push_back(doc("--version", "",
                       QCoreApplication::translate("quorvane-cli", "the version and the licence")));
    return docs;
}

QString usage_text() {
    QString options;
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
