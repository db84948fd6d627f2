#pragma once
// Small helpers shared by the tests: sample paths and running the Python oracles.
#include <QString>
#include <QStringList>

namespace qvtest {

// Path of a file in tests/data/samples.
QString sample(const QString& name);
// Path of a file in tests/data.
QString data(const QString& name);
// Path of a script in tests/oracles.
QString oracle(const QString& name);

struct ProcResult {
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program without a shell and waits for it (timeout in ms).
ProcResult run(const QString& program, const QStringList& args, int timeout_ms = 120000,
               const QByteArray& stdin_data = {});
// Runs /usr/bin/python3 with a script from tests/oracles and the given arguments.
ProcResult python_oracle(const QString& script, const QStringList& args, int timeout_ms = 120000);

}  // namespace qvtest
