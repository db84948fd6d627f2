// The spline conversion reads only regular files: a named pipe would block it,
// a device would never end.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "export/spline_convert.h"
#include "platform/error.h"
#include "testutil.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Runs the conversion and returns the message of the qv::Error it throws for this input, so each
// case below is checked by its exact text.
std::string failure_of(const QString& in, const QString& out) {
    return qvtest::error_of<qv::Error>([&] { qv::convert_dxf_file(in, out); });
}

TEST(SplineConversionFile, OnlyRegularFilesAreRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    const QString out = d.filePath("out.dxf");
    ASSERT_TRUE(d.mkpath("folder.dxf"));
    // The message names only the file, not the temporary directory around it, so the expected text
    // stays the same from run to run.
    EXPECT_EQ(failure_of(d.filePath("folder.dxf"), out), "To nie jest zwykły plik: folder.dxf");
    EXPECT_EQ(failure_of(d.filePath("missing.dxf"), out), "Plik nie istnieje: missing.dxf");
#ifdef Q_OS_UNIX
    // A named pipe with owner read and write rights: opening it for reading would wait for a
    // writer, so it must be rejected before any open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath("pipe.dxf")).constData(), 0600), 0);
    EXPECT_EQ(failure_of(d.filePath("pipe.dxf"), out), "To nie jest zwykły plik: pipe.dxf");
    // A symbolic link to a device: the check has to follow the link and judge its target, since
    // the link's own name looks like an ordinary file.
    ASSERT_TRUE(QFile::link("/dev/zero", d.filePath("zero.dxf")));
    EXPECT_EQ(failure_of(d.filePath("zero.dxf"), out), "To nie jest zwykły plik: zero.dxf");
#endif
    // Every rejected input fails before anything is written, so the output file never appears.
    EXPECT_FALSE(QFileInfo::exists(out));
}

}  // namespace
