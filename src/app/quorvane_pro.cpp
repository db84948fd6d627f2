#include "app/quorvane_pro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/vectorizer_worker.h"
#include "preview/preview_widget.h"
#include "preview/spinner_overlay.h"

namespace qv {

namespace {

const QString kSiteName = QStringLiteral("quorvane.pro");

const QString kWindowStyle =
    QStringLiteral("background-color: #F5F2ED; color: #1A1814; font-family: 'Segoe UI', Arial;");
const QString kScrollStyle = QStringLiteral(
    "QScrollArea { border: none; border-right: 1px solid #D4CFC8; background: #FFFFFF; }"
    "QScrollBar:vertical { width: 6px; background: #F5F2ED; }"
    "QScrollBar::handle:vertical { background: #C0BAB2; border-radius: 3px; }");
const QString kCheckStyle = QStringLiteral(
    "QCheckBox { color: #1A1814; font-size: 11px; padding-left: 4px; spacing: 6px; }"
    "QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid #A09B94; "
    "border-radius: 3px; background: #FFFFFF; }"
    "QCheckBox::indicator:checked { background: #C8410A; border-color: #C8410A; image: none; }"
    "QCheckBox::indicator:hover { border-color: #C8410A; }");
const QString kSliderStyle = QStringLiteral(
    "QSlider::groove:horizontal { height:5px; background:#B0A898; border-radius:2px }"
    "QSlider::sub-page:horizontal { background:#4A90D9; border-radius:2px }"
    "QSlider::add-page:horizontal { background:#B0A898; border-radius:2px }"
    "QSlider::handle:horizontal { width:14px; height:14px; margin:-5px 0;  background:#4A90D9; "
    "border-radius:7px; border:1px solid #2a70b9; }");
const QString kSliderLabelStyle =
    QStringLiteral("font-size: 10px; color: #5A5650; margin-top: 8px; background: transparent;");
const QString kSideLabelStyle =
    QStringLiteral("font-size: 10px; color: #1A3B2A; font-weight: bold; border: none;");
const QString kDividerStyle =
    QStringLiteral("color: #D4CFC8; margin: 4px 0; background-color: #D4CFC8;");
const QString kSpinStyle = QStringLiteral(
    "QDoubleSpinBox { background-color: #F5F2ED; color: #1A1814; border: 1px solid #D4CFC8; "
    "padding: 5px; font-weight: bold; }");
const QString kComboStyle = QStringLiteral(
    "QComboBox { background-color: #F5F2ED; color: #1A1814; border: 1px solid #D4CFC8; "
    "border-radius: 4px; padding: 4px 6px; font-weight: bold; }"
    "QComboBox::drop-down { border: none; }"
    "QComboBox QAbstractItemView { background: #FFFFFF; color: #1A1814; "
    "selection-background-color: #C8410A; selection-color: #FFFFFF; }");
const QString kDimsStyle = QStringLiteral("font-size: 10px; color: #475569; padding: 3px 4px;");

const QString kLight = QStringLiteral("#FDEAE0");
const QString kDark = QStringLiteral("#C8410A");

QLabel* styled_label(const QString& text, const QString& style) {
    auto* label = new QLabel(text);
    label->setStyleSheet(style);
    return label;
}

QCheckBox* styled_check(const QString& text) {
    auto* box = new QCheckBox(text);
    box->setStyleSheet(kCheckStyle);
    return box;
}

}  // namespace

QuorvanePro::QuorvanePro() : QMainWindow(nullptr) {
    txt = get_strings();
    setWindowTitle(QStringLiteral("Quorvane PRO | ") + kSiteName);
    setMinimumSize(1250, 850);
    setStyleSheet(kWindowStyle);
    setStatusBar(new QStatusBar(this));

    full_res_img.reset();
    current_view_img.reset();
    processed_contours.clear();
    _hide_bg = false;
    _pending_fit = false;

    _debounce_timer = new QTimer(this);
    _debounce_timer->setSingleShot(true);
    connect(_debounce_timer, &QTimer::timeout, this, [this] { _do_process(); });

    settings = new QSettings(QStringLiteral("Tamsel"), QStringLiteral("ORVA"), this);

    _dialogs = std::make_unique<FileDialogs>();

    init_ui();

    spinner = new SpinnerOverlay(preview);
}

QuorvanePro::~QuorvanePro() {
    // No job thread may outlive its object: cancel them all (their potrace
    // children are killed) and wait for them.
    _stop_all_jobs();
}

void QuorvanePro::set_file_dialogs(std::unique_ptr<FileDialogs> dialogs) {
    _dialogs = dialogs ? std::move(dialogs) : std::make_unique<FileDialogs>();
}

QLabel* QuorvanePro::create_side_label(const QString& text) {
    return styled_label(text, kSideLabelStyle);
}

QFrame* QuorvanePro::create_divider() {
    auto* line = new QFrame();
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(kDividerStyle);
    return line;
}

QPushButton* QuorvanePro::create_btn(const QString& text, const QString& color) {
    auto* btn = new QPushButton(text);
    btn->setStyleSheet(QStringLiteral("QPushButton { background-color: ") + color +
                       QStringLiteral("; color: #1A1814; padding: 10px; font-weight: bold; "
                                      "border-radius: 4px; border: 1px solid #D4CFC8; }"));
    return btn;
}

QSlider* QuorvanePro::create_slider(QBoxLayout* layout, const QString& name, int min_v, int max_v,
                                    int def_v) {
    auto* label =
        styled_label(name + QStringLiteral(": ") + QString::number(def_v), kSliderLabelStyle);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setStyleSheet(kSliderStyle);
    slider->setRange(min_v, max_v);
    slider->setValue(def_v);
    connect(slider, &QSlider::valueChanged, label, [label, name](int v) {
        label->setText(name + QStringLiteral(": ") + QString::number(v));
    });
    connect(slider, &QSlider::sliderReleased, this, [this] { _process_with_cursor(false); });
    layout->addWidget(label);
    layout->addWidget(slider);
    return slider;
}

void QuorvanePro::init_ui() {
    // Frame: central widget with a horizontal layout.
    central_widget = new QWidget();
    setCentralWidget(central_widget);
    main_layout = new QHBoxLayout(central_widget);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    sidebar = new QFrame();
    sidebar->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
    sidebar_layout = new QVBoxLayout(sidebar);
    sidebar_layout->setContentsMargins(12, 16, 12, 12);
    sidebar_layout->setSpacing(2);

    // 1: header row.
    auto* header = new QHBoxLayout();
    header->addWidget(
        styled_label(QStringLiteral("QUORVANE"),
                     QStringLiteral("font-size: 16px; font-weight: bold; color: #1A1814;")));
    header->addWidget(
        styled_label(QStringLiteral("PRO"),
                     QStringLiteral("font-size: 16px; font-weight: bold; color: #E85C1C;")));
    header->addStretch();
    sidebar_layout->addLayout(header);

    // 2: brand row, a three-part wordmark.
    auto* brand = new QHBoxLayout();
    brand->setSpacing(0);
    brand->addWidget(
        styled_label(QStringLiteral("VEC"),
                     QStringLiteral("font-size: 20px; font-weight: 800; color: #1A1814;")));
    brand->addWidget(
        styled_label(QStringLiteral("TOR"),
                     QStringLiteral("font-size: 20px; font-weight: 800; color: #E85C1C;")));
    brand->addWidget(
        styled_label(QStringLiteral("LAB"),
                     QStringLiteral("font-size: 20px; font-weight: 800; color: #8A8680;")));
    brand->addStretch();
    sidebar_layout->addLayout(brand);

    // 3..7: import, clear, dimensions.
    sidebar_layout->addWidget(create_divider());
    btn_load = create_btn(txt[QStringLiteral("import")], kLight);
    connect(btn_load, &QPushButton::clicked, this, [this] { load_asset(); });
    sidebar_layout->addWidget(btn_load);
    btn_clear = create_btn(QStringLiteral("\U0001F5D1  USUŃ PODGLĄD"), kLight);
    connect(btn_clear, &QPushButton::clicked, this, [this] { clear_preview(); });
    sidebar_layout->addWidget(btn_clear);
    lbl_dims = new QLabel(QString());
    lbl_dims->setStyleSheet(kDimsStyle);
    lbl_dims->setAlignment(Qt::AlignLeft);
    lbl_dims->setWordWrap(true);
    sidebar_layout->addWidget(lbl_dims);
    sidebar_layout->addWidget(create_divider());

    // 8..10: width in millimetres (and the hidden origin selector).
    sidebar_layout->addWidget(create_side_label(txt[QStringLiteral("real_dim")]));
    spin_val = new QDoubleSpinBox();
    spin_val->setRange(0.1, 99999.0);
    spin_val->setValue(500.0);
    spin_val->setSuffix(QStringLiteral(" mm"));
    spin_val->setStyleSheet(kSpinStyle);
    sidebar_layout->addWidget(spin_val);
    combo_origin = new QComboBox(this);
    combo_origin->addItems(txt.origin_list);
    combo_origin->setCurrentIndex(2);
    combo_origin->hide();
    sidebar_layout->addWidget(create_divider());

    // 11..21: tracing parameters.
    sidebar_layout->addWidget(create_side_label(txt[QStringLiteral("params")]));
    sld_blur = create_slider(sidebar_layout, txt[QStringLiteral("edge")], 0, 15, 0);
    sld_thresh = create_slider(sidebar_layout, txt[QStringLiteral("thresh")], 0, 255, 86);

    chk_adaptive = styled_check(QStringLiteral("Próg adaptacyjny (detale)"));
    chk_adaptive->setToolTip(
        QStringLiteral("Adaptacyjny próg — każdy fragment obrazu ma własny próg.\n"
                       "Lepiej wykrywa małe detale przy niejednolitym kontraście."));
    connect(chk_adaptive, &QCheckBox::stateChanged, this,
            [this](int state) { _on_adaptive_toggle(state); });
    sidebar_layout->addWidget(chk_adaptive);
    sld_block = create_slider(sidebar_layout, QStringLiteral("Blok adaptacyjny"), 5, 100, 17);
    _block_label = qobject_cast<QLabel*>(
        sidebar_layout->itemAt(sidebar_layout->indexOf(sld_block) - 1)->widget());
    sld_block->hide();
    _block_label->hide();

    chk_canny = styled_check(QStringLiteral("Tryb krawędzi (Canny)"));
    chk_canny->setToolTip(
        QStringLiteral("Canny — wykrywa dokładną granicę jasny/ciemny.\n"
                       "Linie siedzą precyzyjnie na krawędzi, nie w środku przejścia."));
    connect(chk_canny, &QCheckBox::stateChanged, this,
            [this](int state) { _on_canny_toggle(state); });
    sidebar_layout->addWidget(chk_canny);
    sld_canny_lo = create_slider(sidebar_layout, QStringLiteral("Canny dolny próg"), 0, 255, 50);
    _canny_lo_label = qobject_cast<QLabel*>(
        sidebar_layout->itemAt(sidebar_layout->indexOf(sld_canny_lo) - 1)->widget());
    sld_canny_hi = create_slider(sidebar_layout, QStringLiteral("Canny górny próg"), 0, 255, 150);
    _canny_hi_label = qobject_cast<QLabel*>(
        sidebar_layout->itemAt(sidebar_layout->indexOf(sld_canny_hi) - 1)->widget());
    sld_canny_lo->hide();
    _canny_lo_label->hide();
    sld_canny_hi->hide();
    _canny_hi_label->hide();

    sld_smooth = create_slider(sidebar_layout, txt[QStringLiteral("path")], 0, 100, 3);
    sld_epsilon = create_slider(sidebar_layout, txt[QStringLiteral("epsilon")], 0, 100, 0);
    sld_min_area = create_slider(sidebar_layout, txt[QStringLiteral("filter")], 0, 2000, 0);
    sidebar_layout->addWidget(create_divider());

    // 23..26: colour method and its threshold.
    sidebar_layout->addWidget(create_side_label(QStringLiteral("Kolor → B&W")));
    combo_bw_method = new QComboBox();
    combo_bw_method->addItems(
        {QStringLiteral("Luminancja (naturalny)"), QStringLiteral("Próg (czarno-biały)"),
         QStringLiteral("Kanał R (czerwony)"), QStringLiteral("Kanał G (zielony)"),
         QStringLiteral("Kanał B (niebieski)")});
    combo_bw_method->setCurrentIndex(0);
    combo_bw_method->setStyleSheet(kComboStyle);
    connect(combo_bw_method, &QComboBox::currentIndexChanged, this,
            [this](int index) { _on_bw_method_changed(index); });
    sidebar_layout->addWidget(combo_bw_method);
    _bw_thresh_label = create_side_label(QStringLiteral("Próg B&W"));
    sidebar_layout->addWidget(_bw_thresh_label);
    sld_bw_thresh = new QSlider(Qt::Horizontal);
    sld_bw_thresh->setStyleSheet(kSliderStyle);
    sld_bw_thresh->setRange(0, 255);
    sld_bw_thresh->setValue(128);
    connect(sld_bw_thresh, &QSlider::valueChanged, this, [this](int v) {
        _bw_thresh_label->setText(QStringLiteral("Próg B&W: ") + QString::number(v));
    });
    connect(sld_bw_thresh, &QSlider::sliderReleased, this, [this] { _process_with_cursor(false); });
    sidebar_layout->addWidget(sld_bw_thresh);
    _bw_thresh_label->hide();
    sld_bw_thresh->hide();
    sidebar_layout->addWidget(create_divider());

    // 28..31: tone and denoise.
    sld_brightness = create_slider(sidebar_layout, txt[QStringLiteral("brightness")], -100, 100, 0);
    sld_contrast = create_slider(sidebar_layout, txt[QStringLiteral("contrast")], -100, 100, 0);
    chk_invert = styled_check(txt[QStringLiteral("invert")]);
    connect(chk_invert, &QCheckBox::stateChanged, this,
            [this](int state) { process_image(state, false); });
    sidebar_layout->addWidget(chk_invert);
    btn_denoise = create_btn(txt[QStringLiteral("denoise")], kLight);
    connect(btn_denoise, &QPushButton::clicked, this, [this] { apply_denoise(); });
    sidebar_layout->addWidget(btn_denoise);
    sidebar_layout->addWidget(create_divider());

    // 33..35: export and conversion.
    auto* export_row = new QHBoxLayout();
    export_row->setSpacing(4);
    btn_export = create_btn(QStringLiteral("\U0001F4BE DXF"), kDark);
    btn_export->setFixedHeight(52);
    btn_export->setToolTip(QStringLiteral("Eksportuj jako DXF (laser CO2/fiber, CNC)"));
    connect(btn_export, &QPushButton::clicked, this, [this] { export_dxf(); });
    btn_export_svg = create_btn(QStringLiteral("\U0001F4BE SVG"), kDark);
    btn_export_svg->setFixedHeight(52);
    btn_export_svg->setToolTip(QStringLiteral("Eksportuj jako SVG (LightBurn, Inkscape, web)"));
    connect(btn_export_svg, &QPushButton::clicked, this, [this] { export_svg(); });
    btn_export_plt = create_btn(QStringLiteral("\U0001F4BE PLT"), kDark);
    btn_export_plt->setFixedHeight(52);
    btn_export_plt->setToolTip(QStringLiteral("Eksportuj jako PLT/HPGL (plotery, plazmówki)"));
    connect(btn_export_plt, &QPushButton::clicked, this, [this] { export_plt(); });
    export_row->addWidget(btn_export);
    export_row->addWidget(btn_export_svg);
    export_row->addWidget(btn_export_plt);
    sidebar_layout->addLayout(export_row);
    btn_convert_dxf =
        create_btn(QStringLiteral("\U0001F504  KONWERTUJ DXF (spline→polilinia)"), kLight);
    connect(btn_convert_dxf, &QPushButton::clicked, this, [this] { _convert_dxf_splines(); });
    sidebar_layout->addWidget(btn_convert_dxf);
    sidebar_layout->addWidget(create_divider());

    // The preview.
    preview = new PreviewWidget();
    preview->setText(txt[QStringLiteral("welcome")]);
    preview->set_crop_callback([this](int x, int y, int w, int h) { _on_crop(x, y, w, h); });

    scroll = new QScrollArea();
    scroll->setWidget(sidebar);
    scroll->setWidgetResizable(true);
    scroll->setFixedWidth(300);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(kScrollStyle);

    main_layout->addWidget(scroll);
    main_layout->addWidget(preview, 1);
}

void QuorvanePro::_on_adaptive_toggle(int state) {
    const bool visible = state == 2;
    sld_block->setVisible(visible);
    _block_label->setVisible(visible);
    if (visible) chk_canny->setChecked(false);
    process_image(0, false);
}

void QuorvanePro::_on_canny_toggle(int state) {
    const bool visible = state == 2;
    sld_canny_lo->setVisible(visible);
    sld_canny_hi->setVisible(visible);
    _canny_lo_label->setVisible(visible);
    _canny_hi_label->setVisible(visible);
    if (visible) chk_adaptive->setChecked(false);
    process_image(0, false);
}

void QuorvanePro::_on_bw_method_changed(int index) {
    const bool visible = index == 1;
    _bw_thresh_label->setVisible(visible);
    sld_bw_thresh->setVisible(visible);
    if (current_view_img.has_value()) process_image(0, false);
}

void QuorvanePro::_set_controls_enabled(bool enabled) {
    for (QPushButton* btn : {btn_load, btn_export, btn_export_svg, btn_export_plt, btn_denoise,
                             btn_convert_dxf, btn_clear}) {
        btn->setEnabled(enabled);
    }
}

VectorizeParams QuorvanePro::_collect_params() const {
    VectorizeParams p;
    p.invert = chk_invert->isChecked();
    p.brightness = sld_brightness->value();
    p.contrast = sld_contrast->value();
    p.blur = sld_blur->value();
    p.canny = chk_canny->isChecked();
    p.canny_lo = sld_canny_lo->value();
    p.canny_hi = sld_canny_hi->value();
    p.adaptive = chk_adaptive->isChecked();
    p.block = sld_block->value();
    p.thresh = sld_thresh->value();
    p.smooth = sld_smooth->value();
    p.epsilon = sld_epsilon->value();
    p.min_area = sld_min_area->value();
    p.hide_bg = _hide_bg;
    p.mm_width = spin_val->value();
    p.zoom_pct = preview->zoom() * 100.0;
    p.bw_method = static_cast<BwMethod>(combo_bw_method->currentIndex());
    p.bw_thresh = sld_bw_thresh->value();
    return p;
}

}  // namespace qv
