#pragma once
// The cut report of the window's contours, with what the preview draws of the
// export (see DrawingView), made on a thread of its own: the kerf of a page of
// many outlines takes long enough to stall the window. One is made at a time; a request made
// meanwhile waits, and a later one takes its place, so a burst of setting changes gives at most one
// more run. Only the latest request's result is delivered, on the object's own thread; the worker
// touches nothing but its own copy of the contours.
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "engine/contour.h"
#include "export/drawing_view.h"
#include "export/export_formats.h"

namespace qv {

class CutReportJob : public QObject {
    Q_OBJECT
  public:
    explicit CutReportJob(QObject* parent = nullptr);
    // Waits for the report in progress.
    ~CutReportJob() override;

    // The report of `contours` with the settings of `in` (its contours and
    // other pointers are not used: the job keeps its own copy).
    void request(Contours contours, const ExportInput& in);
    // The report and the drawing view of a copy of an export; with_cut_paths:
    // the view has the cut paths too.
    void request(std::shared_ptr<const ExportSnapshot> snapshot, bool with_cut_paths);
    // Nothing more is delivered until the next request.
    void clear();
    // A report is being made or waits to be.
    bool busy() const { return running_ || pending_.has_value(); }

  signals:
    void ready(const qv::CutReport& report);
    // Emitted just before ready, with the whole view.
    void view_ready(const qv::DrawingView& view);
    void failed(const QString& message);

  private:
    struct Request {
        std::shared_ptr<const ExportSnapshot> snapshot;
        bool with_cut_paths = false;
        std::uint64_t serial = 0;
    };
    void start_next();
    void finished(std::uint64_t serial, const DrawingView& view);

    std::optional<Request> pending_;
    std::thread thread_;
    bool running_ = false;
    std::uint64_t serial_ = 0;  // of the latest request
};

}  // namespace qv
