#include "cli/path_identity.h"

#include <QDir>
#include <QFileInfo>

namespace qv::cli {

QString path_identity(const QString& path) {
    const QFileInfo fi(path);
    QString id = fi.exists() ? fi.canonicalFilePath() : QString();
    if (id.isEmpty()) {
        // Not there yet (an output): its directory's canonical form and its name.
        const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
        id = dir.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath())
                           : QDir(dir).filePath(fi.fileName());
    }
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    id = id.toCaseFolded();
#endif
    return id;
}

}  // namespace qv::cli
