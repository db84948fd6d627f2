/*
 * Builds the main window and connects its parts. The constructor sizes the window, fills the
 * status bar and wires the job scheduler and the cut report job to the window's handlers. It opens
 * the settings store and then builds the interface, the spinner, the shortcuts and the stored
 * control values, an order in which each step finds the objects it uses already made. Panel edits
 * are saved to the settings and then either start a new run or only refresh the artwork size and
 * cut report.
 */
#include "app/quorvane_pro.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "app/control_panel.h"
#include "app/cut_report_job.h"
#include "app/job_scheduler.h"
#include "engine/preprocess.h"
#include "preview/preview_widget.h"
#include "preview/spinner_overlay.h"
#include "settings/stored_params.h"

namespace qv {

namespace {

const QString kSiteName = QStringLiteral("quorvane.pro");

const QString kWindowStyle =
    QStringLiteral("background-color: #F5F2ED; color: #1A1814; font-family: 'Segoe UI', Arial;");
const QString kScrollStyle = QStringLiteral(
    "QScrollArea { border: none; border-right: 1px solid #D4CFC8; background: #FFFFFF; }"
    "QScrollBar:vertical { width: 6px; background: #F5F2ED; }"
    "QScrollBar::handle:vertical { background: #C0BAB2; border-radius: 3px; }");

}  // namespace

QuorvanePro::QuorvanePro() : QMainWindow(nullptr) {
    txt = get_strings();
    setWindowTitle(QStringLiteral("Quorvane PRO | ") + kSiteName);
    // 1250 x 850, or the screen's free area when that is smaller; the minimum
    // is what the layout needs (the sidebar scrolls).
    const QRect free = screen() ? screen()->availableGeometry() : QRect(0, 0, 1250, 850);
    // Example: a free area of 1366 x 728 gives 1250 x 728; with no screen the fallback rect equals
    // the default, so the window gets 1250 x 850.
    resize(std::min(1250, free.width()), std::min(850, free.height()));
    setStyleSheet(kWindowStyle);
    setStatusBar(new QStatusBar(this));
    lbl_off_page = new QLabel(this);
    lbl_off_page->setObjectName(QStringLiteral("off_page_note"));
    lbl_off_page->setStyleSheet(QStringLiteral("color: #C8410A; font-weight: bold;"));
    lbl_off_page->hide();
    statusBar()->addPermanentWidget(lbl_off_page);
    lbl_nodes = new QLabel(this);
    lbl_nodes->setObjectName(QStringLiteral("node_count"));
    statusBar()->addPermanentWidget(lbl_nodes);
    setAcceptDrops(true);

    _jobs = new JobScheduler(this);
    connect(_jobs, &JobScheduler::due, this, [this] { _do_process(); });
    connect(_jobs, &JobScheduler::done, this, [this](const JobOutcome& o, bool fit) {
        // The open paths and curves are kept in the window's fields; the contours, background and
        // texts go on to the handler together with the fit flag.
        processed_open_paths = o.open_paths;
        processed_curves = o.curves;
        _on_vectorization_done(o.contours, o.background, o.dims_text, o.count_text, fit);
    });
    connect(_jobs, &JobScheduler::failed, this,
            [this](const QString& msg) { _on_vectorization_error(msg); });
    _report_job = new CutReportJob(this);
    connect(_report_job, &CutReportJob::ready, this,
            [this](const CutReport& r) { panel->set_report_text(cut_report_window_text(r)); });
    connect(_report_job, &CutReportJob::view_ready, this,
            [this](const DrawingView& view) { _show_drawing_view(view); });
    // On failure the message takes the report's place and an empty DrawingView is passed to the
    // preview.
    connect(_report_job, &CutReportJob::failed, this, [this](const QString& msg) {
        panel->set_report_text(msg);
        _show_drawing_view({});
    });

    // Created before init_ui, which reads the output settings from it through restore_output.
    settings = new QSettings(QStringLiteral("Tamsel"), QStringLiteral("ORVA"), this);
    _dialogs = std::make_unique<FileDialogs>();

    init_ui();

    // Made after init_ui because it is a child of preview; init_actions then needs the panel's
    // buttons and the preview, and load_control_values needs the panel.
    spinner = new SpinnerOverlay(preview);
    init_actions();
    load_control_values();
}

QuorvanePro::~QuorvanePro() {
    // No job thread may outlive the window: cancel them all (their potrace
    // children are killed) and wait for them.
    _jobs->stop_all();
}

void QuorvanePro::set_file_dialogs(std::unique_ptr<FileDialogs> dialogs) {
    // A null argument falls back to a new default FileDialogs, so _dialogs is never null
    // afterwards.
    _dialogs = dialogs ? std::move(dialogs) : std::make_unique<FileDialogs>();
}

void QuorvanePro::init_ui() {
    central_widget = new QWidget();
    setCentralWidget(central_widget);
    main_layout = new QHBoxLayout(central_widget);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    panel = new ControlPanel(txt);
    // The control values are saved before the run starts, so the stored values follow every edit;
    // fit is passed through to the run.
    connect(panel, &ControlPanel::edited, this, [this](bool fit) {
        save_control_values();
        process_image(0, fit);
    });
    connect(panel, &ControlPanel::load_clicked, this, [this] { load_asset(); });
    connect(panel, &ControlPanel::clear_clicked, this, [this] { clear_preview(); });
    connect(panel, &ControlPanel::denoise_clicked, this, [this] { apply_denoise(); });
    connect(panel, &ControlPanel::export_clicked, this, [this](ExportKind k) { _export(k); });
    connect(panel, &ControlPanel::convert_clicked, this, [this] { _convert_dxf_splines(); });
    panel->restore_output(*settings);
    connect(panel, &ControlPanel::output_edited, this, [this] {
        panel->save_output(*settings);
        _show_off_page_note({});  // it spoke of the settings before
        // Curves asked for after a run that kept none, or a change of curves
        // that changes the tracer's corners (edge accuracy 0): trace again.
        const VectorizeParams now = panel->params();
        // traced differs from now only in its curve mode, which is that of the latest run, so
        // comparing their alphamax isolates what the curve change alone does to tracing. Example:
        // switching from Chords to Arcs after a Chords run traces again, while switching from Arcs
        // back to Chords traces again only when alphamax changes. Without an image nothing is
        // traced again.
        VectorizeParams traced = now;
        traced.curves = _traced_curves;
        if (current_view_img &&
            ((now.curves != CurveMode::Chords && _traced_curves == CurveMode::Chords) ||
             tracing_params(now).alphamax != tracing_params(traced).alphamax)) {
            process_image(0, false);
            return;
        }
        // Otherwise the existing contours stay, and only the sizes in mm and the report are
        // refreshed.
        _update_artwork_size();
        _update_cut_report();
    });
    // The width changes the sizes in mm only: no new run.
    connect(panel->spin("mm_width"), &QDoubleSpinBox::valueChanged, this, [this] {
        _update_artwork_size();
        _update_cut_report();
    });
    connect(panel, &ControlPanel::view_edited, this, [this] {
        panel->save_output(*settings);
        _update_cut_report();
    });
    connect(panel->output_toggle(), &QToolButton::toggled, this,
            [this] { panel->save_output(*settings); });
    connect(panel, &ControlPanel::save_preset_clicked, this, [this] { _save_preset(); });
    connect(panel, &ControlPanel::load_preset_clicked, this, [this] { _load_preset(); });

    preview = new PreviewWidget();
    preview->setText(txt[QStringLiteral("welcome")]);
    preview->set_crop_callback([this](int x, int y, int w, int h) { _on_crop(x, y, w, h); });

    scroll = new QScrollArea();
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    // The sidebar keeps a width of 300 px with horizontal scrolling off; the preview's stretch
    // factor of 1 gives it all the remaining width.
    scroll->setFixedWidth(300);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(kScrollStyle);

    main_layout->addWidget(scroll);
    main_layout->addWidget(preview, 1);
}

void QuorvanePro::load_control_values() {
    // A stored value that is not a number or lies outside its row's range is
    // ignored: the control keeps its default.
    VectorizeParams p = panel->params();
    // Starting from the panel's current parameters means that a key absent from the store also
    // leaves its control as it is.
    read_stored_params(*settings, QStringLiteral("controls/"), p);
    panel->set_params(p);
}

void QuorvanePro::save_control_values() {
    write_stored_params(*settings, QStringLiteral("controls/"), panel->params());
}

void QuorvanePro::_set_controls_enabled(bool enabled) {
    panel->set_actions_enabled(enabled);
}

VectorizeParams QuorvanePro::_collect_params() const {
    return panel->params();
}

JobView QuorvanePro::_job_view(bool fit) const {
    // zoom() is a factor and zoom_pct a percentage, so a zoom of 1.5 becomes 150.
    return {.fit = fit, .hide_background = _hide_bg, .zoom_pct = preview->zoom() * 100.0};
}

}  // namespace qv
