#pragma once
// A contour is one closed polyline in working-image pixels (origin top-left,
// y down); the last point joins the first, which is not repeated. Contours of
// the OpenCV fallback tracer keep their integer coordinates exactly.
#include <opencv2/core/types.hpp>
#include <vector>

namespace qv {

using Contour = std::vector<cv::Point2d>;
using Contours = std::vector<Contour>;

}  // namespace qv
