/*
 * Parses SVG path data into line, quadratic, cubic and elliptical-arc segments and measures their
 * lengths. read_svg_file loads a file under a size cap, read_svg_path_data_from walks the XML and
 * collects the raw d attributes, and parse_path_data runs a PathParser over one string. The parser
 * passes each segment to a SegmentSink; Collect gathers them into a vector. The parser carries the
 * current point, subpath start, last control point and previous curve kind from one command group
 * to the next, so S and T depend on the group just before them. Segment::length is exact for lines
 * and circular arcs and otherwise integrates speed by bounded adaptive Gauss-Legendre quadrature.
 */
#include "engine/tracers/potrace_io/svg_path.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "platform/error.h"

namespace qv::svg {

namespace {

// 10-point Gauss-Legendre nodes and weights on [-1, 1] (positive half).
constexpr std::array<double, 5> kGlX = {0.1488743389816312108848260, 0.4333953941292471907992659,
                                        0.6794095682990244062343274, 0.8650633666889845107320967,
                                        0.9739065285171717200779640};
constexpr std::array<double, 5> kGlW = {0.2955242247147528701738930, 0.2692667193099963550912269,
                                        0.2190863625159820439955349, 0.1494513491505805931457763,
                                        0.0666713443086881375935688};

// Maps [-1, 1] onto [a, b] through the midpoint m and half-width h. Each node pair ±x shares one
// weight, so five weights cover ten points, and the sum is scaled by h. For a=0, b=1: m=0.5,
// h=0.5, and the nodes sit at 0.5±0.5·x.
template <class F>
double gauss10(const F& f, double a, double b) {
    const double m = 0.5 * (a + b), h = 0.5 * (b - a);
    double s = 0.0;
    for (std::size_t i = 0; i < kGlX.size(); ++i) {
        s += kGlW[i] * (f(m - h * kGlX[i]) + f(m + h * kGlX[i]));
    }
    return s * h;
}

// Upper bound on the interval splits of one arc-length integration. A smooth
// curve settles in a few levels and a cusp costs a few dozen splits; past the
// budget the intervals still open keep their 10-point estimates, so measuring
// one segment costs at most about 20 000 evaluations whatever its shape.
constexpr int kMaxSplits = 512;

// Splits [a, b] in half and compares the two halves' sum with the estimate for the whole. It stops
// when they agree to a relative 1e-13, when depth runs out, or when the split budget is spent. The
// tiny absolute term lets a zero integrand stop at once. splits_left is shared by reference across
// the whole recursion, and left halves draw on it first. Each call costs 20 evaluations, so 512
// splits mean at most 1025 calls, about 20 500 evaluations.
template <class F>
double adaptive(const F& f, double a, double b, double whole, int depth, int& splits_left) {
    const double m = 0.5 * (a + b);
    const double left = gauss10(f, a, m), right = gauss10(f, m, b);
    const double both = left + right;
    if (!std::isfinite(both)) return both;  // no subdivision repairs an overflow
    if (depth <= 0 || splits_left <= 0 || std::abs(both - whole) <= 1e-13 * std::abs(both) + 1e-300)
        return both;
    --splits_left;
    return adaptive(f, a, m, left, depth - 1, splits_left) +
           adaptive(f, m, b, right, depth - 1, splits_left);
}

// The integral of f over [0, 1]; NaN when it is not finite.
template <class F>
double integrate(const F& f) {
    // The single 10-point estimate over [0, 1] seeds the first comparison in adaptive.
    const double whole = gauss10(f, 0.0, 1.0);
    int splits_left = kMaxSplits;
    // A non-finite first estimate skips subdivision and becomes NaN below.
    const double r = std::isfinite(whole) ? adaptive(f, 0.0, 1.0, whole, 30, splits_left) : whole;
    return std::isfinite(r) ? r : std::numeric_limits<double>::quiet_NaN();
}

// Linear interpolation: s=0 gives a and s=1 gives b.
Point lerp_pt(Point a, Point b, double s) {
    return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s};
}

}  // namespace

