// The main window: frame, control panel rows, defaults, the panel's handlers
// and which operation each control requests.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpontaneKeyEvent>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "app/quorvane_pro.h"
#include "preview/preview_widget.h"
#include "preview/spinner_overlay.h"

namespace {

// Records the operations the panel requests instead of running them.
class SpyWindow : public qv::QuorvanePro {
  public:
    std::vector<std::string> calls;
    void load_asset() override { calls.push_back("load_asset"); }
    void clear_preview() override { calls.push_back("clear_preview"); }
    void apply_denoise() override { calls.push_back("apply_denoise"); }
    void export_dxf() override { calls.push_back("export_dxf"); }
    void export_svg() override { calls.push_back("export_svg"); }
    void export_plt() override { calls.push_back("export_plt"); }
    void _convert_dxf_splines() override { calls.push_back("_convert_dxf_splines"); }
    void _on_crop(int x, int y, int w, int h) override {
        calls.push_back("_on_crop(" + std::to_string(x) + "," + std::to_string(y) + "," +
                        std::to_string(w) + "," + std::to_string(h) + ")");
    }
    void process_image(int draw_overlay, bool fit) override {
        calls.push_back("process_image(" + std::to_string(draw_overlay) + "," +
                        (fit ? "true" : "false") + ")");
    }
    void _process_with_cursor(bool fit) override {
        calls.push_back(std::string("_process_with_cursor(") + (fit ? "true" : "false") + ")");
    }
    void _do_process() override { calls.push_back("_do_process"); }
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

QString describe(QLayoutItem* item) {
    if (QLayout* l = item->layout()) {
        QStringList parts;
        for (int i = 0; i < l->count(); ++i) {
            QWidget* w = l->itemAt(i)->widget();
            if (auto* lab = qobject_cast<QLabel*>(w)) parts << lab->text();
            if (auto* btn = qobject_cast<QPushButton*>(w)) parts << btn->text();
            if (!w) parts << QStringLiteral("~");  // the stretch
        }
        return QStringLiteral("row[") + parts.join('|') + QStringLiteral("]");
    }
    QWidget* w = item->widget();
    if (auto* x = qobject_cast<QLabel*>(w)) return QStringLiteral("label:") + x->text();
    if (auto* x = qobject_cast<QPushButton*>(w)) return QStringLiteral("btn:") + x->text();
    if (auto* x = qobject_cast<QCheckBox*>(w)) return QStringLiteral("check:") + x->text();
    if (qobject_cast<QSlider*>(w)) return QStringLiteral("slider");
    if (qobject_cast<QDoubleSpinBox*>(w)) return QStringLiteral("spin");
    if (qobject_cast<QComboBox*>(w)) return QStringLiteral("combo");
    if (auto* f = qobject_cast<QFrame*>(w); f && f->frameShape() == QFrame::HLine)
        return QStringLiteral("divider");
    return QStringLiteral("?");
}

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

}  // namespace

TEST(Window, FrameAndState) {
    qv::QuorvanePro w;
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Quorvane PRO | ")));
    EXPECT_GT(w.windowTitle().size(), 15);
    EXPECT_EQ(w.minimumSize(), QSize(1250, 850));
    EXPECT_EQ(w.styleSheet(), QStringLiteral("background-color: #F5F2ED; color: #1A1814; "
                                             "font-family: 'Segoe UI', Arial;"));
    EXPECT_NE(w.statusBar(), nullptr);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.full_res_img.has_value());
    EXPECT_FALSE(w.current_view_img.has_value());
    EXPECT_TRUE(w.processed_contours.empty());
    EXPECT_FALSE(w._hide_bg);
    EXPECT_FALSE(w._pending_fit);
    ASSERT_NE(w._debounce_timer, nullptr);
    EXPECT_EQ(w._debounce_timer->parent(), &w);
    EXPECT_TRUE(w._debounce_timer->isSingleShot());
    EXPECT_FALSE(w._debounce_timer->isActive());
    ASSERT_NE(w.settings, nullptr);
    EXPECT_EQ(w.settings->organizationName(), QStringLiteral("Tamsel"));
    EXPECT_EQ(w.settings->applicationName(), QStringLiteral("ORVA"));
    EXPECT_NE(w._dialogs, nullptr);
    EXPECT_EQ(w.preview->text(), w.txt[QStringLiteral("welcome")]);
    EXPECT_EQ(w.spinner->parent(), w.preview);
    EXPECT_TRUE(w.spinner->isHidden());
    EXPECT_EQ(w.sidebar->styleSheet(), QStringLiteral("background-color: #FFFFFF;"));
    EXPECT_EQ(w.sidebar_layout->spacing(), 2);
    EXPECT_EQ(w.sidebar_layout->contentsMargins(), QMargins(12, 16, 12, 12));
    EXPECT_EQ(w.main_layout->spacing(), 0);
    EXPECT_EQ(w.main_layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(w.scroll->widget(), w.sidebar);
    EXPECT_TRUE(w.scroll->widgetResizable());
    EXPECT_EQ(w.scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(w.scroll->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(w.main_layout->indexOf(w.scroll), 0);
    EXPECT_EQ(w.main_layout->indexOf(w.preview), 1);
    EXPECT_EQ(w.main_layout->stretch(1), 1);
}

TEST(Window, SidebarKeepsItsWidthAndThePreviewTakesTheRest) {
    qv::QuorvanePro w;
    w.resize(1000, 500);  // held at the minimum
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.size(), QSize(1250, 850));
    for (const QSize size : {QSize(1250, 850), QSize(1700, 1300)}) {
        w.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(w.scroll->width(), 300);
        EXPECT_EQ(w.preview->x(), 300);
        EXPECT_EQ(w.preview->width(), size.width() - 300);
        EXPECT_FALSE(w.scroll->horizontalScrollBar()->isVisible());
    }
    // Made lower than the panel, a 6-pixel vertical bar shows in the sidebar.
    w.setMinimumSize(0, 0);
    w.resize(1250, 400);
    QApplication::processEvents();
    EXPECT_TRUE(w.scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(w.scroll->verticalScrollBar()->width(), 6);
    EXPECT_FALSE(w.scroll->horizontalScrollBar()->isVisible());
}

TEST(Window, PanelRowsInOrder) {
    qv::QuorvanePro w;
    const auto& t = w.txt;
    const QStringList expected = {
        "row[QUORVANE|PRO|~]",
        "row[VEC|TOR|LAB|~]",
        "divider",
        "btn:" + t["import"],
        QStringLiteral("btn:\U0001F5D1  USUŃ PODGLĄD"),
        "label:",
        "divider",
        "label:" + t["real_dim"],
        "spin",
        "divider",
        "label:" + t["params"],
        "label:" + t["edge"] + ": 0",
        "slider",
        "label:" + t["thresh"] + ": 86",
        "slider",
        QStringLiteral("check:Próg adaptacyjny (detale)"),
        "label:Blok adaptacyjny: 17",
        "slider",
        "check:Tryb krawędzi (Canny)",
        QStringLiteral("label:Canny dolny próg: 50"),
        "slider",
        QStringLiteral("label:Canny górny próg: 150"),
        "slider",
        "label:" + t["path"] + ": 3",
        "slider",
        "label:" + t["epsilon"] + ": 0",
        "slider",
        "label:" + t["filter"] + ": 0",
        "slider",
        "divider",
        QStringLiteral("label:Kolor \u2192 B&W"),
        "combo",
        QStringLiteral("label:Próg B&W"),
        "slider",
        "divider",
        "label:" + t["brightness"] + ": 0",
        "slider",
        "label:" + t["contrast"] + ": 0",
        "slider",
        "check:" + t["invert"],
        "btn:" + t["denoise"],
        "divider",
        QStringLiteral("row[\U0001F4BE DXF|\U0001F4BE SVG|\U0001F4BE PLT]"),
        QStringLiteral("btn:\U0001F504  KONWERTUJ DXF (spline\u2192polilinia)"),
        "divider",
    };
    QStringList got;
    for (int i = 0; i < w.sidebar_layout->count(); ++i)
        got << describe(w.sidebar_layout->itemAt(i));
    EXPECT_EQ(got, expected);

    // Members sit at their rows; the three stored labels precede their sliders.
    const std::vector<std::pair<QWidget*, int>> at = {
        {w.btn_load, 3},          {w.btn_clear, 4},        {w.lbl_dims, 5},
        {w.spin_val, 8},          {w.sld_blur, 12},        {w.sld_thresh, 14},
        {w.chk_adaptive, 15},     {w._block_label, 16},    {w.sld_block, 17},
        {w.chk_canny, 18},        {w._canny_lo_label, 19}, {w.sld_canny_lo, 20},
        {w._canny_hi_label, 21},  {w.sld_canny_hi, 22},    {w.sld_smooth, 24},
        {w.sld_epsilon, 26},      {w.sld_min_area, 28},    {w.combo_bw_method, 31},
        {w._bw_thresh_label, 32}, {w.sld_bw_thresh, 33},   {w.sld_brightness, 36},
        {w.sld_contrast, 38},     {w.chk_invert, 39},      {w.btn_denoise, 40},
        {w.btn_convert_dxf, 43},
    };
    for (const auto& [widget, index] : at) EXPECT_EQ(w.sidebar_layout->indexOf(widget), index);
    auto* export_row = qobject_cast<QHBoxLayout*>(w.sidebar_layout->itemAt(42)->layout());
    ASSERT_NE(export_row, nullptr);
    EXPECT_EQ(export_row->spacing(), 4);
    EXPECT_EQ(export_row->indexOf(w.btn_export), 0);
    EXPECT_EQ(export_row->indexOf(w.btn_export_svg), 1);
    EXPECT_EQ(export_row->indexOf(w.btn_export_plt), 2);
    for (QPushButton* b : {w.btn_export, w.btn_export_svg, w.btn_export_plt}) {
        EXPECT_EQ(b->minimumHeight(), 52);
        EXPECT_EQ(b->maximumHeight(), 52);
    }
    auto* brand = w.sidebar_layout->itemAt(1)->layout();
    EXPECT_EQ(brand->spacing(), 0);
}

TEST(Window, ControlDefaultsAndStyles) {
    qv::QuorvanePro w;
    struct SliderCase {
        QSlider* s;
        int min, max, value;
    };
    const std::vector<SliderCase> sliders = {
        {w.sld_blur, 0, 15, 0},         {w.sld_thresh, 0, 255, 86},
        {w.sld_block, 5, 100, 17},      {w.sld_canny_lo, 0, 255, 50},
        {w.sld_canny_hi, 0, 255, 150},  {w.sld_smooth, 0, 100, 3},
        {w.sld_epsilon, 0, 100, 0},     {w.sld_min_area, 0, 2000, 0},
        {w.sld_bw_thresh, 0, 255, 128}, {w.sld_brightness, -100, 100, 0},
        {w.sld_contrast, -100, 100, 0},
    };
    const QString slider_style = QStringLiteral(
        "QSlider::groove:horizontal { height:5px; background:#B0A898; border-radius:2px }"
        "QSlider::sub-page:horizontal { background:#4A90D9; border-radius:2px }"
        "QSlider::add-page:horizontal { background:#B0A898; border-radius:2px }"
        "QSlider::handle:horizontal { width:14px; height:14px; margin:-5px 0;  "
        "background:#4A90D9; border-radius:7px; border:1px solid #2a70b9; }");
    for (const auto& c : sliders) {
        EXPECT_EQ(c.s->orientation(), Qt::Horizontal);
        EXPECT_EQ(c.s->minimum(), c.min);
        EXPECT_EQ(c.s->maximum(), c.max);
        EXPECT_EQ(c.s->value(), c.value);
        EXPECT_EQ(c.s->styleSheet(), slider_style);
    }
    for (QCheckBox* c : {w.chk_adaptive, w.chk_canny, w.chk_invert}) {
        EXPECT_FALSE(c->isChecked());
        EXPECT_FALSE(c->isTristate());
    }
    EXPECT_EQ(w.spin_val->minimum(), 0.1);
    EXPECT_EQ(w.spin_val->maximum(), 99999.0);
    EXPECT_EQ(w.spin_val->value(), 500.0);
    EXPECT_EQ(w.spin_val->suffix(), QStringLiteral(" mm"));
    EXPECT_EQ(w.spin_val->decimals(), 2);
    EXPECT_EQ(w.spin_val->singleStep(), 1.0);
    EXPECT_EQ(w.combo_bw_method->count(), 5);
    EXPECT_EQ(w.combo_bw_method->currentIndex(), 0);
    EXPECT_EQ(w.combo_bw_method->itemText(1), QStringLiteral("Próg (czarno-biały)"));
    EXPECT_EQ(w.combo_bw_method->itemText(4), QStringLiteral("Kanał B (niebieski)"));

    EXPECT_EQ(w.create_btn("x", "#123456")->styleSheet(),
              QStringLiteral("QPushButton { background-color: #123456; color: #1A1814; "
                             "padding: 10px; font-weight: bold; border-radius: 4px; "
                             "border: 1px solid #D4CFC8; }"));
    EXPECT_TRUE(w.btn_load->styleSheet().contains("#FDEAE0"));
    EXPECT_TRUE(w.btn_convert_dxf->styleSheet().contains("#FDEAE0"));
    EXPECT_TRUE(w.btn_export_plt->styleSheet().contains("#C8410A"));
    EXPECT_EQ(w._bw_thresh_label->styleSheet(),
              QStringLiteral("font-size: 10px; color: #1A3B2A; font-weight: bold; border: none;"));
    EXPECT_EQ(w._block_label->styleSheet(),
              QStringLiteral("font-size: 10px; color: #5A5650; margin-top: 8px; "
                             "background: transparent;"));
    EXPECT_TRUE(w.lbl_dims->wordWrap());
    EXPECT_TRUE(w.lbl_dims->text().isEmpty());

    // Tooltips: only these five controls have one.
    EXPECT_TRUE(w.chk_adaptive->toolTip().startsWith(QStringLiteral("Adaptacyjny próg \u2014 ")));
    EXPECT_TRUE(w.chk_canny->toolTip().contains('\n'));
    EXPECT_EQ(w.btn_export_svg->toolTip(),
              QStringLiteral("Eksportuj jako SVG (LightBurn, Inkscape, web)"));
    EXPECT_TRUE(w.btn_load->toolTip().isEmpty());
    EXPECT_TRUE(w.chk_invert->toolTip().isEmpty());
}

TEST(Window, HiddenRowsAndOriginSelector) {
    qv::QuorvanePro w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             w.sld_block, w._block_label, w.sld_canny_lo, w._canny_lo_label, w.sld_canny_hi,
             w._canny_hi_label, w._bw_thresh_label, w.sld_bw_thresh, w.combo_origin}) {
        EXPECT_FALSE(hidden->isVisible());
    }
    EXPECT_TRUE(w.sld_thresh->isVisible());
    EXPECT_TRUE(w.btn_export->isVisible());
    EXPECT_EQ(w.combo_origin->parent(), &w);
    EXPECT_EQ(w.sidebar_layout->indexOf(w.combo_origin), -1);
    EXPECT_EQ(w.combo_origin->currentIndex(), 2);
    QStringList items;
    for (int i = 0; i < w.combo_origin->count(); ++i) items << w.combo_origin->itemText(i);
    EXPECT_EQ(items, w.txt.origin_list);
}

TEST(Window, ModeTogglesAreMutuallyExclusiveAndRequestProcessing) {
    SpyWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.calls.empty());  // building the panel runs no handler

