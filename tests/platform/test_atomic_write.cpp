// Whole-file writes through a temporary file: bytes, failures and their reasons.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/bmp/bmp1.h"
#include "platform/error.h"
#include "platform/fileio/atomic_write.h"
#include "testutil.h"

namespace {

TEST(AtomicWrite, PiecesMakeExactlyTheirBytesAndAFailingProducerChangesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("out.dxf");
    std::string expected;
    const auto why = qv::write_file_atomically(path, [&](const qv::ChunkSink& sink) {
        for (int i = 0; i < 5000; ++i) {
            const std::string piece = std::to_string(i) + (i % 7 ? "\n" : "\r\n");
            expected += piece;
            sink(piece);
        }
        sink({});
    });
    EXPECT_FALSE(why) << why->toStdString();
    EXPECT_EQ(qvtest::read_all(path), QByteArray::fromStdString(expected));

    EXPECT_THROW((void)qv::write_file_atomically(path,
                                                 [](const qv::ChunkSink& sink) {
                                                     sink("half a file");
                                                     throw std::runtime_error("producer failed");
                                                 }),
                 std::runtime_error);
    EXPECT_EQ(qvtest::read_all(path), QByteArray::fromStdString(expected));
    EXPECT_EQ(qvtest::dir_entries(dir.path()), QStringList{"out.dxf"});

    const auto missing = qv::write_file_atomically(dir.filePath("no/such/dir/x.svg"), "x");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->toStdString(), std::generic_category().message(ENOENT));
}

// A full disk, for files that stay in the write buffer until the end and for
// files written at once: the reason is the system's, the old file stays, no
// temporary file is left behind.
TEST(AtomicWrite, FullDiskSaysSoAndKeepsTheOldFile) {
    const qvtest::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << disk.why().toStdString();
    const QString path = disk.filePath("plan.svg");
    ASSERT_TRUE(qvtest::write_raw(path, "<svg/>"));
    disk.fill();
    const std::string no_space = std::generic_category().message(ENOSPC);
    for (const std::size_t size :
         {std::size_t{10}, std::size_t{6000}, std::size_t{20000}, std::size_t{300000}}) {
        SCOPED_TRACE(size);
        const auto why = qv::write_file_atomically(path, std::string(size, 'x'));
        ASSERT_TRUE(why) << "a write onto a full disk was reported as success";
        EXPECT_EQ(why->toStdString(), no_space);
        EXPECT_EQ(qvtest::read_all(path), "<svg/>");
        EXPECT_EQ(qvtest::dir_entries(disk.path()), (QStringList{"filler", "plan.svg"}));
    }

    // The tracer's bitmap says the same.
    const std::vector<std::uint8_t> px(200 * 100, 255);
    try {
        qv::write_bmp1(disk.filePath("img.bmp"), px.data(), 200, 100, 200);
        ADD_FAILURE() << "the bitmap was reported as written";
    } catch (const qv::Error& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("img.bmp"), std::string::npos) << msg;
        EXPECT_NE(msg.find(no_space), std::string::npos) << msg;
    }
    EXPECT_EQ(qvtest::dir_entries(disk.path()), (QStringList{"filler", "plan.svg"}));
}

}  // namespace
