// libFuzzer target: any bytes as SVG path data either parse, or fail with
// PathDataError. Every segment read is measured and sampled at its ends and
// middle, and the whole data goes through the tracer's sampling, within the
// limits of a 64 x 64 bitmap, which either gives contours of finite points
// (the same whether the samples are held or made as they are read) or fails
// with qv::Error.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/trace.h"
#include "engine/tracers/potrace_io/svg_path.h"
#include "platform/error.h"

namespace {

struct Measure final : qv::svg::SegmentSink {
    void segment(const qv::svg::Segment& s) override {
        const double len = s.length();
        if (!(std::isfinite(len) && len >= 0.0)) std::abort();
        for (double t : {0.0, 0.5, 1.0}) {
            const qv::svg::Point p = s.point(t);
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view d(reinterpret_cast<const char*>(data), size);
    try {
        Measure m;
        qv::svg::parse_path_data(d, m);
    } catch (const qv::svg::PathDataError&) {
        return 0;
    }
    try {
        qv::VectorizeParams p;
        p.epsilon = static_cast<int>(size % 101);
        const std::vector<QByteArray> data{QByteArray(d.data(), qsizetype(size))};
        const qv::SampleLimits limits = qv::sample_limits(64, 64);
        const qv::Contours cs = qv::sample_path_data(data, 64, p, limits);
        for (const auto& c : cs) {
            for (const auto& q : c) {
                if (!std::isfinite(q.x) || !std::isfinite(q.y)) std::abort();
            }
        }
        // Samples made as they are read give the very same contours.
        qv::SampleLimits unheld = limits;
        unheld.max_held_samples = size % 3 == 0 ? 0 : 40;
        if (qv::sample_path_data(data, 64, p, unheld) != cs) std::abort();
    } catch (const qv::svg::PathDataError&) {
        std::abort();  // parsed above: the same data cannot be malformed here
    } catch (const qv::Error&) {
    }
    return 0;
}
