/*
 * Test helpers for the geometry code: they turn Vec3 points and number lists into JSON arrays and
 * back, send a JSON job to the ezdxf geometry oracle script and parse its reply, and measure how
 * long a polyline is and how far sample points lie from it. Transform chains are written once as a
 * list of Op; build() turns them into a Matrix44 and ops_json() into the form the oracle reads.
 * Both sides therefore apply the same chain in the same order.
 */
#pragma once
// Helpers for the geometry tests: JSON conversion and the ezdxf oracle run.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/geom/vec.h"
#include "testutil.h"

namespace geomtest {

using qv::geom::Vec3;

inline QJsonArray to_json(const Vec3& v) {
    return QJsonArray{v.x, v.y, v.z};
}
inline QJsonArray to_json(const std::vector<Vec3>& pts) {
    QJsonArray a;
    for (const Vec3& p : pts) a.append(to_json(p));
    return a;
}
inline QJsonArray to_json(const std::vector<double>& vals) {
    QJsonArray a;
    for (double v : vals) a.append(v);
    return a;
}
// A missing third coordinate reads as 0. This lets 2D answers such as bulge centres [x, y] come
// back as points with z = 0.
inline Vec3 vec_from(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return {a.at(0).toDouble(), a.at(1).toDouble(), a.size() > 2 ? a.at(2).toDouble() : 0.0};
}
inline std::vector<Vec3> vecs_from(const QJsonValue& v) {
    std::vector<Vec3> out;
    for (const QJsonValue& p : v.toArray()) out.push_back(vec_from(p));
    return out;
}

// Runs tests/oracles/geom_oracle.py (ezdxf) on `input`; an empty object on failure
// (with a test failure recorded).
inline QJsonObject run_oracle(const QJsonObject& input) {
    // The job is handed to the oracle script as compact JSON, together with the configured Python
    // interpreter.
    const qvtest::ProcResult r =
        qvtest::run(QStringLiteral(QV_PYTHON3), {qvtest::oracle("geom_oracle.py")}, 300000,
                    QJsonDocument(input).toJson(QJsonDocument::Compact));
    // Both failure paths return an empty object, so a caller's lookup such as
    // ["ellipses"].toArray() gives an empty array. The caller's size ASSERT then stops the test
    // before any indexing.
    if (r.exit_code != 0) {
        ADD_FAILURE() << "geometry oracle failed: " << r.err.toStdString();
        return {};
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &err);
    if (err.error != QJsonParseError::NoError) {
        ADD_FAILURE() << "oracle output is not JSON: " << err.errorString().toStdString();
        return {};
    }
    return doc.object();
}

// Largest distance of `samples` to the polyline `poly`.
inline double max_distance_to_polyline(const std::vector<Vec3>& samples,
                                       const std::vector<Vec3>& poly) {
    double worst = 0.0;
    for (const Vec3& s : samples) {
        // An empty polyline gives infinity for every sample, so any tolerance check fails. A
        // one-point polyline has no segments, so the distance to that point is used.
        double best = poly.empty() ? INFINITY : qv::geom::distance(s, poly.front());
        for (std::size_t i = 0; i + 1 < poly.size(); ++i) {
            best = std::min(best, qv::geom::distance_to_segment(s, poly[i], poly[i + 1]));
        }
        // Starts from 0, so no samples give 0.
        worst = std::max(worst, best);
    }
    return worst;
}

inline double polyline_length(const std::vector<Vec3>& poly) {
    double len = 0.0;
    // Sums the segment lengths; fewer than two points give 0. Example: (0,0), (3,4), (3,0) gives 5
    // + 4 = 9.
    for (std::size_t i = 0; i + 1 < poly.size(); ++i)
        len += qv::geom::distance(poly[i], poly[i + 1]);
    return len;
}

// A chain of matrices, applied in order (the oracle builds the same chain).
struct Op {
    const char* name;
    std::vector<double> args;
};

// Walks the ops in order and combines each one into the running matrix; scale, translate and axes
// multiply it on the right. Unknown names are skipped. The args must hold enough numbers: 3 for
// scale and translate, 1 for z_rotate, 12 for axes.
inline qv::geom::Matrix44 build(const std::vector<Op>& ops) {
    using qv::geom::Matrix44;
    Matrix44 m;
    for (const Op& op : ops) {
        const std::string n = op.name;
        const auto& a = op.args;
        if (n == "scale") m = m * Matrix44::scale(a[0], a[1], a[2]);
        if (n == "z_rotate") m *= Matrix44::z_rotate(a[0]);
        if (n == "translate") m = m * Matrix44::translate(a[0], a[1], a[2]);
        // The 12 numbers are read as four triples, in order, for from_axes.
        if (n == "axes") {
            m = m * Matrix44::from_axes({a[0], a[1], a[2]}, {a[3], a[4], a[5]}, {a[6], a[7], a[8]},
                                        {a[9], a[10], a[11]});
        }
    }
    return m;
}

// Each op becomes [name, args...], so {"scale", {2, 1, 1}} gives ["scale", 2, 1, 1]. An axes op
// instead carries its 12 numbers as four nested triples, grouped the way build() reads them.
inline QJsonArray ops_json(const std::vector<Op>& ops) {
    QJsonArray arr;
    for (const Op& op : ops) {
        QJsonArray o{QString::fromLatin1(op.name)};
        const auto& a = op.args;
        if (std::string(op.name) == "axes") {
            for (int k = 0; k < 4; ++k) o.append(QJsonArray{a[3 * k], a[3 * k + 1], a[3 * k + 2]});
        } else {
            for (double v : a) o.append(v);
        }
        arr.append(o);
    }
    return arr;
}

}  // namespace geomtest
