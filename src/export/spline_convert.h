#pragma once
// Replacing the splines of a drawing's model space by polylines, for cutting
// software that does not read splines.
#include <QString>

namespace qv {

namespace dxf {
class Document;
}

inline constexpr double SPLINE_TOL = 0.1;  // drawing units

// Replaces every SPLINE of model space (not those in blocks or paper space) by
// an open LWPOLYLINE through its flattening, on the spline's layer and with
// nothing else carried over, added at the end of model space in the order of
// the splines. Each spline is converted whole or left as it was: one that
// cannot be flattened, flattens to fewer than 2 points, or whose polyline
// cannot be added is left in place and not counted. Returns the count.
int convert_splines(dxf::Document& doc);

// How splines become polylines. The defaults are convert_splines' own.
struct SplineConvertOptions {
    double tolerance = SPLINE_TOL;  // drawing units: largest distance from the spline
    // Lines and arcs (bulges) within the tolerance instead of chords: far
    // fewer vertices for the same distance.
    bool arcs = false;
    // A spline flagged closed, or whose ends lie within the tolerance of
    // each other, gives a closed polyline (its last point dropped when it
    // repeats the first).
    bool close = false;
};

// The same with options. Throws qv::Error for a tolerance that is not a
// positive finite number.
int convert_splines(dxf::Document& doc, const SplineConvertOptions& opt);

struct ConversionResult {
    int count = 0;
    QString message;  // "Zapisano: NAME — zamieniono N spline(ów) na LWPOLYLINE"
};

// Reads input, converts, sets $ACADVER to AC1018 and saves to output (which
// may be the input itself: it is read whole first). Throws qv::Error; nothing
// is written then.
ConversionResult convert_dxf_file(const QString& input, const QString& output);
ConversionResult convert_dxf_file(const QString& input, const QString& output,
                                  const SplineConvertOptions& opt);

}  // namespace qv
