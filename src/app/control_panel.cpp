/*
 * A sidebar built from param_table(): each ParamRow becomes a spin box, slider, check box, combo
 * box or line edit, added to whichever layout target_ points at (the main column or the
 * collapsible Output box) and recorded in rows_ with its label. params() reads every control back
 * into a VectorizeParams, and set_params writes one in and emits edited once. Tracing rows report
 * through edited, Output rows through output_edited, and on_toggled shows or hides the rows a mode
 * rules. save_output and restore_output keep the Output rows and the two preview checks in
 * QSettings under "output/".
 */
#include "app/control_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "texts/strings.h"

namespace qv {

// Prefers the ParamTable translation; when translate hands back the source text unchanged, there
// is no entry there and localized() supplies the text.
QString param_text(const char* text) {
    const QString translated = QCoreApplication::translate("ParamTable", text);
    if (translated != QString::fromUtf8(text)) return translated;
    return localized(text);
}

namespace {

QString row_text(const char* text) {
    return param_text(text);
}

// What a row whose 0 takes the profile's value shows for 0.
QString profile_value_text() {
    return QCoreApplication::translate("qv::ControlPanel", "profile");
}

// A slider row's label: its name and its value.
QString slider_label_text(const ParamRow& row, const QString& name, int value) {
    // For a zero_is_profile row at 0 this reads "Name: profile", at 3 "Name: 3"; other rows always
    // show the number.
    return name + QStringLiteral(": ") +
           (value == 0 && row.zero_is_profile ? profile_value_text() : QString::number(value));
}

// A spin box that writes its numbers with a point whatever the locale, as
// every other number of the program, and takes a comma typed for the point.
class PointSpinBox : public QDoubleSpinBox {
  public:
    // The C locale makes the box write and read the point as its decimal separator whatever the
    // system locale.
    PointSpinBox() { setLocale(QLocale::c()); }
    QValidator::State validate(QString& text, int& pos) const override {
        // The comma is replaced in the box's own text, since validate gets it by reference: typing
        // 1,5 leaves 1.5 shown.
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        return QDoubleSpinBox::validate(text, pos);
    }
    double valueFromText(const QString& text) const override {
        QString t = text;
        // Reads a copy with the comma made a point, so "2,25" gives 2.25 here as well.
        return QDoubleSpinBox::valueFromText(t.replace(QLatin1Char(','), QLatin1Char('.')));
    }
};

// The panel scrolls with the mouse wheel: a slider, combo box or spin box
// under the pointer takes a wheel turn only once it has the focus (clicked
// or tabbed to); otherwise the turn goes on to the scrolling panel.
class WheelNeedsFocus : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Fitted by the constructor to every slider, combo box and spin box of the panel; other
    // events, and wheel turns over a focused control, take the default path.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            const auto* w = qobject_cast<QWidget*>(watched);
            if (w != nullptr && !w->hasFocus()) {
                // Ignored: the event goes on to the parents, the scroll area last.
                event->ignore();
                // Returning true keeps the turn from the control itself; the ignored flag is what
                // lets it travel up.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The checked indicator is filled with the accent colour, and image: none drops the platform's
// tick mark.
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
// Styling the box hides the platform's step arrows: they are drawn again from
// the program's own small triangles.
const QString kSpinStyle = QStringLiteral(
    "QDoubleSpinBox { background-color: #F5F2ED; color: #1A1814; border: 1px solid #D4CFC8; "
    "padding: 5px; font-weight: bold; }"
    "QDoubleSpinBox::up-button, QDoubleSpinBox::down-button { width: 16px; border: none; "
    "background: transparent; }"
    "QDoubleSpinBox::up-button { subcontrol-origin: border; subcontrol-position: top right; }"
    "QDoubleSpinBox::down-button { subcontrol-origin: border; subcontrol-position: bottom right; }"
    "QDoubleSpinBox::up-arrow { image: url(:/qv/icons/spin_up.svg); width: 8px; height: 5px; }"
    "QDoubleSpinBox::down-arrow { image: url(:/qv/icons/spin_down.svg); width: 8px; height: 5px; }"
    "QDoubleSpinBox::up-arrow:disabled, QDoubleSpinBox::down-arrow:disabled { image: none; }");
const QString kComboStyle = QStringLiteral(
    "QComboBox { background-color: #F5F2ED; color: #1A1814; border: 1px solid #D4CFC8; "
    "border-radius: 4px; padding: 4px 6px; font-weight: bold; }"
    "QComboBox::drop-down { border: none; }"
    "QComboBox QAbstractItemView { background: #FFFFFF; color: #1A1814; "
    "selection-background-color: #C8410A; selection-color: #FFFFFF; }");
const QString kLineEditStyle = QStringLiteral(
    "QLineEdit { background-color: #F5F2ED; color: #1A1814; border: 1px solid #D4CFC8; "
    "border-radius: 4px; padding: 4px 6px; font-weight: bold; }");
// A 2px border with padding one less than the normal style's (3/5 against 4/6 beside a 1px
// border), so a refused box keeps its size.
const QString kLineEditRefusedStyle = QStringLiteral(
    "QLineEdit { background-color: #FDE2E2; color: #1A1814; border: 2px solid #C81E1E; "
    "border-radius: 4px; padding: 3px 5px; font-weight: bold; }");
// The text a text row's box last took (its value), and its row's tooltip,
// kept on the box.
constexpr const char* kTakenText = "qv_taken_text";
// show_taken_text, add_line_edit and params() read and write these two properties on each text
// row's box.
constexpr const char* kRowTooltip = "qv_row_tooltip";

// Sets a text row's box and the value it holds from a text the row takes.
void show_taken_text(QLineEdit* edit, const QString& text) {
    // Used for texts from the program (defaults, restored settings, presets): it also clears a
    // refused style and gives back the row's own tooltip. The value is stored trimmed while the
    // box shows the text as given.
    edit->setText(text);
    edit->setProperty(kTakenText, text.trimmed());
    edit->setStyleSheet(kLineEditStyle);
    edit->setToolTip(edit->property(kRowTooltip).toString());
}

const QString kDimsStyle = QStringLiteral("font-size: 10px; color: #475569; padding: 3px 4px;");

const QString kLight = QStringLiteral("#FDEAE0");
const QString kDark = QStringLiteral("#C8410A");

QLabel* styled_label(const QString& text, const QString& style) {
    auto* label = new QLabel(text);
    label->setStyleSheet(style);
    return label;
}

QLabel* side_label(const QString& text) {
    QLabel* label = styled_label(text, kSideLabelStyle);
    // The accents over capitals (Ś, Ć, Ż) reach above the font's ascent, out
    // of a label of the text's height: room for them above.
    label->setContentsMargins(0, 3, 0, 0);
    return label;
}

QFrame* divider() {
    auto* line = new QFrame();
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(kDividerStyle);
    return line;
}

// The colour sets only the enabled background; buttons turned off by set_actions_enabled take the
// grey :disabled rule.
QPushButton* make_button(const QString& text, const QString& color) {
    auto* btn = new QPushButton(text);
    btn->setStyleSheet(QStringLiteral("QPushButton { background-color: ") + color +
                       QStringLiteral("; color: #1A1814; padding: 10px; font-weight: bold; "
                                      "border-radius: 4px; border: 1px solid #D4CFC8; }"
                                      "QPushButton:disabled { background-color: #ECE8E2; "
                                      "color: #A8A29A; border: 1px solid #E2DDD6; }"));
    return btn;
}

}  // namespace

// Builds the panel top to bottom in the order widgets are added: header, import buttons and
// labels, tracing parameters, denoise, export row and convert, Output section, presets; the wheel
// guard is fitted last.
ControlPanel::ControlPanel(const TextTable& txt, QWidget* parent) : QFrame(parent), txt_(txt) {
    setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
    layout_ = new QVBoxLayout(this);
    // target_ is where add_param_row puts its widgets; add_output_section points it at the Output
    // box and back.
    target_ = layout_;
    layout_->setContentsMargins(12, 16, 12, 12);
    layout_->setSpacing(2);

    add_header();

    // Import, background, dimensions.
    layout_->addWidget(divider());
    btn_load = make_button(txt_[QStringLiteral("import")], kLight);
    connect(btn_load, &QPushButton::clicked, this, &ControlPanel::load_clicked);
    layout_->addWidget(btn_load);
    btn_clear = make_button(tr("🗑  HIDE PREVIEW"), kLight);
    connect(btn_clear, &QPushButton::clicked, this, &ControlPanel::clear_clicked);
    layout_->addWidget(btn_clear);
    lbl_dims = new QLabel(QString());
    lbl_dims->setStyleSheet(kDimsStyle);
    lbl_dims->setAlignment(Qt::AlignLeft);
    lbl_dims->setWordWrap(true);
    layout_->addWidget(lbl_dims);
    lbl_artwork_ = new QLabel(QString());
    lbl_artwork_->setStyleSheet(kDimsStyle);
    lbl_artwork_->setAlignment(Qt::AlignLeft);
    lbl_artwork_->setWordWrap(true);
    // Hidden until set_artwork_text gives it a non-empty text.
    lbl_artwork_->hide();
    layout_->addWidget(lbl_artwork_);

    // The parameters, a divider before each group.
    int group = -1;
    // Rows come in table order and a divider goes in each time the group number changes, so a
    // group shares one divider only while its rows are adjacent; groups 1, 1, 2 give two dividers,
    // the parameters heading before the first.
    for (const ParamRow& row : param_table()) {
        if (row.section != ParamSection::Tracing) continue;  // under the export buttons
        if (row.group != group) {
            layout_->addWidget(divider());
            if (row.group == 1) layout_->addWidget(side_label(txt_[QStringLiteral("params")]));
            group = row.group;
        }
        add_param_row(row);
    }
    // Rows that follow a mode start as their mode's default says.
    for (const Row& r : rows_) {
        if (!r.param->shown_by) continue;
        const ParamRow* by = find_param(r.param->shown_by);
        const bool visible = static_cast<int>(param_default(*by)) == r.param->shown_when;
        r.control->setVisible(visible);
        if (r.label) r.label->setVisible(visible);
    }

    btn_denoise = make_button(txt_[QStringLiteral("denoise")], kLight);
    connect(btn_denoise, &QPushButton::clicked, this, &ControlPanel::denoise_clicked);
    layout_->addWidget(btn_denoise);
    layout_->addWidget(divider());

    // Export and conversion.
    auto* export_row = new QHBoxLayout();
    export_row->setSpacing(4);
    // Formats with no button text get no button; each button emits export_clicked with its kind
    // captured by value and is kept in export_buttons_ for export_button and set_actions_enabled.
    for (const ExportFormat& f : export_formats()) {
        if (f.button_text.isEmpty()) continue;
        QPushButton* btn = make_button(f.button_text, kDark);
        btn->setFixedHeight(52);
        btn->setToolTip(localized(f.tooltip));
        const ExportKind kind = f.kind;
        connect(btn, &QPushButton::clicked, this, [this, kind] { emit export_clicked(kind); });
        export_row->addWidget(btn);
        export_buttons_.emplace_back(kind, btn);
    }
    layout_->addLayout(export_row);
    btn_convert_dxf = make_button(tr("🔄  CONVERT DXF (spline→polyline)"), kLight);
    connect(btn_convert_dxf, &QPushButton::clicked, this, &ControlPanel::convert_clicked);
    layout_->addWidget(btn_convert_dxf);
    layout_->addWidget(divider());

    // The output settings next to the exports they shape, the profile first.
    add_output_section();
    layout_->addWidget(divider());

    // Presets: the values above in a file, for another session or quorvane-cli --preset.
    // One button a row, like the others: side by side they would be wider than
    // the sidebar in Polish.
    btn_save_preset = make_button(tr("Save preset…"), kLight);
    btn_save_preset->setToolTip(tr("Save the settings to a JSON file (quorvane-cli --preset)"));
    connect(btn_save_preset, &QPushButton::clicked, this, &ControlPanel::save_preset_clicked);
    btn_load_preset = make_button(tr("Load preset…"), kLight);
    btn_load_preset->setToolTip(tr("Load settings from a JSON preset file"));
    connect(btn_load_preset, &QPushButton::clicked, this, &ControlPanel::load_preset_clicked);
    layout_->addWidget(btn_save_preset);
    layout_->addWidget(btn_load_preset);

    // Runs after every control exists, the Output box's included, since findChildren searches the
    // whole tree; a control added later would take wheel turns unguarded. The guard is a child of
    // the panel and goes with it.
    auto* wheel_guard = new WheelNeedsFocus(this);
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!qobject_cast<QSlider*>(w) && !qobject_cast<QComboBox*>(w) &&
            !qobject_cast<QAbstractSpinBox*>(w))
            continue;
        // Focus by click or tab, not by the wheel.
        w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(wheel_guard);
    }
}

