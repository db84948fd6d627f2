// The main window and its control panel as a user meets them: the frame, the
// parameter rows, which controls start a job and with what, the buttons and
// what they open, and scrolling of the panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "app/param_labels.h"
#include "preview/preview_widget.h"
#include "preview/spinner_overlay.h"
#include "settings/param_table.h"
#include "window_test_util.h"

namespace {

using qvtest::JobWindow;
using qvtest::ScriptedDialogs;

// Builds a vertical wheel event of dy units at the widget's centre, where 120 units are one notch.
// The event is marked spontaneous so it is handled like user input, and notify delivers it at once
// instead of queuing it.
void wheel_on(QWidget* w, int dy) {
    const QPoint pos = w->rect().center();
    QWheelEvent ev(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&ev);
    QApplication::instance()->notify(w, &ev);
}

// Clicks a check box on its indicator (its centre may lie past its text).
void click_box(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(12, box->height() / 2));
}

// A window with a small working image whose jobs fall back quickly.
struct Shown {
    JobWindow w;
    // Counts the panel's edited signals, each one a request to process; requests() reads this spy
    // and resets it.
    QSignalSpy edited{w.panel, &qv::ControlPanel::edited};
    // The test waits until the window is exposed, so that visibility checks and mouse positions
    // refer to real geometry.
    explicit Shown(QSize size = QSize(1250, 850)) {
        w.window.resize(size);
        w.window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    }
    // Gives the window a working image so that requests really start jobs; without one, edits
    // still emit edited but no job runs.
    void with_image() { w.current_view_img = qvtest::disc_image(); }
    // Returns the requests made since the previous call and clears the spy, so each check counts
    // only the latest edits.
    int requests() {
        const int n = static_cast<int>(edited.count());
        edited.clear();
        return n;
    }
};

// A fresh window is not shown, holds no images or contours and runs no job. Its preview shows the
// welcome text, and the spinner is hidden.
TEST(Window, FrameAndStartState) {
    JobWindow w;
    EXPECT_TRUE(w.window.windowTitle().startsWith(QStringLiteral("Quorvane PRO | ")));
    EXPECT_GT(w.window.windowTitle().size(), 15);
    // 1250 x 850, within the screen's free area.
    const QRect free = w.window.screen()->availableGeometry();
    // Each side is the smaller of the default and the screen's free area; on a 1366 × 768 screen
    // the height would be held below 850.
    EXPECT_EQ(w.window.size(), QSize(std::min(1250, free.width()), std::min(850, free.height())));
    // The minimum is what the layout needs: it fits a 1366 x 768 screen.
    EXPECT_LE(w.window.minimumSizeHint().width(), 800);
    EXPECT_LE(w.window.minimumSizeHint().height(), 600);
    EXPECT_FALSE(w.window.isVisible());
    EXPECT_FALSE(w.full_res_img.has_value());
    EXPECT_FALSE(w.current_view_img.has_value());
    EXPECT_TRUE(w.processed_contours.empty());
    EXPECT_FALSE(w.pause_running());
    EXPECT_EQ(w.settings->organizationName(), QStringLiteral("Tamsel"));
    EXPECT_EQ(w.settings->applicationName(), QStringLiteral("ORVA"));
    EXPECT_EQ(w.preview->text(), w.txt[QStringLiteral("welcome")]);
    EXPECT_TRUE(w.spinner->isHidden());
    EXPECT_TRUE(w.lbl_dims->text().isEmpty());
}

// The sidebar's scroll area stays 300 pixels wide at every size, and the preview starts at x = 300
// and takes the rest. For a 1700-pixel window the preview is 1400 pixels wide.
TEST(Window, SidebarKeepsItsWidthAndThePreviewTakesTheRest) {
    JobWindow w;
    w.window.resize(1000, 500);  // smaller screens: not held at a fixed minimum
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    EXPECT_EQ(w.window.size(), QSize(1000, 500));
    for (const QSize size : {QSize(1000, 500), QSize(1250, 850), QSize(1700, 1300)}) {
        w.window.resize(size);
        // Processing events lets the layout apply the resize before anything is measured.
        QApplication::processEvents();
        EXPECT_EQ(w.scroll->width(), 300);
        EXPECT_EQ(w.preview->x(), 300);
        EXPECT_EQ(w.preview->width(), size.width() - 300);
        EXPECT_FALSE(w.scroll->horizontalScrollBar()->isVisible());
    }
}