    click_box(w.chk_adaptive);
    EXPECT_TRUE(w.chk_adaptive->isChecked());
    EXPECT_TRUE(w.sld_block->isVisible());
    EXPECT_TRUE(w._block_label->isVisible());
    EXPECT_EQ(w._block_label->text(), QStringLiteral("Blok adaptacyjny: 17"));
    EXPECT_EQ(w.take(), std::vector<std::string>{"process_image(0,false)"});

    click_box(w.chk_canny);
    EXPECT_TRUE(w.chk_canny->isChecked());
    EXPECT_FALSE(w.chk_adaptive->isChecked());
    EXPECT_FALSE(w.sld_block->isVisible());
    EXPECT_FALSE(w._block_label->isVisible());
    for (QWidget* x : std::initializer_list<QWidget*>{w.sld_canny_lo, w.sld_canny_hi,
                                                      w._canny_lo_label, w._canny_hi_label})
        EXPECT_TRUE(x->isVisible());
    // The adaptive box's handler ran (state 0) before the Canny request.
    EXPECT_EQ(w.take(),
              (std::vector<std::string>{"process_image(0,false)", "process_image(0,false)"}));

    click_box(w.chk_adaptive);
    EXPECT_FALSE(w.chk_canny->isChecked());
    EXPECT_TRUE(w.sld_block->isVisible());
    EXPECT_FALSE(w.sld_canny_lo->isVisible());
    EXPECT_EQ(w.take().size(), 2u);

