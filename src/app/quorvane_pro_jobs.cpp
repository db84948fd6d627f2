// Scheduling of vectorisation jobs: every request restarts a 300 ms pause, so a
// burst of changes gives one run; a new run cancels the one in progress.
#include <QCloseEvent>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "app/job_texts.h"
#include "app/quorvane_pro.h"
#include "engine/vectorizer_worker.h"
#include "preview/preview_widget.h"
#include "preview/spinner_overlay.h"

namespace qv {

void QuorvanePro::process_image(int /*draw_overlay*/, bool fit) {
    _process_with_cursor(fit);
}

void QuorvanePro::_process_with_cursor(bool fit) {
    if (!current_view_img) return;
    _pending_fit = fit;
    _debounce_timer->start(kDebounceMs);
}

void QuorvanePro::_do_process() {
    if (!current_view_img) return;
    const bool fit = _pending_fit;

    if (_worker) {
        VectorizerWorker* previous = _worker;
        if (previous->isRunning()) {
            previous->abort();
            previous->wait(kReplaceWaitMs);
        }
        // A job still running after the wait stays in _jobs until its thread ends.
        _worker = nullptr;
    }

    spinner->start(QStringLiteral("Trwa wektoryzacja..."));  // lets pending events run
    _set_controls_enabled(false);
    VectorizeParams params = _collect_params();
    params.fit = fit;

    if (!current_view_img) {
        spinner->stop();
        _set_controls_enabled(true);
        return;
    }
    auto owned = std::make_unique<VectorizerWorker>(*current_view_img, params);
    VectorizerWorker* job = owned.get();
    job->set_trace_options(_trace_options);

    // The presentation (background image, texts) is built in the job's thread;
    // the GUI thread only applies it. Deliveries of a job that is no longer
    // current run no handler.
    connect(
        job, &VectorizerWorker::finished, this,
        [this, job, fit, params](const VectorizeResult& r) {
            auto outcome = std::make_shared<JobOutcome>(present_result(r, params));
            QMetaObject::invokeMethod(
                this,
                [this, job, fit, outcome] {
                    if (_worker != job) return;
                    _on_vectorization_done(outcome->contours, outcome->background,
                                           outcome->dims_text, outcome->count_text, fit);
                    if (_worker == job) _cleanup_worker();
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    connect(job, &VectorizerWorker::error, this, [this, job](const QString& msg) {
        if (_worker != job) return;
        _on_vectorization_error(msg);
        if (_worker == job) _cleanup_worker();
    });
    // The job object lives until its thread has ended, never shorter.
    connect(job, &QThread::finished, this, [this, job] { _release_job(job); });

    _jobs.push_back(std::move(owned));
    _worker = job;
    job->start();
}

void QuorvanePro::_release_job(VectorizerWorker* job) {
    auto it =
        std::find_if(_jobs.begin(), _jobs.end(), [job](const auto& j) { return j.get() == job; });
    if (it == _jobs.end()) return;
    (*it)->wait();  // its thread has finished; this returns at once
    if (_worker == job) _worker = nullptr;
    _jobs.erase(it);
}

void QuorvanePro::_on_vectorization_done(const Contours& contours, const QImage& bg_qimage,
                                         const QString& dims_text, const QString& count_text,
                                         bool fit) {
    processed_contours = contours;
    preview->set_source_pixmap(bg_qimage.isNull() ? QPixmap() : QPixmap::fromImage(bg_qimage), fit);
    preview->set_contours(contours);
    lbl_dims->setText(dims_text);
    statusBar()->showMessage(count_text, 0);
    spinner->stop();
    _set_controls_enabled(true);
    _cleanup_worker();
}

void QuorvanePro::_on_vectorization_error(const QString& msg) {
    spinner->stop();
    _set_controls_enabled(true);
    statusBar()->showMessage(QStringLiteral("Błąd wektoryzacji: ") + msg, 7000);
    _cleanup_worker();
}

void QuorvanePro::_cleanup_worker() {
    _worker = nullptr;
}

void QuorvanePro::closeEvent(QCloseEvent* event) {
    if (_worker && _worker->isRunning()) {
        _worker->abort();
        _worker->wait(kCloseWaitMs);
    }
    QMainWindow::closeEvent(event);
}

void QuorvanePro::_stop_all_jobs() {
    // Cancelling also kills a job's potrace child, so the waits are short.
    for (auto& j : _jobs) j->abort();
    for (auto& j : _jobs) j->wait();
    _jobs.clear();
    _worker = nullptr;
}

}  // namespace qv
