#include "cli/std_streams.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/error.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <unistd.h>
#if defined(__linux__)
#include <dirent.h>
#include <sys/syscall.h>
#endif
#endif

namespace qv::cli {

namespace {

[[noreturn]] void fail(ErrorCode code) {
    throw Error(code);
}

// A failure with the system's reason (or a number) as its argument.
[[noreturn]] void fail(ErrorCode code, const QString& reason) {
    throw Error(code, {reason.toStdString()});
}

// Binary mode: Windows would otherwise turn CR LF into LF and stop at ^Z.
void binary_mode(FILE* f) {
#if defined(_WIN32)
    _setmode(_fileno(f), _O_BINARY);
#else
    (void)f;
#endif
}

void make_dir(const QTemporaryDir& dir) {
    if (!dir.isValid()) fail(ErrorCode::StdinTempFolder, dir.errorString());
}

bool starts_with(const QByteArray& b, const char* magic, qsizetype at = 0) {
    const auto n = static_cast<qsizetype>(std::strlen(magic));
    return b.size() >= at + n && std::memcmp(b.constData() + at, magic, n) == 0;
}

// An ASCII DXF: group code 0 then SECTION, or a 999 comment first.
bool looks_like_dxf(const QByteArray& head) {
    const QList<QByteArray> lines = head.left(4096).split('\n');
    int first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty()) ++first;
    if (first + 1 >= lines.size()) return false;
    const QByteArray code = lines[first].trimmed();
    if (code == "999") return true;
    return code == "0" && lines[first + 1].trimmed().toUpper() == "SECTION";
}

// ---- Temporary folders removed by a signal ---------------------------------
//
// The handler may only touch memory that is ready before it runs and call
// functions that are safe in a signal handler: the folders' paths are kept in
// fixed slots, encoded for the system ahead of time.

#if defined(_WIN32)
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

constexpr std::size_t kPathChars = 4096;
constexpr int kSlots = 16;

struct Slot {
    std::atomic<bool> taken{false};  // claimed by a SignalCleanup
    std::atomic<bool> ready{false};  // the path is written: the handler may use it
    NativeChar path[kPathChars]{};
};
static_assert(std::atomic<bool>::is_always_lock_free);

Slot g_slots[kSlots];
std::atomic<bool> g_removing{false};

// Everything in the folder (it has no subfolders), then the folder.
void remove_folder(const NativeChar* dir) {
#if defined(_WIN32)
    // Console events are handled on a thread of their own, not in a signal.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(dir), ignored);
#else
#if defined(__linux__)
    // getdents64 rather than readdir, which may allocate.
    const int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        alignas(struct dirent64) char buf[4096];
        // Removing entries while listing them may skip some: list again until
        // a pass removes nothing.
        for (int pass = 0; pass < 8; ++pass) {
            bool removed = false;
            ::lseek(fd, 0, SEEK_SET);
            long n = 0;
            while ((n = ::syscall(SYS_getdents64, fd, buf, sizeof buf)) > 0) {
                for (long at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const struct dirent64*>(buf + at);
                    at += e->d_reclen;
                    const char* name = e->d_name;
                    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                        continue;
                    if (::unlinkat(fd, name, 0) == 0) removed = true;
                }
            }
            if (!removed) break;
        }
        ::close(fd);
    }
#endif
    ::rmdir(dir);
#endif
}

void remove_registered_folders() {
    if (g_removing.exchange(true)) return;
    for (Slot& slot : g_slots)
        if (slot.ready.load()) remove_folder(slot.path);
}

#if defined(_WIN32)
BOOL WINAPI on_console_event(DWORD) {
    remove_registered_folders();
    return FALSE;  // the default handler ends the process
}
#else
extern "C" void on_end_signal(int sig) {
    remove_registered_folders();
    // Ended by the same signal, as without the handler: the shell and the
    // parent see it. The signal is blocked until the handler returns.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}
#endif

}  // namespace

qint64 stdin_limit() {
    bool ok = false;
    const qint64 v = qEnvironmentVariableIntValue("QV_CLI_STDIN_LIMIT", &ok);
    return ok && v > 0 && v < kMaxStdinBytes ? v : kMaxStdinBytes;
}

void remove_temporaries_on_signals() {
#if defined(_WIN32)
    SetConsoleCtrlHandler(on_console_event, TRUE);
#else
    struct sigaction sa {};
    sa.sa_handler = on_end_signal;
    sigemptyset(&sa.sa_mask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sa.sa_mask, sig);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &sa, nullptr);
    }
#endif
}