TEST(Window, PanelScrollsWhenLowerThanItsRows) {
    JobWindow w;
    // The window's minimum is cleared so that a 400-pixel height is allowed, which is lower than
    // the panel's rows.
    w.window.setMinimumSize(0, 0);
    w.window.resize(1250, 400);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QScrollBar* bar = w.scroll->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->width(), 6);
    EXPECT_FALSE(w.scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(w.btn_convert_dxf->visibleRegion().isEmpty());  // below the fold
    // Twenty notches downward must move the bar off zero. At the bar's maximum, the Load preset
    // button, the panel's last row, must be at least partly visible.
    wheel_on(w.scroll->viewport(), -120 * 20);
    QApplication::processEvents();
    EXPECT_GT(bar->value(), 0);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    QWidget* last = w.panel->button(qv::ControlPanel::Button::LoadPreset);
    EXPECT_FALSE(last->visibleRegion().isEmpty());
}

// Each row of the parameter table must have a widget of its kind in the panel, with the table's
// range, default value, label and number of choices.
TEST(Window, ParameterRowsFollowTheTable) {
    JobWindow w;
    for (const qv::ParamRow& row : qv::param_table()) {
        SCOPED_TRACE(row.name);
        // Every row has its words in the window's label table.
        const qv::ParamLabel& words = qv::param_label(row);
        // A label comes either from a key into the window's text table or from a non-empty literal
        // text.
        ASSERT_TRUE(words.label_key || *words.label);
        EXPECT_STREQ(words.name, row.name);
        EXPECT_EQ(words.choices.size(), row.choices.size());
        // A label key, when present, takes precedence over the literal text.
        const QString name = words.label_key ? w.txt[QString::fromUtf8(words.label_key)]
                                             : qv::param_text(words.label);
        const double def = qv::param_default(row);
        switch (row.kind) {
            case qv::ParamKind::Int: {
                QSlider* s = w.panel->slider(row.name);
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(s->minimum(), row.min);
                EXPECT_EQ(s->maximum(), row.max);
                EXPECT_EQ(s->value(), def);
                // The label names the value, except a heading before its first change;
                // a 0 that stands for the profile's value says so.
                const QString value =
                    row.zero_is_profile && def == 0.0
                        ? QCoreApplication::translate("qv::ControlPanel", "profile")
                        : QString::number(def);
                EXPECT_EQ(w.panel->label(row.name)->text(),
                          row.heading_label ? name : name + ": " + value);
                break;
            }
            case qv::ParamKind::Double:
                ASSERT_NE(w.panel->spin(row.name), nullptr);
                EXPECT_EQ(w.panel->spin(row.name)->minimum(), row.min);
                EXPECT_EQ(w.panel->spin(row.name)->maximum(), row.max);
                EXPECT_EQ(w.panel->spin(row.name)->value(), def);
                break;
            case qv::ParamKind::Bool:
                ASSERT_NE(w.panel->check(row.name), nullptr);
                EXPECT_EQ(w.panel->check(row.name)->text(), name);
                EXPECT_EQ(w.panel->check(row.name)->isChecked(), def != 0);
                EXPECT_EQ(w.panel->check(row.name)->toolTip(), qv::param_text(words.tooltip));
                break;
            case qv::ParamKind::Choice:
                ASSERT_NE(w.panel->combo(row.name), nullptr);
                EXPECT_EQ(w.panel->combo(row.name)->count(), static_cast<int>(row.choices.size()));
                EXPECT_EQ(w.panel->combo(row.name)->currentIndex(), def);
                for (std::size_t i = 0; i < row.choices.size(); ++i)
                    EXPECT_EQ(w.panel->combo(row.name)->itemText(static_cast<int>(i)),
                              qv::param_text(words.choices[i]));
                break;
            case qv::ParamKind::Text:
                ASSERT_NE(w.panel->line_edit(row.name), nullptr);
                // A text row's edit box starts with the text value that default parameters give
                // for that row.
                EXPECT_EQ(w.panel->line_edit(row.name)->text().toStdString(),
                          qv::param_text_value(qv::VectorizeParams{}, row));
                EXPECT_EQ(w.panel->label(row.name)->text(), name);
                break;
        }
    }
    // The parameter set of untouched controls is the default one.
    const qv::VectorizeParams p = w._collect_params(), d;
    for (const qv::ParamRow& row : qv::param_table())
        EXPECT_EQ(qv::param_value(p, row), qv::param_value(d, row)) << row.name;
    EXPECT_EQ(p.layer_outer, d.layer_outer);
    EXPECT_EQ(p.layer_holes, d.layer_holes);
}

