#pragma once
// Closing and opening of 8-bit one-channel images by the 3 x 3 cross (the
// 3 x 3 ellipse), in place: the pixels cv::morphologyEx gives with that
// element, its default anchor and border, without its full-size working
// copies. Pixels outside the image take no part.
#include <opencv2/core.hpp>

namespace qv {

// img: CV_8UC1. Closing is a dilation then an erosion; opening the reverse.
void close_cross3(cv::Mat& img);
void open_cross3(cv::Mat& img);

}  // namespace qv
