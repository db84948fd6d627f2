#pragma once
// One vectorisation run in its own thread: preprocessing, tracing, the dimmed
// background for the preview and the two status texts.
#include <QImage>
#include <QString>
#include <QThread>
#include <atomic>
#include <opencv2/core/mat.hpp>

#include "engine/contour.h"
#include "engine/params.h"
#include "engine/trace.h"

namespace qv {

class VectorizerWorker : public QThread {
    Q_OBJECT
  public:
    struct Result {
        Contours contours;
        QImage background;  // null when absent
        QString dims_text;
        QString count_text;
    };

    VectorizerWorker(const cv::Mat& image, const VectorizeParams& params,
                     QObject* parent = nullptr);
    ~VectorizerWorker() override;

    void abort();
    bool is_aborted() const { return _abort.load(); }
    const VectorizeParams& params() const { return _params; }

    Result _process();
    TraceResult _run_potrace(const cv::Mat& binary, double alphamax, double opttol, int turdsize);
    Contours _findcontours_fallback(const cv::Mat& binary) const;
    static Contour _rdp_simplify(const Contour& points, double epsilon);
    static void _finalize_contour(const Contour& current_pts, double min_area, double rdp_tol,
                                  Contours& contours);

    // Where potrace is looked up and how long it may run (tests use fakes). The
    // cancel flag is always the job's own abort flag.
    void set_trace_options(const TraceOptions& options) {
        _trace_options = options;
        _trace_options.cancel = &_abort;
    }

    static QString dims_text(int width, int height, double mm_w, double mm_h);
    static QString count_text(std::size_t contours, double zoom_pct);
    static QImage make_background(const cv::Mat& gray);

  signals:
    // The job's result (distinct from QThread::finished, which marks the end of the thread).
    void finished(const qv::Contours& contours, const QImage& background, const QString& dims_text,
                  const QString& count_text);
    void error(const QString& message);

  protected:
    void run() override;

  private:
    cv::Mat _img;
    VectorizeParams _params;
    std::atomic<bool> _abort{false};
    TraceOptions _trace_options;
};

}  // namespace qv

Q_DECLARE_METATYPE(qv::Contours)
