/*
 * Makes the cut report on a worker thread and hands the result back on the object's thread. Each
 * request gets a new serial and replaces any request still waiting. When a run ends, finished
 * delivers its result only if that serial is still the latest, then starts the waiting request.
 * clear bumps the serial, so the running result is dropped.
 */
#include "app/cut_report_job.h"
#include "texts/error_text.h"

#include <QMetaObject>
#include <exception>
#include <utility>

namespace qv {

CutReportJob::CutReportJob(QObject* parent) : QObject(parent) {}

CutReportJob::~CutReportJob() {
    // The worker posts to this object: it must have ended before the object
    // goes (its posted result is dropped with the object).
    if (thread_.joinable()) thread_.join();
}

void CutReportJob::request(Contours contours, const ExportInput& in) {
    ExportInput plain = in;
    plain.contours = &contours;
    plain.open_paths = nullptr;
    plain.curves = nullptr;
    request(ExportSnapshot::of(plain), false);
}

void CutReportJob::request(std::shared_ptr<const ExportSnapshot> snapshot, bool with_cut_paths) {
    pending_ = Request{std::move(snapshot), with_cut_paths, ++serial_};
    if (!running_) start_next();
}

void CutReportJob::clear() {
    ++serial_;
    pending_.reset();
}

void CutReportJob::start_next() {
    if (!pending_) return;
    // start_next runs only when no run is marked running, and only the posted result clears that
    // mark, so this join waits just for the worker to return.
    if (thread_.joinable()) thread_.join();  // ended: it has posted its result
    Request r = std::move(*pending_);
    pending_.reset();
    running_ = true;
    thread_ = std::thread([this, r = std::move(r)] {
        DrawingView view = drawing_view(*r.snapshot, r.with_cut_paths);
        QMetaObject::invokeMethod(
            this, [this, serial = r.serial, view = std::move(view)] { finished(serial, view); },
            Qt::QueuedConnection);
    });
}

void CutReportJob::finished(std::uint64_t serial, const DrawingView& view) {
    running_ = false;
    if (serial == serial_) {
        if (view.error.empty()) {
            emit view_ready(view);
            emit ready(view.report);
        } else {
            emit failed(error_text(view.failure));
        }
    }
    start_next();
}

}  // namespace qv
