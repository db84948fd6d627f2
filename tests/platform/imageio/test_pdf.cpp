// First pages of PDFs against PyMuPDF's rendering of the same files.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <opencv2/imgproc.hpp>
#include <thread>

#include "imageio_testutil.h"
#include "platform/error.h"
#include "platform/imageio/imageio.h"
#include "testutil.h"

namespace {

QString md5_of_rgb(const cv::Mat& bgr) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    cv::Mat row;
    for (int y = 0; y < bgr.rows; ++y) {
        cv::cvtColor(bgr.row(y), row, cv::COLOR_BGR2RGB);
        hash.addData(QByteArrayView(row.ptr<char>(), qsizetype(row.total() * 3)));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// PyMuPDF's answer as one line: "W H" or "W H MD5".
std::string fitz(const QStringList& args) {
    const auto r = qvtest::python_oracle("imageio_fitz_ref.py", args);
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out).trimmed().toStdString();
}

struct Case {
    const char* file;
    bool sample;
    int width, height;  // at 300 dpi
};

const Case kCases[] = {
    {"vector_single_page_A4.pdf", true, 2481, 3508},
    {"page_72x144.pdf", false, 300, 600},  // 1 × 2 inches
    {"multipage.pdf", false, 834, 417},    // first page 200 × 100 pt; the second is square
    {"encrypted_owner_only.pdf", false, 417, 417},  // empty user password: opens
    {"damaged_xref.pdf", false, 300, 600},          // repaired by MuPDF
    {"bad_startxref.pdf", false, 300, 600},
};

TEST(ReadPdf, MatchesPyMuPdfPixelForPixel) {
    const QDir out(iotest::scratch_dir());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const QString path = c.sample ? qvtest::sample(c.file) : iotest::fixture(c.file);
        const QString ref_path = out.filePath(QString(c.file) + ".rgb");
        const auto r =
            qvtest::python_oracle("imageio_fitz_ref.py", {"render", path, "300", ref_path});
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        qv::PdfPage page;
        ASSERT_NO_THROW(page = qv::read_pdf_first_page(path));
        EXPECT_EQ(page.dpi, 300.0);
        EXPECT_FALSE(page.reduced);
        EXPECT_EQ(page.bgr.type(), CV_8UC3);
        EXPECT_EQ(page.bgr.cols, c.width);
        EXPECT_EQ(page.bgr.rows, c.height);
        const iotest::Diff d = iotest::compare(page.bgr, iotest::read_raw_rgb(ref_path));
        EXPECT_EQ(d.max, 0) << d.differing << " pixels differ";
    }
}

TEST(ReadPdf, EndingDecidesTheKindWithoutRegardToCase) {
    const QDir dir(iotest::scratch_dir());
    // Names with spaces and Polish letters.
    ASSERT_TRUE(QFile::copy(iotest::fixture("page_72x144.pdf"), dir.filePath("Skan żółw.Pdf")));
    // PDF content under a picture's name goes to the picture reader, which refuses it.
    ASSERT_TRUE(QFile::copy(iotest::fixture("page_72x144.pdf"), dir.filePath("scan.png")));
    iotest::write_file(dir.filePath("PLAN.DXF"), "0\nEOF\n");

    QString note = "stale";
    const cv::Mat pdf = qv::read_asset(dir.filePath("Skan żółw.Pdf"), &note);
    EXPECT_EQ(pdf.size(), cv::Size(300, 600));
    EXPECT_TRUE(note.isEmpty());
    EXPECT_THROW(qv::read_asset(dir.filePath("scan.png")), qv::Error);
    EXPECT_THROW(qv::read_asset(dir.filePath("PLAN.DXF")), qv::Error);
    ASSERT_TRUE(QFile::copy(qvtest::sample("photo_small.avif"), dir.filePath("Łódź.avif")));
    ASSERT_TRUE(
        QFile::copy(qvtest::sample("lineart_monogram_logo.png"), dir.filePath("Łódź logo.png")));
    EXPECT_EQ(qv::read_asset(dir.filePath("Łódź.avif")).size(), cv::Size(128, 128));
    const cv::Mat png = qv::read_asset(dir.filePath("Łódź logo.png"), &note);
    EXPECT_EQ(png.size(), cv::Size(240, 162));
}