TEST(Window, HiddenRowsAndOriginSelector) {
    Shown s;
    JobWindow& w = s.w;
    // With the default modes and colour method, the rows for the adaptive block, the Canny limits
    // and the B&W threshold start hidden.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             w.sld_block, w._block_label, w.sld_canny_lo, w._canny_lo_label, w.sld_canny_hi,
             w._canny_hi_label, w._bw_thresh_label, w.sld_bw_thresh}) {
        EXPECT_FALSE(hidden->isVisible());
    }
    EXPECT_TRUE(w.sld_thresh->isVisible());
    EXPECT_TRUE(w.btn_export->isVisible());
}

// Checking one of the two mode boxes unchecks the other, and every click, an unchecking one
// included, emits one edited.
TEST(Window, ModeTogglesAreMutuallyExclusiveAndRequestProcessing) {
    Shown s;
    JobWindow& w = s.w;
    EXPECT_EQ(s.requests(), 0);  // building the panel requests nothing

    click_box(w.chk_adaptive);
    EXPECT_TRUE(w.chk_adaptive->isChecked());
    EXPECT_TRUE(w.sld_block->isVisible());
    EXPECT_EQ(w._block_label->text(), QStringLiteral("Blok adaptacyjny: 17"));
    EXPECT_EQ(s.requests(), 1);
    EXPECT_FALSE(w.pause_running());  // nothing imported: no job

    s.with_image();
    click_box(w.chk_canny);
    EXPECT_TRUE(w.chk_canny->isChecked());
    EXPECT_FALSE(w.chk_adaptive->isChecked());
    EXPECT_FALSE(w.sld_block->isVisible());
    for (QWidget* x : std::initializer_list<QWidget*>{w.sld_canny_lo, w.sld_canny_hi,
                                                      w._canny_lo_label, w._canny_hi_label})
        EXPECT_TRUE(x->isVisible());
    // Two requests made before a job starts give a single job (started == 1), built from the
    // latest state of the controls.
    EXPECT_EQ(s.requests(), 2);  // the adaptive box's, then the Canny box's
    EXPECT_TRUE(w.pause_running());
    // The two requests give one job, in Canny mode.
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 1 && w.idle(), 30000);
    EXPECT_TRUE(w.last_params.canny);
    EXPECT_FALSE(w.last_params.adaptive);

    click_box(w.chk_canny);  // unchecking still requests
    EXPECT_FALSE(w.chk_canny->isChecked());
    EXPECT_FALSE(w.chk_adaptive->isChecked());
    EXPECT_FALSE(w.sld_canny_lo->isVisible());
    EXPECT_EQ(s.requests(), 1);
    // The run that follows unchecking is a second job, and its parameters have Canny off.
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 2 && w.idle(), 30000);
    EXPECT_FALSE(w.last_params.canny);
}

// Colour method 1 shows the B&W threshold row. Its label shows the name alone until the slider
// moves, then "Próg B&W: 100". Method 3 hides the row again.
TEST(Window, ColourMethodShowsThresholdRow) {
    Shown s;
    JobWindow& w = s.w;
    w.combo_bw_method->setCurrentIndex(1);
    EXPECT_TRUE(w._bw_thresh_label->isVisible());
    EXPECT_TRUE(w.sld_bw_thresh->isVisible());
    EXPECT_EQ(w._bw_thresh_label->text(), QStringLiteral("Próg B&W"));
    w.sld_bw_thresh->setValue(100);
    EXPECT_EQ(w._bw_thresh_label->text(), QStringLiteral("Próg B&W: 100"));
    w.combo_bw_method->setCurrentIndex(3);
    EXPECT_FALSE(w._bw_thresh_label->isVisible());
    EXPECT_FALSE(w.sld_bw_thresh->isVisible());
    EXPECT_FALSE(w.pause_running());  // nothing imported: no job

    s.with_image();
    // Index 4 of the colour method list maps to BwMethod::Blue in the collected parameters.
    w.combo_bw_method->setCurrentIndex(4);
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 1 && w.idle(), 30000);
    EXPECT_EQ(w.last_params.bw_method, qv::BwMethod::Blue);
}

