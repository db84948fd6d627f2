#pragma once
// Decoding of imported files into 8-bit blue-green-red rasters (CV_8UC3).
//
// Pictures go through Qt's image reader (PNG, BMP, GIF, TIFF, WebP and the
// other raster formats of the installed plugins, recognised by content),
// through libjpeg for JPEG and libavif for AVIF. PDF pages are rendered with
// MuPDF. Every failure is a qv::Error whose what() is a message for the user.
//
// Damaged and hostile input is refused with a message rather than decoded
// into a picture that is partly made up: paths that are not regular files
// (folders, named pipes, devices), pictures whose data ends before the
// picture does (also when an end marker is present, and for run-length
// encoded bitmaps), headers that claim more pixels than the data can hold,
// and PDF pages that take longer than a time limit to render.
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <opencv2/core.hpp>

namespace qv {

// Largest raster accepted, in pixels (width × height): 300 megapixels, about
// 0.9 GB as an 8-bit BGR image. Every picture whose declared width × height is
// at most this loads (for example 100 MP, 17320 × 17320, 30000 × 10000, and an
// A0 sheet at 300 dpi, 9933 × 14043 = 139 MP); larger ones are refused from
// their header, before any pixel memory is allocated. BMP, WebP and AVIF stop
// at 16384 × 16384 (268 MP) and JPEG at 65500 pixels a side, the limits of
// their decoders. A PDF page whose 300 dpi raster would be larger is rendered
// at the highest resolution that fits.
inline constexpr qint64 MAX_PIXELS = 300'000'000;

// Reads the first image (or frame) of a picture file. The format is decided
// by the content, not by the name. Orientation tags are not applied. Images
// with transparency (palette, grey+alpha, RGBA) are composited onto white;
// 16-bit samples keep their high byte; everything else becomes 8-bit RGB.
cv::Mat read_picture(const QString& path);

// As read_picture, but a picture that Qt decodes as grey levels without alpha
// (8 or 16 bits) comes back as one 8-bit channel (CV_8UC1) holding the value
// each of the three channels of read_picture's image would hold. Every other
// picture comes back as read_picture gives it.
cv::Mat read_picture_keeping_grey(const QString& path);

// As read_picture_keeping_grey, but a PNG picture in colour (or with alpha)
// may also come back as one channel: the luminance cv::cvtColor
// (COLOR_BGR2GRAY) makes of read_picture's image, made row by row without
// the three-channel image. (The grey a grey picture keeps is its own
// luminance too.)
cv::Mat read_picture_as_luminance(const QString& path);

// How long rendering one PDF page may take before it is abandoned: pages
// that draw millions of paths, or forms that draw each other over and over,
// would otherwise keep the program busy for hours.
inline constexpr std::chrono::milliseconds PDF_RENDER_TIME_LIMIT{30'000};

struct PdfRenderControl {
    std::chrono::milliseconds time_limit = PDF_RENDER_TIME_LIMIT;
    // When given, setting it to true (from any thread) stops the rendering
    // soon after; the read then fails with a message saying so.
    const std::atomic<bool>* cancel = nullptr;
};

struct PdfPage {
    cv::Mat bgr;
    double dpi = 300.0;    // resolution the page was rendered at
    bool reduced = false;  // true when rendered below 300 dpi to stay within MAX_PIXELS
};

// Renders the first page of a PDF file at 300 dpi (or less, see MAX_PIXELS),
// RGB without alpha. Rendering stops with a qv::Error past the control's time
// limit or when its cancel flag is set.
PdfPage read_pdf_first_page(const QString& path, const PdfRenderControl& control = {});

// Decodes a file by its lower-cased ending: ".pdf" renders the first page,
// ".dxf" is refused (DXF drawings are rasterised elsewhere), anything else is
// read as a picture. *note (when given) receives a status text when the PDF
// page had to be rendered below 300 dpi, and is cleared otherwise. cancel
// (when given) stops a PDF rendering, as in PdfRenderControl.
// keep_grey: a grey picture may come back as one channel, as from
// read_picture_keeping_grey (PDF pages are always BGR); with luminance too, a
// picture in colour may come back as its luminance, as from
// read_picture_as_luminance.
cv::Mat read_asset(const QString& path, QString* note = nullptr,
                   const std::atomic<bool>* cancel = nullptr, bool keep_grey = false,
                   bool luminance = false);

}  // namespace qv
