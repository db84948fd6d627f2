/*
 * Builds the main window: the status bar labels, the job scheduler and cut-report job wired to the
 * preview and panel, the settings store, and the sidebar with the control panel beside the
 * preview. The spinner, the actions and the stored control values are set up after that. Panel
 * edits are saved and ask for a debounced run. Output edits either trace again or only refresh the
 * sizes and the cut report.
 */
#include "app/main_window.h"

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

MainWindow::MainWindow() : QMainWindow(nullptr) {
    txt_ = get_strings();
    setWindowTitle(QStringLiteral("Quorvane PRO | ") + kSiteName);
    // 1250 x 850, or the screen's free area when that is smaller; the minimum
    // is what the layout needs (the sidebar scrolls).
    const QRect free = screen() ? screen()->availableGeometry() : QRect(0, 0, 1250, 850);
    // On a free area of 1366 × 768 this gives 1250 × 768; with no screen the fallback rectangle
    // gives exactly 1250 × 850.
    resize(std::min(1250, free.width()), std::min(850, free.height()));
    setStyleSheet(kWindowStyle);
    setStatusBar(new QStatusBar(this));
    lbl_off_page_ = new QLabel(this);
    lbl_off_page_->setObjectName(QStringLiteral("off_page_note"));
    lbl_off_page_->setStyleSheet(QStringLiteral("color: #C8410A; font-weight: bold;"));
    lbl_off_page_->hide();
    statusBar()->addPermanentWidget(lbl_off_page_);
    lbl_nodes_ = new QLabel(this);
    lbl_nodes_->setObjectName(QStringLiteral("node_count"));
    statusBar()->addPermanentWidget(lbl_nodes_);
    setAcceptDrops(true);

    // Pause ends, results and failures come back as signals; done's open paths and curves are
    // stored first, so on_vectorization_done can hand the stored open paths to the preview.
    jobs_ = new JobScheduler(this);
    connect(jobs_, &JobScheduler::due, this, [this] { do_process(); });
    connect(jobs_, &JobScheduler::done, this, [this](const JobOutcome& o, bool fit) {
        processed_open_paths_ = o.open_paths;
        processed_curves_ = o.curves;
        on_vectorization_done(o.contours, o.background, o.dims_text, o.count_text, fit);
    });
    connect(jobs_, &JobScheduler::failed, this,
            [this](const QString& msg) { on_vectorization_error(msg); });
    report_job_ = new CutReportJob(this);
    connect(report_job_, &CutReportJob::ready, this,
            [this](const CutReport& r) { panel_->set_report_text(cut_report_window_text(r)); });
    connect(report_job_, &CutReportJob::view_ready, this,
            [this](const DrawingView& view) { show_drawing_view(view); });
    // On failure the report text shows the message and the drawing view is emptied.
    connect(report_job_, &CutReportJob::failed, this, [this](const QString& msg) {
        panel_->set_report_text(msg);
        show_drawing_view({});
    });

    settings_ = new QSettings(QStringLiteral("Tamsel"), QStringLiteral("ORVA"), this);
    dialogs_ = std::make_unique<FileDialogs>();

    // The order matters: the spinner needs preview_, the actions use the panel's buttons and the
    // preview, and loading the values needs panel_, all made in init_ui.
    init_ui();

    spinner_ = new SpinnerOverlay(preview_);
    init_actions();
    load_control_values();
}

MainWindow::~MainWindow() {
    // No job thread may outlive the window: cancel them all (their potrace
    // children are killed) and wait for them.
    jobs_->stop_all();
}

void MainWindow::set_file_dialogs(std::unique_ptr<FileDialogs> dialogs) {
    // A null argument brings back the default dialogs, so dialogs_ is never null.
    dialogs_ = dialogs ? std::move(dialogs) : std::make_unique<FileDialogs>();
}

