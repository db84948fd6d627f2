#pragma once
// Vectors, 4x4 transformation matrices and DXF object coordinate systems.
//
// Matrix convention: points are ROW vectors and the matrix is stored row-major,
// so a point p is transformed as p' = p * M and the translation lives in the
// fourth row. Chaining follows the reading order: (a * b) applies a first, then b.
#include <array>
#include <cmath>

namespace qv::geom {

struct Vec3 {
    double x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(double x_, double y_, double z_ = 0) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(double s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    constexpr Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    constexpr Vec3& operator*=(double s) { return *this = *this * s; }
    constexpr Vec3& operator/=(double s) { return *this = *this / s; }
    // Exact component-wise equality; use isclose() for geometry.
    constexpr bool operator==(const Vec3&) const = default;

    constexpr double dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3 cross(const Vec3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double length() const { return std::sqrt(dot(*this)); }
    constexpr double length_sq() const { return dot(*this); }
    // Angle of the XY projection from +X in radians, in (-pi, pi].
    double angle() const { return std::atan2(y, x); }
    // Unit vector in the same direction; throws qv::Error for a zero-length or
    // non-finite vector.
    Vec3 normalized() const;
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
    // True when every component differs by at most abs_tol.
    bool isclose(const Vec3& o, double abs_tol = 1e-12) const {
        return std::abs(x - o.x) <= abs_tol && std::abs(y - o.y) <= abs_tol &&
               std::abs(z - o.z) <= abs_tol;
    }
};

constexpr Vec3 operator*(double s, const Vec3& v) {
    return v * s;
}
constexpr double dot(const Vec3& a, const Vec3& b) {
    return a.dot(b);
}
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return a.cross(b);
}
inline double length(const Vec3& v) {
    return v.length();
}
inline double distance(const Vec3& a, const Vec3& b) {
    return (a - b).length();
}
// Distance from p to the segment a-b (to a when the segment is degenerate).
double distance_to_segment(const Vec3& p, const Vec3& a, const Vec3& b);

inline constexpr Vec3 X_AXIS{1, 0, 0};
inline constexpr Vec3 Y_AXIS{0, 1, 0};
inline constexpr Vec3 Z_AXIS{0, 0, 1};

// 4x4 matrix, row-major, row-vector convention (see the top of this file).
struct Matrix44 {
    // m[row * 4 + col]
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Matrix44() = default;  // identity
    explicit constexpr Matrix44(const std::array<double, 16>& values) : m(values) {}

    static constexpr Matrix44 identity() { return {}; }
    static Matrix44 scale(double sx, double sy, double sz);
    static Matrix44 scale(double s) { return scale(s, s, s); }
    static Matrix44 translate(double tx, double ty, double tz);
    static Matrix44 translate(const Vec3& t) { return translate(t.x, t.y, t.z); }
    // Counter-clockwise rotation (right-handed) about the z axis, in radians.
    static Matrix44 z_rotate(double angle);
    // The matrix that maps local coordinates to world coordinates for a
    // coordinate system with the axes ux, uy, uz and the origin `origin`
    // (all in world coordinates): p' = p.x*ux + p.y*uy + p.z*uz + origin.
    static Matrix44 from_axes(const Vec3& ux, const Vec3& uy, const Vec3& uz,
                              const Vec3& origin = {});

    constexpr double operator()(int row, int col) const { return m[row * 4 + col]; }
    constexpr double& operator()(int row, int col) { return m[row * 4 + col]; }

    // The images of the unit axes (first three rows) and of the origin (fourth row).
    Vec3 ux() const { return {m[0], m[1], m[2]}; }
    Vec3 uy() const { return {m[4], m[5], m[6]}; }
    Vec3 uz() const { return {m[8], m[9], m[10]}; }
    Vec3 origin() const { return {m[12], m[13], m[14]}; }

    // a * b: apply a first, then b.
    Matrix44 operator*(const Matrix44& b) const;
    Matrix44& operator*=(const Matrix44& b) { return *this = *this * b; }

    // Transforms a point (translation included; a projective fourth column is
    // honoured by dividing by w).
    Vec3 transform(const Vec3& p) const;
    // Transforms a direction (no translation).
    Vec3 transform_direction(const Vec3& v) const;

    double determinant() const;
    // Determinant of the upper-left 3x3 part (the linear part).
    double determinant3() const;
    // True when the linear part reverses orientation (negative determinant).
    bool is_mirroring() const { return determinant3() < 0.0; }
    // Throws qv::Error for a singular matrix.
    Matrix44 inverse() const;
    bool isclose(const Matrix44& o, double abs_tol = 1e-12) const;
};

// The arbitrary axis algorithm of DXF object coordinate systems: the OCS x axis
// for an extrusion direction N (normalised first): Wy x N when |Nx| < 1/64 and
// |Ny| < 1/64, else Wz x N; normalised. Throws qv::Error for a zero-length or
// non-finite extrusion.
Vec3 ocs_x_axis(const Vec3& extrusion);
// The matrix mapping OCS coordinates to world coordinates for that extrusion
// (rows: OCS x, y and z axes in world coordinates; no translation).
Matrix44 ocs_to_wcs(const Vec3& extrusion);

// An object coordinate system. The mapping is linear (no translation), so
// to_wcs/from_wcs apply to points and directions alike. An extrusion of +Z
// (within 1e-12) is the identity and takes a fast path.
class Ocs {
  public:
    Ocs() = default;  // +Z: identity
    // Throws qv::Error for a zero-length or non-finite extrusion.
    explicit Ocs(const Vec3& extrusion);

    bool is_identity() const { return identity_; }
    Vec3 ux() const { return ux_; }
    Vec3 uy() const { return uy_; }
    Vec3 uz() const { return uz_; }
    Vec3 to_wcs(const Vec3& p) const {
        if (identity_) return p;
        return ux_ * p.x + uy_ * p.y + uz_ * p.z;
    }
    Vec3 from_wcs(const Vec3& p) const {
        if (identity_) return p;
        return {ux_.dot(p), uy_.dot(p), uz_.dot(p)};
    }
    // OCS to WCS as a matrix.
    Matrix44 matrix() const { return Matrix44::from_axes(ux_, uy_, uz_); }

  private:
    bool identity_ = true;
    Vec3 ux_ = X_AXIS, uy_ = Y_AXIS, uz_ = Z_AXIS;
};

}  // namespace qv::geom