// A checkable tool button opens and closes a box holding the Output rows, the report label and the
// two preview checks. The box starts hidden; restore_output sets the button, and the toggled
// handler opens the box when it turns checked.
void ControlPanel::add_output_section() {
    btn_output_ = new QToolButton();
    btn_output_->setText(QCoreApplication::translate("qv::ControlPanel", "Output"));
    btn_output_->setCheckable(true);
    btn_output_->setChecked(false);
    btn_output_->setArrowType(Qt::RightArrow);
    btn_output_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btn_output_->setStyleSheet(QStringLiteral(
        "QToolButton { border: none; font-size: 11px; font-weight: bold; color: #1A3B2A; }"));
    layout_->addWidget(btn_output_);

    output_box_ = new QWidget();
    auto* box = new QVBoxLayout(output_box_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    // Redirects add_param_row into the box; the main layout is put back right after the loop,
    // before any other row is built.
    target_ = box;
    for (const ParamRow& row : param_table())
        if (row.section == ParamSection::Output) add_param_row(row);
    target_ = layout_;
    lbl_report_ = new QLabel();
    lbl_report_->setStyleSheet(kDimsStyle);
    lbl_report_->setWordWrap(true);
    lbl_report_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->addWidget(lbl_report_);
    // What the preview shows of the output; nothing is traced or written again.
    const auto view_check = [this, box](const char* text) {
        auto* check = new QCheckBox(QCoreApplication::translate("qv::ControlPanel", text));
        check->setStyleSheet(kCheckStyle);
        box->addWidget(check);
        connect(check, &QCheckBox::toggled, this, &ControlPanel::view_edited);
        return check;
    };
    // QT_TRANSLATE_NOOP only marks the texts for extraction; view_check translates them at run
    // time in the same context.
    chk_show_order_ = view_check(QT_TRANSLATE_NOOP("qv::ControlPanel", "Show cut order"));
    chk_show_kerf_ = view_check(QT_TRANSLATE_NOOP("qv::ControlPanel", "Show kerf outline"));
    output_box_->setVisible(false);
    layout_->addWidget(output_box_);
    // Connected after setChecked(false), so building the section does not fire it; only later
    // changes flip the arrow and the box.
    connect(btn_output_, &QToolButton::toggled, this, [this](bool open) {
        btn_output_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        output_box_->setVisible(open);
    });
}

void ControlPanel::set_report_text(const QString& text) {
    lbl_report_->setText(text);
}

// Reads through params() rather than the controls, so a text row saves its last taken text, not a
// refused one still in its box. Keys are "output/" plus the row name; text rows store strings, the
// others numbers.
void ControlPanel::save_output(QSettings& settings) const {
    const VectorizeParams p = params();
    for (const Row& r : rows_) {
        if (r.param->section != ParamSection::Output) continue;
        const QString key = QStringLiteral("output/") + QLatin1String(r.param->name);
        if (r.param->kind == ParamKind::Text)
            settings.setValue(key, QString::fromStdString(param_text_value(p, *r.param)));
        else
            settings.setValue(key, param_value(p, *r.param));
    }
    settings.setValue(QStringLiteral("output/open"), btn_output_->isChecked());
    settings.setValue(QStringLiteral("output/show_cut_order"), chk_show_order_->isChecked());
    settings.setValue(QStringLiteral("output/show_kerf"), chk_show_kerf_->isChecked());
}

// Only Output rows are touched, and only by stored values that pass: a text needs check_param_text
// to give no reason, a number must parse and lie in [min, max]. Anything else leaves the control
// as it is. Each control's signals are blocked, so restoring emits no output_edited.
void ControlPanel::restore_output(const QSettings& settings) {
    for (const Row& r : rows_) {
        const ParamRow& row = *r.param;
        if (row.section != ParamSection::Output) continue;
        const QVariant stored = settings.value(QStringLiteral("output/") + QLatin1String(row.name));
        if (auto* e = qobject_cast<QLineEdit*>(r.control)) {
            const std::string text = stored.toString().toStdString();
            if (stored.isValid() && !check_param_text(row, text)) {
                const QSignalBlocker block(e);
                show_taken_text(e, QString::fromStdString(text).trimmed());
            }
            continue;
        }
        bool ok = false;
        const double v = stored.toDouble(&ok);
        if (!stored.isValid() || !ok || v < row.min || v > row.max) continue;
        const QSignalBlocker block(r.control);
        if (auto* s = qobject_cast<QSlider*>(r.control)) s->setValue(static_cast<int>(v));
        if (auto* b = qobject_cast<QCheckBox*>(r.control)) b->setChecked(v != 0.0);
        if (auto* d = qobject_cast<QDoubleSpinBox*>(r.control)) d->setValue(v);
        if (auto* c = qobject_cast<QComboBox*>(r.control)) c->setCurrentIndex(static_cast<int>(v));
        // The blocker also silences the label's own connection, so a slider's "name: value" label
        // is rewritten here; a heading label keeps its plain name.
        if (auto* s = qobject_cast<QSlider*>(r.control); s && r.label && !row.heading_label)
            r.label->setText(slider_label_text(row, row_text(row.label), s->value()));
    }
    // Open on the first run: the profile decides where the drawing lands.
    btn_output_->setChecked(settings.value(QStringLiteral("output/open"), true).toBool());
    // The preview checks are set silently: restoring them emits no view_edited.
    const QSignalBlocker block_order(chk_show_order_);
    const QSignalBlocker block_kerf(chk_show_kerf_);
    chk_show_order_->setChecked(
        settings.value(QStringLiteral("output/show_cut_order"), false).toBool());
    chk_show_kerf_->setChecked(settings.value(QStringLiteral("output/show_kerf"), false).toBool());
}

void ControlPanel::add_header() {
    auto* header = new QHBoxLayout();
    header->addWidget(
        styled_label(QStringLiteral("QUORVANE"),
                     QStringLiteral("font-size: 16px; font-weight: bold; color: #1A1814;")));
    header->addWidget(
        styled_label(QStringLiteral("PRO"),
                     QStringLiteral("font-size: 16px; font-weight: bold; color: #E85C1C;")));
    header->addStretch();
    layout_->addLayout(header);

    // A three-part wordmark.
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
    layout_->addLayout(brand);
}

// The shown name comes from txt_ when label_key is set, otherwise from the row's own label. rows_
// and the lambdas keep &row, so the table's rows must outlive the panel.
void ControlPanel::add_param_row(const ParamRow& row) {
    const bool output = row.section == ParamSection::Output;
    const QString name =
        row.label_key ? txt_[QString::fromUtf8(row.label_key)] : row_text(row.label);
    const auto def = param_default(row);
    switch (row.kind) {
        case ParamKind::Double: {
            QLabel* label = side_label(name);
            target_->addWidget(label);
            auto* spin = new PointSpinBox();
            // Output boxes show at least one decimal: a row with 0 decimals gets 1.
            if (output) spin->setDecimals(std::max(row.decimals, 1));
            spin->setRange(row.min, row.max);
            spin->setSingleStep(row.step);
            spin->setValue(def);
            spin->setSuffix(QString::fromUtf8(row.suffix));
            // Qt shows the special text when the value equals the minimum, so this box reads
            // "profile" at row.min.
            if (row.zero_is_profile) spin->setSpecialValueText(profile_value_text());
            spin->setStyleSheet(kSpinStyle);
            // Only Output spin boxes notify as they change; a tracing spin box emits nothing
            // itself and is read through params().
            if (output)
                connect(spin, &QDoubleSpinBox::valueChanged, this,
                        [this] { emit output_edited(); });
            // An empty tooltip text (first character NUL) leaves the control without one.
            if (*row.tooltip) spin->setToolTip(row_text(row.tooltip));
            target_->addWidget(spin);
            rows_.push_back({&row, spin, label});
            break;
        }
        case ParamKind::Int:
            add_slider(row, name);
            break;
        case ParamKind::Bool: {
            auto* box = new QCheckBox(name);
            box->setStyleSheet(kCheckStyle);
            box->setChecked(def != 0.0);
            if (*row.tooltip) box->setToolTip(row_text(row.tooltip));
            // Checked maps to 1, unchecked or partly checked to 0.
            connect(box, &QCheckBox::stateChanged, this,
                    [this, &row](int state) { on_toggled(row, state == Qt::Checked ? 1 : 0); });
            target_->addWidget(box);
            rows_.push_back({&row, box, nullptr});
            break;
        }
        case ParamKind::Choice: {
            QLabel* label = side_label(name);
            target_->addWidget(label);
            auto* combo = new QComboBox();
            for (const ParamChoice& c : row.choices) combo->addItem(row_text(c.label));
            if (*row.tooltip) combo->setToolTip(row_text(row.tooltip));
            // The default is a choice index: a default of 2 selects the third entry.
            combo->setCurrentIndex(static_cast<int>(def));
            combo->setStyleSheet(kComboStyle);
            // Connected after the items and the index are set, so building the row emits nothing.
            connect(combo, &QComboBox::currentIndexChanged, this,
                    [this, &row](int index) { on_toggled(row, index); });
            target_->addWidget(combo);
            rows_.push_back({&row, combo, label});
            break;
        }
        case ParamKind::Text:
            add_line_edit(row, name);
            break;
    }
}

// A text row's box starts with the text of a default VectorizeParams and shows "From profile"
// while empty. Its value is the kTakenText property, changed only by an edit that passes
// check_param_text; a refused edit turns the box red, shows the reason as tooltip and keeps the
// old value.
void ControlPanel::add_line_edit(const ParamRow& row, const QString& name) {
    QLabel* label = side_label(name);
    target_->addWidget(label);
    auto* edit = new QLineEdit();
    edit->setPlaceholderText(row_text(QT_TRANSLATE_NOOP("ParamTable", "From profile")));
    edit->setProperty(kRowTooltip, *row.tooltip ? row_text(row.tooltip) : QString());
    show_taken_text(edit, QString::fromStdString(param_text_value(VectorizeParams{}, row)));
    // Each change is checked as it is typed; a text the row takes is the new value.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, &row](const QString& text) {
        // check_param_text reads UTF-8 bytes, so the text is encoded once and handed over as a
        // view of its byte length.
        const QByteArray utf8 = text.toUtf8();
        const char* why = check_param_text(
            row, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        if (why) {
            edit->setStyleSheet(kLineEditRefusedStyle);
            // The reason is a ParamTable source text, translated here.
            edit->setToolTip(QCoreApplication::translate("ParamTable", why));
            return;
        }
        const QString before = edit->property(kTakenText).toString();
        edit->setProperty(kTakenText, text.trimmed());
        edit->setStyleSheet(kLineEditStyle);
        edit->setToolTip(edit->property(kRowTooltip).toString());
        // Notifies only when the trimmed value changed: a space typed after an accepted "12" emits
        // nothing.
        if (text.trimmed() != before) {
            if (row.section == ParamSection::Output)
                emit output_edited();
            else
                emit edited(false);
        }
    });
    target_->addWidget(edit);
    rows_.push_back({&row, edit, label});
}

