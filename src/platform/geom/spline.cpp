#include "platform/geom/spline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/error.h"

namespace qv::geom {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw Error("Nieprawidłowy spline: " + what);
}

// Homogeneous point for de Boor on rational curves.
struct Vec4 {
    double x, y, z, w;
};

// One step of de Boor's scheme in homogeneous coordinates: (1 - a) * lo + a * hi.
Vec4 blend(const Vec4& lo, const Vec4& hi, double a) {
    const double b = 1.0 - a;
    return {b * lo.x + a * hi.x, b * lo.y + a * hi.y, b * lo.z + a * hi.z, b * lo.w + a * hi.w};
}

bool finite(double v) {
    return std::isfinite(v);
}

// Index k of the knot span [u[k], u[k+1]) holding t, with p <= k < n and
// u[k] < u[k+1]; t is expected inside [u[p], u[n]].
std::size_t find_span(const std::vector<double>& u, std::size_t p, std::size_t n, double t) {
    // The last non-empty span ending at u[n] takes t == u[n].
    std::size_t hi = n - 1;
    while (hi > p && !(u[hi] < u[hi + 1])) --hi;
    if (t >= u[hi]) return hi;
    // First index k in [p, hi) with u[k] <= t < u[k+1].
    auto it = std::upper_bound(u.begin() + static_cast<std::ptrdiff_t>(p),
                               u.begin() + static_cast<std::ptrdiff_t>(hi) + 1, t);
    std::size_t k = static_cast<std::size_t>(it - u.begin());
    return k == 0 ? p : std::max(p, k - 1);
}

// Non-zero basis functions N[span-p .. span] at t (The NURBS Book, A2.2).
std::vector<double> basis_funs(const std::vector<double>& u, std::size_t span, int p, double t) {
    std::vector<double> n(p + 1), left(p + 1), right(p + 1);
    n[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - u[span + 1 - j];
        right[j] = u[span + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double denom = right[r + 1] + left[j - r];
            const double tmp = denom == 0.0 ? 0.0 : n[r] / denom;
            n[r] = saved + right[r + 1] * tmp;
            saved = left[j - r] * tmp;
        }
        n[j] = saved;
    }
    return n;
}

// Linear system solver for banded matrices (Gaussian elimination with partial
// pivoting); each row keeps a dense window of its non-zero columns.
class BandSolver {
  public:
    explicit BandSolver(std::size_t n) : rows_(n), rhs_(n) {}

    void set_row(std::size_t r, std::size_t first_col, std::vector<double> values, Vec3 rhs) {
        rows_[r] = Row{first_col, std::move(values)};
        rhs_[r] = rhs;
    }

    std::vector<Vec3> solve() {
        const std::size_t n = rows_.size();
        std::size_t kl = 0;
        for (std::size_t r = 0; r < n; ++r) {
            if (rows_[r].first < r) kl = std::max(kl, r - rows_[r].first);
        }
        double scale = 0.0;
        for (const Row& row : rows_) {
            for (double v : row.v) scale = std::max(scale, std::abs(v));
        }
        for (std::size_t c = 0; c < n; ++c) {
            const std::size_t last = std::min(n - 1, c + kl);
            std::size_t pivot = c;
            for (std::size_t r = c + 1; r <= last; ++r) {
                if (std::abs(rows_[r].at(c)) > std::abs(rows_[pivot].at(c))) pivot = r;
            }
            const double pv = rows_[pivot].at(c);
            if (!(std::abs(pv) > 1e-13 * scale)) fail("układ równań interpolacji jest osobliwy");
            std::swap(rows_[pivot], rows_[c]);
            std::swap(rhs_[pivot], rhs_[c]);
            const Row& prow = rows_[c];
            for (std::size_t r = c + 1; r <= last; ++r) {
                const double f = rows_[r].at(c) / pv;
                if (f == 0.0) continue;
                rows_[r].axpy(-f, prow);
                rows_[r].drop_before(c + 1);  // eliminated: zero up to column c
                rhs_[r] -= rhs_[c] * f;
            }
        }
        std::vector<Vec3> x(n);
        for (std::size_t i = n; i-- > 0;) {
            const Row& row = rows_[i];
            Vec3 s = rhs_[i];
            for (std::size_t k = 0; k < row.v.size(); ++k) {
                const std::size_t col = row.first + k;
                if (col > i) s -= x[col] * row.v[k];
            }
            x[i] = s / row.at(i);
        }
        return x;
    }

