// The error table: one row per code, in the order of platform/error_codes.h.
// The texts are marked for the translation catalogues (cmake --build build
// --target qv_lupdate finds them); the catalogues hold their Polish and
// English wording.
#include <array>

#include "platform/error_codes.h"

#ifndef QT_TRANSLATE_NOOP
// When Qt's header has not defined the macro, it expands to its second argument alone, so each
// row's source is a plain pointer to the English literal and the scope literal is dropped. Under
// Qt the macro likewise yields only the text and serves as a mark for the catalogue tool, which
// reads the scope from the literal itself. That is why every row names its area twice, as the
// context constant and as the macro's scope, and the two are the same text in every row.
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace qv {

namespace {

// The translation contexts, one per area.
constexpr const char* kGeneral = "qv::Error";
// Each constant is spelled like its section's heading in platform/error_codes.h, and a row stores
// the constant of the section its code sits in. kImage covers loading of pictures, AVIF and PDF.
// ImageTooLarge takes four arguments: %1 = 20000, %2 = 15000, %3 = 300 and %4 = 250 give "The
// image is too large: 20000 × 15000 pixels (300 megapixels); the largest supported size is 250
// megapixels".
constexpr const char* kImage = "qv::ImageError";
// Besides the DXF reader's own codes, kDxf covers the spline, arc and fit-point checks and the
// vector and matrix errors, as the section in error_codes.h lists them.
constexpr const char* kDxf = "qv::DxfError";
// kTrace covers bitmap writing, SVG path and file parsing, the threshold inputs and the checks on
// potrace's output. For example, SvgPathData with %1 = 12 and %2 the SvgPathNoMove message renders
// as "Invalid SVG path data (character 12): the data must start with an M command".
constexpr const char* kTrace = "qv::TraceError";
// kExport includes SplinesConverted and SplinesLeft, which read as outcome reports rather than
// failures. For example, %1 = a.dxf and %2 = 3 give "Saved: a.dxf — 3 spline(s) replaced by
// LWPOLYLINE".
constexpr const char* kExport = "qv::ExportError";
// kCli's texts all start in lower case, like the DXF clauses, while most kGeneral texts start with
// a capital. Neither fill_pattern nor english() changes case, so a text appears exactly as written
// here.
constexpr const char* kCli = "qv::CliError";

// Indexed by code value: row k must hold the code whose underlying number is k, which
// rows_follow_codes checks below, and the array takes its length from the rows. Texts use %1..%9
// as fill_pattern reads them, and a placeholder with no matching argument is printed as it is.
// Some rows are clauses meant to fill another row's %1. As in the header's example, InvalidSpline
// with KnotsDecreasing renders "Invalid spline: the knots are not non-decreasing".
constexpr ErrorEntry kTable[] = {
    // qv::Error
    {ErrorCode::Cancelled, kGeneral, QT_TRANSLATE_NOOP("qv::Error", "Cancelled")},
    {ErrorCode::UnknownError, kGeneral, QT_TRANSLATE_NOOP("qv::Error", "unknown error")},
    {ErrorCode::FileMissing, kGeneral, QT_TRANSLATE_NOOP("qv::Error", "File does not exist: %1")},
    {ErrorCode::NotRegularFile, kGeneral, QT_TRANSLATE_NOOP("qv::Error", "Not a regular file: %1")},
    {ErrorCode::FileEmpty, kGeneral, QT_TRANSLATE_NOOP("qv::Error", "The file is empty")},
    {ErrorCode::FileReadError, kGeneral, QT_TRANSLATE_NOOP("qv::Error", "File read error")},
    {ErrorCode::FileOpen, kGeneral, QT_TRANSLATE_NOOP("qv::Error", "Cannot open the file: %1")},
    {ErrorCode::FileWrite, kGeneral,
     QT_TRANSLATE_NOOP("qv::Error", "Cannot write the file %1: %2")},
    {ErrorCode::EmptyPath, kGeneral, QT_TRANSLATE_NOOP("qv::Error", "empty path")},
    {ErrorCode::LoadOutOfMemory, kGeneral,
     QT_TRANSLATE_NOOP("qv::Error", "Not enough memory to load the file")},
    {ErrorCode::TraceOutOfMemory, kGeneral,
     QT_TRANSLATE_NOOP("qv::Error", "Not enough memory to trace the picture")},
    {ErrorCode::WriteOutOfMemory, kGeneral,
     QT_TRANSLATE_NOOP("qv::Error", "Not enough memory to write the file")},
    {ErrorCode::TempFolder, kGeneral,
     QT_TRANSLATE_NOOP("qv::Error", "Cannot create a temporary folder: %1")},

    // qv::ImageError
    {ErrorCode::ImageZeroSize, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "The image has zero size")},
    {ErrorCode::ImageTooLarge, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError",
                       "The image is too large: %1 × %2 pixels (%3 megapixels); the largest "
                       "supported size is %4 megapixels")},
    {ErrorCode::ImageConvertOutOfMemory, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Not enough memory to convert the image")},
    {ErrorCode::ImagePixelLayout, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Unsupported pixel layout of the image")},
    {ErrorCode::ImageFormat, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Unrecognised or unsupported image format")},
    {ErrorCode::ImageDamaged, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError",
                       "Cannot read the image: the file is damaged or incomplete")},
    {ErrorCode::ImageDamagedBecause, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError",
                       "Cannot read the image: the file is damaged or incomplete (%1)")},
    {ErrorCode::ImageTooLittleData, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError",
                       "Cannot read the image: the file is damaged or incomplete (too little data "
                       "for %1 × %2 pixels)")},
    {ErrorCode::ImageTruncated, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError",
                       "Cannot read the image: the file is incomplete (truncated)")},
    {ErrorCode::ImageSvgUnsupported, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Unsupported image format (SVG)")},
    {ErrorCode::JpegColourLayout, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Unsupported colour layout of the JPEG image")},
    {ErrorCode::AvifRead, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Cannot read the AVIF image: %1 (%2)")},
    {ErrorCode::AvifHeader, kImage, QT_TRANSLATE_NOOP("qv::ImageError", "header")},
    {ErrorCode::AvifColourConversion, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "colour conversion")},
    {ErrorCode::AvifOpen, kImage, QT_TRANSLATE_NOOP("qv::ImageError", "Cannot open the AVIF file")},
    {ErrorCode::AvifOutOfMemory, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Not enough memory to read the AVIF image")},
    {ErrorCode::PdfOutOfMemory, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Not enough memory to read the PDF file")},
    {ErrorCode::PdfPageTooLarge, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "The PDF page is too large")},
    {ErrorCode::PdfPageReduced, kImage,
     QT_TRANSLATE_NOOP(
         "qv::ImageError",
         "The PDF page is too large for 300 dpi: it was loaded at %1 dpi (%2 × %3 pixels)")},
    {ErrorCode::PdfCancelled, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Loading of the PDF file was cancelled")},
    {ErrorCode::PdfReaderStart, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Cannot start the PDF reader")},
    {ErrorCode::PdfOpen, kImage, QT_TRANSLATE_NOOP("qv::ImageError", "Cannot open the PDF file")},
    {ErrorCode::PdfOpenBecause, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Cannot open the PDF file (%1)")},
    {ErrorCode::PdfRead, kImage, QT_TRANSLATE_NOOP("qv::ImageError", "Cannot read the PDF file")},
    {ErrorCode::PdfReadBecause, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Cannot read the PDF file (%1)")},
    {ErrorCode::PdfEncrypted, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "The PDF is encrypted and needs a password")},
    {ErrorCode::PdfPages, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Cannot read the pages of the PDF file")},
    {ErrorCode::PdfPagesBecause, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Cannot read the pages of the PDF file (%1)")},
    {ErrorCode::PdfDamagedNoPages, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "The PDF is damaged and holds no pages to load")},
    {ErrorCode::PdfNoPages, kImage, QT_TRANSLATE_NOOP("qv::ImageError", "The PDF has no pages")},
    {ErrorCode::PdfFirstPage, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Cannot load the first page of the PDF")},
    {ErrorCode::PdfFirstPageBecause, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Cannot load the first page of the PDF (%1)")},
    {ErrorCode::PdfFirstPageZeroSize, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "The first page of the PDF has zero size")},
    {ErrorCode::PdfTooComplex, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError",
                       "The PDF page is too complex: rendering was stopped after %1 s")},
    {ErrorCode::PdfRender, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Cannot render the PDF page")},
    {ErrorCode::PdfRenderBecause, kImage,
     QT_TRANSLATE_NOOP("qv::ImageError", "Cannot render the PDF page (%1)")},

    // qv::DxfError
    {ErrorCode::DxfTooManyElements, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "DXF: the drawing holds too many elements")},
    {ErrorCode::DxfCoordinatesOutOfRange, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "DXF: the drawing's coordinates are out of range")},
    {ErrorCode::DxfNoGeometry, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "The DXF holds no geometry")},
    {ErrorCode::InvalidSpline, kDxf, QT_TRANSLATE_NOOP("qv::DxfError", "Invalid spline: %1")},
    {ErrorCode::InvalidArc, kDxf, QT_TRANSLATE_NOOP("qv::DxfError", "Invalid arc: %1")},
    {ErrorCode::FitSingular, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "the interpolation equations are singular")},
    {ErrorCode::FitPointNotFinite, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "a fit point is not a finite number")},
    {ErrorCode::FitPointsTooFew, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "at least two distinct fit points are needed")},
    {ErrorCode::FitPointsCoincide, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "the fit points lie in one place")},
    {ErrorCode::FitPointsTooClose, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "the fit points lie too close together")},
    {ErrorCode::TangentNotFinite, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "a tangent is not a finite number")},
    {ErrorCode::FitInterpolationFailed, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "the interpolation of the fit points failed")},
    {ErrorCode::DegreeOutOfRange, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "degree %1 out of the range 1..%2")},
    {ErrorCode::TooFewControlPoints, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "%1 control points, but degree %2 needs at least %3")},
    {ErrorCode::KnotCount, kDxf, QT_TRANSLATE_NOOP("qv::DxfError", "%1 knots instead of %2")},
    {ErrorCode::WeightCount, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "%1 weights for %2 control points")},
    {ErrorCode::ControlPointNotFinite, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "a control point is not a finite number")},
    {ErrorCode::KnotNotFinite, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "a knot is not a finite number")},
    {ErrorCode::KnotsDecreasing, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "the knots are not non-decreasing")},
    {ErrorCode::EmptyCurveDomain, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "empty curve domain (the knots coincide)")},
    {ErrorCode::WeightInvalid, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "a weight must be a positive finite number")},
    {ErrorCode::ParameterNotNumber, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "the parameter is not a number")},
    {ErrorCode::NoControlOrFitPoints, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "no control points and no fit points")},
    {ErrorCode::CurvePointNotFinite, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "a curve point is not a finite number")},
    {ErrorCode::FlatteningTooManyPoints, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "flattening needs more than %1 points")},
    {ErrorCode::ToleranceInvalid, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "the tolerance must be a positive finite number")},
    {ErrorCode::ValueNotFinite, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "a value is not a finite number")},
    {ErrorCode::ToleranceTooSmall, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "the tolerance is too small for the radius")},
    {ErrorCode::RadiusInvalid, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "the radius must be a non-negative finite number")},
    {ErrorCode::SegmentWithoutArc, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "a segment without an arc")},
    {ErrorCode::VectorNotNormalisable, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "Cannot normalise a vector of zero or infinite length")},
    {ErrorCode::MatrixSingular, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "The transformation matrix is singular")},
    {ErrorCode::ExtrusionInvalid, kDxf,
     QT_TRANSLATE_NOOP("qv::DxfError", "Invalid extrusion direction")},

    // qv::TraceError
    {ErrorCode::BitmapEmpty, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "Cannot write the bitmap: empty image")},
    {ErrorCode::BitmapTooLarge, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "Cannot write the bitmap: the image is too large")},
    {ErrorCode::BitmapWrite, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "Cannot write the bitmap %1: %2")},
    {ErrorCode::SvgPathData, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "Invalid SVG path data (character %1): %2")},
    {ErrorCode::SvgPathNoMove, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "the data must start with an M command")},
    {ErrorCode::SvgPathTrailingComma, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "a comma at the end of the data")},
    {ErrorCode::SvgPathCoordinateRange, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "coordinate out of range")},
    {ErrorCode::SvgPathArcRange, kTrace, QT_TRANSLATE_NOOP("qv::TraceError", "arc out of range")},
    {ErrorCode::SvgPathTooManySegments, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "too many segments")},
    {ErrorCode::SvgEntityDeclarations, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError",
                       "Invalid SVG file: entity declarations are not supported")},
    {ErrorCode::SvgUnknownEntity, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "Invalid SVG file: unknown entity in line %1")},
    {ErrorCode::SvgFileInvalid, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "Invalid SVG file (line %1): %2")},
    {ErrorCode::SvgFileRead, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "Cannot read the SVG file %1: %2")},
    {ErrorCode::SvgFileTooLarge, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "The SVG file is too large")},
    {ErrorCode::InvalidWorkImage, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "Invalid working image: an 8-bit BGR image was expected")},
    {ErrorCode::InvalidGreyImage, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError",
                       "Invalid grey image: an 8-bit single-channel image was expected")},
    {ErrorCode::InvalidAdaptiveBlock, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "Invalid block size of the adaptive threshold")},
    {ErrorCode::PotraceTimeLimit, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError",
                       "Time limit exceeded: potrace did not finish within %1 s")},
    {ErrorCode::PotraceSegmentLength, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "Invalid potrace output: a segment of the wrong length")},
    {ErrorCode::PotraceTooManySegments, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "Invalid potrace output: too many segments")},
    {ErrorCode::PotracePathsTooLong, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError",
                       "Invalid potrace output: paths longer than the image size allows")},
    {ErrorCode::PotraceTooManyPoints, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError", "Invalid potrace output: too many points")},
    {ErrorCode::InvalidMask, kTrace,
     QT_TRANSLATE_NOOP("qv::TraceError",
                       "Invalid mask: an 8-bit single-channel image was expected")},

    // qv::ExportError
    {ErrorCode::WorkImageSize, kExport,
     QT_TRANSLATE_NOOP("qv::ExportError", "The working image has an invalid size %1x%2 px")},
    {ErrorCode::InvalidWidthMm, kExport,
     QT_TRANSLATE_NOOP("qv::ExportError", "Invalid width in millimetres")},
    {ErrorCode::NoContours, kExport, QT_TRANSLATE_NOOP("qv::ExportError", "No contours to write")},
    {ErrorCode::InvalidCoordinate, kExport,
     QT_TRANSLATE_NOOP("qv::ExportError", "Invalid coordinate (%1)")},
    {ErrorCode::NumberFormat, kExport,
     QT_TRANSLATE_NOOP("qv::ExportError", "Cannot format a number")},
    {ErrorCode::NumberRound, kExport,
     QT_TRANSLATE_NOOP("qv::ExportError", "Cannot round the number %1")},
    {ErrorCode::UnknownOrigin, kExport, QT_TRANSLATE_NOOP("qv::ExportError", "Unknown origin: %1")},
    {ErrorCode::SplinesConverted, kExport,
     QT_TRANSLATE_NOOP("qv::ExportError", "Saved: %1 — %2 spline(s) replaced by LWPOLYLINE")},
    {ErrorCode::SplinesLeft, kExport,
     QT_TRANSLATE_NOOP("qv::ExportError", "%1 spline(s) left unchanged: %2")},
    {ErrorCode::SplinesLeftOther, kExport,
     QT_TRANSLATE_NOOP("qv::ExportError", "%1 spline(s) left unchanged for other reasons")},
    {ErrorCode::SplineFewerThanTwoPoints, kExport,
     QT_TRANSLATE_NOOP("qv::ExportError", "The spline gives fewer than two points")},
    {ErrorCode::SplineVertexBudget, kExport,
     QT_TRANSLATE_NOOP(
         "qv::ExportError",
         "The splines' polylines would have more than %1 vertices; raise the tolerance (now %2)")},
    {ErrorCode::SplineArcBudget, kExport,
     QT_TRANSLATE_NOOP("qv::ExportError",
                       "Fitting arcs to the splines would take more than %1 points; raise the "
                       "tolerance (now %2)")},
    {ErrorCode::KerfCoordinatesTooLarge, kExport,
     QT_TRANSLATE_NOOP("qv::ExportError", "Coordinates too large for kerf compensation")},

    // qv::CliError
    {ErrorCode::StdinTempFolder, kCli,
     QT_TRANSLATE_NOOP("qv::CliError", "cannot create a temporary folder: %1")},
    {ErrorCode::StdinRead, kCli,
     QT_TRANSLATE_NOOP("qv::CliError", "cannot read standard input: %1")},
    {ErrorCode::StdinEmpty, kCli, QT_TRANSLATE_NOOP("qv::CliError", "standard input is empty")},
    {ErrorCode::StdinUnrecognised, kCli,
     QT_TRANSLATE_NOOP("qv::CliError",
                       "standard input holds no picture, PDF or DXF that can be read")},
    {ErrorCode::StdinCopy, kCli,
     QT_TRANSLATE_NOOP("qv::CliError", "cannot copy standard input: %1")},
    {ErrorCode::StdinTooLarge, kCli,
     QT_TRANSLATE_NOOP("qv::CliError", "standard input is too large (more than %1 bytes)")},
    {ErrorCode::OutputReadBack, kCli,
     QT_TRANSLATE_NOOP("qv::CliError", "cannot read the output back: %1")},
    {ErrorCode::StdoutWrite, kCli,
     QT_TRANSLATE_NOOP("qv::CliError", "cannot write to standard output")},
};

