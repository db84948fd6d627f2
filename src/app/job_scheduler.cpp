#include "app/job_scheduler.h"

#include <QTimer>
#include <algorithm>

#include "app/vectorizer_worker.h"
#include "texts/error_text.h"

namespace qv {

JobScheduler::JobScheduler(QObject* parent) : QObject(parent) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &JobScheduler::due);
}

JobScheduler::~JobScheduler() {
    stop_all();
}

void JobScheduler::request(bool fit) {
    pending_fit_ = fit;
    timer_->start(kDebounceMs);
}

bool JobScheduler::pause_running() const {
    return timer_->isActive();
}

void JobScheduler::abort_current(int wait_ms) {
    if (current_ && current_->isRunning()) {
        current_->abort();
        current_->wait(wait_ms);
    }
}

void JobScheduler::replace_current(int wait_ms) {
    if (!current_) return;
    abort_current(wait_ms);
    // A job still running after the wait stays in jobs_ until its thread ends.
    current_ = nullptr;
}

void JobScheduler::start(const cv::Mat& image, const VectorizeParams& params, const JobView& view) {
    auto owned = std::make_unique<VectorizerWorker>(image, params);
    VectorizerWorker* job = owned.get();
    job->set_trace_options(trace_options_);
    job->set_stage_cache(stage_cache_);
    job->set_keep_grey(!view.hide_background);
    const bool fit = view.fit;
    const double zoom_pct = view.zoom_pct;

    // The presentation (background image, texts) is built in the job's thread;
    // the GUI thread only applies it. Deliveries of a job that is no longer
    // current run no handler.
    connect(
        job, &VectorizerWorker::finished, this,
        [this, job, fit, params, zoom_pct](const VectorizeResult& r) {
            auto outcome = std::make_shared<JobOutcome>(present_result(r, params, zoom_pct));
            QMetaObject::invokeMethod(
                this,
                [this, job, fit, outcome] {
                    if (current_ != job) return;
                    emit done(*outcome, fit);
                    if (current_ == job) current_ = nullptr;
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    connect(job, &VectorizerWorker::error, this, [this, job](const Message& msg) {
        if (current_ != job) return;
        emit failed(error_text(msg));
        if (current_ == job) current_ = nullptr;
    });
    connect(job, &QThread::finished, this, [this, job] { release(job); });

    jobs_.push_back(std::move(owned));
    current_ = job;
    emit started(params, fit);
    job->start();
}

void JobScheduler::release(VectorizerWorker* job) {
    auto it =
        std::find_if(jobs_.begin(), jobs_.end(), [job](const auto& j) { return j.get() == job; });
    if (it == jobs_.end()) return;
    (*it)->wait();  // its thread has finished; this returns at once
    if (current_ == job) current_ = nullptr;
    jobs_.erase(it);
}

void JobScheduler::stop_all() {
    // Cancelling also kills a job's potrace child, so the waits are short.
    for (auto& j : jobs_) j->abort();
    for (auto& j : jobs_) j->wait();
    jobs_.clear();
    current_ = nullptr;
}

}  // namespace qv
