#pragma once
// Reader of the <path d="..."> elements of an SVG file: every element as a
// list of segments (lines, quadratic and cubic Béziers, elliptical arcs) with
// their end points, arc length and point at a parameter. Points are in the
// coordinates of the path data; transforms of enclosing elements are not
// applied.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace qv::svg {

struct Point {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const Point&, const Point&) = default;
};

class Segment {
  public:
    enum class Kind : unsigned char { Line, Quad, Cubic, Arc };

    static Segment line(Point a, Point b);
    static Segment quad(Point a, Point c, Point b);
    static Segment cubic(Point a, Point c1, Point c2, Point b);
    // Elliptical arc by its centre parametrisation: the point at angle θ is
    // centre + R(phi)·(rx cos θ, ry sin θ), θ running from theta1 to
    // theta1 + dtheta. start() and end() are the exact end points given in
    // the path data.
    static Segment arc(Point a, Point b, Point centre, double rx, double ry, double phi_rad,
                       double theta1, double dtheta);

    Kind kind() const { return kind_; }
    Point start() const { return p_[0]; }
    Point end() const { return end_; }
    // Arc length: exact for lines and circular arcs, adaptive Gauss-Legendre
    // quadrature (relative error far below 1e-9) for curves, its work bounded
    // per segment. NaN when the length is beyond the range of a double.
    double length() const;
    // The point at the segment's own parameter t in [0, 1]: the Bézier
    // parameter, or for an arc the angle theta1 + t·dtheta. t = 0 gives
    // start() and t = 1 end() exactly.
    Point point(double t) const;

    // Control points (Bézier) or {start, centre} (arc); for inspection.
    Point control(int i) const { return p_[i]; }
    double rx() const { return rx_; }
    double ry() const { return ry_; }
    double theta1() const { return theta1_; }
    double dtheta() const { return dtheta_; }

  private:
    Point derivative(double t) const;
    double speed(double t) const;

    Kind kind_ = Kind::Line;
    Point p_[4];  // line: a,b; quad: a,c,b; cubic: a,c1,c2,b; arc: a,centre
    Point end_;
    double rx_ = 0, ry_ = 0, cos_phi_ = 1, sin_phi_ = 0, theta1_ = 0, dtheta_ = 0;
};

// Malformed path data.
class PathDataError : public Error {
  public:
    using Error::Error;
};

// Receives the segments of path data as they are parsed.
class SegmentSink {
  public:
    virtual ~SegmentSink() = default;
    virtual void segment(const Segment& s) = 0;
};

// Largest magnitude of a coordinate, a radius or an arc centre that the path
// data may hold. Far beyond any drawing (above 2^53, about 9e15, a double no
// longer resolves whole units), and small enough that every curve of such
// points has a finite derivative, so its length can be measured.
inline constexpr double kMaxCoordinate = 1e15;

// Most segments one path data string may hold.
inline constexpr std::size_t kMaxPathSegments = 20'000'000;

// Parses SVG path data (the whole grammar: M L H V C S Q T A Z, absolute and
// relative, implicit repeats). A closing command whose current point is away
// from the subpath start adds a line back to it; one that already ends there
// adds no segment. An arc whose end points coincide adds nothing; an arc with
// a zero radius is a line. Throws PathDataError on malformed data, and on
// points, radii or arc centres beyond kMaxCoordinate.
// The sink form hands each segment over as soon as it is read, so large
// drawings need not be held as segments at all.
std::vector<Segment> parse_path_data(std::string_view d);
void parse_path_data(std::string_view d, SegmentSink& sink);

// Reads the path data (the "d" attribute, UTF-8; empty when absent) of every
// path element of an SVG document, in document order, not yet parsed, so a
// caller can parse it straight into its own sink. Throws qv::Error when the
// file cannot be read, the XML is malformed or uses entity declarations.
std::vector<QByteArray> read_svg_path_data(const QString& file);
std::vector<QByteArray> read_svg_path_data_from(const QByteArray& xml);

inline constexpr qint64 kMaxSvgFileBytes = qint64(1) << 30;

}  // namespace qv::svg
