/*
 * Gives the window tests a way into MainWindow's private state. The window is built with its
 * stored settings cleared first, unless the caller asks to keep them. Most internals are bound as
 * references or pointers in the constructor, so they always show the window's current values. The
 * operations forward straight to the window's own methods. A slot on the scheduler's started
 * signal counts jobs and keeps the latest parameters, which the tests compare around their
 * actions.
 */
#pragma once
// The tests' way into the main window: a window with its internals under the
// names the tests use, its operations, and a count of the jobs it starts.
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>

#include "app/control_panel.h"
#include "app/job_scheduler.h"
#include "app/main_window.h"
#include "app/vectorizer_worker.h"

namespace qv {

// Every member after `window` reads from it, so they are initialised in declaration order after it
// is built. The `btn_*`, `lbl_dims`, `spin_val`, `sld_*`, `chk_*` and label initialisers
// dereference `panel`, so `panel` must stay declared above them.
class MainWindowTestPeer {
  public:
    // A window whose stored settings were cleared before it was built (or,
    // with keep_settings, a window that starts from what an earlier one stored).
    explicit MainWindowTestPeer(bool keep_settings = false)
        : settings_reset_(keep_settings),
          txt(window.txt_),
          full_res_img(window.full_res_img_),
          current_view_img(window.current_view_img_),
          processed_contours(window.processed_contours_),
          processed_open_paths(window.processed_open_paths_),
          processed_curves(window.processed_curves_),
          _hide_bg(window.hide_bg_),
          _trace_options(window.jobs_->trace_options()),
          _worker(window.jobs_->current_),
          settings(window.settings_),
          panel(window.panel_),
          scroll(window.scroll_),
          preview(window.preview_),
          spinner(window.spinner_),
          btn_load(panel->button(ControlPanel::Button::Load)),
          btn_clear(panel->button(ControlPanel::Button::Clear)),
          btn_denoise(panel->button(ControlPanel::Button::Denoise)),
          btn_convert_dxf(panel->button(ControlPanel::Button::Convert)),
          btn_export(panel->export_button(ExportKind::Dxf)),
          btn_export_svg(panel->export_button(ExportKind::Svg)),
          btn_export_plt(panel->export_button(ExportKind::Plt)),
          lbl_dims(panel->dims_label()),
          spin_val(panel->spin("mm_width")),
          sld_blur(panel->slider("blur")),
          sld_thresh(panel->slider("thresh")),
          sld_block(panel->slider("block")),
          sld_canny_lo(panel->slider("canny_lo")),
          sld_canny_hi(panel->slider("canny_hi")),
          sld_smooth(panel->slider("smooth")),
          sld_epsilon(panel->slider("epsilon")),
          sld_min_area(panel->slider("min_area")),
          sld_bw_thresh(panel->slider("bw_thresh")),
          sld_brightness(panel->slider("brightness")),
          sld_contrast(panel->slider("contrast")),
          chk_adaptive(panel->check("adaptive")),
          chk_canny(panel->check("canny")),
          chk_invert(panel->check("invert")),
          combo_bw_method(panel->combo("bw_method")),
          _block_label(panel->label("block")),
          _canny_lo_label(panel->label("canny_lo")),
          _canny_hi_label(panel->label("canny_hi")),
          _bw_thresh_label(panel->label("bw_thresh")) {
        // Every peer starts with this program name. Tests that want the real tracer, such as the
        // output tests' DialogWindow, set it back to "potrace" after construction.
        _trace_options.potrace_program = QStringLiteral("qv-no-such-potrace");
        // Using jobs_ as the context ties the slot to the scheduler's lifetime. Each emission adds
        // one to `started` and overwrites `last_fit` and `last_params`. Tests take `started`
        // before an action and compare it afterwards to prove that no run was started.
        QObject::connect(window.jobs_, &JobScheduler::started, window.jobs_,
                         [this](const VectorizeParams& p, bool fit) {
                             ++started;
                             last_fit = fit;
                             last_params = p;
                         });
    }

