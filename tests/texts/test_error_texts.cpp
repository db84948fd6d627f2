// Errors in words: every code of the error table under both interface
// languages, compared with the texts the program showed before errors
// carried codes (tests/data/texts/messages.tsv).
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/error.h"
#include "texts/error_text.h"
#include "texts/strings.h"

namespace {

using C = qv::ErrorCode;
using M = qv::Message;

// The id keys a row of messages.tsv. Suffixes such as ".1" and ".2" let one code appear with
// different arguments.
struct Case {
    const char* id;  // the row of the record
    M message;
};

// Every code with representative arguments; nested codes where a layer puts
// one message inside another.
const std::vector<Case>& cases() {
    // The list is static, so it is built once and reused for both language passes. An argument may
    // be a plain string or a nested Message, which is formatted inside the outer text.
    static const std::vector<Case> list = {
        {"Cancelled", M(C::Cancelled)},
        {"UnknownError", M(C::UnknownError)},
        {"FileMissing", M(C::FileMissing, {"/tmp/skan 1.png"})},
        {"NotRegularFile", M(C::NotRegularFile, {"/tmp/katalog"})},
        {"FileEmpty", M(C::FileEmpty)},
        {"FileReadError", M(C::FileReadError)},
        {"FileOpen", M(C::FileOpen, {"/tmp/rysunek.dxf"})},
        {"FileWrite.1", M(C::FileWrite, {"/tmp/wynik.dxf", M(C::EmptyPath)})},
        {"FileWrite.2", M(C::FileWrite, {"/tmp/wynik.dxf", "Permission denied"})},
        {"EmptyPath", M(C::EmptyPath)},
        {"LoadOutOfMemory", M(C::LoadOutOfMemory)},
        {"TraceOutOfMemory", M(C::TraceOutOfMemory)},
        {"WriteOutOfMemory", M(C::WriteOutOfMemory)},
        {"TempFolder", M(C::TempFolder, {"/tmp/qv-XXXXXX"})},
        {"ImageZeroSize", M(C::ImageZeroSize)},
        {"ImageTooLarge", M(C::ImageTooLarge, {"20000", "15000", "300.0", "268.4"})},
        {"ImageConvertOutOfMemory", M(C::ImageConvertOutOfMemory)},
        {"ImagePixelLayout", M(C::ImagePixelLayout)},
        {"ImageFormat", M(C::ImageFormat)},
        {"ImageDamaged", M(C::ImageDamaged)},
        {"ImageDamagedBecause",
         M(C::ImageDamagedBecause, {"Not a JPEG file: starts with 0x89 0x50"})},
        {"ImageTooLittleData", M(C::ImageTooLittleData, {"640", "480"})},
        {"ImageTruncated", M(C::ImageTruncated)},
        {"ImageSvgUnsupported", M(C::ImageSvgUnsupported)},
        {"JpegColourLayout", M(C::JpegColourLayout)},
        {"AvifRead.1", M(C::AvifRead, {M(C::AvifHeader), "Invalid ftyp"})},
        {"AvifRead.2", M(C::AvifRead, {M(C::AvifColourConversion), "Unsupported depth"})},
        {"AvifHeader", M(C::AvifHeader)},
        {"AvifColourConversion", M(C::AvifColourConversion)},
        {"AvifOpen", M(C::AvifOpen)},
        {"AvifOutOfMemory", M(C::AvifOutOfMemory)},
        {"PdfOutOfMemory", M(C::PdfOutOfMemory)},
        {"PdfPageTooLarge", M(C::PdfPageTooLarge)},
        {"PdfPageReduced", M(C::PdfPageReduced, {"150", "4961", "7016"})},
        {"PdfCancelled", M(C::PdfCancelled)},
        {"PdfReaderStart", M(C::PdfReaderStart)},
        {"PdfOpen", M(C::PdfOpen)},
        {"PdfOpenBecause", M(C::PdfOpenBecause, {"cannot recognize version marker"})},
        {"PdfRead", M(C::PdfRead)},
        {"PdfReadBecause", M(C::PdfReadBecause, {"syntax error in array"})},
        {"PdfEncrypted", M(C::PdfEncrypted)},
        {"PdfPages", M(C::PdfPages)},
        {"PdfPagesBecause", M(C::PdfPagesBecause, {"cannot find page tree"})},
        {"PdfDamagedNoPages", M(C::PdfDamagedNoPages)},
        {"PdfNoPages", M(C::PdfNoPages)},
        {"PdfFirstPage", M(C::PdfFirstPage)},
        {"PdfFirstPageBecause", M(C::PdfFirstPageBecause, {"object out of range"})},
        {"PdfFirstPageZeroSize", M(C::PdfFirstPageZeroSize)},
        {"PdfTooComplex", M(C::PdfTooComplex, {"30"})},
        {"PdfRender", M(C::PdfRender)},
        {"PdfRenderBecause", M(C::PdfRenderBecause, {"out of memory"})},
        {"DxfTooManyElements", M(C::DxfTooManyElements)},
        {"DxfCoordinatesOutOfRange", M(C::DxfCoordinatesOutOfRange)},
        {"DxfNoGeometry", M(C::DxfNoGeometry)},
        {"InvalidSpline.1", M(C::InvalidSpline, {M(C::KnotsDecreasing)})},
        {"InvalidSpline.2", M(C::InvalidSpline, {M(C::DegreeOutOfRange, {"12", "11"})})},
        {"InvalidSpline.3", M(C::InvalidSpline, {M(C::TooFewControlPoints, {"2", "3", "4"})})},
        {"InvalidArc", M(C::InvalidArc, {M(C::RadiusInvalid)})},
        {"FitSingular", M(C::FitSingular)},
        {"FitPointNotFinite", M(C::FitPointNotFinite)},
        {"FitPointsTooFew", M(C::FitPointsTooFew)},
        {"FitPointsCoincide", M(C::FitPointsCoincide)},
        {"FitPointsTooClose", M(C::FitPointsTooClose)},
        {"TangentNotFinite", M(C::TangentNotFinite)},
        {"FitInterpolationFailed", M(C::FitInterpolationFailed)},
        {"DegreeOutOfRange", M(C::DegreeOutOfRange, {"0", "11"})},
        {"TooFewControlPoints", M(C::TooFewControlPoints, {"3", "3", "4"})},
        {"KnotCount", M(C::KnotCount, {"5", "7"})},
        {"WeightCount", M(C::WeightCount, {"3", "4"})},
        {"ControlPointNotFinite", M(C::ControlPointNotFinite)},
        {"KnotNotFinite", M(C::KnotNotFinite)},
        {"KnotsDecreasing", M(C::KnotsDecreasing)},
        {"EmptyCurveDomain", M(C::EmptyCurveDomain)},
        {"WeightInvalid", M(C::WeightInvalid)},
        {"ParameterNotNumber", M(C::ParameterNotNumber)},
        {"NoControlOrFitPoints", M(C::NoControlOrFitPoints)},
        {"CurvePointNotFinite", M(C::CurvePointNotFinite)},
        {"FlatteningTooManyPoints", M(C::FlatteningTooManyPoints, {"1000000"})},
        {"ToleranceInvalid", M(C::ToleranceInvalid)},
        {"ValueNotFinite", M(C::ValueNotFinite)},
        {"ToleranceTooSmall", M(C::ToleranceTooSmall)},
        {"RadiusInvalid", M(C::RadiusInvalid)},
        {"SegmentWithoutArc", M(C::SegmentWithoutArc)},
        {"VectorNotNormalisable", M(C::VectorNotNormalisable)},
        {"MatrixSingular", M(C::MatrixSingular)},
        {"ExtrusionInvalid", M(C::ExtrusionInvalid)},
        {"BitmapEmpty", M(C::BitmapEmpty)},
        {"BitmapTooLarge", M(C::BitmapTooLarge)},
        {"BitmapWrite", M(C::BitmapWrite, {"/tmp/qv/mask.bmp", "No space left on device"})},
        {"SvgPathData.1", M(C::SvgPathData, {"17", M(C::SvgPathNoMove)})},
        {"SvgPathData.2", M(C::SvgPathData, {"3", M(C::SvgPathTrailingComma)})},
        {"SvgPathNoMove", M(C::SvgPathNoMove)},
        {"SvgPathTrailingComma", M(C::SvgPathTrailingComma)},
        {"SvgPathCoordinateRange", M(C::SvgPathCoordinateRange)},
        {"SvgPathArcRange", M(C::SvgPathArcRange)},
        {"SvgPathTooManySegments", M(C::SvgPathTooManySegments)},
        {"SvgEntityDeclarations", M(C::SvgEntityDeclarations)},
        {"SvgUnknownEntity", M(C::SvgUnknownEntity, {"4"})},
        {"SvgFileInvalid", M(C::SvgFileInvalid, {"12", "unexpected end of file"})},
        {"SvgFileRead", M(C::SvgFileRead, {"/tmp/qv/out.svg", "No such file or directory"})},
        {"SvgFileTooLarge", M(C::SvgFileTooLarge)},
        {"InvalidWorkImage", M(C::InvalidWorkImage)},
        {"InvalidGreyImage", M(C::InvalidGreyImage)},
        {"InvalidAdaptiveBlock", M(C::InvalidAdaptiveBlock)},
        {"PotraceTimeLimit", M(C::PotraceTimeLimit, {"60"})},
        {"PotraceSegmentLength", M(C::PotraceSegmentLength)},
        {"PotraceTooManySegments", M(C::PotraceTooManySegments)},
        {"PotracePathsTooLong", M(C::PotracePathsTooLong)},
        {"PotraceTooManyPoints", M(C::PotraceTooManyPoints)},
        {"InvalidMask", M(C::InvalidMask)},
        {"WorkImageSize", M(C::WorkImageSize, {"0", "480"})},
        {"InvalidWidthMm", M(C::InvalidWidthMm)},
        {"NoContours", M(C::NoContours)},
        {"InvalidCoordinate.1", M(C::InvalidCoordinate, {"NaN"})},
        {"InvalidCoordinate.2", M(C::InvalidCoordinate, {"inf"})},
        {"NumberFormat", M(C::NumberFormat)},
        {"NumberRound", M(C::NumberRound, {"12.3456"})},
        {"UnknownOrigin", M(C::UnknownOrigin, {"7"})},
        {"SplinesConverted", M(C::SplinesConverted, {"/tmp/wynik.dxf", "3"})},
        {"SplinesLeft", M(C::SplinesLeft, {"2", M(C::InvalidSpline, {M(C::KnotsDecreasing)})})},
        {"SplinesLeftOther", M(C::SplinesLeftOther, {"5"})},
        {"SplineFewerThanTwoPoints", M(C::SplineFewerThanTwoPoints)},
        {"SplineVertexBudget", M(C::SplineVertexBudget, {"5000000", "0.001"})},
        {"SplineArcBudget", M(C::SplineArcBudget, {"20000000", "1e-06"})},
        {"KerfCoordinatesTooLarge", M(C::KerfCoordinatesTooLarge)},
        {"StdinTempFolder", M(C::StdinTempFolder, {"Permission denied"})},
        {"StdinRead", M(C::StdinRead, {"Input/output error"})},
        {"StdinEmpty", M(C::StdinEmpty)},
        {"StdinUnrecognised", M(C::StdinUnrecognised)},
        {"StdinCopy", M(C::StdinCopy, {"No space left on device"})},
        {"StdinTooLarge", M(C::StdinTooLarge, {"2147483648"})},
        {"OutputReadBack", M(C::OutputReadBack, {"No such file or directory"})},
        {"StdoutWrite", M(C::StdoutWrite)},
    };
    return list;
}

struct Recorded {
    QString polish, english;
};

// The record: id -> the texts under the Polish and the English interface.
std::map<QString, Recorded> record() {
    // QV_TEST_DATA_DIR is a string literal joined to the relative path at compile time.
    QFile f(QStringLiteral(QV_TEST_DATA_DIR "/texts/messages.tsv"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::map<QString, Recorded> out;
    // SkipEmptyParts drops blank lines and the empty piece after the final newline. Lines starting
    // with '#' are skipped. Each remaining line must be three tab-separated columns: id, Polish
    // text and English text.
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'#')) continue;
        const QStringList cols = line.split(u'\t');
        EXPECT_EQ(cols.size(), 3) << line.toStdString();
        // A row with the wrong column count fails the test but is left out of the map, and a
        // repeated id keeps the later row.
        if (cols.size() == 3) out[cols[0]] = {cols[1], cols[2]};
    }
    return out;
}

