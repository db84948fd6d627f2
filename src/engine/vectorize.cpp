#include "engine/vectorize.h"

#include "engine/preprocess.h"

namespace qv {

VectorizeResult vectorize(const cv::Mat& image, const VectorizeParams& params,
                          const VectorizeOptions& options) {
    const auto cancelled = [&] { return options.cancel && options.cancel->load(); };
    const auto progress = [&](double done) {
        if (options.progress) options.progress(done);
    };
    const auto stopped = [] {
        VectorizeResult r;
        r.cancelled = true;
        return r;
    };
    VectorizeResult result;

    StageCache::Images st;
    const StageCache::Stage reused =
        options.cache ? options.cache->lookup(image, params, st) : StageCache::Stage::None;
    GrayImages g;
    g.gray = reused >= StageCache::Stage::Gray ? st.gray : gray_stage(image, params);
    g.gray_f = reused >= StageCache::Stage::Blurred ? st.gray_f : blur_stage(g.gray, params);
    progress(0.2);
    if (cancelled()) return stopped();

    const cv::Mat mask = reused >= StageCache::Stage::Mask ? st.mask : binarize(g.gray_f, params);
    if (options.cache && reused < StageCache::Stage::Mask) {
        options.cache->store(image, params, {g.gray, g.gray_f, mask});
    }
    result.size = g.gray.size();
    if (!params.hide_bg) result.gray = g.gray;
    g = GrayImages{};  // not needed while tracing
    progress(0.4);
    if (cancelled()) return stopped();

    TraceOptions trace_options = options.trace;
    trace_options.cancel = options.cancel;
    TraceResult traced =
        options.use_potrace ? trace(mask, params, trace_options) : trace_fallback(mask, params);
    progress(0.9);
    if (cancelled()) return stopped();

    result.contours = std::move(traced.contours);
    result.fallback = traced.fallback;
    result.curves = std::move(traced.curves);
    progress(1.0);
    return result;
}

}  // namespace qv
