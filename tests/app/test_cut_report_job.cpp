// The window's cut report made off the GUI thread: the latest request's
// report arrives on the GUI thread, earlier ones of a burst are dropped, a
// cleared job delivers nothing, and errors come back as messages.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <vector>

#include "app/cut_report_job.h"
#include "export/export_formats.h"

namespace {

// A page of square rings: an outline and a hole each.
qv::Contours rings(int per_side) {
    qv::Contours c;
    for (int y = 0; y < per_side; ++y)
        for (int x = 0; x < per_side; ++x) {
            const double x0 = x * 10.0, y0 = y * 10.0;
            c.push_back({{x0, y0}, {x0 + 8, y0}, {x0 + 8, y0 + 8}, {x0, y0 + 8}});
            c.push_back({{x0 + 2, y0 + 2}, {x0 + 6, y0 + 2}, {x0 + 6, y0 + 6}, {x0 + 2, y0 + 6}});
        }
    return c;
}

qv::ExportInput input(double kerf) {
    qv::ExportInput in;
    in.img_w = 1000;
    in.img_h = 1000;
    in.total_width_mm = 100.0;
    in.output.kerf_mm = kerf;
    return in;
}

struct Received {
    std::vector<qv::CutReport> reports;
    std::vector<QString> errors;
    bool off_thread = false;
};

void listen(qv::CutReportJob& job, Received& r) {
    QObject::connect(&job, &qv::CutReportJob::ready, [&r](const qv::CutReport& rep) {
        r.off_thread |= QThread::currentThread() != QCoreApplication::instance()->thread();
        r.reports.push_back(rep);
    });
    QObject::connect(&job, &qv::CutReportJob::failed,
                     [&r](const QString& m) { r.errors.push_back(m); });
}

TEST(CutReportJob, DeliversTheLatestOfABurstOnTheGuiThread) {
    const qv::Contours page = rings(40);
    qv::CutReportJob job;
    Received got;
    listen(job, got);
    for (const double kerf : {0.0, 0.3, 0.5, 0.1}) job.request(page, input(kerf));
    QTRY_VERIFY_WITH_TIMEOUT(!job.busy(), 60000);
    QCoreApplication::processEvents();
    ASSERT_EQ(got.reports.size(), 1u);
    EXPECT_TRUE(got.errors.empty());
    EXPECT_FALSE(got.off_thread);
    // As made here on the spot, with the last kerf.
    qv::ExportInput in = input(0.1);
    in.contours = &page;
    const qv::CutReport want = qv::export_drawing(in).report;
    EXPECT_EQ(got.reports[0].outer, 1600);
    EXPECT_EQ(got.reports[0].holes, 1600);
    EXPECT_DOUBLE_EQ(got.reports[0].cut_mm, want.cut_mm);
    EXPECT_DOUBLE_EQ(got.reports[0].width_mm, want.width_mm);
}

TEST(CutReportJob, ClearedDeliversNothingAndErrorsComeBack) {
    const qv::Contours page = rings(10);
    Received got;
    {
        qv::CutReportJob job;
        listen(job, got);
        job.request(page, input(0.2));
        job.clear();
        QTRY_VERIFY_WITH_TIMEOUT(!job.busy(), 60000);
        QCoreApplication::processEvents();
        EXPECT_TRUE(got.reports.empty());

        qv::ExportInput bad = input(0.0);
        bad.img_w = 0;  // no image width: the mapping refuses it
        job.request(page, bad);
        QTRY_VERIFY_WITH_TIMEOUT(!got.errors.empty(), 60000);
        EXPECT_TRUE(got.reports.empty());
        // A job destroyed while it runs waits for its thread.
        job.request(rings(60), input(0.4));
    }
    EXPECT_EQ(got.errors.size(), 1u);
}

}  // namespace
