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

struct ConversionResult {
    int count = 0;
    QString message;  // "Zapisano: NAME — zamieniono N spline(ów) na LWPOLYLINE"
};

// Reads input, converts, sets $ACADVER to AC1018 and saves to output (which
// may be the input itself: it is read whole first). Throws qv::Error; nothing
// is written then.
ConversionResult convert_dxf_file(const QString& input, const QString& output);

}  // namespace qv
