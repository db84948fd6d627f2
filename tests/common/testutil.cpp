/*
 * Helpers that build paths under folders fixed at compile time, run child programs and collect
 * their output, read and write whole files, and, on Linux, make writes fail on purpose. One shared
 * routine, run_process, does all the process handling: run and run_in only set up the QProcess
 * differently before calling it. FileSizeLimit and SmallDisk are scope objects: the constructor
 * changes the process or mounts a file system, and the destructor undoes it.
 */
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>

namespace qvtest {

// The name is only joined to the folder, so a missing file shows up later, when the caller opens
// it.
QString sample(const QString& name) {
    return QDir(QStringLiteral(QV_SAMPLES_DIR)).filePath(name);
}
QString data(const QString& name) {
    return QDir(QStringLiteral(QV_TEST_DATA_DIR)).filePath(name);
}
QString oracle(const QString& name) {
    return QDir(QStringLiteral(QV_ORACLES_DIR)).filePath(name);
}

namespace {

// If the program has not started within 10 s, exit_code stays -1, out stays empty and err holds
// Qt's error text.
ProcResult run_process(QProcess& p, const QString& program, const QStringList& args, int timeout_ms,
                       const QByteArray& stdin_data) {
    ProcResult r;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        r.err = p.errorString().toUtf8();
        return r;
    }
    if (!stdin_data.isEmpty()) p.write(stdin_data);
    // The write channel is closed even when there is no input, so a child that reads stdin gets
    // end-of-file instead of waiting until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeout_ms)) {
        // On timeout the child is killed and reaped; exit_code stays -1 and err is "timed out",
        // with no partial output kept.
        p.kill();
        p.waitForFinished();
        r.err = "timed out";
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    // A crash gives -1, the same as a failed start, so callers tell the two apart only by err.
    r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

}  // namespace

ProcResult run(const QString& program, const QStringList& args, int timeout_ms,
               const QByteArray& stdin_data) {
    QProcess p;
    return run_process(p, program, args, timeout_ms, stdin_data);
}

ProcResult run_in(const QString& cwd, const QString& program, const QStringList& args,
                  const QProcessEnvironment& env, int timeout_ms) {
    QProcess p;
    p.setWorkingDirectory(cwd);
    p.setProcessEnvironment(env);
    return run_process(p, program, args, timeout_ms, {});
}

QByteArray read_all(const QString& path) {
    QFile f(path);
    // The marker cannot be told apart from a file whose content is exactly these bytes.
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

QStringList dir_entries(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

bool write_raw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write counts as a failure, as does a failed open.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

ProcResult python_oracle(const QString& script, const QStringList& args, int timeout_ms) {
    return run(QStringLiteral(QV_PYTHON3), QStringList{oracle(script)} + args, timeout_ms);
}

#if defined(__linux__)
// SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails with EFBIG
// instead of ending the process. Only the soft limit changes. ok_ is false if setrlimit refuses,
// for example when bytes is above the hard limit.
FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &lim) == 0;
}

// This puts back the limit and the handler saved by the constructor, even when setrlimit had
// failed there.
FileSizeLimit::~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
}
#endif

SmallDisk::SmallDisk() {
#if defined(__linux__)
    if (!dir_.isValid()) {
        why_ = QStringLiteral("no temporary directory");
        return;
    }
    QProcess p;
    p.start(QStringLiteral("mount"),
            {"-t", "tmpfs", "-o", "size=256k", "qv-small-disk", dir_.path()});
    // A mount that is missing, slow past 20 s or refused all leave mounted_ false. why_ then joins
    // mount's stderr with Qt's error string, and either may be empty.
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        why_ = QStringLiteral("cannot mount a small tmpfs here (needs root): ") +
               QString::fromLocal8Bit(p.readAllStandardError()).trimmed() + p.errorString();
        return;
    }
    mounted_ = true;
#else
    why_ = QStringLiteral("small disks are made with Linux's tmpfs");
#endif
}

SmallDisk::~SmallDisk() {
    // Without a mount there is nothing to undo. The temporary folder removes itself afterwards.
    if (!mounted_) return;
    QProcess p;
    p.start(QStringLiteral("umount"), {dir_.path()});
    p.waitForFinished(20000);
}

void SmallDisk::fill() const {
    QFile f(dir_.filePath(QStringLiteral("filler")));
    // Unbuffered, so each write reaches the file system at once and its failure is seen at that
    // call. On the 256 KiB tmpfs, at most 64 whole 4096-byte blocks fit.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
    const QByteArray block(4096, 'f');
    while (f.write(block) == block.size()) {
    }
    // The last partial page: byte by byte until nothing fits.
    while (f.write("f", 1) == 1) {
    }
}

}  // namespace qvtest
