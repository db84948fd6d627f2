#pragma once
// The export formats as one table: for each, its name and file extension, its
// writer, the values of the window's export sequence (button, save dialog,
// messages) and its command-line name. The window, the command-line tool and
// its --help read this table; adding a format is adding a row.
#include <QString>
#include <QStringView>
#include <functional>
#include <span>

#include "engine/contour.h"
#include "engine/curves.h"
#include "engine/params.h"
#include "export/mm_mapping.h"
#include "export/shop_output.h"

namespace qv {

enum class ExportKind { Dxf, Svg, Plt, Json };

// Curves instead of chords: arcs (circular arcs within arc_tol_mm of the
// curves) or the tracer's Béziers where the format has them.
struct CurveExport {
    CurveMode mode = CurveMode::Arcs;
    // The tracer's curves of each contour (same index); null or of another
    // size: the contours' own points are the curves.
    const Curves* curves = nullptr;
    double arc_tol_mm = 0.01;
    bool plt_arcs = false;  // HP-GL: arcs as AA; otherwise the contours' chords
};

// What every writer gets: the contours in working-image pixels and how to
// map them to millimetres.
struct ExportInput {
    const Contours* contours = nullptr;
    int img_w = 0;
    int img_h = 0;
    double total_width_mm = 500.0;
    ExportOrigin origin = ExportOrigin::BottomRight;
    bool fallback = false;  // the contours come from the fallback tracer (JSON records it)
    // Output for the shop (profile, placement, layers, order, kerf); the
    // default writes the plain files.
    OutputSettings output;
    int scale_ref_w = 0;  // with output.keep_scale: the uncropped image width in pixels
    // When set, receives the cut report of what was written.
    CutReport* report = nullptr;
    double speed_mm_s = 0.0;              // for the report's time estimate
    double travel_speed_mm_s = 0.0;       // for the report's time estimate
    const CurveExport* curves = nullptr;  // null: chords, as the contours are
    // Open polylines (centre lines), written after the closed contours; null
    // or empty: none.
    const Contours* open_paths = nullptr;
};

// Sets what of `in` the parameters decide: the width, the output settings and
// the speeds of the report; unless the curves are chords, also `curve` from the
// tracer's `curves`, and points `in` at it (so `curve` must outlive `in`).
void set_export_params(ExportInput& in, const VectorizeParams& p, const Curves* curves,
                       CurveExport& curve);

// The drawing the settings of `in` give, as the writers write it.
ShopDrawing export_drawing(const ExportInput& in);

// Writes the file; false, writing nothing, when the format refuses an empty
// drawing. Throws qv::Error.
using ExportWriter = bool (*)(const ExportInput& in, const QString& path);

struct ExportFormat {
    ExportKind kind;
    const char* key;  // "dxf": the file extension and the command-line name
    ExportWriter write;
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
    QString button_text;  // the window's export button
    QString tooltip;      // and its tooltip
};

// Looks a key up in the interface text table.
using TextLookup = std::function<QString(const QString& key)>;

// Every format, the window's buttons in this order.
std::span<const ExportFormat> export_formats();

const ExportFormat& export_format(ExportKind kind);

// The format of a name or file extension ("svg", "SVG"); nullptr when none.
const ExportFormat* find_export_format(QStringView key);

// The names of the formats: "dxf, svg, plt or json", each after prefix.
QString export_format_names(const QString& prefix = QString());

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
