// HP-GL text of mapped contours: exact text for the reference drawing, plotter
// unit rounding, and files parsed back by hp2xx.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "export/mm_mapping.h"
#include "export/plt_writer.h"
#include "export/text_file.h"
#include "testutil.h"

namespace {

using qv::MmContours;

TEST(PltWriter, ReferenceDrawingExactText) {
    // W = 200, H = 100, 10 mm, bottom-right origin, one triangle.
    const MmContours mm = qv::map_to_mm({{{20, 10}, {60, 10}, {60, 50}}}, 200, 100, 10.0, 2);
    const std::string got = qv::plt_text(mm);
    EXPECT_EQ(got, qv::join_lines({"IN;", "SP1;", "PU-360,180;", "PD-280,180,-280,100;",
                                   "PD-360,180;", "PU;", "SP0;"}));
#if !defined(_WIN32)
    EXPECT_EQ(got, "IN;\nSP1;\nPU-360,180;\nPD-280,180,-280,100;\nPD-360,180;\nPU;\nSP0;");
#else
    EXPECT_EQ(got,
              "IN;\r\nSP1;\r\nPU-360,180;\r\nPD-280,180,-280,100;\r\nPD-360,180;\r\nPU;\r\nSP0;");
#endif
}

TEST(PltWriter, ContourShapesAndEmptyDrawing) {
    struct Case {
        MmContours mm;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{}, {"IN;", "SP1;", "PU;", "SP0;"}},
        {{{{1.0, 1.0}}, {}}, {"IN;", "SP1;", "PU;", "SP0;"}},
        // A 2-point contour holds one pair in its middle line.
        {{{{0.0, 0.0}, {1.0, -2.0}}},
         {"IN;", "SP1;", "PU0,0;", "PD40,-80;", "PD0,0;", "PU;", "SP0;"}},
        // Points that round to the same plotter units are all kept.
        {{{{0.0, 0.0}, {0.001, 0.0}, {0.002, 0.0}, {1.0, 1.0}}},
         {"IN;", "SP1;", "PU0,0;", "PD0,0,0,0,40,40;", "PD0,0;", "PU;", "SP0;"}},
        // Half plotter units round to even: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0, -1.5 -> -2.
        {{{{0.5 / 40, 1.5 / 40}, {2.5 / 40, -0.5 / 40}, {-1.5 / 40, 3.5 / 40}}},
         {"IN;", "SP1;", "PU0,2;", "PD2,0,-2,4;", "PD0,2;", "PU;", "SP0;"}},
        {{{{-100.0, 50.0}, {0.0, 0.0}}, {{-0.0125, 0.0375}, {-0.0375, -0.0125}}},
         {"IN;", "SP1;", "PU-4000,2000;", "PD0,0;", "PD-4000,2000;", "PU0,2;", "PD-2,0;", "PD0,2;",
          "PU;", "SP0;"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_EQ(qv::plt_text(cases[i].mm), qv::join_lines(cases[i].lines));
    }
}

// Pen moves as hp2xx understood them: each point with its pen state.
struct Move {
    bool down;
    double x, y;
};

std::vector<Move> hp2xx_moves(const QString& plt, QString* error) {
    const auto r = qvtest::run("hp2xx", {"-q", "-t", "-m", "hpgl", "-f", "-", plt});
    if (r.exit_code != 0) {
        *error = "hp2xx failed: " + QString::fromLocal8Bit(r.err);
        return {};
    }
    std::vector<Move> moves;
    static const QRegularExpression cmd(R"((PU|PD)([-0-9.]+),([-0-9.]+);)");
    auto it = cmd.globalMatch(QString::fromLatin1(r.out));
    while (it.hasNext()) {
        const auto m = it.next();
        const Move move{m.captured(1) == "PD", m.captured(2).toDouble(), m.captured(3).toDouble()};
        // hp2xx restarts long pen-down runs with a pen-up move to where the
        // pen already is; that is no move at all.
        if (!move.down && !moves.empty() && moves.back().x == move.x && moves.back().y == move.y) {
            continue;
        }
        moves.push_back(move);
    }
    return moves;
}

TEST(PltWriter, Hp2xxReadsTheSameMoves) {
    qv::Contours px;
    for (int k = 0; k < 4; ++k) {
        qv::Contour c;
        for (int i = 0; i < 30; ++i) {
            const double a = 2 * std::numbers::pi * i / 30;
            c.push_back(
                {400 + (50 + 60 * k) * std::cos(a) + 0.123, 300 + (40 + 50 * k) * std::sin(a)});
        }
        px.push_back(c);
    }
    const MmContours mm = qv::map_to_mm(px, 800, 600, 300.0, 2);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plt = dir.filePath("drawing.plt");
    qv::write_plt_file(mm, plt);

    QString error;
    const std::vector<Move> got = hp2xx_moves(plt, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    // Expected moves in plotter units; hp2xx reports them relative to the
    // smallest x and y of the drawing.
    std::vector<Move> want;
    const auto unit = [](double v) { return std::nearbyint(v * 40.0); };
    for (const auto& c : mm) {
        want.push_back({false, unit(c[0].x), unit(c[0].y)});
        for (std::size_t i = 1; i < c.size(); ++i)
            want.push_back({true, unit(c[i].x), unit(c[i].y)});
        want.push_back({true, unit(c[0].x), unit(c[0].y)});
    }
    double min_x = 1e300, min_y = 1e300;
    for (const Move& m : want) min_x = std::min(min_x, m.x), min_y = std::min(min_y, m.y);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "move " << i);
        EXPECT_EQ(got[i].down, want[i].down);
        EXPECT_NEAR(got[i].x, want[i].x - min_x, 1e-6);
        EXPECT_NEAR(got[i].y, want[i].y - min_y, 1e-6);
    }
}

}  // namespace
