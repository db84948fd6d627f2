#pragma once
// The error table's codes: what went wrong, without words. Each code has one
// row in the table (platform/error_table.cpp): its English text with %1, %2,
// ... for the arguments, under a translation context of its area. The Polish
// texts are the translations of the catalogue translations/quorvane_pl.ts.
// The sections follow the areas of the program; add a code at the end of its
// area's section and its row at the same place in the table.
#include <cstdint>
#include <span>

namespace qv {

enum class ErrorCode : std::uint16_t {
    // qv::Error
    Cancelled,
    UnknownError,
    FileMissing,
    NotRegularFile,
    FileEmpty,
    FileReadError,
    FileOpen,
    FileWrite,
    EmptyPath,
    LoadOutOfMemory,
    TraceOutOfMemory,
    WriteOutOfMemory,
    TempFolder,

    // qv::ImageError
    ImageZeroSize,
    ImageTooLarge,
    ImageConvertOutOfMemory,
    ImagePixelLayout,
    ImageFormat,
    ImageDamaged,
    ImageDamagedBecause,
    ImageTooLittleData,
    ImageTruncated,
    ImageSvgUnsupported,
    JpegColourLayout,
    AvifRead,
    AvifHeader,
    AvifColourConversion,
    AvifOpen,
    AvifOutOfMemory,
    PdfOutOfMemory,
    PdfPageTooLarge,
    PdfPageReduced,
    PdfCancelled,
    PdfReaderStart,
    PdfOpen,
    PdfOpenBecause,
    PdfRead,
    PdfReadBecause,
    PdfEncrypted,
    PdfPages,
    PdfPagesBecause,
    PdfDamagedNoPages,
    PdfNoPages,
    PdfFirstPage,
    PdfFirstPageBecause,
    PdfFirstPageZeroSize,
    PdfTooComplex,
    PdfRender,
    PdfRenderBecause,

    // qv::DxfError
    DxfTooManyElements,
    DxfCoordinatesOutOfRange,
    DxfNoGeometry,
    InvalidSpline,
    InvalidArc,
    FitSingular,
    FitPointNotFinite,
    FitPointsTooFew,
    FitPointsCoincide,
    FitPointsTooClose,
    TangentNotFinite,
    FitInterpolationFailed,
    DegreeOutOfRange,
    TooFewControlPoints,
    KnotCount,
    WeightCount,
    ControlPointNotFinite,
    KnotNotFinite,
    KnotsDecreasing,
    EmptyCurveDomain,
    WeightInvalid,
    ParameterNotNumber,
    NoControlOrFitPoints,
    CurvePointNotFinite,
    FlatteningTooManyPoints,
    ToleranceInvalid,
    ValueNotFinite,
    ToleranceTooSmall,
    RadiusInvalid,
    SegmentWithoutArc,
    VectorNotNormalisable,
    MatrixSingular,
    ExtrusionInvalid,

    // qv::TraceError
    BitmapEmpty,
    BitmapTooLarge,
    BitmapWrite,
    SvgPathData,
    SvgPathNoMove,
    SvgPathTrailingComma,
    SvgPathCoordinateRange,
    SvgPathArcRange,
    SvgPathTooManySegments,
    SvgEntityDeclarations,
    SvgUnknownEntity,
    SvgFileInvalid,
    SvgFileRead,
    SvgFileTooLarge,
    InvalidWorkImage,
    InvalidGreyImage,
    InvalidAdaptiveBlock,
    PotraceTimeLimit,
    PotraceSegmentLength,
    PotraceTooManySegments,
    PotracePathsTooLong,
    PotraceTooManyPoints,
    InvalidMask,

    // qv::ExportError
    WorkImageSize,
    InvalidWidthMm,
    NoContours,
    InvalidCoordinate,
    NumberFormat,
    NumberRound,
    UnknownOrigin,
    SplinesConverted,
    SplinesLeft,
    SplinesLeftOther,
    SplineFewerThanTwoPoints,
    SplineVertexBudget,
    SplineArcBudget,
    KerfCoordinatesTooLarge,

    // qv::CliError
    StdinTempFolder,
    StdinRead,
    StdinEmpty,
    StdinUnrecognised,
    StdinCopy,
    StdinTooLarge,
    OutputReadBack,
    StdoutWrite,

    Count  // not a code: the number of codes
};

// One row of the error table.
struct ErrorEntry {
    ErrorCode code;
    const char* context;  // the translation context of the code's area
    const char* source;   // English, with %1..%9 for the arguments
};

// The whole table, in the order of the codes.
std::span<const ErrorEntry> error_table();

// The row of a code.
const ErrorEntry& error_entry(ErrorCode code);

}  // namespace qv