void MainWindow::init_ui() {
    central_widget_ = new QWidget();
    setCentralWidget(central_widget_);
    main_layout_ = new QHBoxLayout(central_widget_);
    main_layout_->setContentsMargins(0, 0, 0, 0);
    main_layout_->setSpacing(0);

    panel_ = new ControlPanel(txt_);
    // Each edit is stored at once; process_image only restarts the scheduler's pause, so a burst
    // of edits gives one run.
    connect(panel_, &ControlPanel::edited, this, [this](bool fit) {
        save_control_values();
        process_image(0, fit);
    });
    connect(panel_, &ControlPanel::load_clicked, this, [this] { load_asset(); });
    connect(panel_, &ControlPanel::clear_clicked, this, [this] { clear_preview(); });
    connect(panel_, &ControlPanel::denoise_clicked, this, [this] { apply_denoise(); });
    connect(panel_, &ControlPanel::export_clicked, this, [this](ExportKind k) { export_as(k); });
    connect(panel_, &ControlPanel::convert_clicked, this, [this] { convert_dxf_splines(); });
    // The stored output is restored before output_edited is connected, so restoring it starts no
    // run.
    panel_->restore_output(*settings_);
    connect(panel_, &ControlPanel::output_edited, this, [this] {
        panel_->save_output(*settings_);
        show_off_page_note({});  // it spoke of the settings before
        // Curves asked for after a run that kept none, or a change of curves
        // that changes the tracer's corners (edge accuracy 0): trace again.
        const VectorizeParams now = panel_->params();
        // traced differs from now only in the curve mode of the last run, so the alphamax
        // comparison shows whether the curve change alone changes the tracer's corners.
        VectorizeParams traced = now;
        traced.curves = traced_curves_;
        // Without an image, nothing is traced again; only the sizes and the report are refreshed.
        if (current_view_img_ &&
            ((now.curves != CurveMode::Chords && traced_curves_ == CurveMode::Chords) ||
             tracing_params(now).alphamax != tracing_params(traced).alphamax)) {
            process_image(0, false);
            return;
        }
        update_artwork_size();
        update_cut_report();
    });
    // The width changes the sizes in mm only: no new run.
    connect(panel_->spin("mm_width"), &QDoubleSpinBox::valueChanged, this, [this] {
        update_artwork_size();
        update_cut_report();
    });
    connect(panel_, &ControlPanel::view_edited, this, [this] {
        panel_->save_output(*settings_);
        update_cut_report();
    });
    connect(panel_->output_toggle(), &QToolButton::toggled, this,
            [this] { panel_->save_output(*settings_); });
    connect(panel_, &ControlPanel::save_preset_clicked, this, [this] { save_preset(); });
    connect(panel_, &ControlPanel::load_preset_clicked, this, [this] { load_preset(); });

    preview_ = new PreviewWidget();
    preview_->setText(txt_[QStringLiteral("welcome")]);
    preview_->set_crop_callback([this](int x, int y, int w, int h) { on_crop(x, y, w, h); });

    scroll_ = new QScrollArea();
    scroll_->setWidget(panel_);
    scroll_->setWidgetResizable(true);
    // The sidebar has a fixed width of 300 px; the preview takes all the rest through its stretch
    // factor of 1.
    scroll_->setFixedWidth(300);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(kScrollStyle);

    main_layout_->addWidget(scroll_);
    main_layout_->addWidget(preview_, 1);
}

void MainWindow::load_control_values() {
    // A stored value that is not a number or lies outside its row's range is
    // ignored: the control keeps its default.
    VectorizeParams p = panel_->params();
    // p starts from the panel's current values, so a missing or refused key keeps the value it
    // had.
    read_stored_params(*settings_, QStringLiteral("controls/"), p);
    panel_->set_params(p);
}

void MainWindow::save_control_values() {
    // The same "controls/" prefix as load_control_values, so what is written here is read back at
    // the next start.
    write_stored_params(*settings_, QStringLiteral("controls/"), panel_->params());
}

void MainWindow::set_controls_enabled(bool enabled) {
    panel_->set_actions_enabled(enabled);
}

VectorizeParams MainWindow::collect_params() const {
    return panel_->params();
}

JobView MainWindow::job_view(bool fit) const {
    // The preview's zoom is a factor: 1.25 gives 125 for the count text.
    return {.fit = fit, .hide_background = hide_bg_, .zoom_pct = preview_->zoom() * 100.0};
}

}  // namespace qv
