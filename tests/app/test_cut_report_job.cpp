// The window's cut report made off the GUI thread: the latest request's
// report arrives on the GUI thread, earlier ones of a burst are dropped, a
// cleared job delivers nothing, and errors come back as messages.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <vector>

#include "app/cut_report_job.h"
#include "app/main_window.h"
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

// A centre-line result in the window: the report the job delivers is the one
// the export writes beside its file (sized by the fit, the open paths'
// nodes, length and travel counted, with chords and with arcs), and the
// window's text names the open paths and the kerf they do not take.
TEST(CutReportJob, CentreLinesReportAsTheExportWrites) {
    const qv::Contours none;
    const qv::Contours strokes = {{{10, 10}, {60, 10}, {60, 40}},
                                  {{100, 20}, {150, 80}},
                                  {{20, 90}, {30, 96}, {40, 99}, {50, 96}, {60, 90}}};
    qv::CurveExport arcs;
    arcs.mode = qv::CurveMode::Arcs;
    arcs.arc_tol_mm = 0.05;
    const qv::CurveExport* const modes[] = {nullptr, &arcs};
    for (const qv::CurveExport* curves : modes) {
        SCOPED_TRACE(curves ? "arcs" : "chords");
        qv::ExportInput in = input(0.3);
        in.contours = &none;
        in.open_paths = &strokes;
        in.curves = curves;
        in.output.fit_w_mm = 100;
        in.output.inside_first = true;
        in.speed_mm_s = 10;
        in.travel_speed_mm_s = 100;
        qv::CutReport written;
        in.report = &written;
        QTemporaryDir dir;
        ASSERT_TRUE(qv::export_format(qv::ExportKind::Dxf).write(in, dir.filePath("c.dxf")));
        in.report = nullptr;

        qv::CutReportJob job;
        Received got;
        listen(job, got);
        job.request(qv::ExportSnapshot::of(in), true);
        QTRY_VERIFY_WITH_TIMEOUT(!got.reports.empty() || !got.errors.empty(), 60000);
        ASSERT_TRUE(got.errors.empty()) << got.errors.front().toStdString();
        const qv::CutReport& w = got.reports.front();
        EXPECT_EQ(w.open, 3);
        EXPECT_GT(w.nodes, 0);
        EXPECT_EQ(w.nodes, written.nodes);
        EXPECT_EQ(w.open_nodes, written.open_nodes);
        EXPECT_NEAR(w.width_mm, 100.0, 1e-9);
        EXPECT_GT(w.cut_mm, 100.0);
        EXPECT_GT(w.travel_mm, 0.0);
        EXPECT_EQ(qv::cut_report_text(w), qv::cut_report_text(written));
        // In the window's language, whichever it is.
        const QString text = qv::cut_report_window_text(w);
        const QString open_line =
            QCoreApplication::translate("qv::ControlPanel",
                                        "\n%1 open paths, %2 nodes, %3 mm (in the totals)")
                .arg(3)
                .arg(w.open_nodes)
                .arg(w.open_mm, 0, 'f', 0);
        const QString kerf_line = QCoreApplication::translate(
            "qv::ControlPanel", "\nKerf: not applied to the open paths");
        EXPECT_EQ(text.count(open_line), 1) << text.toStdString();
        EXPECT_EQ(text.count(kerf_line), 1) << text.toStdString();
    }
}

}  // namespace