    click_box(w.chk_adaptive);  // unchecking still requests
    EXPECT_FALSE(w.chk_adaptive->isChecked());
    EXPECT_FALSE(w.chk_canny->isChecked());
    EXPECT_FALSE(w.sld_block->isVisible());
    EXPECT_EQ(w.take(), std::vector<std::string>{"process_image(0,false)"});
}

TEST(Window, ColourMethodShowsThresholdRow) {
    SpyWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.combo_bw_method->setCurrentIndex(1);
    EXPECT_TRUE(w._bw_thresh_label->isVisible());
    EXPECT_TRUE(w.sld_bw_thresh->isVisible());
    EXPECT_EQ(w._bw_thresh_label->text(), QStringLiteral("Próg B&W"));
    EXPECT_TRUE(w.calls.empty());  // nothing imported: no request
    w.sld_bw_thresh->setValue(100);
    EXPECT_EQ(w._bw_thresh_label->text(), QStringLiteral("Próg B&W: 100"));
    w.combo_bw_method->setCurrentIndex(3);
    EXPECT_FALSE(w._bw_thresh_label->isVisible());
    EXPECT_FALSE(w.sld_bw_thresh->isVisible());
    EXPECT_TRUE(w.calls.empty());

    w.current_view_img = cv::Mat(4, 4, CV_8UC3, cv::Scalar(1, 2, 3));
    w.combo_bw_method->setCurrentIndex(0);
    EXPECT_EQ(w.take(), std::vector<std::string>{"process_image(0,false)"});
}

