// The window's "Output" section: rows of the table's output section under the
// export buttons, no tracing on their changes, the cut report, remembered
// values, and exports that follow them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "app/control_panel.h"
#include "preview/preview_widget.h"
#include "settings/param_table.h"
#include "testutil.h"
#include "window_test_util.h"

namespace {

using qvtest::JobWindow;
using qvtest::ScriptedDialogs;

QWidget* control_of(const qv::ControlPanel& p, const qv::ParamRow& row) {
    if (QWidget* w = p.slider(row.name)) return w;
    if (QWidget* w = p.check(row.name)) return w;
    if (QWidget* w = p.combo(row.name)) return w;
    if (QWidget* w = p.line_edit(row.name)) return w;
    return p.spin(row.name);
}

TEST(WindowOutput, SectionHoldsTheOutputRowsAndOpensOnItsHeader) {
    JobWindow w;
    w.window.show();
    qv::ControlPanel& p = *w.panel;
    // Open on the first run; the header closes and opens it.
    EXPECT_TRUE(p.output_section()->isVisible());
    p.output_toggle()->click();
    EXPECT_FALSE(p.output_section()->isVisible());
    p.output_toggle()->click();
    EXPECT_TRUE(p.output_section()->isVisible());
    int rows = 0;
    for (const qv::ParamRow& row : qv::param_table()) {
        SCOPED_TRACE(row.name);
        QWidget* c = control_of(p, row);
        ASSERT_NE(c, nullptr);
        const bool output = row.section == qv::ParamSection::Output;
        EXPECT_EQ(p.output_section()->isAncestorOf(c), output);
        if (output) {
            EXPECT_TRUE(c->isVisible());
            // Below the export buttons.
            EXPECT_GT(c->mapTo(&p, QPoint(0, 0)).y(), w.btn_export->mapTo(&p, QPoint(0, 0)).y());
            ++rows;
        }
    }
    EXPECT_GT(rows, 10);
    p.output_toggle()->click();
    EXPECT_FALSE(p.output_section()->isVisible());
}

// A window with the real potrace that imports a sample.
struct DialogWindow : qvtest::DialogWindow {
    DialogWindow() { w._trace_options.potrace_program = QStringLiteral("potrace"); }
    void load(const char* name) { import(qvtest::sample(name)); }
};

TEST(WindowOutput, ChangesRetraceNothingUpdateTheReportAndAreStored) {
    QTemporaryDir dir;
    DialogWindow d;
    JobWindow& w = d.w;
    std::deque<QString>& answers = d.answers;
    d.load("lineart_skull_grey_alpha.png");
    ASSERT_FALSE(w.processed_contours.empty());
    // The report is made off the GUI thread.
    QTRY_VERIFY_WITH_TIMEOUT(!w.panel->report_label()->text().isEmpty(), 30000);
    const QString before = w.panel->report_label()->text();
    EXPECT_TRUE(before.contains(QStringLiteral("holes")) ||
                before.contains(QStringLiteral("otworów")))
        << before.toStdString();

    const int started = w.started;
    w.panel->combo("out_profile")->setCurrentIndex(1);  // laser DXF
    w.panel->spin("kerf_mm")->setValue(0.2);
    w.panel->combo("cut_order")->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_EQ(w.started, started);
    QTRY_VERIFY_WITH_TIMEOUT(w.panel->report_label()->text() != before, 30000);
    const QSettings stored(QStringLiteral("Tamsel"), QStringLiteral("ORVA"));
    EXPECT_EQ(stored.value("output/out_profile").toInt(), 1);
    EXPECT_DOUBLE_EQ(stored.value("output/kerf_mm").toDouble(), 0.2);

    // The export writes what the section says: DXF R12 with the role layers.
    const QString out = dir.filePath("a.dxf");
    answers.push_back(out);
    w.export_dxf();
    const QByteArray dxf = qvtest::read_all(out);
    EXPECT_TRUE(dxf.contains("AC1009"));
    EXPECT_TRUE(dxf.contains("\nHOLES\n"));
    EXPECT_TRUE(dxf.contains("\nPOLYLINE\n"));
}

// The artwork's size (the contours' box in mm) on a line of its own, live as
// the width or the fit changes, with no new run; the image size line keeps
// what the run gave it.
TEST(WindowOutput, ArtworkSizeFollowsTheWidthAndTheFit) {
    DialogWindow d;
    JobWindow& w = d.w;
    EXPECT_FALSE(w.panel->artwork_label()->isVisibleTo(w.panel));
    d.load("lineart_skull_grey_alpha.png");
    ASSERT_FALSE(w.processed_contours.empty());
    const auto size_of = [&] {
        const QString t = w.panel->artwork_label()->text();
        const QStringList parts = t.section(QLatin1Char(':'), 1).split(QStringLiteral(" × "));
        EXPECT_EQ(parts.size(), 2) << t.toStdString();
        return std::pair{parts.value(0).toDouble(), parts.value(1).remove(" mm").toDouble()};
    };
    EXPECT_TRUE(w.panel->artwork_label()->isVisibleTo(w.panel));
    const QString dims = w.lbl_dims->text();
    const auto [w0, h0] = size_of();
    EXPECT_GT(w0, 0.0);
    EXPECT_LE(w0, w.spin_val->value() + 0.05);

    const int started = w.started;
    w.spin_val->setValue(w.spin_val->value() * 2);
    const auto [w1, h1] = size_of();
    EXPECT_NEAR(w1, 2 * w0, 0.15);
    EXPECT_NEAR(h1, 2 * h0, 0.15);
    w.panel->spin("fit_w_mm")->setValue(120.0);
    const auto [w2, h2] = size_of();
    EXPECT_DOUBLE_EQ(w2, 120.0);
    EXPECT_NEAR(h2, h0 * 120.0 / w0, 0.2);
    QApplication::processEvents();
    EXPECT_EQ(w.started, started);
    EXPECT_EQ(w.lbl_dims->text(), dims);
}

// Centre lines are shown in the preview and written by the exports (open
// LWPOLYLINEs), as the command-line tool writes them.
TEST(WindowOutput, CentreLinesReachThePreviewAndTheExport) {
    QTemporaryDir dir;
    DialogWindow d;
    JobWindow& w = d.w;
    w.panel->combo("mode")->setCurrentIndex(1);  // centre lines
    d.load("lineart_monogram_logo.png");
    ASSERT_FALSE(w.processed_open_paths.empty());
    EXPECT_TRUE(w.processed_contours.empty());
    EXPECT_EQ(w.preview->open_paths().size(), w.processed_open_paths.size());

    const QString out = dir.filePath("lines.dxf");
    d.answers.push_back(out);
    w.export_dxf();
    const QByteArray dxf = qvtest::read_all(out);
    EXPECT_EQ(dxf.count("\nLWPOLYLINE\n"), static_cast<qsizetype>(w.processed_open_paths.size()));
}

// Processes events until done() holds or 30 s have passed.
template <class F>
bool wait_until(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30000) QTest::qWait(10);
    return done();
}

