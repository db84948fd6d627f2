/*
 * Runs an external program to its end with standard input from the null device, and collects its
 * standard output and error up to kMaxCapture bytes each. It waits in short slices so that a
 * cancel flag and a deadline are checked between waits. On cancel or timeout the child is killed
 * and reaped before the result returns. resolve_program finds the executable: a path is checked
 * directly, while a bare name is looked for next to the application and then on PATH.
 */
#include "platform/process/run_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace qv {

namespace {

void drain(QProcess& p, ProcessResult& r) {
    auto append = [](QByteArray& to, const QByteArray& more) {
        // Only what fits under kMaxCapture is kept. The rest is still read and then dropped.
        if (to.size() < kMaxCapture) to.append(more.left(kMaxCapture - to.size()));
    };
    append(r.out, p.readAllStandardOutput());
    append(r.err, p.readAllStandardError());
}

void kill_and_reap(QProcess& p) {
    p.kill();
    // A killed child always ends; keep waiting until it has been reaped.
    while (p.state() != QProcess::NotRunning) p.waitForFinished(1000);
}

bool is_executable_file(const QString& path) {
    const QFileInfo fi(path);
    return fi.isFile() && fi.isExecutable();
}

}  // namespace

ProcessResult run_process(const QString& program, const QStringList& args,
                          const ProcessOptions& opt) {
    ProcessResult r;
    // A flag already set returns Cancelled without launching anything.
    if (opt.cancel != nullptr && opt.cancel->load()) {
        r.status = ProcessResult::Status::Cancelled;
        return r;
    }
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QIODevice::ReadOnly);
    // Allows 30 s to start. A child still in the starting state is killed and reaped, so none is
    // left behind.
    if (!p.waitForStarted(30000)) {
        r.status = ProcessResult::Status::FailedToStart;
        r.error_text = p.errorString();
        if (p.state() != QProcess::NotRunning) kill_and_reap(p);
        return r;
    }

    // A poll_ms of zero or less means 50 ms, and a timeout_ms of zero or less means no deadline.
    const int slice = opt.poll_ms > 0 ? opt.poll_ms : 50;
    QDeadlineTimer deadline(opt.timeout_ms > 0 ? QDeadlineTimer(opt.timeout_ms)
                                               : QDeadlineTimer(QDeadlineTimer::Forever));
    while (p.state() != QProcess::NotRunning) {
        if (opt.cancel != nullptr && opt.cancel->load()) {
            kill_and_reap(p);
            drain(p, r);
            r.status = ProcessResult::Status::Cancelled;
            return r;
        }
        if (deadline.hasExpired()) {
            kill_and_reap(p);
            drain(p, r);
            r.status = ProcessResult::Status::TimedOut;
            return r;
        }
        const qint64 left = deadline.remainingTime();
        // remainingTime is negative for a deadline that never expires, so the whole slice is used.
        // Otherwise the wait is cut to the time left, e.g. slice 50 with 20 ms left waits 20, and
        // it is never less than 1 ms.
        const int wait = left < 0 ? slice : static_cast<int>(std::min<qint64>(slice, left));
        p.waitForFinished(std::max(1, wait));
        drain(p, r);
    }
    // A last drain picks up output that came between the final wait and the exit.
    drain(p, r);
    // A crash returns before exit_code is set.
    if (p.exitStatus() == QProcess::CrashExit) {
        r.status = ProcessResult::Status::Crashed;
        r.error_text = p.errorString();
        return r;
    }
    r.status = ProcessResult::Status::Finished;
    r.exit_code = p.exitCode();
    return r;
}

QString resolve_program(const QString& program) {
    if (program.isEmpty()) return {};
    // A slash or backslash makes the name a path. Only that file is accepted, made absolute, with
    // no search.
    if (program.contains(QLatin1Char('/')) || program.contains(QLatin1Char('\\'))) {
        return is_executable_file(program) ? QFileInfo(program).absoluteFilePath() : QString();
    }
    // Without an application object the application directory is skipped and only PATH is
    // searched.
    if (QCoreApplication::instance() != nullptr) {
        const QString dir = QCoreApplication::applicationDirPath();
        QStringList candidates{QDir(dir).filePath(program)};
#ifdef Q_OS_WIN
        // On Windows, "tool" tries "tool.exe" before "tool" in the application directory.
        if (!program.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
            candidates.prepend(QDir(dir).filePath(program + QLatin1String(".exe")));
        }
#endif
        for (const QString& c : candidates) {
            if (is_executable_file(c)) return QFileInfo(c).absoluteFilePath();
        }
    }
    // PATH only; QStandardPaths never searches the current directory.
    return QStandardPaths::findExecutable(program);
}

}  // namespace qv