// b is stored both as p_[1] and as end_, so end() reads end_ for every kind.
Segment Segment::line(Point a, Point b) {
    Segment s;
    s.kind_ = Kind::Line;
    s.p_[0] = a;
    s.p_[1] = b;
    s.end_ = b;
    return s;
}

Segment Segment::quad(Point a, Point c, Point b) {
    Segment s;
    s.kind_ = Kind::Quad;
    s.p_[0] = a;
    s.p_[1] = c;
    s.p_[2] = b;
    s.end_ = b;
    return s;
}

Segment Segment::cubic(Point a, Point c1, Point c2, Point b) {
    Segment s;
    s.kind_ = Kind::Cubic;
    s.p_[0] = a;
    s.p_[1] = c1;
    s.p_[2] = c2;
    s.p_[3] = b;
    s.end_ = b;
    return s;
}

// p_[1] holds the centre, not a control point. phi is kept as its cosine and sine, so point() and
// derivative() need no rotation trigonometry. end_ keeps the given b rather than the point
// computed at theta1 + dtheta.
Segment Segment::arc(Point a, Point b, Point centre, double rx, double ry, double phi_rad,
                     double theta1, double dtheta) {
    Segment s;
    s.kind_ = Kind::Arc;
    s.p_[0] = a;
    s.p_[1] = centre;
    s.end_ = b;
    s.rx_ = rx;
    s.ry_ = ry;
    s.cos_phi_ = std::cos(phi_rad);
    s.sin_phi_ = std::sin(phi_rad);
    s.theta1_ = theta1;
    s.dtheta_ = dtheta;
    return s;
}

// The ends are clamped to the stored points, so consecutive segments join exactly. An arc
// evaluated at theta1 + dtheta could otherwise miss its end point by rounding.
Point Segment::point(double t) const {
    if (t <= 0.0) return p_[0];
    if (t >= 1.0) return end_;
    const double u = 1.0 - t;
    switch (kind_) {
        case Kind::Line:
            return lerp_pt(p_[0], p_[1], t);
        case Kind::Quad: {
            // Quadratic Bernstein weights; at t=0.5 they are 0.25, 0.5 and 0.25.
            const double a = u * u, b = 2 * u * t, c = t * t;
            return {a * p_[0].x + b * p_[1].x + c * p_[2].x,
                    a * p_[0].y + b * p_[1].y + c * p_[2].y};
        }
        case Kind::Cubic: {
            // Cubic Bernstein weights; at t=0.5 they are 1/8, 3/8, 3/8 and 1/8.
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            return {a * p_[0].x + b * p_[1].x + c * p_[2].x + d * p_[3].x,
                    a * p_[0].y + b * p_[1].y + c * p_[2].y + d * p_[3].y};
        }
        case Kind::Arc: {
            const double th = theta1_ + t * dtheta_;
            const double ex = rx_ * std::cos(th), ey = ry_ * std::sin(th);
            return {p_[1].x + cos_phi_ * ex - sin_phi_ * ey,
                    p_[1].y + sin_phi_ * ex + cos_phi_ * ey};
        }
    }
    return p_[0];
}

// Derivative with respect to t, the input to speed() and thus to length(). Unlike point(), t is
// not clamped.
Point Segment::derivative(double t) const {
    const double u = 1.0 - t;
    switch (kind_) {
        case Kind::Line:
            return {p_[1].x - p_[0].x, p_[1].y - p_[0].y};
        case Kind::Quad:
            return {2 * (u * (p_[1].x - p_[0].x) + t * (p_[2].x - p_[1].x)),
                    2 * (u * (p_[1].y - p_[0].y) + t * (p_[2].y - p_[1].y))};
        case Kind::Cubic:
            return {3 * (u * u * (p_[1].x - p_[0].x) + 2 * u * t * (p_[2].x - p_[1].x) +
                         t * t * (p_[3].x - p_[2].x)),
                    3 * (u * u * (p_[1].y - p_[0].y) + 2 * u * t * (p_[2].y - p_[1].y) +
                         t * t * (p_[3].y - p_[2].y))};
        case Kind::Arc: {
            const double th = theta1_ + t * dtheta_;
            // The chain rule through θ = theta1 + t·dtheta multiplies the ellipse tangent by
            // dtheta.
            const double ex = -rx_ * std::sin(th) * dtheta_, ey = ry_ * std::cos(th) * dtheta_;
            return {cos_phi_ * ex - sin_phi_ * ey, sin_phi_ * ex + cos_phi_ * ey};
        }
    }
    return {};
}

