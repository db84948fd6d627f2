#include "platform/fileio/atomic_write.h"

#include <QSaveFile>
#include <cerrno>
#include <system_error>

namespace qv {

namespace {

// Qt's text for the last failure, or the C library's when Qt has none to give
// (QSaveFile reports "Unknown error" once a failed write has been recorded).
QString failure_reason(const QFileDevice& f, int saved_errno) {
    QString reason = f.errorString();
    const bool vague = reason.isEmpty() || reason == QLatin1String("Unknown error");
    if (vague && saved_errno != 0)
        reason = QString::fromLocal8Bit(std::generic_category().message(saved_errno));
    if (reason.isEmpty()) reason = QStringLiteral("Unknown error");
    return reason;
}

// Up to 1 GiB a call: QIODevice takes qint64 but some platforms cap a single write.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

}  // namespace

std::optional<QString> write_file_atomically(const QString& path,
                                             const std::function<void(const ChunkSink&)>& produce) {
    if (path.isEmpty()) return QStringLiteral("empty path");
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
