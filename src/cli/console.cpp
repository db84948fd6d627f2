/*
 * Keeps the tool's console state: the stream its messages go to, the temporary path that stands
 * for standard input, and whether standard output was closed at start-up. print_err and print_out
 * write UTF-8 and flush at once. write_stdout reports why a write failed, which the closed-stdout
 * flag set by hold_closed_stdout turns into a fixed message.
 */
#include "cli/console.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "cli/cli_options.h"

namespace qv::cli {

namespace {

// stderr until set_error_stream replaces it.
FILE* g_err = stderr;
// While this is empty, shown_name returns every input unchanged.
QString g_stdin_copy;
bool g_stdout_closed = false;

void write_all(FILE* f, const QString& s) {
    const QByteArray b = s.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), f);
    // Flushing each write keeps messages in order with the other stream.
    std::fflush(f);
}

}  // namespace

void set_error_stream(FILE* err) {
    g_err = err;
}

FILE* error_stream() {
    return g_err;
}

bool error_stream_is_terminal() {
#if defined(_WIN32)
    return _isatty(_fileno(g_err));
#else
    return isatty(fileno(g_err));
#endif
}

void print_err(const QString& s) {
    write_all(g_err, s);
}

void print_out(const QString& s) {
    write_all(stdout, s);
}

QString tr(const char* text) {
    return QCoreApplication::translate("quorvane-cli", text);
}

void set_stdin_copy(const QString& path) {
    g_stdin_copy = path;
}

QString shown_name(const QString& input) {
    return !g_stdin_copy.isEmpty() && input == g_stdin_copy ? kStdStream : input;
}

QString file_line(const QString& input, const QString& reason) {
    return QStringLiteral("quorvane-cli: ") + shown_name(input) + QStringLiteral(": ") + reason;
}

void hold_closed_stdout() {
#if !defined(_WIN32)
    // Returns unless descriptor 1 is invalid with EBADF, that is, only when standard output is
    // closed.
    if (fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) return;
    g_stdout_closed = true;
    // open takes the lowest free number, which is 1 here; being read-only, any write to it fails.
    const int fd = open("/dev/null", O_RDONLY);
    if (fd >= 0 && fd != STDOUT_FILENO) {
        dup2(fd, STDOUT_FILENO);
        close(fd);
    }
#endif
}

QString write_stdout(const QString& s) {
    const QByteArray b = s.toUtf8();
    errno = 0;
    const bool ok = std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout) ==
                        static_cast<size_t>(b.size()) &&
                    std::fflush(stdout) == 0;
    if (ok) return {};
    // A closed stdout gets this fixed text instead of errno's.
    if (g_stdout_closed) return tr("standard output is closed");
    return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno))
                      : tr("cannot write to standard output");
}

}  // namespace qv::cli
