#pragma once
// Import of a file into a source image, the kind decided by the path's ending
// (compared without regard to case): ".pdf" renders the first page, ".dxf"
// rasterises the drawing, anything else is read as a picture by its content.
#include <QString>
#include <opencv2/core/mat.hpp>

namespace qv {

struct ImportedAsset {
    cv::Mat image;  // 8-bit BGR
    QString note;   // a status text for the user, empty when there is nothing to say
};

// Throws qv::Error with a message for the user.
ImportedAsset import_asset(const QString& path);

}  // namespace qv