  private:
    struct Row {
        std::size_t first = 0;
        std::vector<double> v;
        double at(std::size_t c) const {
            return (c >= first && c - first < v.size()) ? v[c - first] : 0.0;
        }
        void drop_before(std::size_t col) {
            if (col <= first) return;
            const std::size_t k = std::min(col - first, v.size());
            v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k));
            first = col;
        }
        // this += f * o
        void axpy(double f, const Row& o) {
            const std::size_t lo = std::min(first, o.first);
            const std::size_t hi = std::max(first + v.size(), o.first + o.v.size());
            if (lo != first || hi != first + v.size()) {
                std::vector<double> nv(hi - lo, 0.0);
                for (std::size_t k = 0; k < v.size(); ++k) nv[first - lo + k] = v[k];
                v = std::move(nv);
                first = lo;
            }
            for (std::size_t k = 0; k < o.v.size(); ++k) v[o.first - first + k] += f * o.v[k];
        }
    };
    std::vector<Row> rows_;
    std::vector<Vec3> rhs_;
};

// Akima's five-point estimate of the start (at_end == false) or end tangent
// direction of a curve through `p` (at least 3 points).
Vec3 estimate_end_tangent(const std::vector<Vec3>& p, bool at_end) {
    const std::size_t n = p.size();
    // q[1..n-1] are the chords; q[0], q[n], q[n+1] and q[-1] are extrapolated.
    std::vector<Vec3> q(n + 3);
    for (std::size_t k = 1; k < n; ++k) q[k] = p[k] - p[k - 1];
    q[0] = q[1] * 2.0 - q[2];
    q[n] = q[n - 1] * 2.0 - q[n - 2];
    q[n + 1] = q[n] * 2.0 - q[n - 1];
    const Vec3 q_minus1 = q[0] * 2.0 - q[1];
    Vec3 a, b, c, d;  // q[k-1], q[k], q[k+1], q[k+2]
    if (!at_end) {
        a = q_minus1, b = q[0], c = q[1], d = q[2];
    } else {
        a = q[n - 2], b = q[n - 1], c = q[n], d = q[n + 1];
    }
    const double v1 = a.cross(b).length();
    const double v2 = c.cross(d).length();
    const double alpha = (v1 + v2) > 0.0 ? v1 / (v1 + v2) : 0.5;
    return b * (1.0 - alpha) + c * alpha;
}

NurbsCurve interpolate_fit_points(const SplineDef& s) {
    std::vector<Vec3> pts;
    for (const Vec3& p : s.fit_points) {
        if (!p.is_finite()) fail("punkt dopasowania nie jest liczbą skończoną");
        if (pts.empty() || !(p == pts.back())) pts.push_back(p);
    }
    if (pts.size() < 2) fail("potrzeba co najmniej dwóch różnych punktów dopasowania");
    const std::size_t n_pts = pts.size();

    // Chord-length parameters on [0, 1].
    std::vector<double> t(n_pts, 0.0);
    double total = 0.0;
    for (std::size_t k = 1; k < n_pts; ++k) {
        total += distance(pts[k - 1], pts[k]);
        t[k] = total;
    }
    if (!(total > 0.0) || !std::isfinite(total)) fail("punkty dopasowania leżą w jednym miejscu");
    for (double& v : t) v /= total;
    t.back() = 1.0;
    for (std::size_t k = 1; k < n_pts; ++k) {
        if (!(t[k] > t[k - 1])) fail("punkty dopasowania leżą zbyt blisko siebie");
    }

    auto tangent = [&](const std::optional<Vec3>& given, bool at_end) {
        Vec3 dir;
        if (given) {
            if (!given->is_finite()) fail("styczna nie jest liczbą skończoną");
            dir = *given;
        }
        if (dir.length_sq() == 0.0 && n_pts >= 3) dir = estimate_end_tangent(pts, at_end);
        if (dir.length_sq() == 0.0 || !dir.is_finite()) {
            dir = at_end ? pts[n_pts - 1] - pts[n_pts - 2] : pts[1] - pts[0];
        }
        return dir.normalized() * total;
    };
    const Vec3 d0 = tangent(s.start_tangent, false);
    const Vec3 d1 = tangent(s.end_tangent, true);

    constexpr int p = 3;
    const std::size_t n_ctrl = n_pts + 2;
    std::vector<double> knots(p + 1, 0.0);
    for (std::size_t k = 1; k + 1 < n_pts; ++k) knots.push_back(t[k]);
    knots.insert(knots.end(), p + 1, 1.0);

    BandSolver solver(n_ctrl);
    auto basis_row = [&](std::size_t row, std::size_t k) {
        const std::size_t span = find_span(knots, p, n_ctrl, t[k]);
        solver.set_row(row, span - p, basis_funs(knots, span, p, t[k]), pts[k]);
    };
    basis_row(0, 0);
    solver.set_row(1, 0, {-1.0, 1.0}, d0 * (knots[p + 1] / p));
    for (std::size_t k = 1; k + 1 < n_pts; ++k) basis_row(k + 1, k);
    solver.set_row(n_ctrl - 2, n_ctrl - 2, {-1.0, 1.0},
                   d1 * ((1.0 - knots[knots.size() - (p + 2)]) / p));
    basis_row(n_ctrl - 1, n_pts - 1);
    std::vector<Vec3> ctrl = solver.solve();
    for (const Vec3& c : ctrl) {
        if (!c.is_finite()) fail("interpolacja punktów dopasowania nie powiodła się");
    }
    return NurbsCurve(p, std::move(ctrl), std::move(knots));
}

}  // namespace

