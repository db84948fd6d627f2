// libFuzzer target: any bytes that read as a drawing are rasterised onto a small canvas,
// with small limits on shapes and segments (so that each input stays fast under the
// sanitizers); the only way out is a picture or qv::Error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dxf/dxf.h"
#include "platform/error.h"
#include "workimage/dxf_raster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const qv::dxf::Document doc = qv::dxf::Document::read_bytes(
            std::string_view(reinterpret_cast<const char*>(data), size));
        qv::DxfRasterOptions options;
        options.size = 64;
        options.margin = 4;
        options.max_shapes = 20000;
        options.max_segments = 200000;
        const cv::Mat img = qv::rasterize_dxf(doc, options);
        if (img.rows != 64 || img.cols != 64) __builtin_trap();
    } catch (const qv::Error&) {
    }
    return 0;
}
