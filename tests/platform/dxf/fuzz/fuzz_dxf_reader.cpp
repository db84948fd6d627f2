// libFuzzer target: any bytes either read as a drawing or fail with qv::Error; whatever
// was read is walked (shapes, block expansion to a bounded depth, spline flattening)
// and written again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dxf/dxf.h"
#include "platform/error.h"

namespace {

// Splines are flattened at tolerance 0.1 with qv::Error ignored, ellipses are flattened outside
// any try, and inserts are expanded recursively with one shared budget.
void walk(const qv::dxf::Document& doc, const qv::dxf::Shape& s, int depth, std::size_t& budget) {
    if (auto* sp = std::get_if<qv::dxf::SplineShape>(&s)) {
        try {
            qv::dxf::flatten_spline(*sp, 0.1);
        } catch (const qv::Error&) {
        }
    } else if (auto* el = std::get_if<qv::dxf::EllipseShape>(&s)) {
        qv::geom::flatten_ellipse(*el, 0.1);
    } else if (auto* in = std::get_if<qv::dxf::InsertShape>(&s)) {
        // Expansion is refused past depth 4, so at most five levels of nested inserts are opened
        // whatever the input holds.
        if (depth > 4) return;
        try {
            for (const auto& v : doc.virtual_entities(*in, &budget))
                walk(doc, v.shape, depth + 1, budget);
        } catch (const qv::Error&) {
        }
    }
}

}  // namespace

// Always returns 0; qv::Error at any step is swallowed, so only other exceptions or crashes show
// up as findings.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        qv::dxf::Document doc = qv::dxf::Document::read_bytes(
            std::string_view(reinterpret_cast<const char*>(data), size));
        // One budget for all model-space entities, so every insert expansion draws from the same
        // count of 20000.
        std::size_t budget = 20000;
        for (auto e : doc.modelspace()) {
            (void)doc.type(e);
            (void)doc.layer(e);
            try {
                if (auto s = doc.shape(e)) walk(doc, *s, 0, budget);
            } catch (const qv::Error&) {
            }
        }
        (void)doc.to_dxf_bytes();
        // After the walk the document is edited and written, read back, and its model space listed
        // again, which covers the edit and round-trip paths on the fuzzed input.
        try {
            doc.add_lwpolyline({{0, 0}, {1, 1}}, true, 7, "0");
            if (!doc.modelspace().empty()) doc.remove(doc.modelspace().front());
            doc.set_acadver("AC1018");
            qv::dxf::Document again = qv::dxf::Document::read_bytes(doc.to_dxf_bytes());
            (void)again.modelspace();
        } catch (const qv::Error&) {
        }
    } catch (const qv::Error&) {
    }
    return 0;
}