TEST(Window, SliderReleaseStartsAJobWithThatValueButKeyboardAndWheelDoNot) {
    Shown s(QSize(1250, 1400));
    JobWindow& w = s.w;
    s.with_image();
    QSlider* slider = w.sld_blur;
    QLabel* label = w.panel->label("blur");

    // A drag of the handle (at the far left for value 0) to the right.
    const int y = slider->height() / 2;
    // At value 0 the handle sits at the far left, so a press at x = 4 grabs it and the move drags
    // it to mid-track. The label follows the value while dragging, but no job starts until the
    // release.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(4, y));
    QTest::mouseMove(slider, QPoint(slider->width() / 2, y));
    const int dragged = slider->value();
    EXPECT_GT(dragged, 0);
    EXPECT_EQ(label->text(), w.txt["edge"] + ": " + QString::number(dragged));
    EXPECT_FALSE(w.pause_running());  // nothing while dragging
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, y));
    EXPECT_TRUE(w.pause_running());
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 1 && w.idle(), 30000);
    EXPECT_EQ(w.last_params.blur, dragged);
    // Jobs started by slider releases keep the current view; last_fit stays false.
    EXPECT_FALSE(w.last_fit);

    // Keyboard and wheel steps change the value and its label but emit no edited, so they start no
    // job.
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(slider->value(), dragged - 1);
    EXPECT_EQ(label->text(), w.txt["edge"] + ": " + QString::number(dragged - 1));
    wheel_on(slider, -120);
    EXPECT_NE(slider->value(), dragged - 1);
    // A negative value shows its minus sign; the width box requests nothing.
    w.sld_brightness->setValue(-7);
    EXPECT_EQ(w.panel->label("brightness")->text(), w.txt["brightness"] + ": -7");
    w.spin_val->setValue(123.5);
    // The count covers the whole test so far: only the release requested a run, and the spin box
    // and the brightness change did not.
    EXPECT_EQ(s.requests(), 1);  // the release only
    EXPECT_FALSE(w.pause_running());

    // Every slider's release asks for a run, the B&W threshold's too.
    for (QSlider* x :
         {w.sld_thresh, w.sld_block, w.sld_canny_lo, w.sld_canny_hi, w.sld_smooth, w.sld_epsilon,
          w.sld_min_area, w.sld_bw_thresh, w.sld_brightness, w.sld_contrast}) {
        emit x->sliderReleased();
    }
    // The ten requests make only one more job (started == 2). That job picks up the brightness and
    // width that were set earlier without any request.
    EXPECT_EQ(s.requests(), 10);
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 2 && w.idle(), 30000);
    EXPECT_EQ(w.last_params.brightness, -7);
    EXPECT_DOUBLE_EQ(w.last_params.mm_width, 123.5);
}

// Each action button opens exactly one dialog with its Polish caption, since the tests run with
// the Polish catalogue installed.
TEST(Window, ButtonsOpenTheirDialogsAndDisabledButtonsIgnoreClicks) {
    Shown s;
    JobWindow& w = s.w;
    std::deque<QString> answers;
    std::vector<ScriptedDialogs::Call> calls;
    w.set_file_dialogs(std::make_unique<ScriptedDialogs>(&answers, &calls));
    s.with_image();
    // One six-point contour gives the export buttons something to export.
    w.processed_contours = {qv::Contour(6, cv::Point2d(1, 1))};

    const std::vector<std::pair<QPushButton*, QString>> dialogs = {
        {w.btn_load, QStringLiteral("Otwórz plik")},
        {w.btn_export, QStringLiteral("Zapisz DXF")},
        {w.btn_export_svg, QStringLiteral("Zapisz SVG")},
        {w.btn_export_plt, QStringLiteral("Zapisz PLT (HPGL)")},
        {w.btn_convert_dxf, QStringLiteral("Wybierz plik DXF do konwersji")},
    };
    for (const auto& [btn, caption] : dialogs) {
        QTest::mouseClick(btn, Qt::LeftButton);
        ASSERT_EQ(calls.size(), 1u) << caption.toStdString();
        EXPECT_EQ(calls[0].caption, caption);
        calls.clear();
    }

    QTest::mouseClick(w.btn_denoise, Qt::LeftButton);
    EXPECT_EQ(w.status(), QStringLiteral("✔  Szum usunięty"));
    // The clear button toggles _hide_bg and swaps its own text between hiding and showing the
    // preview.
    QTest::mouseClick(w.btn_clear, Qt::LeftButton);
    EXPECT_TRUE(w._hide_bg);
    EXPECT_EQ(w.btn_clear->text(), QStringLiteral("🖼  POKAŻ PODGLĄD"));
    QTest::mouseClick(w.btn_clear, Qt::LeftButton);
    EXPECT_FALSE(w._hide_bg);
    EXPECT_EQ(w.btn_clear->text(), QStringLiteral("🗑  USUŃ PODGLĄD"));

    // While a job runs the action buttons are locked; the controls are not.
    w._set_controls_enabled(false);
    for (QPushButton* b : {w.btn_load, w.btn_export, w.btn_export_svg, w.btn_export_plt,
                           w.btn_denoise, w.btn_convert_dxf, w.btn_clear}) {
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(w._hide_bg);
    for (QWidget* x : std::initializer_list<QWidget*>{w.sld_blur, w.chk_invert, w.spin_val,
                                                      w.combo_bw_method, w.preview})
        EXPECT_TRUE(x->isEnabled());
    w._set_controls_enabled(true);
    QTest::mouseClick(w.btn_load, Qt::LeftButton);
    EXPECT_EQ(calls.size(), 1u);
}

TEST(Window, InvertBoxStartsAJobWithTheColoursInverted) {
    Shown s;
    JobWindow& w = s.w;
    s.with_image();
    click_box(w.chk_invert);
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 1 && w.idle(), 30000);
    EXPECT_TRUE(w.last_params.invert);
    EXPECT_FALSE(w.last_fit);
}

