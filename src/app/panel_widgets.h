#pragma once
// The control panel's widgets and their look: the spin box that writes a
// point, the wheel guard of the scrolling panel, the style sheets, labels,
// dividers and buttons.
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace qv::panel {

// A spin box that writes its numbers with a point whatever the locale, as
// every other number of the program, and takes a comma typed for the point.
class PointSpinBox : public QDoubleSpinBox {
  public:
    PointSpinBox() { setLocale(QLocale::c()); }
    QValidator::State validate(QString& text, int& pos) const override {
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        return QDoubleSpinBox::validate(text, pos);
    }
    double valueFromText(const QString& text) const override {
        QString t = text;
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
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            const auto* w = qobject_cast<QWidget*>(watched);
            if (w != nullptr && !w->hasFocus()) {
                // Ignored: the event goes on to the parents, the scroll area last.
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

inline const QString kCheckStyle = QStringLiteral(
    "QCheckBox { color: #1A1814; font-size: 11px; padding-left: 4px; spacing: 6px; }"
    "QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid #A09B94; "
    "border-radius: 3px; background: #FFFFFF; }"
    "QCheckBox::indicator:checked { background: #C8410A; border-color: #C8410A; image: none; }"
    "QCheckBox::indicator:hover { border-color: #C8410A; }");
inline const QString kSliderStyle = QStringLiteral(
    "QSlider::groove:horizontal { height:5px; background:#B0A898; border-radius:2px }"
    "QSlider::sub-page:horizontal { background:#4A90D9; border-radius:2px }"
    "QSlider::add-page:horizontal { background:#B0A898; border-radius:2px }"
    "QSlider::handle:horizontal { width:14px; height:14px; margin:-5px 0;  background:#4A90D9; "
    "border-radius:7px; border:1px solid #2a70b9; }");
inline const QString kSliderLabelStyle =
    QStringLiteral("font-size: 10px; color: #5A5650; margin-top: 8px; background: transparent;");
inline const QString kSideLabelStyle =
    QStringLiteral("font-size: 10px; color: #1A3B2A; font-weight: bold; border: none;");
inline const QString kDividerStyle =
    QStringLiteral("color: #D4CFC8; margin: 4px 0; background-color: #D4CFC8;");
// Styling the box hides the platform's step arrows: they are drawn again from
// the program's own small triangles.
inline const QString kSpinStyle = QStringLiteral(
    "QDoubleSpinBox { background-color: #F5F2ED; color: #1A1814; border: 1px solid #D4CFC8; "
    "padding: 5px; font-weight: bold; }"
    "QDoubleSpinBox::up-button, QDoubleSpinBox::down-button { width: 16px; border: none; "
    "background: transparent; }"
    "QDoubleSpinBox::up-button { subcontrol-origin: border; subcontrol-position: top right; }"
    "QDoubleSpinBox::down-button { subcontrol-origin: border; subcontrol-position: bottom right; }"
    "QDoubleSpinBox::up-arrow { image: url(:/qv/icons/spin_up.svg); width: 8px; height: 5px; }"
    "QDoubleSpinBox::down-arrow { image: url(:/qv/icons/spin_down.svg); width: 8px; height: 5px; }"
    "QDoubleSpinBox::up-arrow:disabled, QDoubleSpinBox::down-arrow:disabled { image: none; }");
inline const QString kComboStyle = QStringLiteral(
    "QComboBox { background-color: #F5F2ED; color: #1A1814; border: 1px solid #D4CFC8; "
    "border-radius: 4px; padding: 4px 6px; font-weight: bold; }"
    "QComboBox::drop-down { border: none; }"
    "QComboBox QAbstractItemView { background: #FFFFFF; color: #1A1814; "
    "selection-background-color: #C8410A; selection-color: #FFFFFF; }");
inline const QString kLineEditStyle = QStringLiteral(
    "QLineEdit { background-color: #F5F2ED; color: #1A1814; border: 1px solid #D4CFC8; "
    "border-radius: 4px; padding: 4px 6px; font-weight: bold; }");
inline const QString kLineEditRefusedStyle = QStringLiteral(
    "QLineEdit { background-color: #FDE2E2; color: #1A1814; border: 2px solid #C81E1E; "
    "border-radius: 4px; padding: 3px 5px; font-weight: bold; }");
inline const QString kDimsStyle =
    QStringLiteral("font-size: 10px; color: #475569; padding: 3px 4px;");

inline const QString kLight = QStringLiteral("#FDEAE0");
inline const QString kDark = QStringLiteral("#C8410A");

QLabel* styled_label(const QString& text, const QString& style);
// A row's label over its control.
QLabel* side_label(const QString& text);
QFrame* divider();
QPushButton* make_button(const QString& text, const QString& color);

}  // namespace qv::panel
