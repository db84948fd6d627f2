#pragma once
// One vectorisation run in its own thread: vectorize() on a private copy of
// the image, reported by signal unless it was aborted.
#include <QString>
#include <QThread>
#include <atomic>
#include <memory>
#include <opencv2/core/mat.hpp>

#include "engine/contour.h"
#include "engine/params.h"
#include "engine/trace.h"
#include "engine/vectorize.h"
#include "platform/error.h"

namespace qv {

class VectorizerWorker : public QThread {
    Q_OBJECT
  public:
    VectorizerWorker(const cv::Mat& image, const VectorizeParams& params,
                     QObject* parent = nullptr);
    ~VectorizerWorker() override;

    void abort();
    bool is_aborted() const { return abort_.load(); }
    const VectorizeParams& params() const { return params_; }

    // The run itself, in the calling thread; cancelled when aborted.
    VectorizeResult process();

    // Where potrace is looked up and how long it may run (tests use fakes). The
    // cancel flag is always the job's own abort flag.
    void set_trace_options(const TraceOptions& options) { options_.trace = options; }
    // Intermediate images shared with the runs before and after this one.
    void set_stage_cache(std::shared_ptr<StageCache> cache) { options_.cache = std::move(cache); }
    // false: the result holds no grey image (the background is hidden).
    void set_keep_grey(bool keep) { options_.keep_grey = keep; }

  signals:
    // The job's result (distinct from QThread::finished, which marks the end
    // of the thread). Emitted from the job's thread.
    void finished(const qv::VectorizeResult& result);
    void error(const qv::Message& message);

  protected:
    void run() override;

  private:
    cv::Mat img_;
    VectorizeParams params_;
    std::atomic<bool> abort_{false};
    VectorizeOptions options_;
};

}  // namespace qv

Q_DECLARE_METATYPE(qv::Contours)
Q_DECLARE_METATYPE(qv::VectorizeResult)
Q_DECLARE_METATYPE(qv::Message)
