// Decoding of an imported file by the ending of its name.
#include "platform/error.h"
#include "platform/fileio/regular_file.h"
#include "platform/imageio/imageio.h"

namespace qv {

cv::Mat read_asset(const QString& path, QString* note, const std::atomic<bool>* cancel,
                   bool keep_grey, bool luminance) {
    if (note != nullptr) note->clear();
    // Makes no use of the value this call returns; it runs before any decoding, so it comes first
    // whatever the file's ending.
    regular_file_info(path);
    const QString lower = path.toLower();
    // The ending is matched on the lower-cased path, so ".PDF" and ".pdf" both take the PDF route;
    // only this route can fill note.
    if (lower.endsWith(QStringLiteral(".pdf"))) {
        PdfRenderControl control;
        control.cancel = cancel;
        PdfPage page = read_pdf_first_page(path, control);
        // The message is written only for a page that was reduced below 300 dpi. It gives the dpi
        // used, with two decimals, and the page's pixel width and height.
        if (page.reduced && note != nullptr) {
            *note = QStringLiteral(
                        "Strona PDF jest za duża na 300 dpi: wczytano ją w %1 dpi (%2 × %3 "
                        "pikseli)")
                        .arg(QString::number(page.dpi, 'f', 2))
                        .arg(page.bgr.cols)
                        .arg(page.bgr.rows);
        }
        return page.bgr;
    }
    // A DXF path is refused with an error here rather than read as a picture.
    if (lower.endsWith(QStringLiteral(".dxf"))) throw Error("DXF handled elsewhere");
    // luminance counts only together with keep_grey; luminance alone falls through to
    // read_picture.
    if (keep_grey && luminance) return read_picture_as_luminance(path);
    return keep_grey ? read_picture_keeping_grey(path) : read_picture(path);
}

}  // namespace qv