// The preview draws what the export writes: its curves, and on request the
// cut order and the kerf; the status bar counts the nodes.
TEST(WindowOutput, PreviewDrawsTheExportsCurvesOrderAndKerf) {
    DialogWindow d;
    JobWindow& w = d.w;
    QLabel* nodes = w.window.findChild<QLabel*>(QStringLiteral("node_count"));
    ASSERT_NE(nodes, nullptr);
    d.load("lineart_skull_grey_alpha.png");
    ASSERT_FALSE(w.processed_contours.empty());
    const auto count = [nodes] {
        return nodes->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))).toLongLong();
    };
    long long chords = 0;
    for (const qv::Contour& c : w.processed_contours) chords += static_cast<long long>(c.size());
    ASSERT_TRUE(wait_until([&] { return count() == chords; })) << nodes->text().toStdString();
    EXPECT_EQ(w.preview->curve_count(), 0u);

    // Arcs asked for after the run: traced again to keep the tracer's curves.
    w.panel->combo("curves")->setCurrentIndex(1);
    ASSERT_TRUE(wait_until([&] {
        return w.idle() && w.processed_curves.size() == w.processed_contours.size() &&
               w.preview->curve_count() == w.processed_contours.size();
    }));
    // The nodes are now the curves' segments.
    EXPECT_TRUE(wait_until([&] { return count() > 0 && count() != chords; }))
        << nodes->text().toStdString();

    EXPECT_TRUE(w.preview->cut_paths().empty());
    w.panel->show_order_check()->setChecked(true);
    ASSERT_TRUE(
        wait_until([&] { return w.preview->cut_paths().size() == w.processed_contours.size(); }));
    EXPECT_TRUE(w.preview->cut_order_shown());
    const qv::Contours traced = w.preview->cut_paths();
    w.panel->spin("kerf_mm")->setValue(0.5);
    w.panel->show_kerf_check()->setChecked(true);
    EXPECT_TRUE(wait_until([&] { return w.preview->cut_paths() != traced; }));
    EXPECT_TRUE(w.preview->kerf_shown());
    const QSettings stored(QStringLiteral("Tamsel"), QStringLiteral("ORVA"));
    EXPECT_TRUE(stored.value("output/show_cut_order").toBool());
    EXPECT_TRUE(stored.value("output/show_kerf").toBool());
}

