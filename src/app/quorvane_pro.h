#pragma once
// The main window: the sidebar with the control panel on the left, the
// preview filling the rest, a status bar below. It owns the source and
// working images, the processed contours, the scheduling timer, the settings
// store and the text table.
#include <QMainWindow>
#include <QString>
#include <memory>
#include <opencv2/core/mat.hpp>
#include <optional>
#include <vector>

#include "app/file_dialogs.h"
#include "app/strings.h"
#include "engine/contour.h"
#include "engine/params.h"
#include "engine/trace.h"
#include "export/export_formats.h"

class QBoxLayout;
class QImage;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSettings;
class QSlider;
class QTimer;
class QVBoxLayout;

namespace qv {

class PreviewWidget;
class SpinnerOverlay;
class VectorizerWorker;

class QuorvanePro : public QMainWindow {
    Q_OBJECT
  public:
    QuorvanePro();
    ~QuorvanePro() override;

    // ---- shared state, in the order the constructor sets it ----
    TextTable txt;
    std::optional<cv::Mat> full_res_img;      // 8-bit BGR, as last imported
    std::optional<cv::Mat> current_view_img;  // 8-bit BGR, what jobs work on
    Contours processed_contours;
    bool _hide_bg = false;
    VectorizerWorker* _worker = nullptr;  // the current job (owned by _jobs)
    bool _pending_fit = false;
    QTimer* _debounce_timer = nullptr;  // single-shot, timeout -> _do_process
    QSettings* settings = nullptr;      // organisation "Tamsel", application "ORVA"

    // ---- frame ----
    QWidget* central_widget = nullptr;
    QHBoxLayout* main_layout = nullptr;
    QFrame* sidebar = nullptr;
    QVBoxLayout* sidebar_layout = nullptr;
    QScrollArea* scroll = nullptr;
    PreviewWidget* preview = nullptr;
    SpinnerOverlay* spinner = nullptr;  // child of preview, hidden

    // ---- control panel ----
    QPushButton* btn_load = nullptr;
    QPushButton* btn_clear = nullptr;
    QLabel* lbl_dims = nullptr;
    QDoubleSpinBox* spin_val = nullptr;
    QComboBox* combo_origin = nullptr;  // hidden, in no layout; index 2
    QSlider* sld_blur = nullptr;
    QSlider* sld_thresh = nullptr;
    QCheckBox* chk_adaptive = nullptr;
    QSlider* sld_block = nullptr;
    QLabel* _block_label = nullptr;
    QCheckBox* chk_canny = nullptr;
    QSlider* sld_canny_lo = nullptr;
    QLabel* _canny_lo_label = nullptr;
    QSlider* sld_canny_hi = nullptr;
    QLabel* _canny_hi_label = nullptr;
    QSlider* sld_smooth = nullptr;
    QSlider* sld_epsilon = nullptr;
    QSlider* sld_min_area = nullptr;
    QComboBox* combo_bw_method = nullptr;
    QLabel* _bw_thresh_label = nullptr;
    QSlider* sld_bw_thresh = nullptr;
    QSlider* sld_brightness = nullptr;
    QSlider* sld_contrast = nullptr;
    QCheckBox* chk_invert = nullptr;
    QPushButton* btn_denoise = nullptr;
    QPushButton* btn_export = nullptr;
    QPushButton* btn_export_svg = nullptr;
    QPushButton* btn_export_plt = nullptr;
    QPushButton* btn_convert_dxf = nullptr;

    // ---- file dialogs (replaceable by tests) ----
    std::unique_ptr<FileDialogs> _dialogs;
    void set_file_dialogs(std::unique_ptr<FileDialogs> dialogs);

    // ---- building ----
    void init_ui();
    QLabel* create_side_label(const QString& text);
    QFrame* create_divider();
    QPushButton* create_btn(const QString& text, const QString& color);
    QSlider* create_slider(QBoxLayout* layout, const QString& name, int min_v, int max_v,
                           int def_v);

    // ---- panel handlers ----
    void _on_adaptive_toggle(int state);
    void _on_canny_toggle(int state);
    void _on_bw_method_changed(int index);
    // Enables or disables the action buttons (the ones a running job locks).
    void _set_controls_enabled(bool enabled);
    // The parameter set from the controls; every field but fit.
    VectorizeParams _collect_params() const;

    // ---- operations (virtual so tests can observe the panel's requests) ----
    virtual void load_asset();
    virtual void reset_to_full();
    virtual void clear_preview();
    virtual void apply_denoise();
    virtual void _on_crop(int x1, int y1, int w, int h);
    virtual void export_dxf();
    virtual void export_svg();
    virtual void export_plt();
    virtual void _convert_dxf_splines();
    virtual void process_image(int draw_overlay = 0, bool fit = false);
    virtual void _process_with_cursor(bool fit = false);
    virtual void _do_process();

    // ---- vectorisation jobs ----
    static constexpr int kDebounceMs = 300;
    static constexpr int kReplaceWaitMs = 2000;
    static constexpr int kCloseWaitMs = 3000;
    void _on_vectorization_done(const Contours& contours, const QImage& bg_qimage,
                                const QString& dims_text, const QString& count_text, bool fit);
    void _on_vectorization_error(const QString& msg);
    void _cleanup_worker();
    // Every job whose thread has not ended yet: the current one and cancelled ones.
    std::vector<std::unique_ptr<VectorizerWorker>> _jobs;
    // How jobs run potrace (tests point this at fakes).
    TraceOptions _trace_options;

    // ---- export ----
    void _export(ExportKind kind);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void _release_job(VectorizerWorker* job);
    void _stop_all_jobs();
};

}  // namespace qv
