#pragma once
// The window's seam to the platform file dialogs; tests answer dialogs by
// installing their own implementation (QuorvanePro::set_file_dialogs).
#include <QString>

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
};

}  // namespace qv
