// Hostile and broken files: every one gives a qv::Error with a message, never a crash.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <random>

#include "imageio_testutil.h"
#include "platform/error.h"
#include "platform/imageio/imageio.h"
#include "testutil.h"

namespace {

// Runs read_asset and returns the message of the qv::Error it throws ("" if none).
std::string failure_of(const QString& path) {
    return qvtest::error_of<qv::Error>([&] { qv::read_asset(path); });
}

struct Source {
    const char* ending;
    QString valid;  // a good file of that kind, cut in half for the truncated case
};

TEST(BadInput, EmptyTruncatedAndRandomFilesUnderEveryEnding) {
    const std::vector<Source> sources = {
        {"jpg", qvtest::sample("photo_rocket_launch.jpg")},
        {"jpeg", iotest::fixture("progressive.jpg")},
        {"png", qvtest::sample("alpha_tulips_partial_transparency.png")},
        {"bmp", iotest::fixture("rgb24.bmp")},
        {"gif", iotest::fixture("transparent_gif.bin")},
        {"tif", iotest::fixture("rgba.tif")},
        {"tiff", qvtest::sample("g4_bilevel_hopper.tif")},
        {"webp", qvtest::sample("lossy_small.webp")},
        {"avif", qvtest::sample("photo_small.avif")},
        {"pdf", qvtest::sample("vector_single_page_A4.pdf")},
        {"xyz", iotest::fixture("rgba_all_pairs.png")},
    };
    const QDir dir(iotest::scratch_dir());
    std::mt19937 rng(12345);
    for (const Source& s : sources) {
        QByteArray noise(4096, '\0');
        for (auto& c : noise) c = char(rng() & 0xFF);
        const QByteArray valid = iotest::read_file(s.valid);
        const QList<std::pair<QString, QByteArray>> files = {
            {"empty", {}},
            {"random", noise},
            {"truncated", valid.left(valid.size() / 2)},
        };
        for (const auto& [kind, bytes] : files) {
            const QString path = dir.filePath(kind + "." + s.ending);
            iotest::write_file(path, bytes);
            SCOPED_TRACE(path.toStdString());
            EXPECT_NE(failure_of(path), "");
        }
    }
}

// Files with a few bytes changed and maybe cut short: each one either loads
// as a proper BGR image or fails with a qv::Error.
TEST(BadInput, DamagedFilesLoadOrFailCleanly) {
    const QStringList sources = {
        qvtest::sample("photo_rocket_launch.jpg"),
        iotest::fixture("transparent_gif.bin"),
        iotest::fixture("rgb24.bmp"),
        qvtest::sample("photo_small.avif"),
        iotest::fixture("multipage.tif"),
        qvtest::sample("lossy_small.webp"),
        iotest::fixture("palette_trns.png"),
        iotest::fixture("page_72x144.pdf"),
    };
    const QDir dir(iotest::scratch_dir());
    std::mt19937 rng(777);
    for (const QString& source : sources) {
        const QByteArray valid = iotest::read_file(source);
        const QString path = dir.filePath("damaged." + QFileInfo(source).suffix());
        for (int round = 0; round < 25; ++round) {
            QByteArray bytes = valid;
            if (round % 3 == 0) bytes.truncate(qsizetype(rng() % bytes.size()));
            for (int k = 0; k < 1 + int(rng() % 8) && !bytes.isEmpty(); ++k) {
                bytes[qsizetype(rng() % bytes.size())] = char(rng() & 0xFF);
            }
            iotest::write_file(path, bytes);
            SCOPED_TRACE(QString("%1, round %2").arg(source).arg(round).toStdString());
            try {
                const cv::Mat m = qv::read_asset(path);
                EXPECT_EQ(m.type(), CV_8UC3);
                EXPECT_FALSE(m.empty());
            } catch (const qv::Error& e) {
                EXPECT_STRNE(e.what(), "");
            }
        }
    }
}

struct Expected {
    QString path;
    const char* message_part;
};

TEST(BadInput, ClearMessages) {
    const QDir dir(iotest::scratch_dir());
    // An AVIF whose header declares 20000 × 20000 pixels.
    QByteArray avif = iotest::read_file(qvtest::sample("photo_small.avif"));
    const qsizetype ispe = avif.indexOf("ispe");
    ASSERT_GT(ispe, 0);
    avif.replace(ispe + 8, 8, QByteArray::fromHex("00004e2000004e20"));
    iotest::write_file(dir.filePath("bomb.avif"), avif);
    // Sides near 2^32, whose product does not fit in 64 bits.
    avif.replace(ispe + 8, 8, QByteArray::fromHex("ffffffffffffff84"));
    iotest::write_file(dir.filePath("bomb_2e32.avif"), avif);
    iotest::write_file(dir.filePath("drawing.png"),
                       "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");

    const std::vector<Expected> cases = {
        // Declared sizes over the limit are refused from the header.
        {iotest::fixture("bomb_100000x100000.png"), "za duży"},
        {iotest::fixture("bomb_20000x20000.png"), "za duży"},
        {iotest::fixture("bomb_65535x65535.gif"), "za duży"},
        {iotest::fixture("bomb_60000x60000.bmp"), "za duży"},
        {iotest::fixture("bomb_60000x60000.jpg"), "za duży"},
        {iotest::fixture("bomb_60000x60000.tif"), "za duży"},
        {dir.filePath("bomb.avif"), "za duży"},
        {dir.filePath("bomb_2e32.avif"),
         "Obraz jest za duży: 4294967295 × 4294967172 pikseli (18446743536839 megapikseli)"},
        // 150 megapixels is allowed; this one fails for its missing data.
        {iotest::fixture("allowed_15000x10000_truncated.png"), "uszkodzony"},
        // Data that ends before the picture does, though the file looks complete:
        // a JPEG cut in its scan with an end marker put back, a header claiming more
        // pixels than the data holds (refused up front when the file is too small
        // for them), RLE bitmaps whose runs stop early, a GIF whose LZW data does.
        {iotest::fixture("jpeg_cut_with_eoi.jpg"), "premature end of data segment"},
        {iotest::fixture("jpeg_progressive_cut.jpg"), "uszkodzony lub niekompletny"},
        {iotest::fixture("jpeg_claims_1000.jpg"), "premature end of data segment"},
        {iotest::fixture("jpeg_claims_17000.jpg"), "za mało danych na 17000 × 17000 pikseli"},
        {iotest::fixture("rle8_claims_16384.bmp"), "niekompletny"},
        {iotest::fixture("rle4_claims_16000.bmp"), "niekompletny"},
        {iotest::fixture("rle8_small_cut.bmp"), "niekompletny"},
        {iotest::fixture("gif_short_data.gif"), "niekompletny"},
        {iotest::fixture("encrypted_user_password.pdf"), "zaszyfrowany"},
        {iotest::fixture("zero_pages.pdf"), "PDF nie zawiera stron"},
        {dir.filePath("missing.png"), "nie istnieje"},
        {dir.filePath("missing.pdf"), "nie istnieje"},
        {dir.filePath("drawing.png"), "SVG"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::string msg = failure_of(c.path);
        EXPECT_NE(msg.find(c.message_part), std::string::npos) << msg;
    }
}

}  // namespace
