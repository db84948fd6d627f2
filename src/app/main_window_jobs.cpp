// The window's side of vectorisation: requests go to the scheduler, results
// and failures come back to the preview, the panel and the status bar.
#include <QCloseEvent>
#include <QPixmap>
#include <QStatusBar>

#include "app/control_panel.h"
#include "app/job_scheduler.h"
#include "app/job_texts.h"
#include "app/main_window.h"
#include "preview/preview_widget.h"
#include "preview/spinner_overlay.h"

namespace qv {

void MainWindow::process_image(int /*draw_overlay*/, bool fit) {
    process_with_cursor(fit);
}

void MainWindow::process_with_cursor(bool fit) {
    if (!current_view_img_) return;
    jobs_->request(fit);
}

void MainWindow::do_process() {
    if (!current_view_img_) return;
    const bool fit = jobs_->pending_fit();
    jobs_->replace_current(JobScheduler::kReplaceWaitMs);

    spinner_->start(tr("Vectorizing..."));  // lets pending events run
    set_controls_enabled(false);
    const VectorizeParams params = collect_params();

    if (!current_view_img_) {
        spinner_->stop();
        set_controls_enabled(true);
        return;
    }
    traced_curves_ = params.curves;
    jobs_->start(*current_view_img_, params, job_view(fit));
}

void MainWindow::on_vectorization_done(const Contours& contours, const QImage& bg_qimage,
                                       const QString& dims_text, const QString& count_text,
                                       bool fit) {
    processed_contours_ = contours;
    const double zoom_before = preview_->zoom();
    preview_->set_source_pixmap(bg_qimage.isNull() ? QPixmap() : QPixmap::fromImage(bg_qimage),
                                fit);
    preview_->set_contours(contours);
    preview_->set_open_paths(processed_open_paths_);
    panel_->set_dims_text(dims_text);
    update_artwork_size();
    update_cut_report();
    // The job's text has the zoom of its start; a result that fits the view
    // (a new picture, a crop) shows the zoom it is seen at.
    const QString counted = preview_->zoom() == zoom_before
                                ? count_text
                                : qv::count_text(contours.size(), preview_->zoom() * 100.0);
    if (drop_note_.isEmpty()) {
        statusBar()->showMessage(counted, 0);
    } else {
        statusBar()->showMessage(counted + QStringLiteral("  |  ") + drop_note_, 0);
        drop_note_.clear();
    }
    spinner_->stop();
    set_controls_enabled(true);
    cleanup_worker();
}

void MainWindow::on_vectorization_error(const QString& msg) {
    spinner_->stop();
    set_controls_enabled(true);
    statusBar()->showMessage(tr("Vectorization error: ") + msg, 7000);
    cleanup_worker();
}

void MainWindow::cleanup_worker() {
    jobs_->forget_current();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    jobs_->abort_current(JobScheduler::kCloseWaitMs);
    save_control_values();
    QMainWindow::closeEvent(event);
}

}  // namespace qv
