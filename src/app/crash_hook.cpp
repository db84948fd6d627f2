/*
 * Logs failures that nothing else handles and shows them to the user. Each report is a stack trace
 * followed by a "kind: message" line. It is appended with a timestamp to the log file in the
 * hooks' directory and, when a Qt application exists, its tail is shown in a critical box. The
 * directory, clock and box go through process-wide hooks, which tests replace. install_crash_hook
 * routes std::terminate here and prepares the path the fatal-signal handlers write to, while
 * report_exception and report_current_exception feed caught exceptions in and never throw.
 */
#include "app/crash_hook.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#endif
#if defined(__GLIBC__)
#include <execinfo.h>
#endif

#include "platform/crash/fatal_log.h"

namespace qv {

namespace {

// Turns a compiler type or symbol name into readable C++ where the ABI offers demangling; any
// failed demangle keeps the raw name.
QString demangle(const char* name) {
#if defined(__GNUG__)
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> out(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    if (status == 0 && out) return QString::fromUtf8(out.get());
#endif
    return QString::fromUtf8(name);
}

// Writes straight to standard error and flushes, so the text gets out even if the process ends
// right after.
void print_stderr(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Appends bytes to the file; false when it cannot be opened or fully written.
bool append_to_file(const QString& path, const QString& entry) {
    QFile file(path);
    // Text mode writes the platform's line end (CR LF on Windows).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return false;
    const QByteArray bytes = entry.toUtf8();
    const qint64 written = file.write(bytes);
    const bool flushed = file.flush();
    file.close();
    // A short write, a failed flush or any file error counts as failure, so the caller falls back
    // to standard error.
    return written == bytes.size() && flushed && file.error() == QFileDevice::NoError;
}

// The executable's directory before the Qt application exists (Qt only knows
// it afterwards).
QString executable_dir() {
#if defined(_WIN32)
    std::wstring buf(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    // GetModuleFileNameW returns the buffer size when the path was cut off, so only 0 < n < size
    // is taken as a full path.
    if (n > 0 && n < buf.size())
        return QFileInfo(QString::fromWCharArray(buf.data(), static_cast<int>(n))).absolutePath();
#elif defined(__linux__)
    // /proc/self/exe links to the running binary; an empty target falls through to the working
    // directory.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!exe.isEmpty()) return QFileInfo(exe).absolutePath();
#endif
    return QDir::currentPath();
}

}  // namespace

CrashHooks default_crash_hooks() {
    CrashHooks h;
    h.log_dir = [] {
        return QCoreApplication::instance() != nullptr ? QCoreApplication::applicationDirPath()
                                                       : executable_dir();
    };
    h.now = [] { return std::chrono::system_clock::now(); };
    h.show_box = [](const QString& title, const QString& text) {
        QCoreApplication* app = QCoreApplication::instance();
        // Widgets only exist in the GUI thread of a QApplication; anywhere else
        // the report goes to standard error.
        if (qobject_cast<QApplication*>(app) == nullptr ||
            QThread::currentThread() != app->thread()) {
            // Title and text go on one line, e.g. "Fatal error: The program ran into an error:
            // ...".
            print_stderr(title + QStringLiteral(": ") + text);
            return;
        }
        QMessageBox::critical(nullptr, title, text);
    };
    return h;
}

CrashHooks& crash_hooks() {
    // A function-local static is built once on first call, so the defaults exist before anything
    // else runs, and assignments made by tests last for the process.
    static CrashHooks hooks = default_crash_hooks();
    return hooks;
}

QString format_crash_timestamp(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const qint64 us = duration_cast<microseconds>(when.time_since_epoch()).count();
    qint64 secs = us / 1000000;
    qint64 frac = us % 1000000;
    // Integer division truncates toward zero, so times before the epoch give a negative remainder,
    // moved into 0..999999 by borrowing a second. Example: -1.5 s is us = -1500000, so secs -1 and
    // frac -500000, corrected to secs -2 and frac 500000, printed ".500000".
    if (frac < 0) {
        frac += 1000000;
        secs -= 1;
    }
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secs, Qt::LocalTime);
    // The C locale keeps digits and separators the same whatever the user's locale.
    QString text = QLocale::c().toString(local, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (frac != 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(frac, 6, 10, QLatin1Char('0'));
    return text;
}

QString compose_failure_report(const QString& kind, const QString& message,
                               const QString& stack_trace) {
    // The trace first and the failure last, so that the end of the report (all
    // the box has room for) always says what failed.
    QString report = QStringLiteral("Stack trace (most recent call last):\n");
    report += stack_trace.isEmpty() ? QStringLiteral("  no stack trace available") : stack_trace;
    // Line ends are added only where missing, so a trace that already ends with a newline gets no
    // blank line.
    if (!report.endsWith(QLatin1Char('\n'))) report += QLatin1Char('\n');
    report += kind + QStringLiteral(": ") + message;
    if (!report.endsWith(QLatin1Char('\n'))) report += QLatin1Char('\n');
    return report;
}

QString text_tail(const QString& text, int n) {
    if (n <= 0) return {};
    // Count code points from the end so a surrogate pair is never split.
    qsizetype pos = text.size();
    int taken = 0;
    // Example with n = 2 on "ab" plus one surrogate pair (size 4): the first step lands on the low
    // surrogate at 3, steps back to 2 and counts one; the second lands on "b" at 1, so "b" and the
    // pair are returned.
    while (pos > 0 && taken < n) {
        --pos;
        if (pos > 0 && text.at(pos).isLowSurrogate() && text.at(pos - 1).isHighSurrogate()) --pos;
        ++taken;
    }
    return text.mid(pos);
}

QString crash_box_text(const QString& report, const QString& log_path, bool written) {
    // Only the last kCrashBoxTail code points of the report go in the box; since the report ends
    // with the failure line, that line survives a long trace.
    QString text = QCoreApplication::translate("qv::CrashHook", "The program ran into an error:") +
                   QStringLiteral("\n\n") + text_tail(report, kCrashBoxTail);
    // When the log could not be written, the box names the path that failed.
    if (written) {
        text += QStringLiteral("\n\nLog: ") + log_path;
    } else {
        text += QStringLiteral("\n\nLog: ") +
                QCoreApplication::translate("qv::CrashHook", "could not write the file ") +
                log_path;
    }
    return text;
}

void _exception_handler(const QString& kind, const QString& message, const QString& stack_trace) {
    try {
        const CrashHooks& hooks = crash_hooks();
        const QString dir =
            hooks.log_dir ? hooks.log_dir() : QCoreApplication::applicationDirPath();
        const QString log_path =
            QDir::toNativeSeparators(QDir(dir).filePath(QString::fromLatin1(kCrashLogName)));
        const auto when = hooks.now ? hooks.now() : std::chrono::system_clock::now();
        const QString report = compose_failure_report(kind, message, stack_trace);
        // Each entry opens with a line of 60 '=' and the timestamp, so entries appended over
        // several runs stay apart.
        const QString entry = QString(60, QLatin1Char('=')) + QLatin1Char('\n') +
                              format_crash_timestamp(when) + QLatin1Char('\n') + report;
        const bool written = append_to_file(log_path, entry);
        if (!written) print_stderr(entry);
        // A crash is never silent: when the log cannot be written the box says so.
        if (QCoreApplication::instance() != nullptr && hooks.show_box) {
            hooks.show_box(QCoreApplication::translate("qv::CrashHook", "Fatal error"),
                           crash_box_text(report, log_path, written));
        }
    } catch (...) {
        // Any exception from the steps above ends here, as a plain C string written with fputs, so
        // nothing leaves the handler.
        std::fputs("ORVA: the crash handler failed\n", stderr);
    }
}

QString current_stack_trace() {
#if defined(__GLIBC__)
    // backtrace fills from the innermost frame, so a stack deeper than 64 frames loses its
    // outermost ones.
    void* frames[64];
    const int n = backtrace(frames, 64);
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, n), &std::free);
    if (!symbols || n <= 1) return QStringLiteral("no stack trace available");
    QStringList lines;
    for (int i = n - 1; i >= 1; --i) {  // outermost first; frame 0 is this function
        QString line = QString::fromLocal8Bit(symbols.get()[i]);
        // "module(mangled+0x12) [0x...]": demangle the symbol part when there is one.
        const qsizetype open = line.indexOf(QLatin1Char('('));
        // Looking for '+' only after the '(' skips any '+' in the module path; a frame without a
        // symbol, like "module(+0x12)", has plus == open + 1 and is left as it is.
        const qsizetype plus = line.indexOf(QLatin1Char('+'), open + 1);
        if (open >= 0 && plus > open + 1) {
            const QString mangled = line.mid(open + 1, plus - open - 1);
            line = line.left(open + 1) + demangle(mangled.toLatin1().constData()) + line.mid(plus);
        }
        // Frame i is printed as #(i-1), so the caller of this function is #0 and the outermost
        // frame is #(n-2).
        lines << QStringLiteral("  #%1 %2").arg(i - 1).arg(line);
    }
    return lines.join(QLatin1Char('\n'));
#elif defined(_WIN32)
    void* frames[62];
    // Skipping one frame leaves out this function, so the caller is #0 as on glibc; only raw
    // addresses are printed.
    const USHORT n = CaptureStackBackTrace(1, 62, frames, nullptr);
    if (n == 0) return QStringLiteral("no stack trace available");
    QStringList lines;
    for (int i = n - 1; i >= 0; --i) {  // outermost first
        lines << QStringLiteral("  #%1 0x%2")
                     .arg(i)
                     .arg(reinterpret_cast<quintptr>(frames[i]), 0, 16);
    }
    return lines.join(QLatin1Char('\n'));
#else
    return QStringLiteral("no stack trace available");
#endif
}

QString exception_kind(const std::exception& e) {
    // typeid on a reference gives the dynamic type, so a derived exception caught as
    // std::exception is named by its own type.
    return demangle(typeid(e).name());
}

void report_exception(std::exception_ptr ep, const QString& stack_trace) noexcept {
    if (!ep) return;
    // Rethrowing is how the exception's type is inspected; the outer try catches anything the
    // handler calls throw from inside the inner catch blocks, since an exception leaving this
    // noexcept function would call std::terminate.
    try {
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            _exception_handler(exception_kind(e), QString::fromUtf8(e.what()), stack_trace);
        } catch (...) {
            _exception_handler(QStringLiteral("unknown exception"),
                               QStringLiteral("(an exception of an unknown type)"), stack_trace);
        }
    } catch (...) {
        std::fputs("ORVA: the crash handler failed\n", stderr);
    }
}

void report_current_exception() noexcept {
    QString trace;
    try {
        // The trace is of the stack where this is called, not where the exception was thrown; if
        // taking it fails it stays empty, and the report then says "no stack trace available".
        trace = current_stack_trace();
    } catch (...) {
    }
    report_exception(std::current_exception(), trace);
}

namespace {

[[noreturn]] void on_terminate() {
    static std::atomic<bool> entered{false};
    // Only the first entry logs; a terminate reached again, from inside this handler or from
    // another thread, goes straight to abort.
    if (!entered.exchange(true)) {
        // The abort below must not log a second entry.
        mark_failure_logged();
        QString trace;
        try {
            trace = current_stack_trace();
        } catch (...) {
        }
        // A terminate reached while an exception is active reports that exception; otherwise a
        // generic entry is written.
        if (std::exception_ptr ep = std::current_exception()) {
            report_exception(ep, trace);
        } else {
            _exception_handler(QStringLiteral("std::terminate"),
                               QStringLiteral("terminate called without an active exception"),
                               trace);
        }
    }
    std::abort();
}

}  // namespace

void prepare_fatal_signal_log() {
    try {
        const CrashHooks& hooks = crash_hooks();
        // Without a log_dir hook the executable's directory is used, which needs no application to
        // exist.
        const QString dir = hooks.log_dir ? hooks.log_dir() : executable_dir();
        const QString path =
            QDir::toNativeSeparators(QDir(dir).filePath(QString::fromLatin1(kCrashLogName)));
#if defined(_WIN32)
        // Windows gets the path as wide characters, other platforms in the file system's encoding
        // from QFile::encodeName.
        const std::wstring native = path.toStdWString();
        prepare_fatal_log(native.c_str());
#else
        const QByteArray native = QFile::encodeName(path);
        prepare_fatal_log(native.constData());
#endif
    } catch (...) {
    }
}

void install_crash_hook() {
    // The terminate handler goes in first, and the log path is set before the fatal-signal
    // handlers are installed.
    std::set_terminate(&on_terminate);
    prepare_fatal_signal_log();
    install_fatal_handlers();
}

}  // namespace qv