class ErrorTexts : public ::testing::Test {
  protected:
    // install_translations changes the language for the whole process, so each test puts Polish
    // back. Later tests then start from the same language.
    void TearDown() override { qv::install_translations(qv::Language::Polish); }
};

}  // namespace

// In each language every case must have a recorded row and must read the same whether formatted as
// a Message or as a thrown Error. Afterwards every code in error_table must have been seen as the
// outer code of some case, and a missing one is reported by its source.
TEST_F(ErrorTexts, EveryCodeReadsAsBeforeInBothLanguages) {
    const auto recorded = record();
    std::set<C> covered;
    for (const qv::Language lang : {qv::Language::Polish, qv::Language::English}) {
        // This is an ASSERT: without the translations installed, every comparison in that language
        // would be meaningless.
        ASSERT_TRUE(qv::install_translations(lang));
        for (const Case& c : cases()) {
            // Only the outer code counts as covered, so a code used only as a nested argument,
            // such as AvifHeader, needs a case of its own. Insertions from the second language
            // pass are duplicates that the set ignores.
            covered.insert(c.message.code());
            const auto it = recorded.find(QString::fromUtf8(c.id));
            ASSERT_NE(it, recorded.end()) << c.id;
            const QString& expected =
                lang == qv::Language::Polish ? it->second.polish : it->second.english;
            EXPECT_EQ(qv::error_text(c.message), expected) << c.id;
            // Thrown and caught, the error reads the same.
            EXPECT_EQ(qv::error_text(qv::Error(c.message)), expected) << c.id;
        }
    }
    for (const qv::ErrorEntry& e : qv::error_table()) {
        EXPECT_TRUE(covered.count(e.code)) << e.source << ": no case";
    }
}