NurbsCurve::NurbsCurve(int degree, std::vector<Vec3> control_points, std::vector<double> knots,
                       std::vector<double> weights)
    : degree_(degree),
      points_(std::move(control_points)),
      knots_(std::move(knots)),
      weights_(std::move(weights)) {
    if (degree_ < 1 || degree_ > kMaxSplineDegree) {
        fail("stopień " + std::to_string(degree_) + " poza zakresem 1.." +
             std::to_string(kMaxSplineDegree));
    }
    const std::size_t p = static_cast<std::size_t>(degree_);
    const std::size_t n = points_.size();
    if (n < p + 1) {
        fail(std::to_string(n) + " punktów kontrolnych, a stopień " + std::to_string(degree_) +
             " wymaga co najmniej " + std::to_string(p + 1));
    }
    if (knots_.size() != n + p + 1) {
        fail(std::to_string(knots_.size()) + " węzłów zamiast " + std::to_string(n + p + 1));
    }
    for (const Vec3& v : points_) {
        if (!v.is_finite()) fail("punkt kontrolny nie jest liczbą skończoną");
    }
    for (double k : knots_) {
        if (!finite(k)) fail("węzeł nie jest liczbą skończoną");
    }
    // Knots written with limited precision may step back by a rounding error;
    // such a step counts as a repeated knot.
    const double slack = 1e-10 * std::max(1.0, std::abs(knots_.back() - knots_.front()));
    for (std::size_t i = 1; i < knots_.size(); ++i) {
        if (knots_[i] < knots_[i - 1]) {
            if (knots_[i - 1] - knots_[i] > slack) fail("węzły nie są niemalejące");
            knots_[i] = knots_[i - 1];
        }
    }
    if (!(knots_[p] < knots_[n])) fail("pusta dziedzina krzywej (węzły się pokrywają)");
    if (!weights_.empty()) {
        if (weights_.size() != n) {
            fail(std::to_string(weights_.size()) + " wag dla " + std::to_string(n) +
                 " punktów kontrolnych");
        }
        for (double w : weights_) {
            if (!finite(w) || !(w > 0.0)) fail("waga musi być dodatnią liczbą skończoną");
        }
        if (std::all_of(weights_.begin(), weights_.end(),
                        [&](double w) { return w == weights_.front(); })) {
            weights_.clear();  // equal weights cancel out
        }
    }
}

std::vector<double> NurbsCurve::span_breaks() const {
    const std::size_t p = static_cast<std::size_t>(degree_);
    std::vector<double> out;
    for (std::size_t i = p; i <= points_.size(); ++i) {
        if (out.empty() || knots_[i] > out.back()) out.push_back(knots_[i]);
    }
    return out;
}

