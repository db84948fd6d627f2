/*
 * Turns the tool's argument list into an Options value, or throws UsageError with a message in the
 * tool's own words. parse_arguments checks the command word and splits off the words after "--".
 * It then builds a Parser, whose CLI11 app knows every option, and registers each option with a
 * Reader whose lambda writes into that same Options. CLI11 only splits the words. read_values then
 * applies presets first and runs each reader in command-line order, read_inputs turns the leftover
 * words into inputs or unknown-option errors, and check_files checks how inputs and outputs
 * combine. A mistyped word gets a "Did you mean" line chosen by closest_word.
 */
#include "cli/cli_options.h"

#include "cli/tool_options.h"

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

// The whole-number options, each with its range, help text, shown default and setter; Parser
// registers every row with parse_int bounded by min and max. The table is built once, on first
// call.
const std::vector<IntOption>& int_options() {
    static const std::vector<IntOption> table = {
        {"--denoise", 0, 1000, "remove noise N times (after --crop)", "0",
         [](Options& o, int v) { o.denoise = v; }},
        {"--jobs", 1, 256, "files traced in parallel", "number of cores",
         [](Options& o, int v) { o.jobs = v; }},
    };
    return table;
}

namespace {

// Lets a range message show the bounds with as many decimals as the option itself takes.
QString number_text(double v, int decimals) {
    return qfixed(v, decimals);
}

// Edits (insertions, deletions, substitutions, swaps of neighbours) that make
// `a` into `b`, ignoring case.
int edit_distance(const QString& a_text, const QString& b_text) {
    // Lowercasing both words here is what makes the distance ignore case.
    const QString a = a_text.toLower(), b = b_text.toLower();
    const auto n = a.size(), m = b.size();
    // d[i][j] is the distance between the first i characters of a and the first j characters of b,
    // so the table has (n+1) by (m+1) cells.
    std::vector<std::vector<int>> d(static_cast<std::size_t>(n + 1),
                                    std::vector<int>(static_cast<std::size_t>(m + 1)));
    const auto at = [&](qsizetype i, qsizetype j) -> int& {
        return d[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    };
    // Turning a prefix into the empty word costs one deletion per character, which fills the first
    // column and, on the next line, the first row.
    for (qsizetype i = 0; i <= n; ++i) at(i, 0) = static_cast<int>(i);
    for (qsizetype j = 0; j <= m; ++j) at(0, j) = static_cast<int>(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // This takes the cheapest of a deletion, an insertion, or a substitution (free when
            // the characters match).
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // Two neighbours swapped count as one edit: for "ab" against "ba", the substitution
            // route costs 2, but d[0][0]+1 gives 1.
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
    // An empty core or one over 64 characters gets no suggestion, which also bounds the size of
    // the quadratic table.
    if (t.isEmpty() || t.size() > 64) return {};
    QString best;
    // 3 is above any limit below (at most 2), so only a word within its limit can replace it.
    int best_d = 3;
    QStringList prefixed;
    for (const QString& word : known) {
        const QString w = core(word);
        // A word equal to the typed one is never suggested back.
        if (w.compare(t, Qt::CaseInsensitive) == 0) continue;
        // The limit is a third of the longer word, capped at 2: "jbs" against "jobs" allows 4/3 =
        // 1 edit, so distance 1 qualifies; cores of two characters or fewer allow none.
        const int limit = std::min<int>(2, static_cast<int>(std::max(t.size(), w.size())) / 3);
        const int d = edit_distance(t, w);
        // Strictly smaller, so on a tie the word met first in `known` stays.
        if (d <= limit && d < best_d) {
            best = word;
            best_d = d;
        }
        // A prefix counts only from three characters up.
        if (t.size() >= 3 && w.startsWith(t, Qt::CaseInsensitive)) prefixed << word;
    }
    // The prefix rule is used only when no word was close enough and exactly one word begins with
    // the typed text; "--rep" begins both "--report" and "--report-json", so it gets nothing.
    if (best.isEmpty() && prefixed.size() == 1) best = prefixed.front();
    return best;
}

// A usage error's message, with a line that names what was most likely meant.
std::string with_suggestion(const QString& message, const QString& typed,
                            const QStringList& known) {
    // Without a likely word, the message goes out unchanged.
    const QString meant = closest_word(typed, known);
    if (meant.isEmpty()) return message.toStdString();
    return (message + QLatin1Char('\n') +
            QCoreApplication::translate("quorvane-cli", "Did you mean \"%1\"?").arg(meant))
        .toStdString();
}

// The message of a number outside an option's range.
UsageError range_error(const QString& opt, const QString& text, int min, int max) {
    // Used for whole-number options and for rows read as whole numbers, including choice rows.
    return UsageError(QStringLiteral("%1 takes a whole number from %2 to %3 (got \"%4\")")
                          .arg(opt)
                          .arg(min)
                          .arg(max)
                          .arg(text)
                          .toStdString());
}

// The bounds are printed with the option's own number of decimals.
UsageError range_error(const QString& opt, const QString& text, double min, double max,
                       int decimals) {
    return UsageError(QStringLiteral("%1 takes a number from %2 to %3 (got \"%4\")")
                          .arg(opt, number_text(min, decimals), number_text(max, decimals), text)
                          .toStdString());
}

int parse_int(const QString& opt, const QString& text, int min, int max) {
    // Any text whole_from_text yields no value for, malformed or out of range, gets the same range
    // message.
    if (const auto v = whole_from_text(text, min, max)) return *v;
    throw range_error(opt, text, min, max);
}

// Same as parse_int, for fractional values, with the bounds shown at `decimals` places.
double parse_double(const QString& opt, const QString& text, double min, double max, int decimals) {
    if (const auto v = number_from_text(text, min, max)) return *v;
    throw range_error(opt, text, min, max, decimals);
}

// Needs exactly four comma-separated whole numbers, each trimmed and at least 0, with W and H
// above 10. "0, 0, 11, 20" passes; "0,0,10,20" fails on W. Every fault gets the same message.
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
    // Whatever flag_from_text yields no value for is reported with the list of accepted words.
    if (const auto on = flag_from_text(text)) return *on;
    throw flag_error(opt, text);
}

// The message of a choice that names none of the row's choices.
UsageError choice_error(const ParamRow& row, const QString& flag, const QString& text) {
    // Names are collected in row order, so a choice's position k is the number printed beside it.
    QStringList names;
    for (const ParamChoice& c : row.choices) names << QString::fromUtf8(c.cli_name);
    // The output choices go by name: the message lists them. The others list
    // them on a line of their own, by name and number.
    QString message = QString::fromUtf8(
        range_error(flag, text, static_cast<int>(row.min), static_cast<int>(row.max)).what());
    // Output rows add their names to the same line; other rows get a separate line reading "name
    // (0), name (1), ...".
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
    // The suggestion compares the typed value against the choice names, not against option names.
    return UsageError(with_suggestion(message, text, names));
}

// Reads the value of a parameter row into the options.
void read_row(Options& o, const ParamRow& row, const QString& flag, const QString& value) {
    // read_param_text classifies the text; the switch maps each fault to its message, and only a
    // fault-free value reaches set_param.
    const ParamValue read = read_param_text(row, value);
    switch (read.fault) {
        case ValueFault::None:
            set_param(o.params, row, read);
            return;
        case ValueFault::NotFlag:
            throw flag_error(flag, value);
        case ValueFault::NotWhole:
            // For a choice row, a non-number is most likely a mistyped name, so the message lists
            // the choices and may suggest one.
            if (row.kind == ParamKind::Choice) throw choice_error(row, flag, value);
            throw range_error(flag, value, static_cast<int>(row.min), static_cast<int>(row.max));
        case ValueFault::NotNumber:
            throw range_error(flag, value, row.min, row.max, row.decimals);
        // These two faults leave the switch and reach the throw below, which quotes the row's own
        // refusal text.
        case ValueFault::NotText:
        case ValueFault::TextRefused:
            break;
    }
    throw UsageError(QStringLiteral("%1: %2 (got \"%3\")")
                         .arg(flag, QString::fromUtf8(read.refusal), value)
                         .toStdString());
}

// "--fit W" or "--fit WxH" in mm.
void parse_fit(Options& o, const QString& text) {
    const char* msg = "--fit takes W or WxH in millimetres, each from 0.1 to 99999";
    // Lowercasing lets "210X297" split like "210x297".
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    if (parts.size() > 2) throw UsageError(msg);
    double v[2] = {0.0, 0.0};
    for (qsizetype k = 0; k < parts.size(); ++k) {
        bool ok = false;
        v[k] = parts[k].trimmed().toDouble(&ok);
        // Each part must be finite and from 0.1 to 99999: "210x297" gives 210 and 297.
        if (!ok || !std::isfinite(v[k]) || v[k] < 0.1 || v[k] > 99999.0) throw UsageError(msg);
    }
    o.params.fit_w_mm = v[0];
    // With only W given, the height stays 0.0.
    o.params.fit_h_mm = v[1];
}

// What CLI11 gives an option that came without its value.
const std::string kNoValue("\x01");

// How one registered option's values are read: its name for messages, whether it is a flag, and
// the lambda that stores the value.
struct Reader {
    QString name;
    // Flags skip the "needs a value" check in read_values and are read through parse_bool.
    bool flag;
    bool empty_ok;  // an empty VALUE ("") is a value (text rows: the default)
    // value: the option's VALUE; a flag's is "true" when given bare.
    std::function<void(const QString& value)> read;
};

// The options CLI11 knows, each with the reader of its values into `o`.
struct Parser {
    // The readers' lambdas keep references to `o` and to rows of param_table(), so `o` must
    // outlive the Parser.
    explicit Parser(Options& o);
    CLI::App app{"quorvane-cli"};
    std::vector<std::string> positionals;
    // Keyed by the Option pointers owned by `app`; read_values looks up each parsed option here.
    std::unordered_map<const CLI::Option*, Reader> readers;
    // Kept out of `readers`, so read_values' ordered loop passes over it and presets are applied
    // only in its first loop.
    CLI::Option* preset = nullptr;
};

Parser::Parser(Options& o) {
    // CLI11 splits the words (--option VALUE, --option=VALUE, -o VALUE, flags,
    // inputs); the values are then read in the order given, so the first
    // mistake on the line is the one reported, in our words.
    app.set_help_flag();
    // Unknown words are kept in remaining() instead of failing the parse, so read_inputs can
    // report them with a suggestion.
    app.allow_extras(true);
    // Plain words collect here and are appended to the inputs after the leftovers.
    app.add_option("INPUT", positionals);
    const auto value_option = [&](const std::string& names, const QString& name,
                                  std::function<void(const QString&)> read, bool empty_ok = false) {
        // expected(0, 1) lets the option appear bare, which yields kNoValue; no extra args means a
        // single value per occurrence; TakeAll keeps one result per occurrence, indexed in
        // read_values.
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
        // Flags wrap their setter in parse_bool, so "--close=off" stores false.
        readers[opt] = {name, true, false,
                        [name, set](const QString& v) { set(parse_bool(name, v)); }};
    };

    // Every parameter row becomes an option: Bool rows are flags setting 1.0 or 0.0, the others
    // are read by read_row, and only Text rows accept an empty value.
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
    // Messages name it "-o", as --help does.
    value_option("-o,--output", QStringLiteral("-o"), [&o](const QString& v) { o.output = v; });
    value_option("--format", QStringLiteral("--format"), [&o](const QString& v) {
        // The key is stored lowercased, so "SVG" is looked up and kept as "svg".
        o.format = v.toLower();
        if (!find_export_format(o.format)) {
            QStringList keys;
            for (const ExportFormat& f : export_formats()) keys << QString::fromLatin1(f.key);
            // An unknown key lists the formats and may suggest the closest export key.
            throw UsageError(with_suggestion(
                QStringLiteral("--format takes %1").arg(export_format_names()), o.format, keys));
        }
    });
    value_option("--crop", QStringLiteral("--crop"),
                 [&o](const QString& v) { o.crop = parse_crop(v); });
    // Each int_options row is parsed within its own min and max.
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
        // From 0.000001 to 1000000, shown with 6 decimals in the range message.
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

// Builds a throwaway Parser on throwaway Options only to list what it registers, short names with
// one dash and long names with two.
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

namespace {

// --help, --help-output or --version as the first word: nothing else is read.
bool leading_request(const QString& first, Options& o) {
    // Only the first word is checked; a --help later on the line is set by its reader instead.
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        o.help = true;
    else if (first == QLatin1String("--help-output"))
        o.help_output = true;
    else if (first == QLatin1String("--version"))
        o.version = true;
    // True sends parse_arguments straight back, with no command and no file checks.
    return o.help || o.help_output || o.version;
}

// The words as CLI11 takes them, last first.
std::vector<std::string> parser_words(const QStringList& rest) {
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
    return words;
}

// The presets first, whatever their place (the options beside them win),
// then every option's values in the order given.
void read_values(const Parser& parser, Options& o) {
    CLI::Option* const preset = parser.preset;
    const auto& readers = parser.readers;
    // Each --preset occurrence is applied in the order given, before any other option, so later
    // options override preset values.
    for (const std::string& file : preset->results()) {
        const QString path = QString::fromStdString(file);
        // A bare --preset yields kNoValue, and an empty one an empty path; both are refused.
        if (path.isEmpty() || file == kNoValue) throw UsageError("--preset needs a value");
        try {
            apply_preset_file(path, o.params);
        } catch (const PresetError& e) {
            // Preset errors are prefixed with the file's path.
            throw UsageError(
                (path + QStringLiteral(": ") + QString::fromUtf8(e.what())).toStdString());
        }
    }
    // Counts how many occurrences of each option have been read, so the kth appearance in
    // parse_order is matched to results()[k]: "--jobs 2 --jobs 4" reads 2, then 4, and the last
    // one wins.
    std::unordered_map<const CLI::Option*, std::size_t> seen;
    for (const CLI::Option* opt : parser.app.parse_order()) {
        const auto it = readers.find(opt);
        if (it == readers.end()) continue;  // the inputs
        const Reader& r = it->second;
        const std::size_t k = seen[opt]++;
        // An occurrence without a stored result, or with kNoValue, counts as not given.
        const bool given = k < opt->results().size() && opt->results()[k] != kNoValue;
        const QString value = given ? QString::fromStdString(opt->results()[k]) : QString();
        // Value options must have a value, and an empty one is accepted only for rows that allow
        // empty.
        if (!r.flag && (!given || (value.isEmpty() && !r.empty_ok)))
            throw UsageError(QStringLiteral("%1 needs a value").arg(r.name).toStdString());
        r.read(value);
    }
}

// The words no option took are inputs; one that looks like an option is a
// mistyped one.
void read_inputs(CLI::App& app, Options& o) {
    for (const std::string& extra : app.remaining()) {
        const QString a = QString::fromStdString(extra);
        // "-" stands for standard input, so it is an input, not an option.
        if (a.startsWith(QLatin1Char('-')) && a != kStdStream) {
            // Only the part before '=' is named and matched, so "--jbos=4" is compared as
            // "--jbos".
            const QString name = a.section(QLatin1Char('='), 0, 0);
            QStringList known;
            // Suggestions come from long names only.
            for (const CLI::Option* opt : app.get_options()) {
                for (const std::string& n : opt->get_lnames())
                    known << QStringLiteral("--") + QString::fromStdString(n);
            }
            throw UsageError(
                with_suggestion(QStringLiteral("unknown option \"%1\"").arg(name), name, known));
        }
        o.inputs << a;
    }
}

// What the command needs of its inputs and outputs.
void check_files(const Options& o) {
    if (o.inputs.isEmpty()) throw UsageError("no input file given");
    // Standard input can only be read when it is the sole input.
    if (o.inputs.contains(kStdStream) && o.inputs.size() > 1)
        throw UsageError(QCoreApplication::translate(
                             "quorvane-cli", "- (standard input) must be the only input file")
                             .toStdString());
    // Only trace takes several inputs.
    if (o.command != QLatin1String("trace") && o.inputs.size() > 1)
        throw UsageError(
            QStringLiteral("%1 takes exactly one input file").arg(o.command).toStdString());
    // Only convert-splines may leave out -o.
    if (o.output.isEmpty() && o.command != QLatin1String("convert-splines"))
        throw UsageError("-o OUT is required");
    // This is reached only by convert-splines (the check above stops the others), which cannot
    // derive an output name from standard input.
    if (o.output.isEmpty() && o.inputs.front() == kStdStream)
        throw UsageError(
            QCoreApplication::translate("quorvane-cli",
                                        "-o OUT is required when the input is - (standard input)")
                .toStdString());
    // Piped trace output needs one input and an explicit format, having no file suffix to go by.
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
}

}  // namespace

Options parse_arguments(const QStringList& args) {
    Options o;
    // An empty list is refused before anything else.
    if (args.isEmpty()) throw UsageError("missing command (trace, mask, import, convert-splines)");
    if (leading_request(args[0], o)) return o;
    o.command = args[0];
    const QStringList commands = {"trace", "mask", "import", "convert-splines"};
    if (!commands.contains(o.command))
        throw UsageError(with_suggestion(QStringLiteral("unknown command \"%1\"").arg(o.command),
                                         o.command, commands));

    // Everything after "--" is an input, whatever it looks like.
    QStringList rest = args.mid(1), after_dashes;
    // Only the first "--" splits the line; a later "--" becomes an input.
    if (const qsizetype dashes = rest.indexOf(QStringLiteral("--")); dashes >= 0) {
        after_dashes = rest.mid(dashes + 1);
        rest = rest.first(dashes);
    }

    Parser parser(o);
    try {
        // CLI11 gets only the words before "--".
        parser.app.parse(parser_words(rest));
    } catch (const CLI::ParseError& e) {
        // CLI11's own parse errors are passed on in its wording, as UsageError.
        throw UsageError(e.what());
    }
    // Values are read before inputs, so a bad option value is reported ahead of an unknown option.
    read_values(parser, o);
    read_inputs(parser.app, o);
    // Inputs end up as the leftover words, then the positionals, then the words after "--".
    for (const std::string& in : parser.positionals) o.inputs << QString::fromStdString(in);
    o.inputs << after_dashes;
    // Help and version requests skip the file checks, so "trace --help" needs no input.
    if (o.help || o.help_output || o.version) return o;
    check_files(o);
    return o;
}

}  // namespace qv::cli