// Texts of layers that make their own (Polish or English) still read as
// before, nested Polish parts included.
TEST_F(ErrorTexts, TextsWithoutCodesReadAsBefore) {
    // Rows whose id starts with "legacy." are texts built without a code. An Error made from the
    // Polish text keeps it as what(), yet it reads as the English column once English is
    // installed.
    const auto recorded = record();
    int legacy = 0;
    for (const auto& [id, texts] : recorded) {
        if (!id.startsWith(QLatin1String("legacy."))) continue;
        ++legacy;
        const qv::Error e(texts.polish.toStdString());
        EXPECT_EQ(std::string(e.what()), texts.polish.toStdString());
        ASSERT_TRUE(qv::install_translations(qv::Language::Polish));
        EXPECT_EQ(qv::error_text(e), texts.polish) << id.toStdString();
        ASSERT_TRUE(qv::install_translations(qv::Language::English));
        EXPECT_EQ(qv::error_text(e), texts.english) << id.toStdString();
    }
    // At least one legacy row must exist, or the loop would pass without checking anything.
    EXPECT_GT(legacy, 0);
}

// what() is English for logs, with nested messages in English too; a caught
// error nests as it is.
TEST_F(ErrorTexts, WhatIsEnglishAndCaughtErrorsNest) {
    // The caught inner Error is wrapped in a Message and nested as an argument of the outer error.
    const qv::Error inner(C::EmptyPath);
    const qv::Error e(C::FileWrite, {"/tmp/a.dxf", M(inner)});
    // what() gives the English text, with the nested reason in English, whatever language is
    // installed.
    EXPECT_STREQ(e.what(), "Cannot write the file /tmp/a.dxf: empty path");
    EXPECT_EQ(e.code(), C::FileWrite);
    ASSERT_TRUE(qv::install_translations(qv::Language::Polish));
    EXPECT_EQ(qv::error_text(e),
              QString::fromUtf8("Nie można zapisać pliku /tmp/a.dxf: pusta ścieżka"));
    // "%1" in an argument is not a placeholder.
    EXPECT_EQ(qv::error_text(M(C::FileMissing, {"/tmp/%2.png"})),
              QString::fromUtf8("Plik nie istnieje: /tmp/%2.png"));
    // A cancellation reads as "Przerwano" under Polish.
    EXPECT_EQ(qv::error_text(qv::Cancelled()), QString::fromUtf8("Przerwano"));
    const std::runtime_error other("std::bad_alloc");
    // An exception that is not a qv::Error is shown by its what() text unchanged.
    EXPECT_EQ(qv::error_text(other), QStringLiteral("std::bad_alloc"));
}
