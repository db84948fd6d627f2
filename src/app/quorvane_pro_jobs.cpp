// The window's side of vectorisation: requests go to the scheduler, results
// and failures come back to the preview, the panel and the status bar.
#include <QCloseEvent>
#include <QPixmap>
#include <QStatusBar>

#include "app/control_panel.h"
#include "app/job_scheduler.h"
#include "app/job_texts.h"
#include "app/quorvane_pro.h"
#include "preview/preview_widget.h"
#include "preview/spinner_overlay.h"

namespace qv {

void QuorvanePro::process_image(int /*draw_overlay*/, bool fit) {
    _process_with_cursor(fit);
}

void QuorvanePro::_process_with_cursor(bool fit) {
    if (!current_view_img) return;
    _jobs->request(fit);
}

void QuorvanePro::_do_process() {
    if (!current_view_img) return;
    const bool fit = _jobs->pending_fit();
    _jobs->replace_current(JobScheduler::kReplaceWaitMs);

    spinner->start(tr("Vectorizing..."));  // lets pending events run
    _set_controls_enabled(false);
    VectorizeParams params = _collect_params();
    params.fit = fit;

    if (!current_view_img) {
        spinner->stop();
        _set_controls_enabled(true);
        return;
    }
    _traced_curves = params.curves;
    _jobs->start(*current_view_img, params);
}

void QuorvanePro::_on_vectorization_done(const Contours& contours, const QImage& bg_qimage,
                                         const QString& dims_text, const QString& count_text,
                                         bool fit) {
    processed_contours = contours;
    const double zoom_before = preview->zoom();
    preview->set_source_pixmap(bg_qimage.isNull() ? QPixmap() : QPixmap::fromImage(bg_qimage), fit);
    preview->set_contours(contours);
    preview->set_open_paths(processed_open_paths);
    panel->set_dims_text(dims_text);
    _update_artwork_size();
    _update_cut_report();
    // The job's text has the zoom of its start; a result that fits the view
    // (a new picture, a crop) shows the zoom it is seen at.
    const QString counted = preview->zoom() == zoom_before
                                ? count_text
                                : qv::count_text(contours.size(), preview->zoom() * 100.0);
    if (_drop_note.isEmpty()) {
        statusBar()->showMessage(counted, 0);
    } else {
        statusBar()->showMessage(counted + QStringLiteral("  |  ") + _drop_note, 0);
        _drop_note.clear();
    }
    spinner->stop();
    _set_controls_enabled(true);
    _cleanup_worker();
}

void QuorvanePro::_on_vectorization_error(const QString& msg) {
    spinner->stop();
    _set_controls_enabled(true);
    statusBar()->showMessage(tr("Vectorization error: ") + msg, 7000);
    _cleanup_worker();
}

void QuorvanePro::_cleanup_worker() {
    _jobs->forget_current();
}

void QuorvanePro::closeEvent(QCloseEvent* event) {
    _jobs->abort_current(JobScheduler::kCloseWaitMs);
    save_control_values();
    QMainWindow::closeEvent(event);
}

}  // namespace qv