// The label starts as a heading with the bare name when heading_label is set, otherwise as "name:
// value" with the default.
void ControlPanel::add_slider(const ParamRow& row, const QString& name) {
    const int def = static_cast<int>(param_default(row));
    QLabel* label = row.heading_label
                        ? side_label(name)
                        : styled_label(slider_label_text(row, name, def), kSliderLabelStyle);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setStyleSheet(kSliderStyle);
    slider->setRange(static_cast<int>(row.min), static_cast<int>(row.max));
    slider->setSingleStep(static_cast<int>(row.step));
    slider->setValue(def);
    // The value is set before the connections: building a row requests nothing.
    connect(slider, &QSlider::valueChanged, label,
            [label, name, &row](int v) { label->setText(slider_label_text(row, name, v)); });
    // Output sliders notify on each value change; tracing sliders emit edited when the handle is
    // released, so a drag asks for one run rather than one a step.
    if (row.section == ParamSection::Output)
        connect(slider, &QSlider::valueChanged, this, [this] { emit output_edited(); });
    else
        connect(slider, &QSlider::sliderReleased, this, [this] { emit edited(false); });
    target_->addWidget(label);
    target_->addWidget(slider);
    rows_.push_back({&row, slider, label});
}

// Shows the rows whose shown_by names this row and whose shown_when equals the new value and hides
// the rest it rules: choice index 1 shows rows with shown_when 1 and hides those with 0 or 2.
void ControlPanel::on_toggled(const ParamRow& row, int value) {
    for (const Row& r : rows_) {
        if (!r.param->shown_by || std::strcmp(r.param->shown_by, row.name) != 0) continue;
        const bool visible = value == r.param->shown_when;
        r.control->setVisible(visible);
        if (r.label) r.label->setVisible(visible);
    }
    // Only turning this one on clears the other. When the other box was checked, its handler emits
    // too, so the click emits twice.
    if (row.excludes && value != 0) {
        // Unchecking the other box runs its own handler first.
        if (QCheckBox* other = check(row.excludes)) other->setChecked(false);
    }
    if (row.section == ParamSection::Output)
        emit output_edited();
    else
        emit edited(false);
}

