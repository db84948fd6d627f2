// Import of a file by its path: the kind from the ending, and paths that are
// not regular files refused up front for every kind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/error.h"
#include "testutil.h"
#include "workimage/source_image.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

std::string failure_of(const QString& path) {
    return qvtest::error_of<qv::Error>([&] { qv::import_asset(path); });
}

TEST(ImportAsset, EndingDecidesTheKind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath("logo.PNG");
    const QString pdf = dir.filePath("page.Pdf");
    ASSERT_TRUE(QFile::copy(qvtest::sample("lineart_monogram_logo.png"), png));
    ASSERT_TRUE(QFile::copy(qvtest::sample("vector_single_page_A4.pdf"), pdf));
    EXPECT_EQ(qv::import_asset(png).image.size(), cv::Size(240, 162));
    EXPECT_EQ(qv::import_asset(pdf).image.size(), cv::Size(2481, 3508));
    const qv::ImportedAsset dxf = qv::import_asset(qvtest::sample("arcs_R2007.dxf"));
    EXPECT_EQ(dxf.image.size(), cv::Size(2048, 2048));
    EXPECT_EQ(dxf.image.type(), CV_8UC3);
}

// Folders, named pipes and devices are no files to import: a pipe would block
// the read until something writes to it, a device would be read without end.
// Every ending goes through the same check.
TEST(ImportAsset, OnlyRegularFilesAreRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    const QStringList endings = {"png", "jpg", "pdf", "dxf", "DXF"};
    using namespace std::chrono_literals;

    for (const QString& ending : endings) {
        SCOPED_TRACE(ending.toStdString());
        const QString folder = d.filePath("folder." + ending);
        ASSERT_TRUE(d.mkpath(folder));
        EXPECT_EQ(failure_of(folder), "To nie jest zwykły plik: folder." + ending.toStdString());
        EXPECT_EQ(failure_of(d.filePath("missing." + ending)),
                  "Plik nie istnieje: missing." + ending.toStdString());
        // A link to nothing is a missing file; a link to a good file is that file.
        ASSERT_TRUE(QFile::link(d.filePath("nowhere"), d.filePath("dangling." + ending)));
        EXPECT_EQ(failure_of(d.filePath("dangling." + ending)),
                  "Plik nie istnieje: dangling." + ending.toStdString());
    }
    const QString good_link = d.filePath("good_link.png");
    ASSERT_TRUE(QFile::link(qvtest::sample("lineart_monogram_logo.png"), good_link));
    EXPECT_EQ(qv::import_asset(good_link).image.size(), cv::Size(240, 162));

#ifdef Q_OS_UNIX
    for (const QString& ending : endings) {
        SCOPED_TRACE(ending.toStdString());
        const QString fifo = d.filePath("pipe." + ending);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Should the import open the pipe after all, a writer that comes and goes
        // after a while ends its wait, and the test fails instead of hanging.
        std::atomic<bool> done{false};
        auto unblock = std::async(std::launch::async, [&] {
            for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(10ms);
            if (done) return;
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        EXPECT_EQ(failure_of(fifo), "To nie jest zwykły plik: pipe." + ending.toStdString());
        done = true;

        // /dev/zero behind a link with the ending: never read.
        const QString zero = d.filePath("zero." + ending);
        ASSERT_TRUE(QFile::link("/dev/zero", zero));
        EXPECT_EQ(failure_of(zero), "To nie jest zwykły plik: zero." + ending.toStdString());
        unblock.wait();
    }
#endif
}

}  // namespace
