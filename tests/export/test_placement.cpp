// Where an exported drawing lies against its zero point: wholly at negative
// x or y (off the page in most programs and on plotters) or not.
#include <gtest/gtest.h>

#include <optional>

#include "export/placement.h"
#include "export/shop_output.h"

namespace {

using qv::Contour;
using qv::Contours;
using qv::ExportKind;

TEST(Placement, DrawingsWhollyAtNegativeCoordinatesForEachOrigin) {
    // A 200 x 100 px image; a square in its left half, low down.
    const Contours square = {{{20, 60}, {80, 60}, {80, 90}, {20, 90}}};
    const Contours to_right_edge = {{{150, 10}, {200, 10}, {200, 40}}};
    const Contours across_centre = {{{90, 40}, {110, 40}, {110, 60}}};
    const Contours empty;
    struct Case {
        const char* what;
        const Contours* contours;
        const Contours* open;
        std::optional<int> origin;  // the output settings' (a profile's or the user's)
        ExportKind kind;
        bool left, below;
        std::optional<int> profile;
    };
    constexpr int kDxfLaser = static_cast<int>(qv::OutputProfile::LaserDxf);
    constexpr int kPlotter = static_cast<int>(qv::OutputProfile::Plotter);
    const Case cases[] = {
        // The plain output: origin bottom right, every x negative.
        {"plain DXF", &square, nullptr, std::nullopt, ExportKind::Dxf, true, false, kDxfLaser},
        {"plain PLT", &square, nullptr, std::nullopt, ExportKind::Plt, true, false, kPlotter},
        {"plain SVG", &square, nullptr, std::nullopt, ExportKind::Svg, true, false, std::nullopt},
        {"plain JSON (pixels)", &square, nullptr, std::nullopt, ExportKind::Json, false, false,
         std::nullopt},
        // Touching the right edge is still nowhere right of 0.
        {"at the right edge", &to_right_edge, nullptr, std::nullopt, ExportKind::Dxf, true, false,
         kDxfLaser},
        {"centre lines alone", &empty, &square, std::nullopt, ExportKind::Dxf, true, false,
         kDxfLaser},
        {"nothing", &empty, nullptr, std::nullopt, ExportKind::Dxf, false, false, std::nullopt},
        // Origins set by the user or a profile: only the artwork origin helps.
        {"bottom left", &square, nullptr, 0, ExportKind::Dxf, false, false, std::nullopt},
        {"top left", &square, nullptr, 1, ExportKind::Dxf, false, true, std::nullopt},
        {"bottom right", &square, nullptr, 2, ExportKind::Plt, true, false, std::nullopt},
        {"top right", &square, nullptr, 3, ExportKind::Dxf, true, true, std::nullopt},
        {"centre, square in one quarter", &square, nullptr, 4, ExportKind::Dxf, true, true,
         std::nullopt},
        {"centre, drawing across it", &across_centre, nullptr, 4, ExportKind::Dxf, false, false,
         std::nullopt},
        {"artwork", &square, nullptr, qv::kOriginArtwork, ExportKind::Dxf, false, false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qv::ExportInput in;
        in.contours = c.contours;
        in.open_paths = c.open;
        in.img_w = 200;
        in.img_h = 100;
        in.total_width_mm = 500.0;
        in.output.origin = c.origin;
        const qv::OffPage off = qv::off_page(in, c.kind);
        EXPECT_EQ(off.left, c.left);
        EXPECT_EQ(off.below, c.below);
        EXPECT_EQ(static_cast<bool>(off), c.left || c.below);
        EXPECT_EQ(off.profile, c.profile);
        if (off) {
            EXPECT_EQ(off.origin, c.origin.value_or(2));
        }
    }
}

// Sizing moves the drawing with its scale but never across 0; the kerf and
// the order change nothing of where it lies.
TEST(Placement, SizingKerfAndOrderKeepTheAnswer) {
    const Contours square = {{{20, 60}, {80, 60}, {80, 90}, {20, 90}}};
    for (const double fit : {0.0, 10.0, 5000.0}) {
        for (const double kerf : {0.0, 0.2}) {
            SCOPED_TRACE(testing::Message() << "fit " << fit << " kerf " << kerf);
            qv::ExportInput in;
            in.contours = &square;
            in.img_w = 200;
            in.img_h = 100;
            in.output.fit_w_mm = fit;
            in.output.kerf_mm = kerf;
            in.output.inside_first = kerf > 0.0;
            const qv::OffPage off = qv::off_page(in, ExportKind::Dxf);
            EXPECT_TRUE(off.left);
            EXPECT_FALSE(off.below);
            // What the writers place agrees: every x of the drawing is negative.
            const qv::ShopDrawing d = qv::export_drawing(in);
            for (const qv::MmContour& path : d.paths)
                for (const qv::MmPoint& p : path) EXPECT_LT(p.x, 0.0);
        }
    }
}

}  // namespace