// Starts from a default VectorizeParams and overwrites each row's field: sliders give their value,
// check boxes 1 or 0, spin boxes their value, combo boxes their index. Text rows give their taken
// text, not what the box shows.
VectorizeParams ControlPanel::params() const {
    VectorizeParams p;
    for (const Row& r : rows_) {
        double v = 0.0;
        if (auto* s = qobject_cast<QSlider*>(r.control)) v = s->value();
        if (auto* b = qobject_cast<QCheckBox*>(r.control)) v = b->isChecked() ? 1.0 : 0.0;
        if (auto* d = qobject_cast<QDoubleSpinBox*>(r.control)) v = d->value();
        if (auto* c = qobject_cast<QComboBox*>(r.control)) v = c->currentIndex();
        if (qobject_cast<QLineEdit*>(r.control)) {
            set_param_text(p, *r.param, r.control->property(kTakenText).toString().toStdString());
            continue;
        }
        set_param_value(p, *r.param, v);
    }
    return p;
}

// QSignalBlocker(this) silences only the panel's own signals: the controls still fire, so
// on_toggled still shows and hides rows and slider labels follow, but edited and output_edited
// from them are dropped.
void ControlPanel::set_params(const VectorizeParams& p) {
    {
        // The boxes' own handlers show and hide the rows they rule; the one
        // run is asked for below.
        const QSignalBlocker block(this);
        for (const Row& r : rows_) {
            // Out of range values are clamped: 150 for a row of 0 to 100 sets 100. param_value is
            // read for text rows too, though only their text is used.
            const double v = std::clamp(param_value(p, *r.param), r.param->min, r.param->max);
            if (auto* s = qobject_cast<QSlider*>(r.control)) s->setValue(static_cast<int>(v));
            if (auto* b = qobject_cast<QCheckBox*>(r.control)) b->setChecked(v != 0.0);
            if (auto* d = qobject_cast<QDoubleSpinBox*>(r.control)) d->setValue(v);
            if (auto* c = qobject_cast<QComboBox*>(r.control))
                c->setCurrentIndex(static_cast<int>(v));
            if (auto* e = qobject_cast<QLineEdit*>(r.control)) {
                const std::string text = param_text_value(p, *r.param);
                // A text the row refuses is not shown; the box keeps what it had.
                if (!check_param_text(*r.param, text))
                    show_taken_text(e, QString::fromStdString(text));
            }
        }
    }
    // Emitted once the blocker is gone, so listeners get a single edited, even for Output rows set
    // here.
    emit edited(false);
}

