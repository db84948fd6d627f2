#include "testutil.h"

#include <QDir>
#include <QProcess>

namespace qvtest {

QString sample(const QString& name) { return QDir(QStringLiteral(QV_SAMPLES_DIR)).filePath(name); }
QString data(const QString& name) { return QDir(QStringLiteral(QV_TEST_DATA_DIR)).filePath(name); }
QString oracle(const QString& name) { return QDir(QStringLiteral(QV_ORACLES_DIR)).filePath(name); }

ProcResult run(const QString& program, const QStringList& args, int timeout_ms,
               const QByteArray& stdin_data) {
    ProcResult r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        r.err = p.errorString().toUtf8();
        return r;
    }
    if (!stdin_data.isEmpty()) p.write(stdin_data);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeout_ms)) {
        p.kill();
        p.waitForFinished();
        r.err = "timed out";
        return r;
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

ProcResult python_oracle(const QString& script, const QStringList& args, int timeout_ms) {
    return run(QStringLiteral(QV_PYTHON3), QStringList{oracle(script)} + args, timeout_ms);
}

}  // namespace qvtest
