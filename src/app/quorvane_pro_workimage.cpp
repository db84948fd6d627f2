// Import of files into the source and working images, and the edits of the
// working image: crop, denoise and the background toggle.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "app/control_panel.h"
#include "app/quorvane_pro.h"
#include "export/export_paths.h"
#include "preview/preview_widget.h"
#include "texts/error_text.h"
#include "workimage/asset.h"
#include "workimage/edits.h"

namespace qv {

void QuorvanePro::load_asset() {
    const QString dir = settings->value(QStringLiteral("last_import_dir"), QString()).toString();
    const QString filters =
        tr("All supported (*.pdf *.dxf *.jpg *.jpeg *.png *.bmp *.gif *.tiff *.tif *.webp "
           "*.avif)") +
        QStringLiteral(
            ";;"
            "PDF (*.pdf);;"
            "DXF (*.dxf);;"
            "JPEG (*.jpg *.jpeg);;"
            "PNG (*.png);;"
            "BMP (*.bmp);;"
            "GIF (*.gif);;"
            "TIFF (*.tiff *.tif);;"
            "WebP / AVIF (*.webp *.avif);;") +
        tr("All files (*.*)");
    const QString path = _dialogs->open_file(this, tr("Open file"), dir, filters);
    if (path.isEmpty()) return;
    import_file(path);
}

bool QuorvanePro::import_file(const QString& path) {
    // The images are replaced only once the file has been decoded: a failed
    // import leaves everything as it was.
    try {
        ImportedAsset asset = import_asset(path);
        record_edit();
        full_res_img = std::move(asset.image);
        reset_to_full();
        settings->setValue(QStringLiteral("last_import_dir"), parent_dir_for_settings(path));
        if (!asset.note.isEmpty()) statusBar()->showMessage(localized(asset.note), 7000);
        return true;
    } catch (const std::exception& e) {
        statusBar()->showMessage(txt["err_load"] + QStringLiteral(": ") + error_text(e), 7000);
    }
    return false;
}

namespace {

// The local files of a drag, in their order.
QStringList dropped_files(const QMimeData* mime) {
    QStringList files;
    if (mime == nullptr || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

}  // namespace

void QuorvanePro::dragEnterEvent(QDragEnterEvent* event) {
    // Accepted while the import button is: not during a run.
    if (!dropped_files(event->mimeData()).isEmpty() &&
        panel->button(ControlPanel::Button::Load)->isEnabled()) {
        event->acceptProposedAction();
    }
}

void QuorvanePro::dropEvent(QDropEvent* event) {
    const QStringList files = dropped_files(event->mimeData());
    if (files.isEmpty() || !panel->button(ControlPanel::Button::Load)->isEnabled()) return;
    event->acceptProposedAction();
    import_first(files, tr("%1 files dropped: only the first was imported, %2")
                            .arg(files.size())
                            .arg(QFileInfo(files.front()).fileName()));
}

void QuorvanePro::import_first(const QStringList& files, const QString& note) {
    statusBar()->clearMessage();
    _drop_note.clear();
    const bool imported = import_file(files.front());
    if (files.size() > 1) {
        // The import's own message (a failure, a note) stays in front.
        const QString shown = statusBar()->currentMessage();
        statusBar()->showMessage(shown.isEmpty() ? note : shown + QStringLiteral("  |  ") + note,
                                 7000);
        // The result of the import replaces the message: it repeats the note.
        if (imported) _drop_note = note;
    }
}

void QuorvanePro::open_command_line(const QStringList& args) {
    if (args.isEmpty()) return;
    QStringList files;
    for (const QString& a : args) files << QFileInfo(a).absoluteFilePath();
    const QString note = tr("%1 files given: only the first was opened, %2")
                             .arg(files.size())
                             .arg(QFileInfo(files.front()).fileName());
    // Once the event loop runs: the window shows first, then the file loads.
    QTimer::singleShot(0, this, [this, files, note] { import_first(files, note); });
}

void QuorvanePro::reset_to_full() {
    if (!full_res_img) return;
    current_view_img = full_res_img->clone();
    preview->set_fitted(false);
    process_image(0, true);
}

void QuorvanePro::_on_crop(int x1, int y1, int w, int h) {
    if (!current_view_img) return;
    const std::optional<QPixmap>& bg = preview->source_pixmap();
    if (!bg || bg->width() == 0 || bg->height() == 0) return;
    std::optional<cv::Mat> cropped =
        crop_working_image(*current_view_img, bg->width(), bg->height(), x1, y1, w, h);
    if (!cropped) return;
    record_edit();
    current_view_img = std::move(*cropped);
    preview->set_fitted(false);
    process_image(0, true);
}

void QuorvanePro::apply_denoise() {
    if (!current_view_img) return;
    cv::Mat denoised = denoise_image(*current_view_img);
    record_edit();
    current_view_img = std::move(denoised);
    process_image(0, false);
    statusBar()->showMessage(tr("✔  Noise removed"), 3000);
}

void QuorvanePro::clear_preview() {
    _hide_bg = !_hide_bg;
    panel->set_background_hidden(_hide_bg);
    if (_hide_bg) {
        preview->set_source_pixmap(QPixmap(), false);
        statusBar()->showMessage(tr("Image background hidden — only the contours are shown"), 3000);
    } else {
        process_image(0, false);
    }
}

}  // namespace qv