double Segment::speed(double t) const {
    const Point d = derivative(t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// A circle with r=2 and dtheta=π gives 2π directly. Ellipses, quadratics and cubics integrate
// speed, and the result is NaN when the integral overflows.
double Segment::length() const {
    switch (kind_) {
        case Kind::Line: {
            const double dx = p_[1].x - p_[0].x, dy = p_[1].y - p_[0].y;
            return std::sqrt(dx * dx + dy * dy);
        }
        case Kind::Arc:
            if (rx_ == ry_) return rx_ * std::abs(dtheta_);
            break;
        case Kind::Quad:
        case Kind::Cubic:
            break;
    }
    return integrate([this](double t) { return speed(t); });
}

// ---------------------------------------------------------------------------
// Path data

namespace {

constexpr std::size_t kMaxSegments = kMaxPathSegments;

// Single-pass parser over [b_, e_). p_ is the cursor, and b_ is kept only to report error offsets.
class PathParser {
  public:
    PathParser(std::string_view d, SegmentSink& sink)
        : b_(d.data()), p_(d.data()), e_(d.data() + d.size()), sink_(sink) {}

    // Empty or whitespace-only data yields nothing. Otherwise the first command must be M or m. A
    // bare number repeats the previous command, and group() may change it: M becomes L. had_comma
    // records a comma after a group, so a comma before a command or at the end is rejected.
    void parse() {
        skip_ws();
        if (p_ == e_) return;
        if (*p_ != 'M' && *p_ != 'm') fail("dane muszą zaczynać się od polecenia M");
        char cmd = 0;
        bool had_comma = false;
        for (;;) {
            if (p_ == e_) {
                if (had_comma) fail("przecinek na końcu danych");
                break;
            }
            const char c = *p_;
            if (is_alpha(c)) {
                if (had_comma) fail("przecinek przed poleceniem");
                if (std::string_view("MmLlHhVvCcSsQqTtAaZz").find(c) == std::string_view::npos) {
                    fail(std::string("nieznane polecenie '") + c + "'");
                }
                cmd = c;
                ++p_;
                // Z takes no arguments, so it is handled here. A number that follows it is
                // rejected by the branch below.
                if (cmd == 'Z' || cmd == 'z') {
                    close_path();
                    skip_ws();
                    had_comma = false;
                    continue;
                }
                skip_ws();
            } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
                fail("oczekiwano polecenia");
            }
            cmd = group(cmd);
            had_comma = skip_comma_ws();
        }
    }

  private:
    static bool is_alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static bool is_ws(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
    }
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }

    // The position is the byte offset of p_ from the start of the data.
    [[noreturn]] void fail(const std::string& what) const {
        throw PathDataError("Błędne dane ścieżki SVG (znak " + std::to_string(p_ - b_) +
                            "): " + what);
    }

    void skip_ws() {
        while (p_ != e_ && is_ws(*p_)) ++p_;
    }
    bool skip_comma_ws() {
        skip_ws();
        if (p_ != e_ && *p_ == ',') {
            ++p_;
            skip_ws();
            return true;
        }
        return false;
    }

    // Reads sign, digits and an optional fraction, needing at least one digit overall: ".5" and
    // "5." pass, "." fails. An exponent is consumed only when digits follow, so in "1e" the 'e'
    // stays unread. A number ends where a new sign or second point starts: "1-2" reads 1 then -2,
    // and "0.5.5" reads 0.5 then .5.
    double number() {
        const char* s = p_;
        const char* q = p_;
        if (q != e_ && (*q == '+' || *q == '-')) ++q;
        int digits = 0;
        while (q != e_ && is_digit(*q)) ++q, ++digits;
        if (q != e_ && *q == '.') {
            ++q;
            while (q != e_ && is_digit(*q)) ++q, ++digits;
        }
        if (digits == 0) fail("oczekiwano liczby");
        if (q != e_ && (*q == 'e' || *q == 'E')) {
            const char* x = q + 1;
            if (x != e_ && (*x == '+' || *x == '-')) ++x;
            if (x != e_ && is_digit(*x)) {
                while (x != e_ && is_digit(*x)) ++x;
                q = x;
            }
        }
        // from_chars does not accept a leading '+', so it is stepped over.
        if (*s == '+') ++s;
        double v = 0.0;
        const auto r = std::from_chars(s, q, v, std::chars_format::general);
        // Overflowing text such as 1e400 reports out of range instead of yielding infinity.
        if (r.ec != std::errc() || r.ptr != q || !std::isfinite(v)) fail("liczba poza zakresem");
        p_ = q;
        return v;
    }

    // A flag is one character, so "11" gives two flags without a separator.
    bool flag() {
        if (p_ == e_ || (*p_ != '0' && *p_ != '1')) fail("oczekiwano flagi 0 lub 1");
        return *p_++ == '1';
    }

    // A coordinate pair, relative to o.
    Point point_arg(Point o) {
        const double x = number();
        skip_comma_ws();
        const double y = number();
        return Point{o.x + x, o.y + y};
    }

    // Reads the arguments of one group of `cmd` and adds its segment. Returns
    // the command that an implicit repeat continues with.
    char group(char cmd) {
        // Commands are already validated letters, so the ASCII test and the shift by 32 give the
        // upper-case form. Relative commands measure from cur_.
        const bool rel = cmd >= 'a';
        const char up = static_cast<char>(rel ? cmd - 32 : cmd);
        const Point o = rel ? cur_ : Point{0.0, 0.0};
        char next = cmd;
        char kind = 0;  // 'C' after C/S, 'Q' after Q/T: the reflected control point is valid
        switch (up) {
            case 'M': {
                // M adds no segment, so its point is range-checked here. It also sets the subpath
                // start used by Z.
                cur_ = start_ = bounded(point_arg(o));
                next = rel ? 'l' : 'L';
                break;
            }
            case 'L':
                add(Segment::line(cur_, point_arg(o)));
                break;
            // Relative H adds x to cur_.x through o, and y stays unchanged.
            case 'H': {
                const double x = number();
                add(Segment::line(cur_, {o.x + x, cur_.y}));
                break;
            }
            case 'V': {
                const double y = number();
                add(Segment::line(cur_, {cur_.x, o.y + y}));
                break;
            }
            case 'C':
            case 'S':
            case 'Q':
            case 'T':
                kind = curve_group(up, o);
                break;
            case 'A':
                arc_group(o);
                break;
            default:
                fail("nieznane polecenie");
        }
        // Every group other than a curve resets this to 0, so an S after an L uses cur_ as its
        // first control point.
        prev_kind_ = kind;
        return next;
    }

    // The arguments of a C, S, Q or T group and its segment; returns the kind
    // of curve whose control point the next S or T reflects.
    char curve_group(char up, Point o) {
        switch (up) {
            case 'C': {
                const Point c1 = point_arg(o);
                skip_comma_ws();
                const Point c2 = point_arg(o);
                skip_comma_ws();
                const Point b = point_arg(o);
                add(Segment::cubic(cur_, c1, c2, b));
                ctrl_ = c2;
                return 'C';
            }
            case 'S': {
                // Reflects the previous second control point through cur_: cur (10,0) and ctrl
                // (8,2) give (12,-2).
                const Point c1 = prev_kind_ == 'C' ? reflect() : cur_;
                const Point c2 = point_arg(o);
                skip_comma_ws();
                const Point b = point_arg(o);
                add(Segment::cubic(cur_, c1, c2, b));
                ctrl_ = c2;
                return 'C';
            }
            case 'Q': {
                const Point c = point_arg(o);
                skip_comma_ws();
                const Point b = point_arg(o);
                add(Segment::quad(cur_, c, b));
                ctrl_ = c;
                return 'Q';
            }
            default: {  // 'T'
                const Point c = prev_kind_ == 'Q' ? reflect() : cur_;
                const Point b = point_arg(o);
                add(Segment::quad(cur_, c, b));
                // T stores the control point it derived, so a chain of T commands keeps
                // reflecting.
                ctrl_ = c;
                return 'Q';
            }
        }
    }

    // The arguments of an A group and its segments.
    void arc_group(Point o) {
        const double rx = number();
        skip_comma_ws();
        const double ry = number();
        skip_comma_ws();
        const double rot = number();
        skip_comma_ws();
        const bool large = flag();
        skip_comma_ws();
        const bool sweep = flag();
        skip_comma_ws();
        arc(rx, ry, rot, large, sweep, point_arg(o));
    }

    Point reflect() const { return {2 * cur_.x - ctrl_.x, 2 * cur_.y - ctrl_.y}; }

    // Written as a negated ≤ so that NaN fails as well.
    Point bounded(Point p) const {
        if (!(std::abs(p.x) <= kMaxCoordinate && std::abs(p.y) <= kMaxCoordinate)) {
            fail("współrzędna poza zakresem");
        }
        return p;
    }

    // Range-checks only the points each kind uses (for an arc, start and centre), the end point
    // and the radii, which are 0 for non-arcs. Up to kMaxSegments segments pass. cur_ moves to the
    // segment end only after the sink has accepted it.
    void add(const Segment& s) {
        const int points = s.kind() == Segment::Kind::Cubic  ? 4
                           : s.kind() == Segment::Kind::Quad ? 3
                                                             : 2;  // line: a, b; arc: a, centre
        for (int i = 0; i < points; ++i) bounded(s.control(i));
        bounded(s.end());
        if (!(s.rx() <= kMaxCoordinate && s.ry() <= kMaxCoordinate)) fail("łuk poza zakresem");
        if (++count_ > kMaxSegments) fail("zbyt wiele odcinków");
        sink_.segment(s);
        cur_ = s.end();
    }

    // A closing line is added only when away from the start. prev_kind_ is cleared so an S or T
    // after Z does not reflect.
    void close_path() {
        if (!(cur_ == start_)) add(Segment::line(cur_, start_));
        cur_ = start_;
        prev_kind_ = 0;
    }

    // Endpoint to centre parametrisation of an elliptical arc.
    void arc(double rx, double ry, double rot_deg, bool large, bool sweep, Point b) {
        const Point a = cur_;
        if (a == b) return;  // an arc between coincident end points is omitted
        rx = std::abs(rx);
        ry = std::abs(ry);
        if (rx == 0.0 || ry == 0.0) {
            add(Segment::line(a, b));
            return;
        }
        const double phi = std::fmod(rot_deg, 360.0) * std::numbers::pi / 180.0;
        const double cp = std::cos(phi), sp = std::sin(phi);
        const double dx2 = (a.x - b.x) / 2, dy2 = (a.y - b.y) / 2;
        const double x1 = cp * dx2 + sp * dy2;
        const double y1 = -sp * dx2 + cp * dy2;
        const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        if (lambda > 1.0) {
            const double s = std::sqrt(lambda);
            rx *= s;
            ry *= s;
        }
        const double rx2 = rx * rx, ry2 = ry * ry;
        const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
        double num = rx2 * ry2 - den;
        // After scaling, rounding can leave num slightly negative, which would make the square
        // root NaN.
        if (num < 0) num = 0;
        double coef = den > 0 ? std::sqrt(num / den) : 0.0;
        // Of the two possible centres, large == sweep selects the one on the opposite side.
        if (large == sweep) coef = -coef;
        const double cxp = coef * rx * y1 / ry;
        const double cyp = -coef * ry * x1 / rx;
        const Point c{cp * cxp - sp * cyp + (a.x + b.x) / 2, sp * cxp + cp * cyp + (a.y + b.y) / 2};
        const double ux = (x1 - cxp) / rx, uy = (y1 - cyp) / ry;
        const double vx = (-x1 - cxp) / rx, vy = (-y1 - cyp) / ry;
        const double theta1 = std::atan2(uy, ux);
        // The signed angle from u to v, in (-π, π].
        double dtheta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        // The sweep flag fixes the direction: 0 needs a negative dtheta, 1 a positive one. Adding
        // or removing 2π gives the large arc when required.
        if (!sweep && dtheta > 0) dtheta -= 2 * std::numbers::pi;
        if (sweep && dtheta < 0) dtheta += 2 * std::numbers::pi;
        // Extreme radius ratios can overflow the centre or the scaled radii even when every input
        // is finite.
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(rx) ||
            !std::isfinite(ry)) {
            fail("łuk poza zakresem");
        }
        add(Segment::arc(a, b, c, rx, ry, phi, theta1, dtheta));
    }

    const char* b_;
    const char* p_;
    const char* e_;
    SegmentSink& sink_;
    std::size_t count_ = 0;
    Point cur_, start_, ctrl_;
    char prev_kind_ = 0;
};

