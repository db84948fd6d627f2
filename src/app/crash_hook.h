#pragma once
// The crash hook: every failure that nothing else handles is appended to
// "ORVA_error.log" beside the executable and shown in a message box.
//
// The log directory, the clock and the message box go through replaceable
// hooks (crash_hooks()), so tests can redirect the log and answer the box
// without a modal dialog.
#include <QString>
#include <chrono>
#include <exception>
#include <functional>

namespace qv {

struct CrashHooks {
    // Directory that holds the crash log (default: QCoreApplication::applicationDirPath(),
    // or the executable's directory before the application exists).
    std::function<QString()> log_dir;
    // The local clock (default: std::chrono::system_clock::now()).
    std::function<std::chrono::system_clock::time_point()> now;
    // Shows the modal critical box and waits for it (default: QMessageBox::critical
    // without a parent; nothing when no QApplication exists).
    std::function<void(const QString& title, const QString& text)> show_box;
};

// The hooks as installed at start-up.
CrashHooks default_crash_hooks();
// The process-wide hooks that _exception_handler uses; tests assign to them.
CrashHooks& crash_hooks();

inline constexpr char kCrashLogName[] = "ORVA_error.log";
inline constexpr int kCrashBoxTail = 500;

// "YYYY-MM-DD HH:MM:SS.ffffff" in local time; ".ffffff" left out when the
// microseconds are exactly 0.
QString format_crash_timestamp(std::chrono::system_clock::time_point when);
// The failure report: the stack trace (outermost frame first), then a last
// line "kind: message", so that the end of the report says what failed.
QString compose_failure_report(const QString& kind, const QString& message,
                               const QString& stack_trace);
// The last n characters (code points) of text, the whole text when shorter.
QString text_tail(const QString& text, int n);
// The text of the crash box; written tells whether the log entry reached the file.
QString crash_box_text(const QString& report, const QString& log_path, bool written);

// The crash hook: appends the entry to the log, then shows the box when a Qt
// application exists. Never throws.
void _exception_handler(const QString& kind, const QString& message, const QString& stack_trace);

// The stack of the calling thread, one frame a line, as far as the platform gives one.
QString current_stack_trace();
// A readable name of an exception's dynamic type.
QString exception_kind(const std::exception& e);
// Hands the exception being handled (call inside a catch block) to _exception_handler.
void report_current_exception() noexcept;
// Hands an exception pointer to _exception_handler (no-op for a null pointer).
void report_exception(std::exception_ptr ep, const QString& stack_trace) noexcept;
// Installs the std::terminate handler (logs what terminates the process, then
// aborts) and the handler of fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT; on Windows unhandled structured exceptions too), which appends an
// entry to the log with the stack and re-raises the signal. No box is shown
// for those: nothing that could show one is safe to call at that point.
void install_crash_hook();
// Recomputes the log path and the local time offset the fatal-signal handler
// writes with (install_crash_hook() does it once; start-up again once the
// application exists).
void prepare_fatal_signal_log();

}  // namespace qv
