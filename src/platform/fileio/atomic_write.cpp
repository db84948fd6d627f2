#include "platform/fileio/atomic_write.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#endif

namespace qv {

namespace {

QString system_reason(int error) {
    return QString::fromLocal8Bit(std::generic_category().message(error));
}

// Qt's text for the last failure, or the C library's when Qt has none to give
// (QSaveFile reports "Unknown error" once a failed write has been recorded).
QString failure_reason(const QFileDevice& f, int saved_errno) {
    QString reason = f.errorString();
    const bool vague = reason.isEmpty() || reason == QLatin1String("Unknown error");
    if (vague && saved_errno != 0) reason = system_reason(saved_errno);
    if (reason.isEmpty()) reason = QStringLiteral("Unknown error");
    return reason;
}

// Up to 1 GiB a call: QIODevice takes qint64 but some platforms cap a single write.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

#if !defined(_WIN32)

// What stands at the path, as far as writing to it goes.
enum class Target { Absent, Regular, Folder, Special };

Target target_kind(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return Target::Absent;
    if (S_ISREG(st.st_mode)) return Target::Regular;
    if (S_ISDIR(st.st_mode)) return Target::Folder;
    return Target::Special;
}

// Keeps a reader that goes away from killing the process: while it lives, a
// write to a closed pipe fails with EPIPE instead of raising SIGPIPE, and a
// SIGPIPE raised meanwhile is taken off this thread again.
class SigpipeBlock {
  public:
    SigpipeBlock() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe, &old_);
    }
    ~SigpipeBlock() {
        if (!was_pending_) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec now{0, 0};
            while (sigtimedwait(&pipe, nullptr, &now) == -1 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

  private:
    sigset_t old_{};
    bool was_pending_ = false;
};

// A named pipe, a device or a socket is written where it stands, as a shell
// redirection would: replacing it would put a plain file in place of
// /dev/null or leave the pipe's reader waiting for ever. There is nothing to
// keep safe there, so the bytes go out as they come.
std::optional<QString> write_in_place(const QString& path,
                                      const std::function<void(const ChunkSink&)>& produce) {
    const SigpipeBlock no_sigpipe;
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return system_reason(errno);
    std::optional<QString> failed;
    try {
        produce([&](std::string_view chunk) {
            while (!failed && !chunk.empty()) {
                const ssize_t w = ::write(fd, chunk.data(), std::min(chunk.size(), kMaxPiece));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    failed = system_reason(w < 0 ? errno : EIO);
                    break;
                }
                chunk.remove_prefix(static_cast<std::size_t>(w));
            }
        });
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0 && !failed && errno != EINTR) failed = system_reason(errno);
    return failed;
}

#endif

}  // namespace

std::optional<QString> write_file_atomically(const QString& path,
                                             const std::function<void(const ChunkSink&)>& produce) {
    if (path.isEmpty()) return QStringLiteral("empty path");
#if !defined(_WIN32)
    switch (target_kind(path)) {
        case Target::Folder:
            return system_reason(EISDIR);
        case Target::Special:
            return write_in_place(path, produce);
        case Target::Absent:
        case Target::Regular:
            break;
    }
#endif
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) return failure_reason(file, errno);

    std::optional<QString> failed;
    produce([&](std::string_view chunk) {
        while (!failed && !chunk.empty()) {
            const std::string_view piece = chunk.substr(0, kMaxPiece);
            errno = 0;
            const qint64 w = file.write(piece.data(), static_cast<qint64>(piece.size()));
            if (w <= 0) {
                failed = failure_reason(file, errno);
                break;
            }
            chunk.remove_prefix(static_cast<std::size_t>(w));
        }
    });
    // Small files sit in QFileDevice's buffer until here. Flush explicitly:
    // QSaveFile::commit() does not notice a failure of this last flush and
    // would put an empty or cut file in place of the target.
    if (!failed) {
        errno = 0;
        if (!file.flush()) failed = failure_reason(file, errno);
    }
    if (failed) {
        file.cancelWriting();
        return failed;
    }
    errno = 0;
    if (!file.commit()) return failure_reason(file, errno);
    return std::nullopt;
}

std::optional<QString> write_file_atomically(const QString& path, std::string_view bytes) {
    return write_file_atomically(path, [bytes](const ChunkSink& sink) { sink(bytes); });
}

}  // namespace qv
