#include "engine/vectorize.h"

#include <algorithm>
#include <new>
#include <opencv2/core.hpp>
#include <string_view>
#include <system_error>

#include "engine/preprocess.h"
#include "engine/tracers/centerline.h"
#include "platform/error.h"

namespace qv {

namespace {

// The grey image of the run's first stage; `image` released on the way as
// run() says.
cv::Mat grey_image(cv::Mat& image, bool owned, const VectorizeParams& params,
                   const VectorizeOptions& options) {
    if (options.grey_input && image.type() == CV_8UC1) {
        cv::Mat grey = image;
        if (owned && !options.cache) image.release();
        // Written over only when nobody else holds it.
        if (grey.u == nullptr || grey.u->refcount != 1) grey = grey.clone();
        return gray_finish(grey_level_channel(std::move(grey), params), params);
    }
    if (owned && !options.cache) {
        cv::Mat channel = gray_channel(image, params);
        image.release();
        return gray_finish(std::move(channel), params);
    }
    return gray_stage(image, params);
}

// `image` is released once the grey image is made when `owned` is set and no
// cache is to keep it: a caller that hands over its working image does not
// hold its pixels through the tracing.
VectorizeResult run(cv::Mat& image, bool owned, const VectorizeParams& params,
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
    g.gray =
        reused >= StageCache::Stage::Gray ? st.gray : grey_image(image, owned, params, options);
    g.gray_f = reused >= StageCache::Stage::Blurred ? st.gray_f : blur_stage(g.gray, params);
    progress(0.2);
    if (cancelled()) return stopped();

    cv::Mat mask = reused >= StageCache::Stage::Mask ? st.mask : binarize(g.gray_f, params);
    if (options.cache && reused < StageCache::Stage::Mask) {
        options.cache->store(image, params, {g.gray, g.gray_f, mask});
    }
    result.size = g.gray.size();
    if (options.keep_grey) result.gray = g.gray;
    g = GrayImages{};  // not needed while tracing
    progress(0.4);
    if (cancelled()) return stopped();

    TraceOptions trace_options = options.trace;
    trace_options.cancel = options.cancel;
    TraceResult traced;
    if (params.mode == TraceMode::Outline) {
        // The mask is not needed past this point: potrace need not trace
        // with it held.
        traced = trace(std::move(mask), params, trace_options);
    } else {
        // The ink is what the outline tracer outlines: the mask's 0 pixels.
        const cv::Mat ink = mask == 0;
        cv::Mat thin = ink;
        if (params.mode == TraceMode::Auto) {
            const double mm_per_px = params.mm_width / std::max(1, mask.cols);
            cv::Mat thick;
            split_by_stroke_width(ink, params.max_stroke_mm / mm_per_px, thin, thick);
            if (cancelled()) return stopped();
            if (cv::countNonZero(thick) > 0) traced = trace(mask | thin, params, trace_options);
            if (cancelled()) return stopped();
        }
        CenterlineOptions co;
        co.rdp_tol = kRdpTolBase + (params.epsilon / 100.0) * kRdpTolRange;
        co.min_area = params.min_area;
        co.cancel = options.cancel;
        try {
            result.open_paths = trace_centerlines(thin, co);
        } catch (const Cancelled&) {
            return stopped();
        }
    }
    progress(0.9);
    if (cancelled()) return stopped();

    result.contours = std::move(traced.contours);
    result.fallback = traced.fallback;
    result.curves = std::move(traced.curves);
    progress(1.0);
    return result;
}

// run, with a failed allocation (ours or OpenCV's) told as such.
VectorizeResult run_guarded(cv::Mat& image, bool owned, const VectorizeParams& params,
                            const VectorizeOptions& options) {
    try {
        return run(image, owned, params, options);
    } catch (const std::bad_alloc&) {
        throw Error(ErrorCode::TraceOutOfMemory);
    } catch (const cv::Exception& e) {
        if (e.code == cv::Error::StsNoMem) throw Error(ErrorCode::TraceOutOfMemory);
        throw;
    } catch (const std::system_error& e) {
        // A thread of ours that could not start: no memory for its stack.
        if (e.code() == std::errc::resource_unavailable_try_again)
            throw Error(ErrorCode::TraceOutOfMemory);
        throw;
    } catch (const Error&) {
        throw;
    } catch (const std::runtime_error& e) {
        // OpenCV's thread pool (TBB) reports a worker it could not start as
        // "pthread_create has failed: ...": no memory for its stack either.
        if (std::string_view(e.what()).starts_with("pthread_create has failed"))
            throw Error(ErrorCode::TraceOutOfMemory);
        throw;
    }
}

}  // namespace

VectorizeResult vectorize(const cv::Mat& image, const VectorizeParams& params,
                          const VectorizeOptions& options) {
    cv::Mat shared = image;
    return run_guarded(shared, false, params, options);
}

VectorizeResult vectorize(cv::Mat&& image, const VectorizeParams& params,
                          const VectorizeOptions& options) {
    cv::Mat owned = std::move(image);
    return run_guarded(owned, true, params, options);
}

}  // namespace qv