TEST(Window, SliderReleaseRequestsButKeyboardAndWheelDoNot) {
    SpyWindow w;
    w.resize(1250, 1400);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QSlider* s = w.sld_blur;
    QLabel* label = qobject_cast<QLabel*>(w.sidebar_layout->itemAt(11)->widget());
    ASSERT_NE(label, nullptr);

    // A drag of the handle (at the far left for value 0) to the right.
    const int y = s->height() / 2;
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(4, y));
    QTest::mouseMove(s, QPoint(s->width() / 2, y));
    EXPECT_GT(s->value(), 0);
    EXPECT_EQ(label->text(), w.txt["edge"] + ": " + QString::number(s->value()));
    EXPECT_TRUE(w.calls.empty());  // nothing while dragging
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(s->width() / 2, y));
    EXPECT_EQ(w.take(), std::vector<std::string>{"_process_with_cursor(false)"});

    const int before = s->value();
    QTest::keyClick(s, Qt::Key_Left);
    EXPECT_EQ(s->value(), before - 1);
    EXPECT_EQ(label->text(), w.txt["edge"] + ": " + QString::number(before - 1));
    wheel_on(s, -120);
    EXPECT_NE(s->value(), before - 1);
    EXPECT_TRUE(w.calls.empty());

    // Every slider's release is connected, the threshold slider's too.
    for (QSlider* x :
         {w.sld_thresh, w.sld_block, w.sld_canny_lo, w.sld_canny_hi, w.sld_smooth, w.sld_epsilon,
          w.sld_min_area, w.sld_bw_thresh, w.sld_brightness, w.sld_contrast}) {
        emit x->sliderReleased();
    }
    EXPECT_EQ(w.take(), std::vector<std::string>(10, "_process_with_cursor(false)"));

    // A negative value shows its minus sign; the width box requests nothing.
    w.sld_brightness->setValue(-7);
    EXPECT_EQ(qobject_cast<QLabel*>(w.sidebar_layout->itemAt(35)->widget())->text(),
              w.txt["brightness"] + ": -7");
    w.spin_val->setValue(123.5);
    EXPECT_TRUE(w.calls.empty());
}