struct Collect final : SegmentSink {
    std::vector<Segment> out;
    void segment(const Segment& s) override { out.push_back(s); }
};

}  // namespace

void parse_path_data(std::string_view d, SegmentSink& sink) {
    PathParser(d, sink).parse();
}

// Any PathDataError propagates, and the partly filled vector is discarded with it.
std::vector<Segment> parse_path_data(std::string_view d) {
    Collect c;
    parse_path_data(d, c);
    return std::move(c.out);
}

// With namespace processing on, name() is the local name, so path elements match in any namespace.
// An element without d contributes an empty array, keeping document order. Entity declarations and
// unresolved entity references are rejected. Errors are checked after the loop because a parse
// error also ends it through atEnd().
std::vector<QByteArray> read_svg_path_data_from(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(true);
    std::vector<QByteArray> out;
    while (!r.atEnd()) {
        const auto tok = r.readNext();
        if (tok == QXmlStreamReader::DTD) {
            if (!r.entityDeclarations().isEmpty()) {
                throw Error("Błędny plik SVG: deklaracje encji nie są obsługiwane");
            }
        } else if (tok == QXmlStreamReader::EntityReference) {
            throw Error("Błędny plik SVG: nieznana encja w wierszu " +
                        std::to_string(r.lineNumber()));
        } else if (tok == QXmlStreamReader::StartElement && r.name() == QLatin1String("path")) {
            out.push_back(r.attributes().value(QLatin1String("d")).toUtf8());
        }
    }
    if (r.hasError()) {
        throw Error(QStringLiteral("Błędny plik SVG (wiersz %1): %2")
                        .arg(r.lineNumber())
                        .arg(r.errorString())
                        .toStdString());
    }
    return out;
}

namespace {

// The size check rejects large files before reading. Reading one byte past the limit also catches
// a file whose reported size was smaller than its content. A read failure is checked only after
// the size test.
QByteArray read_svg_file(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        throw Error(QStringLiteral("Nie można odczytać pliku SVG %1: %2")
                        .arg(file, f.errorString())
                        .toStdString());
    }
    if (f.size() > kMaxSvgFileBytes) throw Error("Plik SVG jest zbyt duży");
    const QByteArray bytes = f.read(kMaxSvgFileBytes + 1);
    if (bytes.size() > kMaxSvgFileBytes) throw Error("Plik SVG jest zbyt duży");
    if (f.error() != QFileDevice::NoError) {
        throw Error(QStringLiteral("Nie można odczytać pliku SVG %1: %2")
                        .arg(file, f.errorString())
                        .toStdString());
    }
    return bytes;
}

}  // namespace

std::vector<QByteArray> read_svg_path_data(const QString& file) {
    return read_svg_path_data_from(read_svg_file(file));
}

}  // namespace qv::svg
