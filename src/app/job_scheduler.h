#pragma once
// Scheduling of vectorisation jobs: every request restarts a 300 ms pause, so
// a burst of changes gives one run; a new run cancels the one in progress.
// Results of a job that is no longer current are dropped. Every job object
// lives until its thread has ended, never shorter.
#include <QObject>
#include <QString>
#include <memory>
#include <opencv2/core/mat.hpp>
#include <vector>

#include "app/job_texts.h"
#include "engine/params.h"
#include "engine/stage_cache.h"
#include "engine/trace.h"

class QTimer;

namespace qv {

class VectorizerWorker;

// What the view asks of a job beside the parameters.
struct JobView {
    bool fit = false;              // the preview fits the result into view
    bool hide_background = false;  // no grey background image is made
    double zoom_pct = 100.0;       // the preview's zoom, for the count text
};

class JobScheduler : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDebounceMs = 300;
    static constexpr int kReplaceWaitMs = 2000;
    static constexpr int kCloseWaitMs = 3000;

    explicit JobScheduler(QObject* parent = nullptr);
    // Cancels every job (their potrace children are killed) and waits for them.
    ~JobScheduler() override;

    // Restarts the pause; the fit of a later request overwrites an earlier one.
    void request(bool fit);
    bool pending_fit() const { return pending_fit_; }
    bool pause_running() const;

    // Asks the current job to stop and waits up to wait_ms for its thread.
    void abort_current(int wait_ms);
    // abort_current, then the job is no longer current; a job still running
    // is held until its thread ends.
    void replace_current(int wait_ms);
    // Starts a job on a copy of the image; it becomes the current job.
    void start(const cv::Mat& image, const VectorizeParams& params, const JobView& view);
    // The current job has reported: there is none any more.
    void forget_current() { current_ = nullptr; }
    bool has_current() const { return current_ != nullptr; }
    // Cancels every job and waits for their threads.
    void stop_all();

    // How jobs run potrace (tests point this at fakes).
    TraceOptions& trace_options() { return trace_options_; }

  signals:
    // The pause ended: time to start a job.
    void due();
    void started(const qv::VectorizeParams& params, bool fit);
    // The current job's result, presented, with its fit request.
    void done(const qv::JobOutcome& outcome, bool fit);
    void failed(const QString& message);

  private:
    friend class MainWindowTestPeer;
    void release(VectorizerWorker* job);

    QTimer* timer_ = nullptr;  // single-shot
    bool pending_fit_ = false;
    VectorizerWorker* current_ = nullptr;  // owned by jobs_
    // Every job whose thread has not ended yet: the current one and cancelled ones.
    std::vector<std::unique_ptr<VectorizerWorker>> jobs_;
    TraceOptions trace_options_;
    // The intermediate images of the last run, for the next one.
    std::shared_ptr<StageCache> stage_cache_ = std::make_shared<StageCache>();
};

}  // namespace qv
