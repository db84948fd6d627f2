#include "cli/std_streams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstring>

#include "platform/error.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace qv::cli {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("quorvane-cli", text);
}

[[noreturn]] void fail(const QString& message) {
    throw Error(message.toStdString());
}

// Binary mode: Windows would otherwise turn CR LF into LF and stop at ^Z.
void binary_mode(FILE* f) {
#if defined(_WIN32)
    _setmode(_fileno(f), _O_BINARY);
#else
    (void)f;
#endif
}

void make_dir(const QTemporaryDir& dir) {
    if (!dir.isValid()) fail(tr("cannot create a temporary folder: %1").arg(dir.errorString()));
}

bool starts_with(const QByteArray& b, const char* magic, qsizetype at = 0) {
    const auto n = static_cast<qsizetype>(std::strlen(magic));
    return b.size() >= at + n && std::memcmp(b.constData() + at, magic, n) == 0;
}

// An ASCII DXF: group code 0 then SECTION, or a 999 comment first.
bool looks_like_dxf(const QByteArray& head) {
    const QList<QByteArray> lines = head.left(4096).split('\n');
    int first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty()) ++first;
    if (first + 1 >= lines.size()) return false;
    const QByteArray code = lines[first].trimmed();
    if (code == "999") return true;
    return code == "0" && lines[first + 1].trimmed().toUpper() == "SECTION";
}

}  // namespace

QString sniff_extension(const QByteArray& head) {
    if (starts_with(head, "\x89PNG\r\n\x1a\n")) return QStringLiteral("png");
    if (starts_with(head, "\xff\xd8\xff")) return QStringLiteral("jpg");
    if (starts_with(head, "GIF87a") || starts_with(head, "GIF89a")) return QStringLiteral("gif");
    if (starts_with(head, "II*") || starts_with(head, "MM")) {
        if (head.size() >= 4 && ((head[0] == 'I' && head[3] == '\0') ||
                                 (head[0] == 'M' && head[2] == '\0' && head[3] == '*')))
            return QStringLiteral("tif");
    }
    if (starts_with(head, "RIFF") && starts_with(head, "WEBP", 8)) return QStringLiteral("webp");
    if (starts_with(head, "ftyp", 4) &&
        (starts_with(head, "avif", 8) || starts_with(head, "avis", 8) ||
         head.left(64).contains("avif")))
        return QStringLiteral("avif");
    if (starts_with(head, "BM")) return QStringLiteral("bmp");
    // PDF readers accept a little junk before the header.
    if (head.left(1024).contains("%PDF-")) return QStringLiteral("pdf");
    if (starts_with(head, "AutoCAD Binary DXF") || looks_like_dxf(head))
        return QStringLiteral("dxf");
    return {};
}

StdinFile::StdinFile() {
    make_dir(dir_);
    binary_mode(stdin);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        fail(tr("cannot read standard input: %1").arg(in.errorString()));
    // The head names the file; the rest streams after it, whatever its size.
    constexpr qint64 kHead = 4096;
    QByteArray head;
    while (head.size() < kHead) {
        const QByteArray part = in.read(kHead - head.size());
        if (part.isEmpty()) break;
        head += part;
    }
    if (head.isEmpty()) fail(tr("standard input is empty"));
    const QString ext = sniff_extension(head);
    if (ext.isEmpty()) fail(tr("standard input holds no picture, PDF or DXF that can be read"));
    path_ = QDir(dir_.path()).filePath(QStringLiteral("stdin.") + ext);
    QFile out(path_);
    if (!out.open(QIODevice::WriteOnly) || out.write(head) != head.size())
        fail(tr("cannot copy standard input: %1").arg(out.errorString()));
    QByteArray buf;
    while (!(buf = in.read(1 << 20)).isEmpty()) {
        if (out.write(buf) != buf.size())
            fail(tr("cannot copy standard input: %1").arg(out.errorString()));
    }
    if (!out.flush()) fail(tr("cannot copy standard input: %1").arg(out.errorString()));
}

StdoutFile::StdoutFile(const QString& extension) {
    make_dir(dir_);
    path_ = QDir(dir_.path()).filePath(QStringLiteral("stdout.") + extension);
}

void StdoutFile::send() const {
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        fail(tr("cannot read the output back: %1").arg(f.errorString()));
    binary_mode(stdout);
    std::fflush(stdout);
    QByteArray buf;
    while (!(buf = f.read(1 << 20)).isEmpty()) {
        if (std::fwrite(buf.constData(), 1, static_cast<size_t>(buf.size()), stdout) !=
            static_cast<size_t>(buf.size()))
            fail(tr("cannot write to standard output"));
    }
    if (std::fflush(stdout) != 0) fail(tr("cannot write to standard output"));
}

}  // namespace qv::cli
