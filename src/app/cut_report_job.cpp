#include "app/cut_report_job.h"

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
    Request r;
    r.contours = std::make_shared<const Contours>(std::move(contours));
    r.in = in;
    r.in.contours = nullptr;
    r.in.open_paths = nullptr;
    r.in.curves = nullptr;
    r.in.report = nullptr;
    r.serial = ++serial_;
    pending_ = std::move(r);
    if (!running_) start_next();
}

void CutReportJob::clear() {
    ++serial_;
    pending_.reset();
}

void CutReportJob::start_next() {
    if (!pending_) return;
    if (thread_.joinable()) thread_.join();  // ended: it has posted its result
    Request r = std::move(*pending_);
    pending_.reset();
    running_ = true;
    thread_ = std::thread([this, r = std::move(r)]() mutable {
        CutReport report;
        QString error;
        try {
            r.in.contours = r.contours.get();
            report = export_drawing(r.in).report;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("?");
        }
        QMetaObject::invokeMethod(
            this, [this, serial = r.serial, report, error] { finished(serial, report, error); },
            Qt::QueuedConnection);
    });
}

void CutReportJob::finished(std::uint64_t serial, const CutReport& report, const QString& error) {
    running_ = false;
    if (serial == serial_) {
        if (error.isEmpty())
            emit ready(report);
        else
            emit failed(error);
    }
    start_next();
}

}  // namespace qv
