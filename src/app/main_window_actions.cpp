// The window's keyboard shortcuts and the undo history of its images.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>

#include "app/control_panel.h"
#include "app/main_window.h"
#include "preview/preview_widget.h"

namespace qv {

namespace {

QString shortcut_text(const QKeySequence& keys) {
    // The keys in the platform's own notation, as the menus show them.
    return keys.toString(QKeySequence::NativeText);
}

// The shortcut on a line of its own under a tool tip (whose text stays as it
// is), or alone for a control without one.
void add_shortcut_to_tooltip(QWidget* w, const QKeySequence& keys) {
    // A tip "Open a file" with Ctrl+O becomes "Open a file" and "Ctrl+O" on the next line.
    const QString tip = w->toolTip();
    w->setToolTip(tip.isEmpty() ? shortcut_text(keys)
                                : tip + QLatin1Char('\n') + shortcut_text(keys));
}

}  // namespace

// Makes an action owned by the window whose keys work anywhere in it; run is copied into the
// handler.
QAction* MainWindow::add_shortcut(const QKeySequence& keys, const std::function<void()>& run) {
    auto* action = new QAction(this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // The Load button is checked each time the action fires, so disabling the panel's buttons also
    // silences every action made here.
    connect(action, &QAction::triggered, this, [this, run] {
        // What the buttons cannot do while a job runs, the keys cannot either.
        if (panel_->button(ControlPanel::Button::Load)->isEnabled()) run();
    });
    addAction(action);
    return action;
}

QAction* MainWindow::add_menu_action(QMenu* menu, const QString& text,
                                     const std::function<void()>& run) {
    // An empty key sequence gives the action no keys, but it still gets the same check of the Load
    // button.
    QAction* act = add_shortcut(QKeySequence(), run);
    act->setText(text);
    menu->addAction(act);
    return act;
}

void MainWindow::init_actions() {
    // The menu bar lists every operation with its keys, as desktop programs do;
    // the actions are the window's own, so each key has one action.
    QMenuBar* bar = menuBar();
    bar->setStyleSheet(QStringLiteral(
        "QMenuBar { background-color: #F5F2ED; color: #1A1814; border-bottom: 1px solid #D4CFC8; }"
        "QMenuBar::item:selected { background: #FDEAE0; }"
        "QMenu { background-color: #FFFFFF; color: #1A1814; border: 1px solid #D4CFC8; }"
        "QMenu::item:selected { background: #C8410A; color: #FFFFFF; }"
        "QMenu::item:disabled { color: #A8A29A; }"));
    QMenu* file_menu = bar->addMenu(tr("&File"));
    QMenu* edit_menu = bar->addMenu(tr("&Edit"));
    QMenu* view_menu = bar->addMenu(tr("&View"));
    QMenu* help_menu = bar->addMenu(tr("&Help"));
    init_file_menu(file_menu);

    // Undo and redo start disabled; update_history_actions enables them from the history's state.
    act_undo_ = add_shortcut(QKeySequence::Undo, [this] { undo(); });
    act_redo_ = add_shortcut(QKeySequence::Redo, [this] { redo(); });
    act_undo_->setText(tr("&Undo"));
    act_redo_->setText(tr("&Redo"));
    act_undo_->setEnabled(false);
    act_redo_->setEnabled(false);
    edit_menu->addAction(act_undo_);
    edit_menu->addAction(act_redo_);
    edit_menu->addSeparator();
    add_menu_action(edit_menu, tr("Remove &noise"), [this] { apply_denoise(); });

    // Ctrl+0 has no standard key sequence, so it is spelled out.
    const QKeySequence fit(Qt::CTRL | Qt::Key_0);
    QAction* act_fit = add_shortcut(fit, [this] { fit_to_window(); });
    act_fit->setText(tr("&Fit to window"));
    view_menu->addAction(act_fit);
    add_menu_action(view_menu, tr("Hide or show the &image"), [this] { clear_preview(); });
    preview_->setToolTip(tr("Fit to window: %1").arg(shortcut_text(fit)));

    // Made without add_shortcut, so the overview also opens while a job runs.
    auto* act_keys = new QAction(tr("&Keys and mouse"), this);
    act_keys->setObjectName(QStringLiteral("keys_overview"));
    act_keys->setShortcut(QKeySequence::HelpContents);
    connect(act_keys, &QAction::triggered, this, [this] { show_keys_overview(); });
    addAction(act_keys);
    help_menu->addAction(act_keys);
}

void MainWindow::init_file_menu(QMenu* file_menu) {
    const QKeySequence open(QKeySequence::Open);
    QAction* act_open = add_shortcut(open, [this] { load_asset(); });
    act_open->setText(tr("&Open…"));
    file_menu->addAction(act_open);
    add_shortcut_to_tooltip(panel_->button(ControlPanel::Button::Load), open);
    file_menu->addSeparator();

    // QT_TR_NOOP only marks the texts for translation; tr translates them when the actions are
    // made.
    const struct {
        ExportKind kind;
        QKeySequence keys;
        const char* text;
    } exports[] = {
        {ExportKind::Dxf, QKeySequence(Qt::CTRL | Qt::Key_E), QT_TR_NOOP("Export &DXF…")},
        {ExportKind::Svg, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
         QT_TR_NOOP("Export &SVG…")},
        {ExportKind::Plt, QKeySequence(Qt::CTRL | Qt::Key_P), QT_TR_NOOP("Export &PLT…")},
    };
    for (const auto& e : exports) {
        QPushButton* button = panel_->export_button(e.kind);
        // A panel without this export button gets neither the action nor its keys.
        if (button == nullptr) continue;
        const ExportKind kind = e.kind;
        QAction* act = add_shortcut(e.keys, [this, kind] { export_as(kind); });
        act->setText(tr(e.text));
        file_menu->addAction(act);
        add_shortcut_to_tooltip(button, e.keys);
    }
    file_menu->addSeparator();
    // The panel's other buttons, without keys of their own.
    add_menu_action(file_menu, tr("&Convert DXF splines…"), [this] { convert_dxf_splines(); });
    add_menu_action(file_menu, tr("Save &preset…"), [this] { save_preset(); });
    add_menu_action(file_menu, tr("&Load preset…"), [this] { load_preset(); });
    file_menu->addSeparator();

    // Windows has no standard quit key: Ctrl+Q there as elsewhere.
    QKeySequence quit(QKeySequence::Quit);
    if (quit.isEmpty()) quit = QKeySequence(Qt::CTRL | Qt::Key_Q);
    // Quit is not gated by the Load button, so it also works during a run; close then goes through
    // closeEvent, which cancels the current job.
    auto* act_quit = new QAction(tr("&Quit"), this);
    act_quit->setShortcut(quit);
    connect(act_quit, &QAction::triggered, this, &QWidget::close);
    addAction(act_quit);
    file_menu->addAction(act_quit);
}

QString MainWindow::keys_overview_text() const {
    QString rows;
    // Both cells are escaped, since the table is shown as rich text.
    const auto row = [&rows](const QString& keys, const QString& what) {
        rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(keys.toHtmlEscaped(), what.toHtmlEscaped());
    };
    // Every action with keys, in the order of the menus.
    for (QAction* menu_action : menuBar()->actions()) {
        // Menu bar entries without a menu are skipped.
        if (menu_action->menu() == nullptr) continue;
        for (QAction* a : menu_action->menu()->actions()) {
            // Menu entries without keys, such as the preset and conversion actions, get no row.
            if (a->isSeparator() || a->shortcut().isEmpty()) continue;
            QString what = a->text();
            // "&Open…" becomes "Open": the mnemonic marks and the trailing ellipsis are dropped.
            what.remove(QLatin1Char('&'));
            if (what.endsWith(QChar(0x2026))) what.chop(1);
            row(shortcut_text(a->shortcut()), what);
        }
    }
    // The mouse and drop rows are fixed; they follow the menu rows.
    row(tr("Mouse wheel over the image"), tr("Zoom about the pointer"));
    row(tr("Left button drag"), tr("Pan"));
    row(tr("Right button drag"), tr("Crop the image to the rectangle"));
    row(tr("Mouse wheel over the settings"),
        tr("Scroll them; click a control first to change it with the wheel"));
    row(tr("Drop a file on the window"), tr("Import it"));
    return QStringLiteral("<table cellspacing=\"4\">") + rows + QStringLiteral("</table>");
}

void MainWindow::show_keys_overview() {
    // Not modal: the window stays usable beside it.
    auto* box = new QMessageBox(QMessageBox::NoIcon, tr("Keys and mouse"), keys_overview_text(),
                                QMessageBox::Close, this);
    box->setObjectName(QStringLiteral("keys_overview_box"));
    box->setTextFormat(Qt::RichText);
    // The box deletes itself when closed, so each request makes a new box.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void MainWindow::fit_to_window() {
    // Fitting marks the preview as fitted and redraws it at once.
    preview_->fit_to_view();
    preview_->set_fitted(true);
    preview_->update();
}

// ---- undo history ----

void MainWindow::record_edit() {
    // The pair stored is the source and the working image as they are at the time of the call.
    history_.record({full_res_img_, current_view_img_});
    update_history_actions();
}

void MainWindow::update_history_actions() {
    if (act_undo_) act_undo_->setEnabled(history_.can_undo());
    if (act_redo_) act_redo_->setEnabled(history_.can_redo());
}

void MainWindow::undo() {
    // The present images go into the history, so a later redo can bring them back; nothing is
    // restored when there is no step to undo.
    std::optional<WorkImages> before = history_.undo({full_res_img_, current_view_img_});
    if (before) restore_images(std::move(*before));
    update_history_actions();
}

void MainWindow::redo() {
    std::optional<WorkImages> after = history_.redo({full_res_img_, current_view_img_});
    if (after) restore_images(std::move(*after));
    update_history_actions();
}

void MainWindow::restore_images(WorkImages images) {
    // A null image on either side counts as a resize. For example, undoing a crop from 400 × 300
    // back to 800 × 600 unfits the preview, and the new run fits its result.
    const bool resized = !current_view_img_ || !images.working ||
                         current_view_img_->size() != images.working->size();
    full_res_img_ = std::move(images.source);
    current_view_img_ = std::move(images.working);
    // Undone back to before the first import: every result and text is cleared, and no run is
    // requested.
    if (!current_view_img_) {
        // Back before the first import: the window as it started.
        processed_contours_.clear();
        processed_open_paths_.clear();
        processed_curves_.clear();
        preview_->set_source_pixmap(QPixmap(), false);
        preview_->set_contours({});
        preview_->set_open_paths({});
        update_cut_report();
        panel_->set_dims_text(QString());
        panel_->set_artwork_text(QString());
        statusBar()->clearMessage();
        return;
    }
    if (resized) preview_->set_fitted(false);
    // A new run is only requested; it starts once the scheduler's pause has ended.
    process_image(0, resized);
}

}  // namespace qv
