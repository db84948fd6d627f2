// Line joining and atomic file writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <string>
#include <system_error>

#include "export/text_file.h"
#include "platform/error.h"
#include "testutil.h"

namespace {

// join_lines puts kLineEnd between elements and never after the last, so an empty list gives ""
// and an empty middle element gives two line ends in a row; on non-Windows {"a", "", "b"} becomes
// "a\n\nb".
TEST(TextFile, JoinLinesUsesPlatformLineEndAndNoFinalOne) {
    const std::string e(qv::kLineEnd);
#if defined(_WIN32)
    EXPECT_EQ(e, "\r\n");
#else
    EXPECT_EQ(e, "\n");
#endif
    EXPECT_EQ(qv::join_lines({}), "");
    EXPECT_EQ(qv::join_lines({"a"}), "a");
    EXPECT_EQ(qv::join_lines({"a", "", "b"}), "a" + e + e + "b");
}

TEST(TextFile, CreatesAndReplacesWithExactBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name holds a space and a non-ASCII letter, so the write has to work on such paths as
    // well.
    const QString path = dir.filePath("out ż.svg");
    // The bytes must come back unchanged, so write_file_atomic does no line-end or encoding
    // conversion.
    const std::string first = "line one\r\nline \xC5\xBC two";  // UTF-8, CR LF kept as given
    qv::write_file_atomic(path, first);
    EXPECT_EQ(qvtest::read_all(path), QByteArray::fromStdString(first));
    // A shorter text replaces the longer one completely.
    qv::write_file_atomic(path, "x");
    EXPECT_EQ(qvtest::read_all(path), "x");
    // The listing includes hidden files, so after two writes nothing but the target may remain in
    // the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Every target here must make write_file_atomic throw qv::Error with code FileWrite, and any
// non-empty target must appear in the message in native separator form.
TEST(TextFile, FailuresNamePathAndKeepExistingFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath("plain.txt");
    ASSERT_TRUE(qvtest::write_raw(plain, "keep me"));
    const QString sub = dir.filePath("folder");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));

    struct Case {
        const char* what;
        QString target;
    };
    const Case cases[] = {
        {"parent is a regular file", plain + "/out.svg"},
        {"target is a directory", sub},
        {"parent does not exist", dir.filePath("missing/out.plt")},
        {"empty path", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            qv::write_file_atomic(c.target, "data");
            // Reaching this line means the call returned normally, which the test counts as a
            // failure.
            ADD_FAILURE() << "no error for " << c.target.toStdString();
        } catch (const qv::Error& e) {
            const std::string msg = e.what();
            EXPECT_EQ(e.code(), qv::ErrorCode::FileWrite) << msg;
            // An empty path has no text to look for in the message, so only the error code is
            // checked for it.
            if (!c.target.isEmpty()) {
                EXPECT_NE(msg.find(QDir::toNativeSeparators(c.target).toStdString()),
                          std::string::npos)
                    << msg;
            }
        }
    }
    EXPECT_EQ(qvtest::read_all(plain), "keep me");
    EXPECT_TRUE(QFileInfo(sub).isDir());
    // Exactly these two entries may exist, hidden ones included, so no failed attempt may leave a
    // partial or temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"folder", "plain.txt"}));
}

#if defined(__linux__)
// Small files stay in Qt's write buffer until the end, larger ones go out at
// once: a failure of either must leave the existing file and say why.
TEST(TextFile, WriteFailingPartWayLeavesExistingFileIntact) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("laser_export.plt");
    const QByteArray old = "IN;\nSP1;\nPU;\nSP0;";
    // The message has to carry the standard text for EFBIG, the error a write past the size limit
    // reports.
    const std::string reason = std::generic_category().message(EFBIG);
    // All three sizes exceed the 4096-byte limit, from just over it up to 1 MiB, so writes that
    // fail early and writes that fail late are both covered.
    for (const std::size_t size : {std::size_t{6000}, std::size_t{20000}, std::size_t{1} << 20}) {
        SCOPED_TRACE(size);
        // The old content is written again before each size, so every round starts from the same
        // existing file.
        ASSERT_TRUE(qvtest::write_raw(path, old));
        bool threw = false;
        std::string msg;
        {
            // The limit lives only in this block and has ended before read_all reads the file
            // back.
            qvtest::FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.ok());
            try {
                qv::write_file_atomic(path, std::string(size, 'x'));
            } catch (const qv::Error& e) {
                threw = true;
                msg = e.what();
            }
        }
        EXPECT_TRUE(threw) << "a write cut short was reported as success";
        EXPECT_NE(msg.find("laser_export.plt"), std::string::npos) << msg;
        EXPECT_NE(msg.find(reason), std::string::npos) << msg;
        const QByteArray after = qvtest::read_all(path);
        EXPECT_TRUE(after == old) << "the existing file was changed by a failed write (now "
                                  << after.size() << " bytes)";
        // Only the target may remain, so a failed attempt leaves no temporary file in the folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"laser_export.plt"});
    }
}
#endif

}  // namespace
