#pragma once
// Import of a file into a source image, the kind decided by the path's ending
// (compared without regard to case): ".pdf" renders the first page, ".dxf"
// rasterises the drawing, anything else is read as a picture by its content.
#include <QString>
#include <atomic>
#include <opencv2/core/mat.hpp>

namespace qv {

struct ImportedAsset {
    cv::Mat image;  // 8-bit BGR (or 8-bit grey, see keep_grey)
    QString note;   // a status text for the user, empty when there is nothing to say
};

// Throws qv::Error with a message for the user; paths that are not regular
// files (folders, named pipes, devices) are refused before anything is read.
// cancel (when given) stops the rendering of a PDF page once set to true, from
// any thread; a PDF page that takes longer than PDF_RENDER_TIME_LIMIT to
// render is refused.
// keep_grey: a grey picture may come back as one 8-bit channel, the value of
// each of its three BGR channels (see read_picture_keeping_grey); with
// luminance too, a picture in colour may come back as its luminance (see
// read_picture_as_luminance).
ImportedAsset import_asset(const QString& path, const std::atomic<bool>* cancel = nullptr,
                           bool keep_grey = false, bool luminance = false);

}  // namespace qv