SignalCleanup::SignalCleanup(const QString& folder) {
    if (folder.isEmpty()) return;
#if defined(_WIN32)
    const std::wstring native = QDir::toNativeSeparators(folder).toStdWString();
#else
    const QByteArray native = QFile::encodeName(folder);
#endif
    const auto size = static_cast<std::size_t>(native.size());
    if (size >= kPathChars) return;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = g_slots[i];
        bool free = false;
        if (!slot.taken.compare_exchange_strong(free, true)) continue;
        std::copy_n(native.data(), size, slot.path);
        slot.path[size] = NativeChar{};
        slot.ready.store(true);
        slot_ = i;
        return;
    }
}

SignalCleanup::~SignalCleanup() {
    if (slot_ < 0) return;
    g_slots[slot_].ready.store(false);
    g_slots[slot_].taken.store(false);
}

QString sniff_extension(const QByteArray& head) {
    if (starts_with(head, "\x89PNG\r\n\x1a\n")) return QStringLiteral("png");
    if (starts_with(head, "\xff\xd8\xff")) return QStringLiteral("jpg");
    if (starts_with(head, "GIF87a") || starts_with(head, "GIF89a")) return QStringLiteral("gif");
    if (starts_with(head, "II*") || starts_with(head, "MM")) {
        if (head.size() >= 4 && ((head[0] == 'I' && head[3] == '\0') ||
                                 (head[0] == 'M' && head[2] == '\0' && head[3] == '*')))
            return QStringLiteral("tif");
    }
    if (starts_with(head, "RIFF") && starts_with(head, "WEBP", 8)) return QStringLiteral("webp");
    if (starts_with(head, "ftyp", 4) &&
        (starts_with(head, "avif", 8) || starts_with(head, "avis", 8) ||
         head.left(64).contains("avif")))
        return QStringLiteral("avif");
    if (starts_with(head, "BM")) return QStringLiteral("bmp");
    // PDF readers accept a little junk before the header.
    if (head.left(1024).contains("%PDF-")) return QStringLiteral("pdf");
    if (starts_with(head, "AutoCAD Binary DXF") || looks_like_dxf(head))
        return QStringLiteral("dxf");
    return {};
}

StdinFile::StdinFile(qint64 limit) : cleanup_(dir_.isValid() ? dir_.path() : QString()) {
    make_dir(dir_);
    binary_mode(stdin);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        fail(ErrorCode::StdinRead, in.errorString());
    // The head names the file; the rest streams after it, whatever its size.
    constexpr qint64 kHead = 4096;
    QByteArray head;
    while (head.size() < kHead) {
        const QByteArray part = in.read(kHead - head.size());
        if (part.isEmpty()) break;
        head += part;
    }
    if (head.isEmpty()) fail(ErrorCode::StdinEmpty);
    const QString ext = sniff_extension(head);
    if (ext.isEmpty()) fail(ErrorCode::StdinUnrecognised);
    path_ = QDir(dir_.path()).filePath(QStringLiteral("stdin.") + ext);
    QFile out(path_);
    if (!out.open(QIODevice::WriteOnly) || out.write(head) != head.size())
        fail(ErrorCode::StdinCopy, out.errorString());
    const auto too_large = [limit] { fail(ErrorCode::StdinTooLarge, QString::number(limit)); };
    if (head.size() > limit) too_large();
    // Read up to one byte past the limit, to tell a full input from a larger one.
    qint64 copied = head.size();
    QByteArray buf;
    while (!(buf = in.read(std::min<qint64>(1 << 20, limit + 1 - copied))).isEmpty()) {
        copied += buf.size();
        if (copied > limit) too_large();
        if (out.write(buf) != buf.size()) fail(ErrorCode::StdinCopy, out.errorString());
    }
    if (!out.flush()) fail(ErrorCode::StdinCopy, out.errorString());
}

StdoutFile::StdoutFile(const QString& extension)
    : cleanup_(dir_.isValid() ? dir_.path() : QString()) {
    make_dir(dir_);
    path_ = QDir(dir_.path()).filePath(QStringLiteral("stdout.") + extension);
}

void StdoutFile::send() const {
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) fail(ErrorCode::OutputReadBack, f.errorString());
    binary_mode(stdout);
    std::fflush(stdout);
    QByteArray buf;
    while (!(buf = f.read(1 << 20)).isEmpty()) {
        if (std::fwrite(buf.constData(), 1, static_cast<size_t>(buf.size()), stdout) !=
            static_cast<size_t>(buf.size()))
            fail(ErrorCode::StdoutWrite);
    }
    if (std::fflush(stdout) != 0) fail(ErrorCode::StdoutWrite);
}

}  // namespace qv::cli
