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
    int jobs = 0;  // 0: one per core
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// The input and output name that stand for standard input and output.
inline const QString kStdStream = QStringLiteral("-");

// Throws UsageError with a message naming the option and its range.
Options parse_arguments(const QStringList& args);

QString usage_text();

// What --version prints: the program, its version and its licence.
QString version_text();

// A length in millimetres from "120", "120mm", "12cm" or "4.7in" (a bare
// number is millimetres); nullopt when the text is none of these.
std::optional<double> parse_length_mm(const QString& text);

}  // namespace qv::cli
