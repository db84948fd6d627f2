#pragma once
// The main window: the control panel in a fixed-width sidebar on the left, the
// preview filling the rest, a status bar below. It owns the source and working
// images, the processed contours, the job scheduler, the settings store and
// the text table, and carries out what the panel asks for.
#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <opencv2/core/mat.hpp>
#include <optional>

#include "app/edit_history.h"
#include "app/file_dialogs.h"
#include "engine/contour.h"
#include "engine/params.h"
#include "export/export_formats.h"
#include "export/placement.h"
#include "texts/strings.h"

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QComboBox;
class QHBoxLayout;
class QImage;
class QLabel;
class QScrollArea;
class QSettings;

namespace qv {

class ControlPanel;
class CutReportJob;
struct DrawingView;
class JobScheduler;
class PreviewWidget;
class SpinnerOverlay;

// The cut report as the window shows it under the export buttons.
QString cut_report_window_text(const CutReport& r);

class QuorvanePro : public QMainWindow {
    Q_OBJECT
  public:
    QuorvanePro();
    ~QuorvanePro() override;

    // The seam to the platform file dialogs (tests answer them).
    void set_file_dialogs(std::unique_ptr<FileDialogs> dialogs);

    // Opens the file named on the command line (what is left of it once Qt
    // took its own options) as the import button would, once the event loop
    // runs; of several, the first. A file that cannot be imported fails in
    // the status bar as an import does.
    void open_command_line(const QStringList& args);

  protected:
    void closeEvent(QCloseEvent* event) override;
    // A picture, PDF or DXF dropped on the window is imported as the import
    // button imports it; of several files, the first.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    friend class QuorvaneProTestPeer;

    // ---- building ----
    void init_ui();
    // The keyboard shortcuts (open, undo, redo, quit, exports, fit to window).
    void init_actions();
    // A window-wide shortcut that runs only while the import button is enabled.
    QAction* add_shortcut(const QKeySequence& keys, const std::function<void()>& run);
    void fit_to_window();
    // The keys of the menus' actions and what the mouse does, as a table
    // (Help > Keys and mouse, F1).
    QString keys_overview_text() const;
    void show_keys_overview();

    // ---- undo history of the images ----
    void record_edit();  // before an import, crop or denoise replaces the images
    void undo();
    void redo();
    void restore_images(WorkImages images);
    void update_history_actions();

    // ---- control values kept between runs (settings group "controls") ----
    void load_control_values();
    void save_control_values();

    // ---- operations the panel and the preview ask for ----
    void load_asset();
    // Imports a file into the source and working images; a failure shows in
    // the status bar and changes nothing.
    // Returns whether the file was imported.
    bool import_file(const QString& path);
    // Imports the first of files (a drop, the command line); when there are
    // more, the status bar says so with note.
    void import_first(const QStringList& files, const QString& note);
    void reset_to_full();
    void clear_preview();
    void apply_denoise();
    void _on_crop(int x1, int y1, int w, int h);
    void export_dxf();
    void export_svg();
    void export_plt();
    void _export(ExportKind kind);
    // What the export buttons would write, with the output settings of the panel.
    ExportInput _export_input() const;
    // The cut report of the current contours under the export buttons, what
    // the preview draws of the export (curves, cut order, kerf) and the node
    // count in the status bar, made on the report job's thread.
    void _update_cut_report();
    void _show_drawing_view(const DrawingView& view);
    // Shows (or, for a drawing on the page, hides) the note on where the
    // exported drawing lies.
    void _show_off_page_note(const OffPage& off);
    // The artwork's size (the contours' box) in mm, as the export would write it.
    void _update_artwork_size();
    void _convert_dxf_splines();
    void _save_preset();
    void _load_preset();

    // ---- vectorisation jobs ----
    void process_image(int draw_overlay = 0, bool fit = false);
    void _process_with_cursor(bool fit = false);
    void _do_process();
    void _on_vectorization_done(const Contours& contours, const QImage& bg_qimage,
                                const QString& dims_text, const QString& count_text, bool fit);
    void _on_vectorization_error(const QString& msg);
    void _cleanup_worker();
    // Enables or disables the action buttons (the ones a running job locks).
    void _set_controls_enabled(bool enabled);
    // The parameter set from the controls; every field but fit.
    VectorizeParams _collect_params() const;

    // ---- state ----
    TextTable txt;
    std::optional<cv::Mat> full_res_img;      // 8-bit BGR, as last imported
    std::optional<cv::Mat> current_view_img;  // 8-bit BGR, what jobs work on
    Contours processed_contours;
    Contours processed_open_paths;  // centre lines of the last result
    Curves processed_curves;        // the tracer's curves of processed_contours, when asked for
    CurveMode _traced_curves = CurveMode::Chords;  // the curve mode of the latest run started
    mutable CurveExport _curve_export;             // what _export_input points at
    bool _hide_bg = false;
    EditHistory _history;
    QAction* act_undo = nullptr;
    QAction* act_redo = nullptr;
    QString _drop_note;  // shown with the next result: files of a drop left out
    JobScheduler* _jobs = nullptr;
    // The cut report, made off the GUI thread.
    CutReportJob* _report_job = nullptr;
    QSettings* settings = nullptr;  // organisation "Tamsel", application "ORVA"
    std::unique_ptr<FileDialogs> _dialogs;

    // ---- parts ----
    QWidget* central_widget = nullptr;
    QHBoxLayout* main_layout = nullptr;
    ControlPanel* panel = nullptr;
    QScrollArea* scroll = nullptr;
    PreviewWidget* preview = nullptr;
    SpinnerOverlay* spinner = nullptr;  // child of preview, hidden
    QComboBox* combo_origin = nullptr;  // hidden, in no layout; index 2
    QLabel* lbl_nodes = nullptr;        // the status bar's node count
    // The status bar's note after an export whose drawing lies wholly at
    // negative coordinates; hidden otherwise.
    QLabel* lbl_off_page = nullptr;
};

}  // namespace qv
