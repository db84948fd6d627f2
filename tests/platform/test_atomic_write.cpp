// Whole-file writes through a temporary file: bytes, failures and their reasons.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/error.h"
#include "platform/fileio/atomic_write.h"
#include "testutil.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <thread>
#endif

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
}

#if !defined(_WIN32)

// What stands at the path: 'p' pipe, 's' socket, 'd' folder, 'f' file, '-' nothing.
char kind_at(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return '-';
    if (S_ISFIFO(st.st_mode)) return 'p';
    if (S_ISSOCK(st.st_mode)) return 's';
    if (S_ISDIR(st.st_mode)) return 'd';
    return S_ISREG(st.st_mode) ? 'f' : '?';
}

// Reads a named pipe from its own thread until the writer closes it, or until
// nothing came for 5 s; with stop_after set, closes it after that many bytes.
class PipeReader {
  public:
    explicit PipeReader(const QString& path, std::size_t stop_after = 0) {
        // Non-blocking, so that opening waits for no writer.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        thread_ = std::thread([this, stop_after] {
            char buf[65536];
            pollfd p{fd_, POLLIN, 0};
            while (::poll(&p, 1, 5000) > 0) {
                const ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n < 0 && errno == EAGAIN) continue;
                if (n <= 0) break;
                got_.append(buf, n);
                if (stop_after != 0 && got_.size() >= stop_after) break;
            }
            ::close(fd_);
        });
    }
    ~PipeReader() {
        if (thread_.joinable()) thread_.join();
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;
    bool opened() const { return fd_ >= 0; }
    const std::string& finish() {
        thread_.join();
        return got_;
    }

  private:
    int fd_ = -1;
    std::string got_;
    std::thread thread_;
};

// A named pipe, a socket and a folder stay what they are: the pipe's reader
// gets the bytes as they are made, a reader that goes away early makes a
// failed write (not a dead process), the others give the system's reason.
TEST(AtomicWrite, PipesSocketsAndFoldersStayWhatTheyAre) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("out.svg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::string expected;
    const auto produce = [&](const qv::ChunkSink& sink) {
        for (int i = 0; i < 20000; ++i) {  // far beyond what the pipe holds
            const std::string piece = std::to_string(i) + " 0 0 L\n";
            expected += piece;
            sink(piece);
        }
    };
    {
        PipeReader reader(fifo);
        ASSERT_TRUE(reader.opened());
        const auto why = qv::write_file_atomically(fifo, produce);
        EXPECT_FALSE(why) << why->toStdString();
        const std::string& got = reader.finish();
        EXPECT_TRUE(got == expected) << got.size() << " of " << expected.size() << " bytes";
    }
    EXPECT_EQ(kind_at(fifo), 'p');
    {
        PipeReader reader(fifo, 1000);
        ASSERT_TRUE(reader.opened());
        expected.clear();
        const auto why = qv::write_file_atomically(fifo, produce);
        ASSERT_TRUE(why) << "a write to a reader that left was reported as written";
        EXPECT_EQ(why->toStdString(), std::generic_category().message(EPIPE));
        EXPECT_GE(reader.finish().size(), 1000u);
    }
    EXPECT_EQ(kind_at(fifo), 'p');

    const QString sock = dir.filePath("out.dxf");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sock_name = QFile::encodeName(sock);
    ASSERT_LT(static_cast<std::size_t>(sock_name.size()), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, sock_name.constData(), static_cast<std::size_t>(sock_name.size()));
    ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(qv::write_file_atomically(sock, "x").value_or("written").toStdString(),
              std::generic_category().message(ENXIO));
    EXPECT_EQ(kind_at(sock), 's');
    ::close(s);

    const QString folder = dir.filePath("plans.dxf");
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_EQ(qv::write_file_atomically(folder, "x").value_or("written").toStdString(),
              std::generic_category().message(EISDIR));
    EXPECT_EQ(kind_at(folder), 'd');
    EXPECT_EQ(qvtest::dir_entries(dir.path()), (QStringList{"out.dxf", "out.svg", "plans.dxf"}));
}

#endif

}  // namespace