Vec3 NurbsCurve::evaluate(double t) const {
    const std::size_t p = static_cast<std::size_t>(degree_);
    const std::size_t n = points_.size();
    if (std::isnan(t)) fail("parametr nie jest liczbą");
    t = std::clamp(t, t_min(), t_max());
    const std::size_t k = find_span(knots_, p, n, t);
    // de Boor: d[j] = P[j + k - p], j = 0..p.
    std::array<Vec4, kMaxSplineDegree + 1> d;
    for (std::size_t j = 0; j <= p; ++j) {
        const Vec3& c = points_[j + k - p];
        const double w = weights_.empty() ? 1.0 : weights_[j + k - p];
        d[j] = {c.x * w, c.y * w, c.z * w, w};
    }
    for (std::size_t r = 1; r <= p; ++r) {
        for (std::size_t j = p; j >= r; --j) {
            const double lo = knots_[j + k - p];
            const double hi = knots_[j + 1 + k - r];
            d[j] = blend(d[j - 1], d[j], (t - lo) / (hi - lo));
        }
    }
    const Vec4& r = d[p];
    if (weights_.empty()) return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

NurbsCurve make_curve(const SplineDef& s) {
    if (s.control_points.empty()) {
        if (s.fit_points.empty()) fail("brak punktów kontrolnych i punktów dopasowania");
        return interpolate_fit_points(s);
    }
    const int deg = s.degree;
    if (deg < 1 || deg > kMaxSplineDegree) {
        fail("stopień " + std::to_string(deg) + " poza zakresem 1.." +
             std::to_string(kMaxSplineDegree));
    }
    const std::size_t p = static_cast<std::size_t>(deg);
    std::vector<Vec3> pts = s.control_points;
    std::vector<double> weights = s.weights;
    std::vector<double> knots = s.knots;
    if (!weights.empty() && weights.size() != pts.size()) {
        fail(std::to_string(weights.size()) + " wag dla " + std::to_string(pts.size()) +
             " punktów kontrolnych");
    }
    auto wrap_points = [&] {
        for (std::size_t i = 0; i < p; ++i) pts.push_back(pts[i]);
        if (!weights.empty()) {
            for (std::size_t i = 0; i < p; ++i) weights.push_back(weights[i]);
        }
    };
    if (knots.empty()) {
        // Clamped uniform knots on [0, 1], whatever the flags: a closed (periodic) spline
        // written without knots has its control polygon closed already, and CAD programs
        // read it as this clamped curve through the stored fit points.
        if (pts.size() > p) {
            const std::size_t inner = pts.size() - p - 1;
            knots.assign(p + 1, 0.0);
            for (std::size_t i = 1; i <= inner; ++i) {
                knots.push_back(static_cast<double>(i) / static_cast<double>(inner + 1));
            }
            knots.insert(knots.end(), p + 1, 1.0);
        }
    } else if (s.periodic && knots.size() == pts.size() + 1 && pts.size() >= 2) {
        // Unwrapped periodic form: one knot per control point plus the end of
        // the period. Continue the knots periodically and repeat the first p
        // points; control point j keeps its support [knots[j], knots[j+p+1]].
        const std::size_t n = pts.size();
        for (double k : knots) {
            if (!finite(k)) fail("węzeł nie jest liczbą skończoną");
        }
        const double period = knots[n] - knots[0];
        std::vector<double> u(n + 2 * p + 1);
        for (std::size_t i = 0; i < u.size(); ++i) {
            u[i] = knots[i % n] + static_cast<double>(i / n) * period;
        }
        wrap_points();
        knots = std::move(u);
    }
    return NurbsCurve(deg, std::move(pts), std::move(knots), std::move(weights));
}

namespace {

// Adaptive flattening. Each knot span is one polynomial (or rational) piece;
// a piece [t0, t1] of it is accepted when the control points of its Bezier
// form lie within tol of the chord: the piece lies in their convex hull (the
// weights of a piece of a span stay positive), and the points within tol of
// a segment form a convex set, so the whole piece is within tol of the chord.
// Otherwise the piece is halved.
class Flattener {
  public:
    Flattener(const NurbsCurve& c, double tol)
        : curve_(c), tol_(tol), p_(static_cast<std::size_t>(c.degree())) {}

    std::vector<Vec3> run() {
        const std::vector<double> breaks = curve_.span_breaks();
        const std::size_t n = curve_.control_points().size();
        const int pieces = p_ == 1 ? 1 : 2;
        for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
            const double a = breaks[i], b = breaks[i + 1];
            span_ = find_span(curve_.knots(), p_, n, 0.5 * (a + b));
            // The span's own start: differs from the previous end at a jump.
            Vec3 start = at(a);
            push(start);
            for (int s = 0; s < pieces; ++s) {
                const double t0 = a + (b - a) * s / pieces;
                const double t1 = (s + 1 == pieces) ? b : a + (b - a) * (s + 1) / pieces;
                const Vec3 end = at(t1);
                subdivide(t0, t1, start, end, 0);
                start = end;
            }
        }
        // Remove consecutive duplicates.
        std::vector<Vec3> res;
        res.reserve(out_.size());
        for (const Vec3& v : out_) {
            if (res.empty() || !(v == res.back())) res.push_back(v);
        }
        return res;
    }

  private:
    static constexpr int kMaxDepth = 48;

    // The polar form (blossom) of the current span's piece at args[0..p-1],
    // by de Boor's recurrence with one argument per level.
    Vec3 blossom(const double* args) const {
        const std::vector<double>& u = curve_.knots();
        const std::vector<Vec3>& pts = curve_.control_points();
        const std::vector<double>& w = curve_.weights();
        const std::size_t k = span_;
        std::array<Vec4, kMaxSplineDegree + 1> d;
        for (std::size_t j = 0; j <= p_; ++j) {
            const Vec3& c = pts[j + k - p_];
            const double wj = w.empty() ? 1.0 : w[j + k - p_];
            d[j] = {c.x * wj, c.y * wj, c.z * wj, wj};
        }
        for (std::size_t r = 1; r <= p_; ++r) {
            const double t = args[r - 1];
            for (std::size_t j = p_; j >= r; --j) {
                const double lo = u[j + k - p_];
                const double hi = u[j + 1 + k - r];
                d[j] = blend(d[j - 1], d[j], (t - lo) / (hi - lo));
            }
        }
        const Vec4& r = d[p_];
        const Vec3 v = w.empty() ? Vec3{r.x, r.y, r.z} : Vec3{r.x / r.w, r.y / r.w, r.z / r.w};
        if (!v.is_finite()) fail("punkt krzywej nie jest liczbą skończoną");
        return v;
    }

    Vec3 at(double t) const {
        std::array<double, kMaxSplineDegree> args;
        args.fill(t);
        return blossom(args.data());
    }

    // Bezier control points 1..p-1 of the piece [t0, t1] within tol of p0-p1?
    bool hull_within_tol(double t0, double t1, const Vec3& p0, const Vec3& p1) const {
        std::array<double, kMaxSplineDegree> args;
        for (std::size_t i = 1; i < p_; ++i) {
            for (std::size_t j = 0; j < p_; ++j) args[j] = j < i ? t1 : t0;
            if (distance_to_segment(blossom(args.data()), p0, p1) > tol_) return false;
        }
        return true;
    }

    void push(const Vec3& v) {
        if (out_.size() >= kMaxFlattenPoints) {
            fail("spłaszczenie wymaga ponad " + std::to_string(kMaxFlattenPoints) + " punktów");
        }
        out_.push_back(v);
    }

    void subdivide(double t0, double t1, const Vec3& p0, const Vec3& p1, int depth) {
        const double tm = 0.5 * (t0 + t1);
        if (depth >= kMaxDepth || !(tm > t0 && tm < t1) || hull_within_tol(t0, t1, p0, p1)) {
            push(p1);
            return;
        }
        const Vec3 pm = at(tm);
        subdivide(t0, tm, p0, pm, depth + 1);
        subdivide(tm, t1, pm, p1, depth + 1);
    }

    const NurbsCurve& curve_;
    double tol_;
    std::size_t p_;
    std::size_t span_ = 0;
    std::vector<Vec3> out_;
};

}  // namespace

std::vector<Vec3> flatten_curve(const NurbsCurve& curve, double tol) {
    if (!finite(tol) || !(tol > 0.0)) fail("tolerancja musi być dodatnią liczbą skończoną");
    return Flattener(curve, tol).run();
}

std::vector<Vec3> flatten_spline(const SplineDef& s, double tol) {
    if (!finite(tol) || !(tol > 0.0)) fail("tolerancja musi być dodatnią liczbą skończoną");
    return flatten_curve(make_curve(s), tol);
}

}  // namespace qv::geom
