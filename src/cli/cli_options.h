#pragma once
// Command-line parsing of quorvane-cli, kept apart from main() so it can be tested.
#include <QString>
#include <QStringList>
#include <optional>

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

// The output options (profile, origin, sizing, layers, order, kerf, report).
QString output_usage_text();
// What --version prints: the program, its version and its licence.
QString version_text();

// A length in millimetres from "120", "120mm", "12cm" or "4.7in" (a bare
// number is millimetres); nullopt when the text is none of these.
std::optional<double> parse_length_mm(const QString& text);

}  // namespace qv::cli
