#include "engine/tracers/potrace_io/run_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <vector>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <qt_windows.h>
#else
#include <sys/types.h>
#include <unistd.h>
#include <csignal>
#endif

namespace qv {

namespace {

// The child and everything it starts, so that a time-out or a cancel ends the
// whole tree and leaves nothing running. POSIX: the child leads a process
// group of its own, killed as a whole. Windows: the child starts inside a job
// object that kills all of its processes when it is terminated or closed.
class ProcessTree {
  public:
    ProcessTree() = default;
    ProcessTree(const ProcessTree&) = delete;
    ProcessTree& operator=(const ProcessTree&) = delete;

#ifdef Q_OS_WIN
    ~ProcessTree() {
        if (attributes_ready_) DeleteProcThreadAttributeList(attributes());
        // Kills whatever still runs in it, even after a normal end of the child.
        if (job_ != nullptr) CloseHandle(job_);
    }

    void prepare(QProcess& p) {
        job_ = CreateJobObjectW(nullptr, nullptr);
        if (job_ == nullptr) return;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
        info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &info,
                                static_cast<DWORD>(sizeof info));
#ifdef PROC_THREAD_ATTRIBUTE_JOB_LIST
        // The child is created inside the job, before it can start anything.
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attribute_bytes_.resize(size);
        if (size == 0 || !InitializeProcThreadAttributeList(attributes(), 1, 0, &size)) return;
        attributes_ready_ = true;
        if (!UpdateProcThreadAttribute(attributes(), 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, &job_,
                                       sizeof job_, nullptr, nullptr)) {
            return;
        }
        p.setCreateProcessArgumentsModifier([this](QProcess::CreateProcessArguments* a) {
            startup_ = STARTUPINFOEXW{};
            startup_.StartupInfo = *a->startupInfo;
            startup_.StartupInfo.cb = static_cast<DWORD>(sizeof startup_);
            startup_.lpAttributeList = attributes();
            a->startupInfo = &startup_.StartupInfo;
            a->flags |= EXTENDED_STARTUPINFO_PRESENT;
            in_job_ = true;
        });
#else
        (void)p;
#endif
    }

    void started(QProcess& p) {
        if (job_ == nullptr || in_job_) return;
        // Without the creation attribute: join the job right after the start.
        HANDLE h = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE,
                               static_cast<DWORD>(p.processId()));
        if (h != nullptr) {
            AssignProcessToJobObject(job_, h);
            CloseHandle(h);
        }
    }

    void kill(QProcess&) {
        if (job_ != nullptr) TerminateJobObject(job_, 1);
    }

  private:
    LPPROC_THREAD_ATTRIBUTE_LIST attributes() {
        return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attribute_bytes_.data());
    }

    HANDLE job_ = nullptr;
    std::vector<char> attribute_bytes_;
    bool attributes_ready_ = false;
    bool in_job_ = false;
    STARTUPINFOEXW startup_{};
#else
    void prepare(QProcess& p) {
        // Runs in the child between fork and exec: async-signal-safe calls only.
        p.setChildProcessModifier([] { ::setpgid(0, 0); });
    }

    void started(QProcess&) {}

    void kill(QProcess& p) {
        // The child leads its group until it has been reaped, which happens
        // only after this; its descendants stay in the group unless they
        // leave it themselves.
        const qint64 pid = p.processId();
        if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
    }
#endif
};

void drain(QProcess& p, ProcessResult& r) {
    auto append = [](QByteArray& to, const QByteArray& more) {
        if (to.size() < kMaxCapture) to.append(more.left(kMaxCapture - to.size()));
    };
    append(r.out, p.readAllStandardOutput());
    append(r.err, p.readAllStandardError());
}

void kill_and_reap(QProcess& p, ProcessTree& tree) {
    tree.kill(p);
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
    if (opt.cancel != nullptr && opt.cancel->load()) {
        r.status = ProcessResult::Status::Cancelled;
        return r;
    }
    ProcessTree tree;  // outlives the QProcess, whose destructor waits for the child
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setStandardInputFile(QProcess::nullDevice());
    tree.prepare(p);
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(30000)) {
        r.status = ProcessResult::Status::FailedToStart;
        r.error_text = p.errorString();
        if (p.state() != QProcess::NotRunning) kill_and_reap(p, tree);
        return r;
    }
    tree.started(p);

    const int slice = opt.poll_ms > 0 ? opt.poll_ms : 50;
    QDeadlineTimer deadline(opt.timeout_ms > 0 ? QDeadlineTimer(opt.timeout_ms)
                                               : QDeadlineTimer(QDeadlineTimer::Forever));
    while (p.state() != QProcess::NotRunning) {
        if (opt.cancel != nullptr && opt.cancel->load()) {
            kill_and_reap(p, tree);
            drain(p, r);
            r.status = ProcessResult::Status::Cancelled;
            return r;
        }
        if (deadline.hasExpired()) {
            kill_and_reap(p, tree);
            drain(p, r);
            r.status = ProcessResult::Status::TimedOut;
            return r;
        }
        const qint64 left = deadline.remainingTime();
        const int wait = left < 0 ? slice : static_cast<int>(std::min<qint64>(slice, left));
        p.waitForFinished(std::max(1, wait));
        drain(p, r);
    }
    drain(p, r);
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
    if (program.contains(QLatin1Char('/')) || program.contains(QLatin1Char('\\'))) {
        return is_executable_file(program) ? QFileInfo(program).absoluteFilePath() : QString();
    }
    if (QCoreApplication::instance() != nullptr) {
        const QString dir = QCoreApplication::applicationDirPath();
        QStringList candidates{QDir(dir).filePath(program)};
#ifdef Q_OS_WIN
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