// Walks the rows with a running index, fails at the first row whose code number differs from its
// position, and then requires the row count to equal Count. Traced: a code added at the end of the
// DXF section without its row shifts BitmapEmpty's number up by one. BitmapEmpty's row then sits
// one place before its number, and the loop returns false there. A duplicated row fails at the
// copy, whose number is one less than its position.
constexpr bool rows_follow_codes() {
    std::size_t i = 0;
    for (const ErrorEntry& e : kTable) {
        // Post-increment: the comparison uses the row's own position, and after the loop i holds
        // the number of rows.
        if (static_cast<std::size_t>(e.code) != i++) return false;
    }
    // Catches a table that is in order but short or long. With the last row missing, i stops at
    // Count - 1. A row beyond the last code would have to carry Count itself to pass the loop, and
    // it leaves i at Count + 1.
    return i == static_cast<std::size_t>(ErrorCode::Count);
}
// Evaluated at compile time, so a table out of step with the enum stops the build instead of
// making error_entry return a neighbouring code's text at run time.
static_assert(rows_follow_codes(), "one row per error code, in the order of the codes");

}  // namespace

// The span covers the whole array in code order, so its element k is the row of the code numbered
// k, and its size equals Count.
std::span<const ErrorEntry> error_table() {
    return kTable;
}

// Looks a row up by direct index with no search, which finds the right row only because the
// static_assert ties positions to code numbers.
const ErrorEntry& error_entry(ErrorCode code) {
    // The enum's underlying type is std::uint16_t, so the cast gives a value from 0 to 65535 and
    // never a negative index.
    const auto i = static_cast<std::size_t>(code);
    // A value outside the table, such as Count itself or static_cast<ErrorCode>(500), gets the
    // UnknownError row. Message::english() therefore renders "unknown error" for it rather than
    // reading past the array.
    return i < std::size(kTable) ? kTable[i]
                                 : kTable[static_cast<std::size_t>(ErrorCode::UnknownError)];
}

}  // namespace qv