TEST(Window, ButtonsAndInvertCallTheirOperations) {
    SpyWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const std::vector<std::pair<QPushButton*, std::string>> buttons = {
        {w.btn_load, "load_asset"},
        {w.btn_clear, "clear_preview"},
        {w.btn_denoise, "apply_denoise"},
        {w.btn_export, "export_dxf"},
        {w.btn_export_svg, "export_svg"},
        {w.btn_export_plt, "export_plt"},
        {w.btn_convert_dxf, "_convert_dxf_splines"},
    };
    for (const auto& [btn, op] : buttons) {
        QTest::mouseClick(btn, Qt::LeftButton);
        EXPECT_EQ(w.take(), std::vector<std::string>{op});
    }
    click_box(w.chk_invert);
    EXPECT_EQ(w.take(), std::vector<std::string>{"process_image(2,false)"});
    click_box(w.chk_invert);
    EXPECT_EQ(w.take(), std::vector<std::string>{"process_image(0,false)"});

    w._debounce_timer->start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.calls.empty(); }, 5000));
    EXPECT_EQ(w.take(), std::vector<std::string>{"_do_process"});
}

TEST(Window, PreviewCropReachesTheWindow) {
    SpyWindow w;
    w.resize(1250, 850);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QPixmap bg(100, 100);
    bg.fill(Qt::white);
    w.preview->set_source_pixmap(bg);
    w.preview->set_view(1.0, {0, 0});
    QTest::mousePress(w.preview, Qt::RightButton, {}, QPoint(10, 20));
    QTest::mouseRelease(w.preview, Qt::RightButton, {}, QPoint(50, 70));
    EXPECT_EQ(w.take(), std::vector<std::string>{"_on_crop(10,20,40,50)"});
}

