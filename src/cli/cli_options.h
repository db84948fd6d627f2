#pragma once
// Command-line parsing of quorvane-cli, kept apart from main() so it can be tested.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "engine/params.h"
#include "platform/error.h"

namespace qv::cli {

// A command line that cannot be run: reported with a pointer to --help.
class UsageError : public Error {
  public:
    using Error::Error;
};

struct CropRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Options {
    QString command;  // trace, mask, import, convert-splines
    QStringList inputs;
    QString output;
    QString format;  // dxf, svg, plt, json (trace with several inputs)
    VectorizeParams params;
    int denoise = 0;
    std::optional<CropRect> crop;
    bool no_potrace = false;
    bool external_potrace = false;  // the potrace program even when its library is built in
    int jobs = 0;                   // 0: one per core
    bool quiet = false;
    bool help = false;
    bool help_output = false;  // --help-output: the output options
    bool report = false;       // print the cut report of each output
    QString report_json;       // write the cut report(s) there as JSON
    // convert-splines
    double spline_tolerance = 0.1;  // drawing units
    bool spline_arcs = false;
    bool spline_close = false;
    bool version = false;
};

// The input and output name that stand for standard input and output.
inline const QString kStdStream = QStringLiteral("-");

// Throws UsageError with a message naming the option and its range.
Options parse_arguments(const QStringList& args);

QString usage_text();

// One option as --help, the manual pages and the shell completion show it.
struct OptionDoc {
    enum class Value { None, File, Other };  // what the option's value is
    QString flag;                            // "--blur"
    QString alias;                           // "-q" beside "--quiet", or empty
    QString value;                           // "N", "F", "NAME", "FILE", ...; empty for a flag
    QString text;                            // what it does, its range and default
    QStringList choices;                     // the names its value takes, if it names one
    Value kind = Value::Other;
    bool in_help = true;     // false: named only in --help's synopsis (-o)
    bool parameter = false;  // a row of the parameter table (a control of the window)
    // "--blur N", "--quiet, -q": the column --help shows.
    QString left() const;
};

enum class OptionGroup {
    Main,    // the tracing and tool options, in the order of --help
    Output,  // the output options of --help-output
};
std::vector<OptionDoc> option_docs(OptionGroup group);

// Every option name the parser takes ("--blur", "-o", ...).
QStringList accepted_option_names();

// The output options (profile, origin, sizing, layers, order, kerf, report).
QString output_usage_text();
// What --version prints: the program, its version and its licence.
QString version_text();

}  // namespace qv::cli