TEST(Window, RightDragOnThePreviewCropsTheWorkingImage) {
    Shown s;
    JobWindow& w = s.w;
    // A 100 × 100 image at zoom 1 with a zero offset makes preview coordinates equal image pixels.
    // The right drag from (10,20) to (50,70) therefore crops to 40 × 50.
    w.current_view_img = cv::Mat(100, 100, CV_8UC3, cv::Scalar(255, 255, 255));
    QPixmap bg(100, 100);
    bg.fill(Qt::white);
    w.preview->set_source_pixmap(bg);
    w.preview->set_view(1.0, {0, 0});
    QTest::mousePress(w.preview, Qt::RightButton, {}, QPoint(10, 20));
    QTest::mouseRelease(w.preview, Qt::RightButton, {}, QPoint(50, 70));
    ASSERT_TRUE(w.current_view_img.has_value());
    EXPECT_EQ(w.current_view_img->size(), cv::Size(40, 50));
    QTRY_VERIFY_WITH_TIMEOUT(w.started == 1 && w.idle(), 30000);
    // Unlike jobs started from the controls, the job after a crop runs with last_fit set.
    EXPECT_TRUE(w.last_fit);
}

// _collect_params reads every control, hidden ones included. _job_view(false) takes
// hide_background from _hide_bg and zoom_pct from the preview's scale (0.5 gives 50), and it
// returns fit as the false that was passed.
TEST(Window, ParameterSetFromTheControls) {
    JobWindow w;
    w.chk_invert->setChecked(true);
    w.sld_brightness->setValue(-30);
    w.sld_contrast->setValue(40);
    w.sld_blur->setValue(5);
    w.chk_canny->setChecked(true);
    w.sld_canny_lo->setValue(10);
    w.sld_canny_hi->setValue(200);
    w.sld_block->setValue(33);  // hidden controls still give their values
    w.sld_thresh->setValue(0);
    w.sld_smooth->setValue(9);
    w.sld_epsilon->setValue(12);
    w.sld_min_area->setValue(1500);
    w._hide_bg = true;
    w.spin_val->setValue(123.45);
    w.preview->set_view(0.5, {0, 0});
    w.combo_bw_method->setCurrentIndex(4);
    w.sld_bw_thresh->setValue(77);
    const qv::VectorizeParams p = w._collect_params();
    const qv::JobView view = w._job_view(false);
    EXPECT_TRUE(p.invert);
    EXPECT_EQ(p.brightness, -30);
    EXPECT_EQ(p.contrast, 40);
    EXPECT_EQ(p.blur, 5);
    EXPECT_TRUE(p.canny);
    EXPECT_EQ(p.canny_lo, 10);
    EXPECT_EQ(p.canny_hi, 200);
    EXPECT_FALSE(p.adaptive);
    EXPECT_EQ(p.block, 33);
    EXPECT_EQ(p.thresh, 0);
    EXPECT_EQ(p.smooth, 9);
    EXPECT_EQ(p.epsilon, 12);
    EXPECT_EQ(p.min_area, 1500);
    EXPECT_TRUE(view.hide_background);
    EXPECT_DOUBLE_EQ(p.mm_width, 123.45);
    EXPECT_DOUBLE_EQ(view.zoom_pct, 50.0);
    EXPECT_EQ(p.bw_method, qv::BwMethod::Blue);
    EXPECT_EQ(p.bw_thresh, 77);
    EXPECT_FALSE(view.fit);
}

}  // namespace
