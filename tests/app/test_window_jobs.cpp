// Scheduling of vectorisation jobs by the window: debounce, cancel, results,
// failures, stale deliveries and closing during a run.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "engine/format.h"
#include "preview/preview_widget.h"
#include "preview/spinner_overlay.h"
#include "testutil.h"
#include "window_test_util.h"

namespace {

using qvtest::JobWindow;

// Before any image exists, none of the entry points may schedule work: the debounced request, a
// threshold slider release and the direct run all leave no pause timer running, no job started and
// the spinner hidden.
TEST(WindowJobs, NothingRunsBeforeAnImage) {
    JobWindow w;
    w._process_with_cursor(true);
    emit w.sld_thresh->sliderReleased();
    EXPECT_FALSE(w.pause_running());
    w._do_process();
    EXPECT_EQ(w.started, 0);
    EXPECT_TRUE(w.spinner->isHidden());
}

// Three requests 100 ms apart fall inside one debounce pause, so only one job starts. It carries
// the fit flag of the last request (false), although the first two asked for fitting.
TEST(WindowJobs, BurstOfRequestsGivesOneJobWithTheLastFit) {
    JobWindow w;
    w.current_view_img = qvtest::disc_image();
    w._process_with_cursor(true);
    QTest::qWait(100);
    w._process_with_cursor(true);
    QTest::qWait(100);
    w._process_with_cursor(false);
    // QTRY polls while spinning the event loop, which lets the debounce timer fire and start the
    // job.
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 1, 5000);
    EXPECT_FALSE(w.last_fit);
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 30000);
    EXPECT_EQ(w.started, 1);
    EXPECT_FALSE(w.processed_contours.empty());
    // The disc image is 160 × 120 px and the width is 500 mm, so the height follows the aspect
    // ratio: 500 × 120 / 160 = 375.0 mm.
    EXPECT_EQ(w.lbl_dims->text(), QStringLiteral("📐  160 × 120 px  →  500.0 × 375.0 mm"));
    // The zoom the fitted picture is seen at, not the one the job started at.
    EXPECT_NE(w.preview->zoom(), 1.0);
    // The status shows the contour count and the current zoom as a whole percentage, e.g. a zoom
    // of 0.8 gives 80.
    EXPECT_EQ(w.status(), QStringLiteral("Kontury: %1  |  Zoom: %2%")
                              .arg(w.processed_contours.size())
                              .arg(qv::qfixed(w.preview->zoom() * 100.0, 0)));
    EXPECT_TRUE(w.spinner->isHidden());
    EXPECT_TRUE(w.btn_load->isEnabled());
    EXPECT_TRUE(w.preview->fitted());  // the first background is fitted
}

// The slow script writes its own shell pid and then execs sleep, so the recorded pid stays that of
// the running fake tracer. The next request must kill that process, and the overlay and disabled
// buttons must last until the successor ends.
TEST(WindowJobs, RequestDuringARunCancelsItAndTheOverlayStaysUntilTheSuccessorReports) {
    QTemporaryDir dir;
    const QString pid_file = dir.filePath("pid");
    const QString slow = qvtest::write_script(
        dir, "slow-potrace", "echo $$ > '" + pid_file.toUtf8() + "'\nexec sleep 30\n");
    const QString failing = qvtest::write_script(dir, "failing-potrace", "sleep 1\nexit 1\n");

    JobWindow w;
    w._trace_options.potrace_program = slow;
    w.current_view_img = qvtest::disc_image();
    w.process_image(0, true);
    // The script may still be writing, so the test waits for a non-empty file before reading the
    // pid.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pid_file) && QFile(pid_file).size() > 0, 10000);
    QFile pf(pid_file);
    ASSERT_TRUE(pf.open(QIODevice::ReadOnly));
    const QByteArray pid = pf.readAll().trimmed();
    EXPECT_FALSE(w.spinner->isHidden());
    EXPECT_FALSE(w.btn_export->isEnabled());

    w._trace_options.potrace_program = failing;  // the successor falls back after a second
    w._process_with_cursor(false);
    // The second start shows that the request cancelled the first job instead of queueing behind
    // it.
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 2, 5000);
#if defined(__linux__)
    // The check for a live process goes through /proc, so it runs only on Linux.
    EXPECT_FALSE(QFile::exists("/proc/" + pid)) << "the cancelled job's potrace still runs";
#endif
    EXPECT_FALSE(w.spinner->isHidden());
    EXPECT_FALSE(w.btn_denoise->isEnabled());
    // The cancelled job never delivered, and the successor has not finished yet, so there are no
    // contours yet.
    EXPECT_TRUE(w.processed_contours.empty());
    QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 30000);
    EXPECT_TRUE(w.spinner->isHidden());
    EXPECT_TRUE(w.btn_denoise->isEnabled());
    EXPECT_FALSE(w.processed_contours.empty());
}

