// SVG path reader: the path grammar, arc geometry and lengths, XML handling of
// hostile files, and potrace's own output.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "engine/tracers/potrace_io/bmp1.h"
#include "engine/tracers/potrace_io/svg_path.h"
#include "platform/error.h"
#include "testutil.h"

namespace {

using qv::svg::Point;
using qv::svg::Segment;
using Kind = Segment::Kind;

struct Seg {
    Kind kind;
    Point a, b;
};

TEST(SvgPathData, EveryCommand) {
    struct Case {
        const char* d;
        std::vector<Seg> want;
    };
    const Case cases[] = {
        {"", {}},
        {" \n\t", {}},
        {"M1 2 L3 4 5 6", {{Kind::Line, {1, 2}, {3, 4}}, {Kind::Line, {3, 4}, {5, 6}}}},
        {"m1 2 3 4 l1 1", {{Kind::Line, {1, 2}, {4, 6}}, {Kind::Line, {4, 6}, {5, 7}}}},
        {"M1 2 3 4", {{Kind::Line, {1, 2}, {3, 4}}}},
        {"M0 0 H10 V5 h-3 v-2 H1 2",
         {{Kind::Line, {0, 0}, {10, 0}},
          {Kind::Line, {10, 0}, {10, 5}},
          {Kind::Line, {10, 5}, {7, 5}},
          {Kind::Line, {7, 5}, {7, 3}},
          {Kind::Line, {7, 3}, {1, 3}},
          {Kind::Line, {1, 3}, {2, 3}}}},
        {"M0 0 C1 1 2 1 3 0 S5 -1 6 0",
         {{Kind::Cubic, {0, 0}, {3, 0}}, {Kind::Cubic, {3, 0}, {6, 0}}}},
        {"M0 0 C1 1 2 1 3 0 4 -1 5 -1 6 0",
         {{Kind::Cubic, {0, 0}, {3, 0}}, {Kind::Cubic, {3, 0}, {6, 0}}}},
        {"M0 0 Q1 1 2 0 T4 0 6 0",
         {{Kind::Quad, {0, 0}, {2, 0}},
          {Kind::Quad, {2, 0}, {4, 0}},
          {Kind::Quad, {4, 0}, {6, 0}}}},
        {"M0 0 L10 0 L10 10 Z",
         {{Kind::Line, {0, 0}, {10, 0}},
          {Kind::Line, {10, 0}, {10, 10}},
          {Kind::Line, {10, 10}, {0, 0}}}},
        // a closing command that already ends at the start adds nothing
        {"M0 0 L10 0 L0 0 z", {{Kind::Line, {0, 0}, {10, 0}}, {Kind::Line, {10, 0}, {0, 0}}}},
        // after z the current point is the subpath start
        {"M1 1 l1 0 z m5 5 l1 0Z",
         {{Kind::Line, {1, 1}, {2, 1}},
          {Kind::Line, {2, 1}, {1, 1}},
          {Kind::Line, {6, 6}, {7, 6}},
          {Kind::Line, {7, 6}, {6, 6}}}},
        // packed numbers: exponent, leading dot, sign as separator, plus sign
        {"M1e-3-.5.5.5L+2E1,3",
         {{Kind::Line, {0.001, -0.5}, {0.5, 0.5}}, {Kind::Line, {0.5, 0.5}, {20, 3}}}},
        {"M 10,20 , 30,40", {{Kind::Line, {10, 20}, {30, 40}}}},
        // arc flags written without separators
        {"M0 0 a1 1 0 00 1 1", {{Kind::Arc, {0, 0}, {1, 1}}}},
        {"M0 0a1,1,0,1,1,1,1", {{Kind::Arc, {0, 0}, {1, 1}}}},
        {"M0 0 A0 5 0 0 1 10 0", {{Kind::Line, {0, 0}, {10, 0}}}},     // zero radius: line
        {"M0 0 A5 5 0 0 1 0 0 L1 0", {{Kind::Line, {0, 0}, {1, 0}}}},  // coincident ends: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        const auto segs = qv::svg::parse_path_data(c.d);
        ASSERT_EQ(segs.size(), c.want.size());
        for (std::size_t i = 0; i < segs.size(); ++i) {
            EXPECT_EQ(segs[i].kind(), c.want[i].kind) << i;
            EXPECT_NEAR(segs[i].start().x, c.want[i].a.x, 1e-12) << i;
            EXPECT_NEAR(segs[i].start().y, c.want[i].a.y, 1e-12) << i;
            EXPECT_EQ(segs[i].end(), c.want[i].b) << i;
            EXPECT_EQ(segs[i].point(0.0), segs[i].start()) << i;
            EXPECT_EQ(segs[i].point(1.0), segs[i].end()) << i;
        }
    }
}

TEST(SvgPathData, ReflectedControlPoints) {
    // S reflects the previous C's second control point; T the previous Q's;
    // both fall back to the current point after anything else.
    for (const char* d : {"M0 0 C1 1 2 1 3 0 S5 -1 6 0", "m0 0 c1 1 2 1 3 0 s2 -1 3 0"}) {
        const auto s = qv::svg::parse_path_data(d);
        ASSERT_EQ(s.size(), 2u) << d;
        EXPECT_EQ(s[1].control(1), (Point{4, -1})) << d;
        EXPECT_EQ(s[1].control(2), (Point{5, -1})) << d;
    }
    for (const char* d : {"M0 0 Q1 1 2 0 T4 0", "m0 0 q1 1 2 0 t2 0"}) {
        const auto s = qv::svg::parse_path_data(d);
        ASSERT_EQ(s.size(), 2u) << d;
        EXPECT_EQ(s[1].control(1), (Point{3, -1})) << d;
    }
    EXPECT_EQ(qv::svg::parse_path_data("M0 0 L1 1 S2 2 3 0")[1].control(1), (Point{1, 1}));
    EXPECT_EQ(qv::svg::parse_path_data("M0 0 C1 1 2 1 3 0 T5 0")[1].control(1), (Point{3, 0}));
    EXPECT_EQ(qv::svg::parse_path_data("M0 0 Q1 1 2 0 S4 1 5 0")[1].control(1), (Point{2, 0}));
}

TEST(SvgPathData, MalformedDataIsAnError) {
    for (const char* d :
         {"L1 2",          "M1",         "M1 2 L",         "M1 2 L3",     "M1 2 X3 4",
          "M1 2,",         "M1,,2",      "M,1 2",          "M1 2 z 3 4",  "M1 2 A1 1 0 2 1 3 3",
          "M1 2 A1 1 0 0", "M1e999 0",   "M1 2 L3 4,L5 6", "M1 2 Lnan 3", "M1 2 Linf 3",
          "M1 2 L. 3",     "M1 2 L1e 3", "M1 2 L3 4 #",    "M1 2 L-",     "\xff"}) {
        EXPECT_THROW(qv::svg::parse_path_data(d), qv::Error) << d;
    }
}

TEST(SvgPathData, CoordinatesBeyondTheRangeAreErrors) {
    for (const char* d :
         {"M1e16 0", "M0 0 L0 -1e16", "M0 0 H-2e15", "m1e15 0 l1e15 0",
          "M0 0 C1e200 0 -1e200 0 10 10", "M0 0 Q0 1e300 1 1",
          "M0 0 C0 0 -1e15 -1e15 1e15 1e15 S1 1 2 2",                      // reflected: 3e15
          "M0 0 A2e15 1 0 0 1 1 0", "M1e15 0 A1e15 1e15 0 0 0 1e15 1"}) {  // centre at x = 2e15
        EXPECT_THROW(qv::svg::parse_path_data(d), qv::svg::PathDataError) << d;
    }
    // the bound itself is inside the range
    EXPECT_EQ(qv::svg::parse_path_data("M-1e15 0 L1e15 -1e15 M1e15 0 A1e15 1e15 0 0 1 1e15 1 "
                                       "M-1e15 0 A1 1 0 0 1 1e15 0")
                  .size(),
              3u);
}

TEST(SvgPathLength, CurvesBeyondTheRangeOfADoubleAreNaN) {
    // Built directly, past the reader's checks: the speed overflows everywhere,
    // and the length is NaN at once instead of a subdivision of every interval
    // down to the bottom.
    EXPECT_TRUE(std::isnan(Segment::cubic({0, 0}, {1e200, 0}, {-1e200, 0}, {10, 10}).length()));
    EXPECT_TRUE(std::isnan(Segment::quad({0, 0}, {0, 1e300}, {1, 1}).length()));
    // A cubic that turns back on itself at the range's edge: bounded work,
    // a finite length longer than the span of its control points.
    const auto s = qv::svg::parse_path_data("M0 0 C1e15 -1e15 -1e15 1e15 1e-300 0");
    ASSERT_EQ(s.size(), 1u);
    const double len = s[0].length();
    EXPECT_TRUE(std::isfinite(len));
    EXPECT_GT(len, 1e15);
    EXPECT_LT(len, 1e16);
}

// Composite Simpson rule in long double: an independent high-precision
// reference for arc lengths.
template <class F>
long double simpson(const F& speed, int n = 200000) {
    const long double h = 1.0L / n;
    long double s = speed(0.0L) + speed(1.0L);
    for (int i = 1; i < n; ++i) s += speed(i * h) * ((i % 2) ? 4 : 2);
    return s * h / 3;
}

TEST(SvgPathLength, ClosedFormsAndReference) {
    constexpr double pi = std::numbers::pi;
    const auto line = qv::svg::parse_path_data("M1 1 L4 5");
    EXPECT_EQ(line[0].length(), 5.0);
    // semicircle of radius 5, and one given with a too-small radius
    for (const char* d : {"M0 0A5 5 0 0 1 10 0", "M0 0 A1 1 0 0 1 10 0", "M0 0 a5 5 30 1 0 10 0"}) {
        const auto a = qv::svg::parse_path_data(d);
        ASSERT_EQ(a.size(), 1u) << d;
        EXPECT_NEAR(a[0].length(), 5 * pi, 1e-12) << d;
        const Point mid = a[0].point(0.5);
        EXPECT_NEAR(std::hypot(mid.x - 5, mid.y), 5.0, 1e-12) << d;
        EXPECT_NEAR(std::abs(mid.y), 5.0, 1e-12) << d;
    }
    // quarter circle of radius 10 from (10,0) to (0,10), centre at the origin
    const auto q = qv::svg::parse_path_data("M10 0 A10 10 0 0 1 0 10");
    EXPECT_NEAR(q[0].length(), 5 * pi, 1e-12);
    EXPECT_NEAR(q[0].point(0.5).x, 10 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(q[0].point(0.5).y, 10 / std::sqrt(2.0), 1e-12);
    // large-arc: three quarters of the circle
    const auto big = qv::svg::parse_path_data("M10 0 A10 10 0 1 1 0 10");
    EXPECT_NEAR(big[0].length(), 15 * pi, 1e-11);

    // quarter-circle cubic of radius 100
    const double k = 0.5522847498307936;
    const Point p0{100, 0}, p1{100, 100 * k}, p2{100 * k, 100}, p3{0, 100};
    const auto c =
        qv::svg::parse_path_data("M100 0 C100 55.22847498307936 55.22847498307936 100 0 100");
    const long double ref = simpson([&](long double t) {
        const long double u = 1 - t;
        const long double dx =
            3 * (u * u * (p1.x - p0.x) + 2 * u * t * (p2.x - p1.x) + t * t * (p3.x - p2.x));
        const long double dy =
            3 * (u * u * (p1.y - p0.y) + 2 * u * t * (p2.y - p1.y) + t * t * (p3.y - p2.y));
        return std::sqrt(dx * dx + dy * dy);
    });
    EXPECT_NEAR(c[0].length() / static_cast<double>(ref), 1.0, 1e-9);
    EXPECT_NEAR(c[0].length(), 50 * pi, 0.03);  // close to the circle itself

    // elliptical quarter arc rx 30, ry 10, rotated 90°
    const auto e = qv::svg::parse_path_data("M0 30 A30 10 90 0 1 -10 0");
    ASSERT_EQ(e.size(), 1u);
    const long double eref = simpson([](long double t) {
        const long double th = t * std::numbers::pi_v<long double> / 2;
        return std::sqrt(30 * 30 * std::sin(th) * std::sin(th) +
                         10 * 10 * std::cos(th) * std::cos(th)) *
               std::numbers::pi_v<long double> / 2;
    });
    EXPECT_NEAR(e[0].length() / static_cast<double>(eref), 1.0, 1e-9);
    // quadratic: a parabola arc against its closed form
    const auto par = qv::svg::parse_path_data("M-1 1 Q0 -1 1 1");  // y = x^2, x in [-1, 1]
    const double closed = std::sqrt(5.0) + std::asinh(2.0) / 2;
    EXPECT_NEAR(par[0].length(), closed, 1e-12);
}

// Every path element's data of an SVG document, parsed into its segments.
std::vector<std::vector<Segment>> parse_each(const std::vector<QByteArray>& data) {
    std::vector<std::vector<Segment>> out;
    for (const QByteArray& d : data) {
        out.push_back(qv::svg::parse_path_data(std::string_view(d.constData(), d.size())));
    }
    return out;
}

TEST(SvgFile, PathsInDocumentOrder) {
    const QByteArray xml = R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg"><g transform="scale(2)"><path d="M0 0 L1 0"/>
<g><path id="nod"/><path d="M5 5 l1 1 1 1"/></g></g><path d='M9 9 h1'/></svg>)svg";
    const auto paths = parse_each(qv::svg::read_svg_path_data_from(xml));
    ASSERT_EQ(paths.size(), 4u);
    EXPECT_EQ(paths[0].size(), 1u);
    EXPECT_EQ(paths[1].size(), 0u);
    EXPECT_EQ(paths[2].size(), 2u);
    EXPECT_EQ(paths[3][0].end(), (Point{10, 9}));  // no transform applied
}

TEST(SvgFile, HostileOrBrokenFilesAreErrors) {
    const QByteArray cases[] = {
        R"svg(<!DOCTYPE svg [<!ENTITY a "x"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
           <!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]><svg><path d="M0 0 L&c;"/></svg>)svg",
        R"svg(<!DOCTYPE svg SYSTEM "http://example.invalid/x.dtd"><svg><path d="&ext;"/></svg>)svg",
        R"svg(<!DOCTYPE svg [<!ENTITY e SYSTEM "file:///etc/passwd">]><svg><text>&e;</text></svg>)svg",
        "<svg><path d=\"M0 0 L1 1\"></svg>",
        "<svg><path d=\"M0 0 L1\"/></svg>",
        "not xml at all",
        "<svg><path d=\"M0 0\" d=\"M1 1\"/></svg>",
        "",
    };
    for (const QByteArray& xml : cases) {
        EXPECT_THROW(parse_each(qv::svg::read_svg_path_data_from(xml)), qv::Error)
            << xml.constData();
    }
    EXPECT_THROW(qv::svg::read_svg_path_data("/nonexistent/quorvane/img.svg"), qv::Error);
    QTemporaryDir dir;
    EXPECT_THROW(qv::svg::read_svg_path_data(dir.path()), qv::Error);  // a directory
}

