#pragma once
// The values of the common export sequence (save dialog, messages) for each
// output format, as data: the window runs one sequence with one of these.
#include <QString>
#include <functional>

namespace qv {

enum class ExportKind { Dxf, Svg, Plt };

struct ExportFormat {
    ExportKind kind;
    const char* key;     // "dxf", "svg", "plt"
    QString caption;     // save dialog caption
    QString start_name;  // file name the dialog starts with
    QString filter;      // save dialog filter
    // The word(s) after "✔  " in the success message: the text-table entry
    // ok_key when that is not empty, else ok_text.
    QString ok_key;
    QString ok_text;
    // The prefix of the failure message: the text-table entry err_key when that
    // is not empty, else err_text.
    QString err_key;
    QString err_text;
};

// Looks a key up in the interface text table.
using TextLookup = std::function<QString(const QString& key)>;

const ExportFormat& export_format(ExportKind kind);

// The dialog's start path: the stored directory, "/" and the start file name
// ("/laser_export.dxf" when no directory is stored).
QString export_start_path(const ExportFormat& format, const QString& stored_dir);

// "✔  " + success word(s) + ": " + path.
QString export_success_message(const ExportFormat& format, const QString& path,
                               const TextLookup& text);

// Failure prefix + ": " + message.
QString export_failure_message(const ExportFormat& format, const QString& message,
                               const TextLookup& text);

// How long the messages stay in the status bar, in milliseconds.
inline constexpr int kExportSuccessMs = 5000;
inline constexpr int kExportFailureMs = 7000;

}  // namespace qv
