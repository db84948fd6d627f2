#pragma once
// Small helpers shared by the tests: sample paths and running the Python oracles.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

#if defined(__linux__)
#include <sys/resource.h>
#endif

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
// The same in a working directory and an environment of the caller's.
ProcResult run_in(const QString& cwd, const QString& program, const QStringList& args,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                  int timeout_ms = 300000);
// Runs /usr/bin/python3 with a script from tests/oracles and the given arguments.
ProcResult python_oracle(const QString& script, const QStringList& args, int timeout_ms = 120000);

// The message of the exception of type E that f throws; "" when it throws none.
template <class E, class F>
std::string error_of(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return {};
}

// The whole file ("<unreadable>" when it cannot be opened).
QByteArray read_all(const QString& path);
// The names in a folder, sorted, hidden files, pipes and devices included.
QStringList dir_entries(const QString& dir);
// Writes bytes to a file with plain QFile (fixtures); false on any failure.
bool write_raw(const QString& path, const QByteArray& bytes);

#if defined(__linux__)
// Lowers the file size limit of this process for one scope, so that writing a
// larger file fails part-way (with EFBIG, as a full disk fails with ENOSPC).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

  private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
    bool ok_ = false;
};
#endif

// A tiny file system of its own (a 256 KiB tmpfs on a temporary directory),
// for writing onto a full disk. Mounting needs root on Linux; when it cannot
// be had, valid() is false and why() says so. Unmounted on destruction.
class SmallDisk {
  public:
    SmallDisk();
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool valid() const { return mounted_; }
    QString why() const { return why_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // Takes up every free byte with the file "filler".
    void fill() const;

  private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString why_;
};

}  // namespace qvtest