void ControlPanel::set_actions_enabled(bool enabled) {
    // A focused button that is disabled would hand the focus on to the next
    // control, the width box, where typing would change the width: the panel
    // takes it instead.
    if (!enabled && qobject_cast<QPushButton*>(focusWidget()) != nullptr) setFocus();
    btn_load->setEnabled(enabled);
    for (const auto& [kind, btn] : export_buttons_) btn->setEnabled(enabled);
    btn_denoise->setEnabled(enabled);
    btn_convert_dxf->setEnabled(enabled);
    btn_clear->setEnabled(enabled);
}

void ControlPanel::set_dims_text(const QString& text) {
    lbl_dims->setText(text);
}

// The label takes no space while the text is empty.
void ControlPanel::set_artwork_text(const QString& text) {
    lbl_artwork_->setText(text);
    lbl_artwork_->setVisible(!text.isEmpty());
}

void ControlPanel::set_background_hidden(bool hidden) {
    btn_clear->setText(hidden ? tr("🖼  SHOW PREVIEW") : tr("🗑  HIDE PREVIEW"));
}

// Linear search by name; the first row with that name wins, null when none.
const ControlPanel::Row* ControlPanel::find_row(const char* param) const {
    for (const Row& r : rows_)
        if (std::strcmp(r.param->name, param) == 0) return &r;
    return nullptr;
}