TEST(Window, ControlsEnabledAndParameterSet) {
    qv::QuorvanePro w;
    const qv::VectorizeParams defaults;
    qv::VectorizeParams p = w._collect_params();
    EXPECT_EQ(p.invert, defaults.invert);
    EXPECT_EQ(p.brightness, 0);
    EXPECT_EQ(p.contrast, 0);
    EXPECT_EQ(p.blur, 0);
    EXPECT_EQ(p.canny, false);
    EXPECT_EQ(p.canny_lo, 50);
    EXPECT_EQ(p.canny_hi, 150);
    EXPECT_EQ(p.adaptive, false);
    EXPECT_EQ(p.block, 17);
    EXPECT_EQ(p.thresh, 86);
    EXPECT_EQ(p.smooth, 3);
    EXPECT_EQ(p.epsilon, 0);
    EXPECT_EQ(p.min_area, 0);
    EXPECT_EQ(p.hide_bg, false);
    EXPECT_EQ(p.mm_width, 500.0);
    EXPECT_EQ(p.zoom_pct, 100.0);
    EXPECT_EQ(p.bw_method, qv::BwMethod::Luminance);
    EXPECT_EQ(p.bw_thresh, 128);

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
    p = w._collect_params();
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
    EXPECT_TRUE(p.hide_bg);
    EXPECT_DOUBLE_EQ(p.mm_width, 123.45);
    EXPECT_DOUBLE_EQ(p.zoom_pct, 50.0);
    EXPECT_EQ(p.bw_method, qv::BwMethod::Blue);
    EXPECT_EQ(p.bw_thresh, 77);
    EXPECT_FALSE(p.fit);

    w._set_controls_enabled(false);
    for (QPushButton* b : {w.btn_load, w.btn_export, w.btn_export_svg, w.btn_export_plt,
                           w.btn_denoise, w.btn_convert_dxf, w.btn_clear})
        EXPECT_FALSE(b->isEnabled());
    for (QWidget* x : std::initializer_list<QWidget*>{w.sld_blur, w.chk_invert, w.spin_val,
                                                      w.combo_bw_method, w.preview})
        EXPECT_TRUE(x->isEnabled());
    w._set_controls_enabled(true);
    EXPECT_TRUE(w.btn_load->isEnabled());
    EXPECT_TRUE(w.btn_clear->isEnabled());
}
