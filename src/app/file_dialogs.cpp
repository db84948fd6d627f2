/*
 * Default dialogs of the window, passing straight to QFileDialog's static functions and to the
 * spline options dialog.
 */
#include "app/file_dialogs.h"

#include <QFileDialog>

#include "app/spline_options_dialog.h"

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

std::optional<SplineConvertOptions> FileDialogs::conversion_options(
    QWidget* parent, const SplineConvertOptions& start) {
    SplineOptionsDialog dialog(start, parent);
    // Any result but Accepted, such as closing the dialog, counts as cancelled and gives nullopt.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.options();
}

}  // namespace qv
