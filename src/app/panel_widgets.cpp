#include "app/panel_widgets.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace qv::panel {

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

QPushButton* make_button(const QString& text, const QString& color) {
    auto* btn = new QPushButton(text);
    btn->setStyleSheet(QStringLiteral("QPushButton { background-color: ") + color +
                       QStringLiteral("; color: #1A1814; padding: 10px; font-weight: bold; "
                                      "border-radius: 4px; border: 1px solid #D4CFC8; }"
                                      "QPushButton:disabled { background-color: #ECE8E2; "
                                      "color: #A8A29A; border: 1px solid #E2DDD6; }"));
    return btn;
}

}  // namespace qv::panel
