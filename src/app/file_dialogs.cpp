#include "app/file_dialogs.h"

#include <QFileDialog>

namespace qv {

FileDialogs::~FileDialogs() = default;

QString FileDialogs::open_file(QWidget* parent, const QString& caption, const QString& dir,
                               const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString FileDialogs::save_file(QWidget* parent, const QString& caption, const QString& path,
                               const QString& filter) {
    return QFileDialog::getSaveFileName(parent, caption, path, filter);
}

}  // namespace qv
