// Hostile and broken files: every one gives a qv::Error with a message, never a crash.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <random>

#include "imageio_testutil.h"
#include "platform/error.h"
#include "platform/imageio/imageio.h"
#include "testutil.h"

namespace {

// Runs read_asset and returns the message of the qv::Error it throws ("" if none).
std::string failure_of(const QString& path) {
    // Only qv::Error is caught here; any other exception leaves the helper and fails the test. A
    // read that succeeds gives an empty string.
    try {
        qv::read_asset(path);
    } catch (const qv::Error& e) {
        return e.what();
    }
    return {};
}

struct Source {
    // The file ending, without the dot, used for the three bad files.
    const char* ending;
    QString valid;  // a good file of that kind, cut in half for the truncated case
};

// For each ending, an empty file, 4096 random bytes and the first half of a valid file are written
// under that ending; "xyz" pairs an unknown ending with PNG data.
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
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (const Source& s : sources) {
        QByteArray noise(4096, '\0');
        // Only the low byte of each draw is kept, one byte per draw.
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
            // Each file must fail with a non-empty message; a successful read or an empty message
            // both fail here.
            EXPECT_NE(failure_of(path), "");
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
    // The position of the "ispe" tag; the box's version and flags take the 4 bytes after it, and
    // width and height the next 8.
    const qsizetype ispe = avif.indexOf("ispe");
    ASSERT_GT(ispe, 0);
    // Two big-endian 32-bit values of 0x4e20 (20000) overwrite the width and height, so only the
    // declared size changes.
    avif.replace(ispe + 8, 8, QByteArray::fromHex("00004e2000004e20"));
    iotest::write_file(dir.filePath("bomb.avif"), avif);
    // SVG text saved under a .png ending; the message must mention SVG.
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
        // 150 megapixels is allowed; this one fails for its missing data.
        {iotest::fixture("allowed_15000x10000_truncated.png"), "uszkodzony"},
        {iotest::fixture("encrypted_user_password.pdf"), "zaszyfrowany"},
        {iotest::fixture("zero_pages.pdf"), "PDF nie zawiera stron"},
        {dir.filePath("missing.png"), "nie istnieje"},
        {dir.filePath("missing.pdf"), "nie istnieje"},
        {dir.filePath("drawing.png"), "SVG"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::string msg = failure_of(c.path);
        // Only a substring is checked, so the wording around it can change without breaking the
        // test.
        EXPECT_NE(msg.find(c.message_part), std::string::npos) << msg;
    }
}

}  // namespace
