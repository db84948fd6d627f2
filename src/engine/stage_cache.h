#pragma once
// The intermediate images of the last vectorisation run, kept for the next
// run of the same image: a run whose early parameters are unchanged starts
// from the first stage whose inputs changed (a change of edge accuracy or of
// the small-detail filter traces the same mask again). Safe to share between
// threads; the images it holds are never written once stored.
#include <mutex>
#include <opencv2/core/mat.hpp>

#include "engine/params.h"

namespace qv {

class StageCache {
  public:
    // The stages of preprocessing, in order.
    enum class Stage {
        None,     // nothing reusable
        Gray,     // grey conversion to CLAHE
        Blurred,  // the grey image after the blur
        Mask,     // the 0/255 mask after thresholding and morphology
    };

    struct Images {
        cv::Mat gray;    // from Stage::Gray
        cv::Mat gray_f;  // from Stage::Blurred
        cv::Mat mask;    // at Stage::Mask
    };

    // The last stage whose images the last run made from an image equal to
    // `image` (same size, type and pixels) with parameters that give the same
    // images up to that stage; `out` gets them (shared, read-only).
    Stage lookup(const cv::Mat& image, const VectorizeParams& p, Images& out) const;

    // Keeps the images of a run of `image` with `p` (all three set); `image`
    // is held, not copied, and must not be written afterwards.
    void store(const cv::Mat& image, const VectorizeParams& p, const Images& images);

    void clear();

    // The stage the last lookup returned (for tests and diagnostics).
    Stage last_reuse() const;

  private:
    mutable std::mutex m_;
    bool valid_ = false;
    cv::Mat image_;
    VectorizeParams params_;
    Images images_;
    mutable Stage last_ = Stage::None;
};

}  // namespace qv
