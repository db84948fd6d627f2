#pragma once
// Replacing the splines of a drawing's model space by polylines, for cutting
// software that does not read splines.
#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace qv {

namespace dxf {
class Document;
}

inline constexpr double kSplineTol = 0.1;  // drawing units

// The most polyline vertices (points, arcs included) one conversion writes: some
// 250 MB of DXF. A tolerance so fine that the drawing's splines would need more is
// refused before anything changes. Arcs are fitted to at most four flattened points
// per vertex of the budget.
inline constexpr std::size_t SPLINE_MAX_VERTICES = 5'000'000;

// How splines become polylines. The defaults are convert_splines' own.
struct SplineConvertOptions {
    double tolerance = kSplineTol;  // drawing units: largest distance from the spline
    // Lines and arcs (bulges) within the tolerance instead of chords: far
    // fewer vertices for the same distance.
    bool arcs = false;
    // A spline flagged closed, or whose ends lie within the tolerance of
    // each other, gives a closed polyline (its last point dropped when it
    // repeats the first).
    bool close = false;
    // The budget of vertices of the whole conversion (SPLINE_MAX_VERTICES).
    std::size_t max_vertices = SPLINE_MAX_VERTICES;
};

// The splines a conversion left as they were, and why: the reasons (the Polish
// messages of the failures, "Nieprawidłowy spline: węzły nie są niemalejące", ...)
// with how many splines each, the most frequent first.
struct SplinesLeft {
    int count = 0;
    std::vector<std::pair<std::string, int>> reasons;
};

// Replaces every SPLINE of model space (not those in blocks or paper space) by
// an open LWPOLYLINE through its flattening, on the spline's layer and with
// nothing else carried over, added at the end of model space in the order of
// the splines. Each spline is converted whole or left as it was: one that
// cannot be flattened, flattens to fewer than 2 points, or whose polyline
// cannot be added is left in place and not counted (`left`, when given, says
// which and why). Every polyline is made before the drawing changes: when they
// would hold more than opt.max_vertices vertices together, throws qv::Error and
// the drawing stays as it was. Also throws qv::Error for a tolerance that is not
// a positive finite number. Returns the count.
int convert_splines(dxf::Document& doc, const SplineConvertOptions& opt,
                    SplinesLeft* left = nullptr);
int convert_splines(dxf::Document& doc);  // with the default options

struct ConversionResult {
    int count = 0;
    QString message;  // "Zapisano: NAME — zamieniono N spline(ów) na LWPOLYLINE"
    // Splines left as they were: one line per reason (the most frequent five,
    // then one for the rest), "Pozostawiono N spline(ów) bez zmian: REASON";
    // empty when every spline was converted.
    SplinesLeft left;
    QStringList notes;
};

// Reads input, converts, sets $ACADVER to AC1018 and saves to output (which
// may be the input itself: it is read whole first). Throws qv::Error; nothing
// is written then.
ConversionResult convert_dxf_file(const QString& input, const QString& output);
ConversionResult convert_dxf_file(const QString& input, const QString& output,
                                  const SplineConvertOptions& opt);

// The notes of the splines left (see ConversionResult::notes).
QStringList splines_left_notes(const SplinesLeft& left);

}  // namespace qv
