/*
 * Builds the image each CLI command starts from. check_regular_input first refuses pipes and
 * devices, so the import cannot block on them. The file is then imported, with any import note
 * passed to warn, and the optional crop and denoise passes follow in that order. Any
 * std::exception from the import becomes a FileError carrying the translated load prefix.
 */
#include "cli/working_image.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "cli/console.h"
#include "texts/error_text.h"
#include "workimage/edits.h"
#include "workimage/source_image.h"

namespace qv::cli {

const TextTable& texts() {
    static const TextTable t = get_strings();
    return t;
}

QString vectorization_error() {
    return QCoreApplication::translate("qv::MainWindow", "Vectorization error: ");
}

QString conversion_error() {
    return QCoreApplication::translate("qv::MainWindow", "DXF conversion error: ");
}

void check_regular_input(const QString& input) {
    const QFileInfo fi(input);
    // Only an existing entry that is neither a directory nor a regular file reaches the throw;
    // missing files and folders are left for the import to report.
    if (!fi.exists() || fi.isDir() || fi.isFile()) return;
    throw FileError{texts()["err_load"] +
                    tr(": not a regular file (a pipe or a device): %1").arg(fi.fileName())};
}

namespace {

cv::Mat imported(const QString& input, const Options& o, const Warn& warn, bool keep_grey) {
    try {
        const bool luminance =
            o.params.bw_method == BwMethod::Luminance || o.params.bw_method == BwMethod::Threshold;
        // Grey is kept only when no denoising is asked for; luminance is requested for the
        // Luminance and Threshold methods.
        ImportedAsset asset = import_asset(input, nullptr, keep_grey && o.denoise == 0, luminance);
        if (!asset.note.isEmpty()) warn(file_line(input, tr("warning: ") + asset.note));
        return std::move(asset.image);
    } catch (const std::exception& e) {
        throw FileError{texts()["err_load"] + ": " + error_text(e)};
    }
}

}  // namespace

cv::Mat working_image(const QString& input, const Options& o, const Warn& warn, int* uncropped_w,
                      bool keep_grey) {
    check_regular_input(input);
    cv::Mat img = imported(input, o, warn, keep_grey);
    // The width is stored before the crop can change it.
    if (uncropped_w) *uncropped_w = img.cols;
    if (o.crop) {
        auto cropped = crop_image(img, o.crop->x, o.crop->y, o.crop->w, o.crop->h);
        if (!cropped)
            throw FileError{QStringLiteral("--crop %1,%2,%3,%4 lies outside the %5×%6 image")
                                .arg(o.crop->x)
                                .arg(o.crop->y)
                                .arg(o.crop->w)
                                .arg(o.crop->h)
                                .arg(img.cols)
                                .arg(img.rows)};
        img = std::move(*cropped);
    }
    // Each count of denoise runs one more pass over the previous result.
    for (int i = 0; i < o.denoise; ++i) img = denoise_image(img);
    return img;
}

}  // namespace qv::cli