TEST(WindowOutput, PanelsRestoreStoredValuesAndSkipBadOnes) {
    QTemporaryDir dir;
    QSettings s(dir.filePath("o.ini"), QSettings::IniFormat);
    const qv::TextTable txt = qv::get_strings();
    {
        qv::ControlPanel a(txt);
        a.combo("out_origin")->setCurrentIndex(5);
        a.spin("fit_w_mm")->setValue(120.0);
        a.check("climb")->setChecked(true);
        a.slider("plt_pen")->setValue(3);
        a.output_toggle()->setChecked(true);
        a.save_output(s);
    }
    s.setValue("output/kerf_mm", 999.0);  // beyond the range: left at its default
    s.setValue("output/svg_color", "red");
    qv::ControlPanel b(txt);
    b.restore_output(s);
    const qv::VectorizeParams p = b.params();
    EXPECT_EQ(p.out_origin, qv::OriginChoice::Artwork);
    EXPECT_EQ(p.fit_w_mm, 120.0);
    EXPECT_TRUE(p.climb);
    EXPECT_EQ(p.plt_pen, 3);
    EXPECT_EQ(p.kerf_mm, 0.0);
    EXPECT_EQ(p.svg_color, qv::SvgColourChoice::Profile);
    EXPECT_TRUE(b.output_toggle()->isChecked());
    EXPECT_TRUE(b.label("plt_pen")->text().endsWith(": 3"));
}

// A layer name box: a name it takes is the value at once; one it refuses
// turns it red with the reason and leaves the value as it was; values are stored.
TEST(WindowOutput, LayerNameBoxTakesGoodNamesRefusesBadOnesAndIsStored) {
    QTemporaryDir dir;
    QSettings s(dir.filePath("o.ini"), QSettings::IniFormat);
    const qv::TextTable txt = qv::get_strings();
    qv::ControlPanel a(txt);
    QLineEdit* e = a.line_edit("layer_holes");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(a.output_section()->isAncestorOf(e));
    QSignalSpy edited(&a, &qv::ControlPanel::output_edited);
    QTest::keyClicks(e, QStringLiteral("Otwory"));
    EXPECT_EQ(a.params().layer_holes, "Otwory");
    EXPECT_EQ(edited.count(), 6);
    const QString normal = e->styleSheet();
    edited.clear();
    QTest::keyClicks(e, QStringLiteral("/2"));
    EXPECT_EQ(e->text(), QStringLiteral("Otwory/2"));
    EXPECT_EQ(a.params().layer_holes, "Otwory");
    EXPECT_NE(e->styleSheet(), normal);
    EXPECT_TRUE(e->toolTip().contains(
        QCoreApplication::translate("ParamTable", qv::check_layer_name("Otwory/2"))))
        << e->toolTip().toStdString();
    EXPECT_EQ(edited.count(), 0);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->styleSheet(), normal);
    EXPECT_EQ(edited.count(), 0);  // the value is what it was
    QTest::keyClick(e, Qt::Key_Space);
    // A letter beyond ASCII, typed as text.
    QTest::sendKeyEvent(QTest::Press, e, Qt::Key_unknown, QStringLiteral("ę"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, e, Qt::Key_unknown, QStringLiteral("ę"), Qt::NoModifier);
    EXPECT_EQ(a.params().layer_holes, "Otwory ę");
    EXPECT_EQ(edited.count(), 1);
    a.slider("layer_holes_color")->setValue(30);
    a.save_output(s);

    s.setValue("output/layer_outer", "a|b");  // refused: left at its default
    qv::ControlPanel b(txt);
    b.restore_output(s);
    EXPECT_EQ(b.params().layer_holes, "Otwory ę");
    EXPECT_EQ(b.line_edit("layer_holes")->text(), QStringLiteral("Otwory ę"));
    EXPECT_EQ(b.params().layer_holes_color, 30);
    EXPECT_EQ(b.params().layer_outer, "");
    // Values set as a whole (a preset) fill the boxes.
    qv::VectorizeParams p = b.params();
    p.layer_outer = "Obrys";
    b.set_params(p);
    EXPECT_EQ(b.line_edit("layer_outer")->text(), QStringLiteral("Obrys"));
    EXPECT_EQ(b.params().layer_outer, "Obrys");
}

}  // namespace