namespace {

// The control of a row as the widget type it is, or null.
template <class T, class R>
T* control_as(const R* row) {
    // qobject_cast gives null when the control is of another type, so spin() on a slider row's
    // name returns null.
    return row ? qobject_cast<T*>(row->control) : nullptr;
}

}  // namespace

QSlider* ControlPanel::slider(const char* param) const {
    return control_as<QSlider>(find_row(param));
}

QCheckBox* ControlPanel::check(const char* param) const {
    return control_as<QCheckBox>(find_row(param));
}

QComboBox* ControlPanel::combo(const char* param) const {
    return control_as<QComboBox>(find_row(param));
}

QDoubleSpinBox* ControlPanel::spin(const char* param) const {
    return control_as<QDoubleSpinBox>(find_row(param));
}

QLineEdit* ControlPanel::line_edit(const char* param) const {
    return control_as<QLineEdit>(find_row(param));
}

QLabel* ControlPanel::label(const char* param) const {
    const Row* r = find_row(param);
    return r ? r->label : nullptr;
}

// Every Button value has a case; the closing null is reached only by a value outside the enum.
QPushButton* ControlPanel::button(Button which) const {
    switch (which) {
        case Button::Load:
            return btn_load;
        case Button::Clear:
            return btn_clear;
        case Button::Denoise:
            return btn_denoise;
        case Button::Convert:
            return btn_convert_dxf;
        case Button::SavePreset:
            return btn_save_preset;
        case Button::LoadPreset:
            return btn_load_preset;
    }
    return nullptr;
}

// Null for a kind whose format got no button because its button text is empty.
QPushButton* ControlPanel::export_button(ExportKind kind) const {
    for (const auto& [k, btn] : export_buttons_)
        if (k == kind) return btn;
    return nullptr;
}

}  // namespace qv