// Job A runs without a tracer program and finishes fast. Waiting on its worker thread makes sure
// its result is already posted when job B replaces it. Delivering that stale result must not touch
// contours, background, dimensions or the spinner, which still belongs to B.
TEST(WindowJobs, AResultDeliveredAfterItsJobWasReplacedChangesNothing) {
    QTemporaryDir dir;
    const QString slow = qvtest::write_script(dir, "slow-potrace", "exec sleep 30\n");
    JobWindow w;
    w.current_view_img = qvtest::disc_image();
    w._do_process();  // job A, no potrace: finishes quickly
    ASSERT_NE(w._worker, nullptr);
    ASSERT_TRUE(w._worker->wait(30000));  // its result now waits in the event queue

    w._trace_options.potrace_program = slow;
    w._do_process();  // job B replaces A; A's queued result is delivered meanwhile
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.processed_contours.empty());
    EXPECT_FALSE(w.preview->source_pixmap().has_value());
    EXPECT_TRUE(w.lbl_dims->text().isEmpty());
    EXPECT_FALSE(w.spinner->isHidden());
}

// A later failing run must report the error but keep the earlier contours, preview and dimensions,
// and it must still restore the idle UI.
TEST(WindowJobs, FailingRunKeepsThePreviousResult) {
    JobWindow w;
    w.current_view_img = qvtest::disc_image();
    w.process_image(0, true);
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 1 && w.idle(), 30000);
    // The contours are copied before the second run so the failed run can be compared against
    // them.
    const qv::Contours before = w.processed_contours;
    ASSERT_FALSE(before.empty());
    const QString dims = w.lbl_dims->text();

    // An empty matrix gives preprocessing nothing to work on, which makes the run fail.
    w.current_view_img = cv::Mat();  // nothing to preprocess: the run fails
    w.process_image();
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 2 && w.idle(), 30000);
    EXPECT_TRUE(w.status().startsWith(QStringLiteral("Błąd wektoryzacji: ")))
        << w.status().toStdString();
    EXPECT_EQ(w.processed_contours, before);
    EXPECT_EQ(w.preview->contours(), before);
    EXPECT_EQ(w.lbl_dims->text(), dims);
    EXPECT_TRUE(w.spinner->isHidden());
    EXPECT_TRUE(w.btn_export->isEnabled());
}

// The first clear_preview hides the background without a job, which leaves an engaged but null
// pixmap. Jobs run while it is hidden keep it null. Showing it again schedules one debounced job,
// which brings back the 160 × 120 background.
TEST(WindowJobs, HiddenBackgroundGivesAnEmptyPixmapAndShowingItRunsAgain) {
    JobWindow w;
    w.current_view_img = qvtest::disc_image();
    w.clear_preview();  // hide: no job
    EXPECT_FALSE(w.pause_running());
    ASSERT_TRUE(w.preview->source_pixmap().has_value());
    EXPECT_TRUE(w.preview->source_pixmap()->isNull());

    w.process_image(0, true);
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 1 && w.idle(), 30000);
    EXPECT_TRUE(w.preview->source_pixmap()->isNull());
    EXPECT_FALSE(w.preview->contours().empty());

    w.clear_preview();  // show again: one job, with a background
    EXPECT_TRUE(w.pause_running());
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 2 && w.idle(), 30000);
    EXPECT_EQ(w.preview->source_pixmap()->size(), QSize(160, 120));
}

// The helper closes the window while a tracer that sleeps 60 s is running. It runs offscreen with
// TMPDIR pointed at a private directory, so leftover tracing directories can be found there. A
// clean close means a normal exit with code 0, no QThread destruction warning, a timing line, no
// temporary directories and no surviving tracer process.
TEST(WindowJobs, ClosingDuringARunEndsPromptlyAndLeavesNothingBehind) {
    QTemporaryDir dir;
    const QString pid_file = dir.filePath("pid");
    const QString slow = qvtest::write_script(
        dir, "slow-potrace", "echo $$ > '" + pid_file.toUtf8() + "'\nexec sleep 60\n");
    const QString tmp = dir.filePath("tmp");
    QDir().mkpath(tmp);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", tmp);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QV_CLOSE_HELPER), {slow});
    // The tracer sleeps as long as this limit, so a close that waited for it would come close to
    // the timeout.
    ASSERT_TRUE(p.waitForFinished(60000)) << "the program did not end";
    const QByteArray out = p.readAllStandardOutput();
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(err.contains("QThread: Destroyed")) << err.toStdString();
    EXPECT_TRUE(out.contains("closed-in-ms")) << out.toStdString();
    // The helper's timing line is echoed to the test output.
    std::printf("close: %s", out.constData());  // about 3 s at most: the wait of the close

    EXPECT_TRUE(QDir(tmp).entryList({"quorvane-trace-*"}, QDir::AllEntries).isEmpty())
        << "a temporary directory of the tracing was left behind";
    QFile pf(pid_file);
    ASSERT_TRUE(pf.open(QIODevice::ReadOnly)) << "potrace never started";
#if defined(__linux__)
    EXPECT_FALSE(QFile::exists("/proc/" + pf.readAll().trimmed())) << "potrace still runs";
#endif
}

}  // namespace
