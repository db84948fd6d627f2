// Open paths in the writers: after the closed contours, never closed, and
// nothing changes when there are none.
#include <gtest/gtest.h>

#include "export/dxf_writer.h"
#include "export/json_writer.h"
#include "export/plt_writer.h"
#include "export/svg_writer.h"

namespace {

const qv::MmContours kClosed{{{0, 0}, {10, 0}, {10, 10}}};
const qv::MmContours kOpen{{{1, 1}, {2, 3}, {20, 5}}};

TEST(OpenPaths, WritersAddThemAfterTheContoursAndChangeNothingWithout) {
    EXPECT_EQ(qv::plt_text(kClosed, qv::MmContours{}), qv::plt_text(kClosed));
    EXPECT_EQ(qv::svg_text(kClosed, qv::MmContours{}), qv::svg_text(kClosed));
    const std::string plt = qv::plt_text(kClosed, kOpen);
    const std::size_t up = plt.find("PU40,40;"), down = plt.find("PD80,120,800,200;");
    ASSERT_NE(up, std::string::npos) << plt;
    EXPECT_LT(up, down);
    EXPECT_LT(down, plt.find("PU;"));
    EXPECT_LT(plt.find("PD0,0;"), up);  // the contour is closed, before the open path
    const std::string svg = qv::svg_text(kClosed, kOpen);
    EXPECT_EQ(svg.find(" Z\" fill=\"none\""), svg.rfind(" Z\" fill=\"none\""));  // one closed
    EXPECT_NE(svg.find("stroke-linecap=\"round\""), std::string::npos);
    EXPECT_NE(svg.find("width=\"20.0mm\""), std::string::npos)
        << svg;  // the canvas holds the open path
    // Only open paths: still a drawing.
    EXPECT_NO_THROW(qv::svg_text({}, kOpen));

    const qv::Contours px{{{0, 0}, {5, 0}, {5, 5}}};
    const qv::Contours open{{{1, 1}, {2.5, 3}}};
    EXPECT_EQ(qv::json_text(px, 10, 10, false, {}), qv::json_text(px, 10, 10, false));
    EXPECT_EQ(
        qv::json_text(px, 10, 10, false, open),
        "{\"width\":10,\"height\":10,\"tracer\":\"potrace\",\"contours\":[[[0,0],[5,0],[5,5]]],"
        "\"open_paths\":[{\"open\":true,\"points\":[[1,1],[2.5,3]]}]}");
}

}  // namespace
