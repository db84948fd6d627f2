/*
 * lookup compares the stored image and parameters stage by stage and hands out the stored images
 * up to the first stage that differs; store and clear replace or drop them. One mutex guards every
 * member.
 */
#include "engine/stage_cache.h"

#include <algorithm>
#include <cstring>

namespace qv {

namespace {

// Shared buffers skip the scan; otherwise rows are compared one at a time, since a matrix may have
// padding between rows.
bool same_pixels(const cv::Mat& a, const cv::Mat& b) {
    if (a.size() != b.size() || a.type() != b.type()) return false;
    if (a.data == b.data && a.step == b.step) return true;
    const std::size_t row = a.elemSize() * static_cast<std::size_t>(a.cols);
    for (int y = 0; y < a.rows; ++y) {
        if (std::memcmp(a.ptr(y), b.ptr(y), row) != 0) return false;
    }
    return true;
}

// The parameters each stage reads, and only those.
bool same_gray(const VectorizeParams& a, const VectorizeParams& b) {
    // bw_thresh counts only under Threshold; gray_finish's autocontrast and CLAHE use fixed
    // settings, so they need no comparison.
    return a.bw_method == b.bw_method &&
           (a.bw_method != BwMethod::Threshold || a.bw_thresh == b.bw_thresh) &&
           a.invert == b.invert && a.brightness == b.brightness && a.contrast == b.contrast;
}

bool same_blur(const VectorizeParams& a, const VectorizeParams& b) {
    return a.blur == b.blur;
}

// The size of the morphological smoothing; 0 for none.
int morph_size(const VectorizeParams& p) {
    // Compares the element size, not smooth itself: smooth values of 5 and 39 both give 1, and so
    // the same mask.
    return p.smooth > 0 ? std::max(1, p.smooth / 20) : 0;
}

bool same_mask(const VectorizeParams& a, const VectorizeParams& b) {
    if (a.canny != b.canny || morph_size(a) != morph_size(b)) return false;
    if (a.canny) return a.canny_lo == b.canny_lo && a.canny_hi == b.canny_hi;
    if (a.adaptive != b.adaptive || a.thresh != b.thresh) return false;
    return !a.adaptive || a.block == b.block;
}

}  // namespace

StageCache::Stage StageCache::lookup(const cv::Mat& image, const VectorizeParams& p,
                                     Images& out) const {
    const std::lock_guard<std::mutex> lock(m_);
    // A stage is reused only when all earlier stages are.
    Stage s = Stage::None;
    if (valid_ && same_gray(params_, p) && same_pixels(image_, image)) {
        s = Stage::Gray;
        out.gray = images_.gray;
        if (same_blur(params_, p)) {
            s = Stage::Blurred;
            out.gray_f = images_.gray_f;
            if (same_mask(params_, p)) {
                s = Stage::Mask;
                out.mask = images_.mask;
            }
        }
    }
    last_ = s;
    return s;
}

void StageCache::store(const cv::Mat& image, const VectorizeParams& p, const Images& images) {
    const std::lock_guard<std::mutex> lock(m_);
    image_ = image;
    params_ = p;
    images_ = images;
    valid_ = true;
}

void StageCache::clear() {
    const std::lock_guard<std::mutex> lock(m_);
    valid_ = false;
    image_ = cv::Mat();
    images_ = Images{};
}

StageCache::Stage StageCache::last_reuse() const {
    const std::lock_guard<std::mutex> lock(m_);
    return last_;
}

}  // namespace qv
