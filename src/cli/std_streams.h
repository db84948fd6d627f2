#pragma once
// Standard input as an input file and standard output as an output file: the
// importers and writers work on paths, so the bytes pass through a private
// temporary folder that is removed on every path.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qv::cli {

// The file ending the importers need for bytes that begin with `head`
// ("png", "jpg", "pdf", "dxf", ...); empty when the content is none they read.
QString sniff_extension(const QByteArray& head);

// Standard input copied into a temporary file named after its content.
class StdinFile {
  public:
    // Reads standard input to its end; throws qv::Error when it cannot be
    // read or its content is no picture, PDF or DXF.
    StdinFile();
    const QString& path() const { return path_; }

  private:
    QTemporaryDir dir_;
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
    QString path_;
};

}  // namespace qv::cli