  private:
    // Declared before `window` so that its constructor runs first: members are built in
    // declaration order. Clearing the settings after the window was built would leave it holding
    // values stored by an earlier test.
    struct SettingsReset {
        explicit SettingsReset(bool keep) {
            if (!keep) QSettings(QStringLiteral("Tamsel"), QStringLiteral("ORVA")).clear();
        }
    } settings_reset_;

  public:
    // Must stay between `settings_reset_` and the reference members. Moving it up skips the reset,
    // and moving it down would bind the references to an unbuilt object.
    MainWindow window;

    // ---- state ----
    TextTable& txt;
    std::optional<cv::Mat>& full_res_img;
    std::optional<cv::Mat>& current_view_img;
    Contours& processed_contours;
    Contours& processed_open_paths;
    Curves& processed_curves;
    bool& _hide_bg;
    TraceOptions& _trace_options;
    // A reference to the scheduler's pointer, so it follows the job that is currently running. A
    // null value counts as "no worker" in idle().
    VectorizerWorker*& _worker;
    QSettings* settings;

    // ---- parts and controls ----
    ControlPanel* panel;
    QScrollArea* scroll;
    PreviewWidget* preview;
    SpinnerOverlay* spinner;
    QPushButton *btn_load, *btn_clear, *btn_denoise, *btn_convert_dxf;
    QPushButton *btn_export, *btn_export_svg, *btn_export_plt;
    QLabel* lbl_dims;
    QDoubleSpinBox* spin_val;
    QSlider *sld_blur, *sld_thresh, *sld_block, *sld_canny_lo, *sld_canny_hi, *sld_smooth,
        *sld_epsilon, *sld_min_area, *sld_bw_thresh, *sld_brightness, *sld_contrast;
    QCheckBox *chk_adaptive, *chk_canny, *chk_invert;
    QComboBox* combo_bw_method;
    QLabel *_block_label, *_canny_lo_label, *_canny_hi_label, *_bw_thresh_label;

    // ---- operations ----
    void load_asset() { window.load_asset(); }
    void clear_preview() { window.clear_preview(); }
    void apply_denoise() { window.apply_denoise(); }
    void _on_crop(int x, int y, int w, int h) { window.on_crop(x, y, w, h); }
    void export_dxf() { window.export_dxf(); }
    void export_svg() { window.export_svg(); }
    void export_plt() { window.export_plt(); }
    void _convert_dxf_splines() { window.convert_dxf_splines(); }
    void undo() { window.undo(); }
    void redo() { window.redo(); }
    const EditHistory& history() const { return window.history_; }
    // The defaults of 0 and false are passed through unchanged to MainWindow::process_image.
    void process_image(int draw_overlay = 0, bool fit = false) {
        window.process_image(draw_overlay, fit);
    }
    void _process_with_cursor(bool fit = false) { window.process_with_cursor(fit); }
    void _do_process() { window.do_process(); }
    void _set_controls_enabled(bool enabled) { window.set_controls_enabled(enabled); }
    VectorizeParams _collect_params() const { return window.collect_params(); }
    JobView _job_view(bool fit) const { return window.job_view(fit); }
    void set_file_dialogs(std::unique_ptr<FileDialogs> d) { window.set_file_dialogs(std::move(d)); }

    // ---- observations ----
    int started = 0;  // jobs started
    // Holds the fit flag of the most recent started job and is false until one starts.
    bool last_fit = false;
    VectorizeParams last_params;
    bool pause_running() const { return window.jobs_->pause_running(); }
    // Both conditions are needed, because a pending pause with no worker yet is not idle.
    // DialogWindow::import waits on this after an import has started its job.
    bool idle() const { return _worker == nullptr && !pause_running(); }
    QString status() const { return window.statusBar()->currentMessage(); }
};

}  // namespace qv
