// qv_cli_docs OUTDIR: writes the manual pages quorvane-cli.1 and
// quorvane-pro.1 and the bash completion quorvane-cli.bash into OUTDIR (run
// by the build, so they always describe the options of this very build).
#include <QDir>
#include <QSaveFile>
#include <QString>
#include <cstdio>

#include "cli/cli_docs.h"

namespace {

bool write(const QDir& dir, const QString& name, const QString& text) {
    QSaveFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = text.toUtf8();
    return f.write(bytes) == bytes.size() && f.commit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_cli_docs OUTDIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path()) || !write(dir, "quorvane-cli.1", qv::cli::cli_man_page()) ||
        !write(dir, "quorvane-pro.1", qv::cli::window_man_page()) ||
        !write(dir, "quorvane-cli.bash", qv::cli::bash_completion())) {
        std::fprintf(stderr, "qv_cli_docs: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