// An A0 sheet still renders at full resolution (139 megapixels).
TEST(ReadPdf, A0RendersAtFullResolution) {
    const QString path = iotest::fixture("a0.pdf");
    QString ours_md5;
    {
        const qv::PdfPage page = qv::read_pdf_first_page(path);
        EXPECT_FALSE(page.reduced);
        EXPECT_EQ(page.dpi, 300.0);
        EXPECT_EQ(page.bgr.size(), cv::Size(9934, 14042));
        ours_md5 = md5_of_rgb(page.bgr);
    }
    EXPECT_EQ(fitz({"md5", path, "300"}), "9934 14042 " + ours_md5.toStdString());
}

// A 5000 pt square would be 20834² pixels at 300 dpi: it is rendered at the
// highest resolution within the limit instead, and says so.
TEST(ReadPdf, OversizedPageIsRenderedSmaller) {
    const QString path = iotest::fixture("huge_page.pdf");
    QString note;
    const cv::Mat m = qv::read_asset(path, &note);
    EXPECT_LE(qint64(m.cols) * m.rows, qv::MAX_PIXELS);
    EXPECT_GT(qint64(m.cols) * m.rows, qv::MAX_PIXELS * 99 / 100);
    EXPECT_TRUE(note.contains("dpi")) << note.toStdString();
    // The resolution in the note reproduces the size in PyMuPDF, and one step
    // more would not fit.
    const QRegularExpressionMatch dpi = QRegularExpression("(\\d+\\.\\d\\d) dpi").match(note);
    ASSERT_TRUE(dpi.hasMatch()) << note.toStdString();
    const double d = dpi.captured(1).toDouble();
    EXPECT_LT(d, 300.0);
    EXPECT_EQ(fitz({"size", path, QString::number(d, 'f', 2)}),
              std::to_string(m.cols) + " " + std::to_string(m.rows));
    const QStringList above =
        QString::fromStdString(fitz({"size", path, QString::number(d + 0.01, 'f', 2)})).split(' ');
    ASSERT_EQ(above.size(), 2);
    EXPECT_GT(above[0].toLongLong() * above[1].toLongLong(), qv::MAX_PIXELS);
}

// Pages that would take hours to render are abandoned past the time limit,
// or as soon as the caller's cancel flag is set.
TEST(ReadPdf, RenderingStopsAtTheTimeLimitOrWhenCancelled) {
    using namespace std::chrono_literals;
    for (const char* file : {"bomb_strokes.pdf", "bomb_forms.pdf"}) {
        SCOPED_TRACE(file);
        qv::PdfRenderControl control;
        control.time_limit = 300ms;
        try {
            qv::read_pdf_first_page(iotest::fixture(file), control);
            ADD_FAILURE() << "rendered";
        } catch (const qv::Error& e) {
            EXPECT_STREQ(e.what(), "Strona PDF jest zbyt złożona: renderowanie przerwano po 0.3 s");
        }
    }

    std::atomic<bool> cancel{false};
    std::thread canceller([&] {
        std::this_thread::sleep_for(200ms);
        cancel = true;
    });
    QString note;
    try {
        qv::read_asset(iotest::fixture("bomb_forms.pdf"), &note, &cancel);
        ADD_FAILURE() << "rendered";
    } catch (const qv::Error& e) {
        EXPECT_STREQ(e.what(), "Wczytywanie pliku PDF przerwano");
    }
    canceller.join();

    // An ordinary page is not affected by a short limit or an unset flag.
    cancel = false;
    qv::PdfRenderControl control;
    control.time_limit = 2s;
    control.cancel = &cancel;
    EXPECT_EQ(qv::read_pdf_first_page(iotest::fixture("page_72x144.pdf"), control).bgr.size(),
              cv::Size(300, 600));
}

}  // namespace