// Runs potrace on a bitmap written by our writer and reads its drawing.
std::vector<std::vector<Segment>> potrace_drawing(const QTemporaryDir& dir,
                                                  const std::vector<uchar>& px, int w, int h) {
    const QString bmp = dir.filePath("img.bmp"), svg = dir.filePath("img.svg");
    qv::write_bmp1(bmp, px.data(), w, h, static_cast<std::size_t>(w));
    const auto r = qvtest::run("potrace", {bmp, "-s", "-o", svg, "--flat", "-t", "1", "-a", "1.000",
                                           "--opttolerance", "0.200"});
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    return parse_each(qv::svg::read_svg_path_data(svg));
}

TEST(SvgFile, ReadsPotraceOutput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // a black square 10..29 x 5..24 on white, 40 x 30 pixels
    const int w = 40, h = 30;
    std::vector<uchar> px(w * h, 255);
    for (int y = 5; y < 25; ++y) {
        for (int x = 10; x < 30; ++x) px[y * w + x] = 0;
    }
    const auto paths = potrace_drawing(dir, px, w, h);
    ASSERT_EQ(paths.size(), 1u);
    double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
    for (const auto& s : paths[0]) {
        for (int i = 0; i <= 8; ++i) {
            const Point q = s.point(i / 8.0);
            minx = std::min(minx, q.x), maxx = std::max(maxx, q.x);
            miny = std::min(miny, q.y), maxy = std::max(maxy, q.y);
        }
    }
    // tenths of a pixel, y up from the bottom: x 100..300, y (30-25)*10..(30-5)*10
    EXPECT_NEAR(minx, 100, 1.0);
    EXPECT_NEAR(maxx, 300, 1.0);
    EXPECT_NEAR(miny, 50, 1.0);
    EXPECT_NEAR(maxy, 250, 1.0);

    // a real line-art picture: segments chain within each subpath
    QImage img(qvtest::sample("lineart_monogram_logo.png"));
    ASSERT_FALSE(img.isNull());
    img = img.convertToFormat(QImage::Format_Grayscale8);
    std::vector<uchar> mono(static_cast<std::size_t>(img.width()) * img.height());
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            mono[y * img.width() + x] = img.constScanLine(y)[x] > 128 ? 255 : 0;
    }
    const auto logo = potrace_drawing(dir, mono, img.width(), img.height());
    ASSERT_EQ(logo.size(), 1u);
    const auto& segs = logo[0];
    ASSERT_GT(segs.size(), 100u);
    int jumps = 0;
    double total = 0;
    for (std::size_t i = 0; i < segs.size(); ++i) {
        total += segs[i].length();
        if (i > 0 && !(segs[i - 1].end() == segs[i].start())) ++jumps;
        EXPECT_GE(segs[i].start().x, -1);
        EXPECT_LE(segs[i].start().x, img.width() * 10 + 1);
    }
    EXPECT_GT(jumps, 5);  // one per outline after the first
    EXPECT_LT(jumps, static_cast<int>(segs.size()) / 4);
    EXPECT_GT(total, img.width() * 10);
}

}  // namespace

namespace {

TEST(SvgPathData, RandomDataNeverCrashes) {
    // Random strings over the grammar's own alphabet: each either parses into
    // segments with finite end points or is rejected with PathDataError.
    const std::string alphabet = "MmLlHhVvCcSsQqTtAaZz0123456789.-+eE ,\n";
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    int parsed = 0;
    for (int k = 0; k < 3000; ++k) {
        std::string d = (k % 2) ? "M0 0" : "";
        const int len = static_cast<int>(next() % 60);
        for (int i = 0; i < len; ++i) d += alphabet[(next() >> 8) % alphabet.size()];
        try {
            for (const auto& s : qv::svg::parse_path_data(d)) {
                EXPECT_TRUE(std::isfinite(s.end().x) && std::isfinite(s.end().y)) << d;
                (void)s.length();
                (void)s.point(0.5);
            }
            ++parsed;
        } catch (const qv::svg::PathDataError&) {
        }
    }
    EXPECT_GT(parsed, 0);
}

}  // namespace
