#pragma once
// Running a child program without a shell, with a time limit and a cancel flag.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

namespace qv {

struct ProcessResult {
    enum class Status {
        Finished,       // ran to its end; exit_code is valid
        FailedToStart,  // not found, not executable, and the like
        Crashed,        // ended by a signal or an operating-system failure
        TimedOut,       // killed after the time limit, and waited for
        Cancelled,      // killed because the cancel flag was set, and waited for
    };
    Status status = Status::FailedToStart;
    int exit_code = -1;
    QByteArray out;  // standard output, at most kMaxCapture bytes kept
    QByteArray err;  // standard error, likewise
    QString error_text;
};

struct ProcessOptions {
    int timeout_ms = 60000;  // <= 0: no limit
    const std::atomic<bool>* cancel = nullptr;
    int poll_ms = 50;  // how often the cancel flag is looked at
};

inline constexpr qsizetype kMaxCapture = 1 << 20;

// Starts `program` (a path; no shell, no search of the current directory)
// with `args` and waits in the calling thread. On time-out or cancel the child
// and every process it started (its process group; on Windows its job
// object) are killed, and the child waited for before returning, so neither
// a zombie nor an orphan is left behind.
ProcessResult run_process(const QString& program, const QStringList& args,
                          const ProcessOptions& opt = {});

// Resolves a program for run_process. A name with a directory part is taken as
// it is (when it names an executable file). A bare name is looked for beside
// this program's own executable first, then on PATH; never in the current
// directory. Returns an absolute path, or an empty string when not found.
QString resolve_program(const QString& program);

}  // namespace qv
