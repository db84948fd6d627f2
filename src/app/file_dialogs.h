#pragma once
// The window's seam to the platform file dialogs; tests answer dialogs by
// installing their own implementation (MainWindow::set_file_dialogs).
#include <QString>
#include <optional>

#include "export/spline_convert.h"

class QWidget;

namespace qv {

class FileDialogs {
  public:
    virtual ~FileDialogs();
    // QFileDialog::getOpenFileName(parent, caption, dir, filter); empty when cancelled.
    virtual QString open_file(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter);
    // QFileDialog::getSaveFileName(parent, caption, path, filter); empty when cancelled.
    virtual QString save_file(QWidget* parent, const QString& caption, const QString& path,
                              const QString& filter);
    // The spline conversion's options dialog, starting from `start`; nullopt when cancelled.
    virtual std::optional<SplineConvertOptions> conversion_options(
        QWidget* parent, const SplineConvertOptions& start);
};

}  // namespace qv
