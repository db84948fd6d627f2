#pragma once
// Standard input as an input file and standard output as an output file: the
// importers and writers work on paths, so the bytes pass through a private
// temporary folder that is removed on every path, a signal that ends the
// process included (remove_temporaries_on_signals).
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace qv::cli {

// The most standard input may hold: no input we read is larger. The
// environment variable QV_CLI_STDIN_LIMIT (bytes) lowers it, for the tests.
inline constexpr qint64 kMaxStdinBytes = qint64{1} << 31;  // 2 GiB
qint64 stdin_limit();

// Makes SIGINT, SIGTERM and SIGHUP (on Windows Ctrl+C, Ctrl+Break and closing
// the console) remove the temporary folders of the StdinFile and StdoutFile
// objects alive at that moment before the signal ends the process as it would
// have. A signal the process was started ignoring stays ignored. Call once,
// early in main.
void remove_temporaries_on_signals();

// A temporary folder that the signal handlers remove (see above) while this
// object lives; the folder must hold no subfolders.
class SignalCleanup {
  public:
    SignalCleanup() = default;
    explicit SignalCleanup(const QString& folder);
    ~SignalCleanup();
    SignalCleanup(const SignalCleanup&) = delete;
    SignalCleanup& operator=(const SignalCleanup&) = delete;

  private:
    int slot_ = -1;
};

// The file ending the importers need for bytes that begin with `head`
// ("png", "jpg", "pdf", "dxf", ...); empty when the content is none they read.
QString sniff_extension(const QByteArray& head);

// Standard input copied into a temporary file named after its content.
class StdinFile {
  public:
    // Reads standard input to its end; throws qv::Error when it cannot be
    // read, holds more than `limit` bytes, or its content is no picture, PDF
    // or DXF.
    explicit StdinFile(qint64 limit = stdin_limit());
    const QString& path() const { return path_; }

  private:
    QTemporaryDir dir_;
    SignalCleanup cleanup_;  // after dir_: forgotten before the folder goes
    QString path_;
};

// A temporary file for an output that goes to standard output.
class StdoutFile {
  public:
    explicit StdoutFile(const QString& extension);
    const QString& path() const { return path_; }
    // Copies the file to standard output; throws qv::Error when that fails.
    void send() const;

  private:
    QTemporaryDir dir_;
    SignalCleanup cleanup_;
    QString path_;
};

}  // namespace qv::cli
