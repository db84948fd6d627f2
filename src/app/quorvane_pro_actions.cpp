// The window's keyboard shortcuts and the undo history of its images.
#include <QAction>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>

#include "app/control_panel.h"
#include "app/quorvane_pro.h"
#include "preview/preview_widget.h"

namespace qv {

namespace {

// NativeText gives the platform's own spelling of the keys, as shown in the tool tips.
QString shortcut_text(const QKeySequence& keys) {
    return keys.toString(QKeySequence::NativeText);
}

// The shortcut on a line of its own under a tool tip (whose text stays as it
// is), or alone for a control without one.
void add_shortcut_to_tooltip(QWidget* w, const QKeySequence& keys) {
    const QString tip = w->toolTip();
    w->setToolTip(tip.isEmpty() ? shortcut_text(keys)
                                : tip + QLatin1Char('\n') + shortcut_text(keys));
}

}  // namespace

QAction* QuorvanePro::add_shortcut(const QKeySequence& keys, const std::function<void()>& run) {
    auto* action = new QAction(this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // The Load button is the gate: its enabled state stands for whether a job locks the actions,
    // so while it is disabled the key does nothing.
    connect(action, &QAction::triggered, this, [this, run] {
        // What the buttons cannot do while a job runs, the keys cannot either.
        if (panel->button(ControlPanel::Button::Load)->isEnabled()) run();
    });
    addAction(action);
    return action;
}

void QuorvanePro::init_actions() {
    const QKeySequence open(QKeySequence::Open);
    add_shortcut(open, [this] { load_asset(); });
    add_shortcut_to_tooltip(panel->button(ControlPanel::Button::Load), open);

    act_undo = add_shortcut(QKeySequence::Undo, [this] { undo(); });
    act_redo = add_shortcut(QKeySequence::Redo, [this] { redo(); });
    // Both start disabled; update_history_actions enables them as the history allows.
    act_undo->setEnabled(false);
    act_redo->setEnabled(false);

    // Windows has no standard quit key: Ctrl+Q there as elsewhere.
    QKeySequence quit(QKeySequence::Quit);
    if (quit.isEmpty()) quit = QKeySequence(Qt::CTRL | Qt::Key_Q);
    // Added without add_shortcut, so the quit key is not gated by the Load button and still works
    // while a job runs.
    auto* act_quit = new QAction(this);
    act_quit->setShortcut(quit);
    connect(act_quit, &QAction::triggered, this, &QWidget::close);
    addAction(act_quit);

    const struct {
        ExportKind kind;
        QKeySequence keys;
    } exports[] = {
        {ExportKind::Dxf, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {ExportKind::Svg, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
        {ExportKind::Plt, QKeySequence(Qt::CTRL | Qt::Key_P)},
    };
    for (const auto& e : exports) {
        QPushButton* button = panel->export_button(e.kind);
        // A format without an export button gets neither a shortcut nor a tool tip.
        if (button == nullptr) continue;
        const ExportKind kind = e.kind;
        // kind is copied into the lambda, since the loop's reference e does not outlive the loop.
        add_shortcut(e.keys, [this, kind] { _export(kind); });
        add_shortcut_to_tooltip(button, e.keys);
    }

    const QKeySequence fit(Qt::CTRL | Qt::Key_0);
    add_shortcut(fit, [this] { fit_to_window(); });
    preview->setToolTip(tr("Fit to window: %1").arg(shortcut_text(fit)));
}

void QuorvanePro::fit_to_window() {
    preview->_fit_to_view();
    preview->set_fitted(true);
    preview->update();
}

// ---- undo history ----

void QuorvanePro::record_edit() {
    // Records the images as they are now, before the caller replaces them, so undo returns to this
    // state.
    _history.record({full_res_img, current_view_img});
    update_history_actions();
}

void QuorvanePro::update_history_actions() {
    if (act_undo) act_undo->setEnabled(_history.can_undo());
    if (act_redo) act_redo->setEnabled(_history.can_redo());
}

void QuorvanePro::undo() {
    // The current images are handed to the history with the call so that it can keep them for
    // redo; an empty optional means there is nothing to undo, and only the actions are refreshed.
    std::optional<WorkImages> before = _history.undo({full_res_img, current_view_img});
    if (before) restore_images(std::move(*before));
    update_history_actions();
}

void QuorvanePro::redo() {
    std::optional<WorkImages> after = _history.redo({full_res_img, current_view_img});
    if (after) restore_images(std::move(*after));
    update_history_actions();
}

void QuorvanePro::restore_images(WorkImages images) {
    // This is also true when either side has no image. Example: a crop undone from 400 x 300 back
    // to 800 x 600 counts as resized, so the preview is unfitted and the run refits it, while
    // equal sizes keep the zoom.
    const bool resized =
        !current_view_img || !images.working || current_view_img->size() != images.working->size();
    full_res_img = std::move(images.source);
    current_view_img = std::move(images.working);
    // The restored working image may be empty: then every result and the preview's picture and
    // paths are cleared instead of starting a run.
    if (!current_view_img) {
        // Back before the first import: the window as it started.
        processed_contours.clear();
        processed_open_paths.clear();
        processed_curves.clear();
        preview->set_source_pixmap(QPixmap(), false);
        preview->set_contours({});
        preview->set_open_paths({});
        _update_cut_report();
        panel->set_dims_text(QString());
        panel->set_artwork_text(QString());
        statusBar()->clearMessage();
        return;
    }
    if (resized) preview->set_fitted(false);
    process_image(0, resized);
}

}  // namespace qv
