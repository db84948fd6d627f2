/*
 * Normalises vectors, measures the distance from a point to a segment, and builds, multiplies,
 * applies, measures and inverts 4x4 matrices under the row-vector convention. Matrices are
 * row-major with the translation in m[12..14], so every builder writes the images of the axes as
 * rows, and transform multiplies the point as a row vector. Ocs construction validates the
 * extrusion once through checked_extrusion, then either stays identity or fills its three axes
 * with the arbitrary axis algorithm. ocs_to_wcs builds an Ocs and returns its matrix.
 */
#include "platform/geom/vec.h"

#include <algorithm>

#include "platform/error.h"

namespace qv::geom {

Vec3 Vec3::normalized() const {
    const double len = length();
    // The negated test also rejects a NaN length, since NaN > 0.0 is false.
    if (!(len > 0.0) || !std::isfinite(len)) {
        throw Error("Nie można znormalizować wektora o zerowej lub nieskończonej długości");
    }
    return *this / len;
}

double distance_to_segment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const double len_sq = ab.length_sq();
    // A zero-length segment would divide by zero below, so it is measured as the single point a.
    if (len_sq == 0.0) return distance(p, a);
    // t is p's projection onto ab as a fraction of its length, clamped so the foot stays on the
    // segment: a=(0,0), b=(2,0), p=(3,1) gives 6/4 = 1.5, clamped to 1, so the distance is 1.
    const double t = std::clamp((p - a).dot(ab) / len_sq, 0.0, 1.0);
    return distance(p, a + ab * t);
}

Matrix44 Matrix44::scale(double sx, double sy, double sz) {
    return Matrix44({sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1});
}

Matrix44 Matrix44::translate(double tx, double ty, double tz) {
    return Matrix44({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1});
}

Matrix44 Matrix44::z_rotate(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    // The rows are the images of x and y: x maps to (cos, sin), so an angle of pi/2 sends (1,0) to
    // (0,1), counter-clockwise.
    return Matrix44({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

Matrix44 Matrix44::from_axes(const Vec3& ux, const Vec3& uy, const Vec3& uz, const Vec3& origin) {
    return Matrix44({ux.x, ux.y, ux.z, 0, uy.x, uy.y, uy.z, 0, uz.x, uz.y, uz.z, 0, origin.x,
                     origin.y, origin.z, 1});
}

Matrix44 Matrix44::operator*(const Matrix44& b) const {
    Matrix44 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            // Row i of this times column j of b; with row vectors p*(A*B) = (p*A)*B, so A is
            // applied first.
            for (int k = 0; k < 4; ++k) s += (*this)(i, k) * b(k, j);
            r(i, j) = s;
        }
    }
    return r;
}

Vec3 Matrix44::transform(const Vec3& p) const {
    // Row-vector product p*M with p extended by w=1: column c of M gives coordinate c, and row 3
    // adds the translation.
    const double x = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const double y = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const double z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    const double w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
    // A w of exactly 1 (affine) skips the division, and a w of 0 returns the undivided coordinates
    // rather than dividing by zero.
    if (w == 1.0 || w == 0.0) return {x, y, z};
    return {x / w, y / w, z / w};
}

Vec3 Matrix44::transform_direction(const Vec3& v) const {
    return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
            v.x * m[2] + v.y * m[6] + v.z * m[10]};
}

namespace {

double det3(double a, double b, double c, double d, double e, double f, double g, double h,
            double i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

}  // namespace

double Matrix44::determinant3() const {
    return det3(m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]);
}

double Matrix44::determinant() const {
    // Laplace expansion along the first row.
    double det = 0;
    for (int c = 0; c < 4; ++c) {
        double minor[9];
        int k = 0;
        for (int r = 1; r < 4; ++r) {
            for (int cc = 0; cc < 4; ++cc) {
                if (cc != c) minor[k++] = (*this)(r, cc);
            }
        }
        const double d = det3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6],
                              minor[7], minor[8]);
        // Cofactor signs alternate +,-,+,- along row 0; minor holds rows 1-3 without column c,
        // read row by row.
        det += ((c % 2) ? -1.0 : 1.0) * (*this)(0, c) * d;
    }
    return det;
}

Matrix44 Matrix44::inverse() const {
    // Gauss-Jordan elimination with partial pivoting.
    double a[4][8];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            a[i][j] = (*this)(i, j);
            a[i][j + 4] = (i == j) ? 1.0 : 0.0;
        }
    }
    double scale = 0;
    // The largest absolute entry makes the singularity test relative: for a matrix whose largest
    // entry is 1000, pivots must exceed 1e-11.
    for (double v : m) scale = std::max(scale, std::abs(v));
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r) {
            if (std::abs(a[r][col]) > std::abs(a[pivot][col])) pivot = r;
        }
        // The negated comparison makes a NaN pivot count as singular too.
        if (!(std::abs(a[pivot][col]) > 1e-14 * scale)) {
            throw Error("Macierz przekształcenia jest osobliwa");
        }
        if (pivot != col) {
            for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
        }
        const double p = a[col][col];
        // After the pivot row is normalised, the column is cleared from every other row, above and
        // below, so the left half ends as the identity and the right half as the inverse.
        for (int j = 0; j < 8; ++j) a[col][j] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = a[r][col];
            if (f == 0.0) continue;
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
        }
    }
    Matrix44 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) r(i, j) = a[i][j + 4];
    }
    return r;
}

bool Matrix44::isclose(const Matrix44& o, double abs_tol) const {
    for (int i = 0; i < 16; ++i) {
        // The negated comparison makes a NaN in either matrix count as not close.
        if (!(std::abs(m[i] - o.m[i]) <= abs_tol)) return false;
    }
    return true;
}

namespace {

Vec3 checked_extrusion(const Vec3& extrusion) {
    if (!extrusion.is_finite() || extrusion.length_sq() == 0.0) {
        throw Error("Nieprawidłowy kierunek wyciągnięcia (extrusion)");
    }
    return extrusion.normalized();
}

}  // namespace

Vec3 ocs_x_axis(const Vec3& extrusion) {
    const Vec3 n = checked_extrusion(extrusion);
    constexpr double limit = 1.0 / 64.0;
    // Near the Z axis (|x| and |y| both under 1/64), Z x n would be tiny, so world Y is crossed
    // instead; for n = +Z this gives Y x Z = X.
    if (std::abs(n.x) < limit && std::abs(n.y) < limit) return Y_AXIS.cross(n).normalized();
    return Z_AXIS.cross(n).normalized();
}

Matrix44 ocs_to_wcs(const Vec3& extrusion) {
    const Ocs ocs(extrusion);
    return ocs.matrix();
}

Ocs::Ocs(const Vec3& extrusion) {
    const Vec3 n = checked_extrusion(extrusion);
    // Within 1e-12 of +Z the default identity axes stay, and to_wcs/from_wcs return their input
    // unchanged.
    if (n.isclose(Z_AXIS, 1e-12)) return;  // identity
    identity_ = false;
    uz_ = n;
    ux_ = ocs_x_axis(n);
    // uy completes a right-handed frame as uz x ux: for n=(0,0,-1), ux = Y x n = (-1,0,0) and uy =
    // (0,1,0).
    uy_ = uz_.cross(ux_).normalized();
}

}  // namespace qv::geom
