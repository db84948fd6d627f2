#pragma once
// The check every import makes before it opens a file by its path.
#include <QFileInfo>
#include <QString>

#include "platform/error.h"

namespace qv {

// Returns the file's information when the path names a regular file (or a
// symbolic link to one); throws qv::Error otherwise: "Plik nie istnieje" for
// nothing there (or a dangling link), "To nie jest zwykły plik" for a folder,
// a named pipe, a device and the like, which would block a reader or never end.
inline QFileInfo regular_file_info(const QString& path) {
    const QFileInfo info(path);  // follows symbolic links to their target
    if (!info.exists()) {
        throw Error(QStringLiteral("Plik nie istnieje: %1").arg(info.fileName()).toStdString());
    }
    if (!info.isFile()) {
        throw Error(
            QStringLiteral("To nie jest zwykły plik: %1").arg(info.fileName()).toStdString());
    }
    return info;
}

}  // namespace qv
