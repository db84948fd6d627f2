#pragma once
// DXF drawings as pictures: the model space drawn black, 2 pixels thick, on a
// white 2048 x 2048 canvas, the drawing's extents fitted inside a 40 pixel
// margin with its proportions kept.
#include <QString>
#include <cstddef>
#include <opencv2/core/mat.hpp>

namespace qv {

namespace dxf {
class Document;
}

inline constexpr int kDxfImageSize = 2048;
inline constexpr int kDxfMargin = 40;
inline constexpr double kDxfSplineTol = 0.1;

// The canvas, and how much a drawing may ask for before it counts as too large to
// draw: the shapes it makes (its entities and those of the block references it
// expands) and the line segments of their outlines (some 20 to 40 s of drawing).
struct DxfRasterOptions {
    int size = kDxfImageSize;
    int margin = kDxfMargin;
    std::size_t max_shapes = 5'000'000;
    std::size_t max_segments = 20'000'000;
};

// Reads the file and rasterises it. Throws qv::Error with the reader's message,
// "DXF: rysunek zawiera zbyt wiele elementów" when it makes more shapes than allowed,
// or "DXF nie zawiera geometrii" when nothing in model space can be drawn.
cv::Mat load_dxf_as_image(const QString& path);
cv::Mat rasterize_dxf(const dxf::Document& doc, const DxfRasterOptions& options = {});

}  // namespace qv
