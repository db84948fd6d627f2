#pragma once
// The sidebar's column of controls: import and display buttons, one row per
// parameter of the parameter table, the export buttons of the format table
// and the DXF conversion. It reports what the user asks for by signals and
// gives the parameter set of its controls.
#include <QFrame>
#include <QString>
#include <vector>

#include "engine/param_table.h"
#include "engine/params.h"
#include "export/export_formats.h"
#include "texts/strings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QSlider;
class QToolButton;
class QVBoxLayout;

namespace qv {

// A label, tooltip or choice of the parameter table in the interface
// language. The later rows are written in English and translated through the
// catalogue; the first rows are written in Polish and have their English in
// the message catalogue.
QString param_text(const char* text);

class ControlPanel : public QFrame {
    Q_OBJECT
  public:
    enum class Button { Load, Clear, Denoise, Convert, SavePreset, LoadPreset };

    explicit ControlPanel(const TextTable& txt, QWidget* parent = nullptr);

    // The values of the parameter rows (hidden rows too); the fields the panel
    // has no control for keep their defaults.
    VectorizeParams params() const;
    // Sets the controls of the parameter rows from p (a value out of a row's
    // range is held at its nearest end); rows follow their modes as if set by hand.
    void set_params(const VectorizeParams& p);

    // The buttons a running job locks.
    void set_actions_enabled(bool enabled);
    void set_dims_text(const QString& text);
    // The artwork's size in mm on a line of its own under the image size;
    // hidden while empty.
    void set_artwork_text(const QString& text);
    void set_background_hidden(bool hidden);

    // The controls, for the window and the tests.
    QSlider* slider(const char* param) const;
    QCheckBox* check(const char* param) const;
    QComboBox* combo(const char* param) const;
    QDoubleSpinBox* spin(const char* param) const;
    // A text row's box; a text the row refuses turns it red with the reason as
    // its tooltip, and the row keeps the last text it took.
    QLineEdit* line_edit(const char* param) const;
    QLabel* label(const char* param) const;  // the row's label
    QPushButton* button(Button which) const;
    QPushButton* export_button(ExportKind kind) const;
    QLabel* dims_label() const { return lbl_dims; }
    QLabel* artwork_label() const { return lbl_artwork_; }

    // The "Output" section under the export buttons: its rows come from the
    // parameter table's output rows; it opens and closes with its header.
    QToolButton* output_toggle() const { return btn_output_; }
    QWidget* output_section() const { return output_box_; }
    QLabel* report_label() const { return lbl_report_; }
    void set_report_text(const QString& text);
    // The preview's overlays of the output: the cut order and the kerf.
    QCheckBox* show_order_check() const { return chk_show_order_; }
    QCheckBox* show_kerf_check() const { return chk_show_kerf_; }
    // The output rows' values and whether the section is open, kept in settings.
    void save_output(QSettings& settings) const;
    void restore_output(const QSettings& settings);

  signals:
    // A parameter changed in a way that asks for a new run (a slider let go,
    // a box toggled, a colour method chosen).
    void edited(bool fit);
    void load_clicked();
    void clear_clicked();
    void denoise_clicked();
    void export_clicked(qv::ExportKind kind);
    void convert_clicked();
    // An output setting changed (nothing needs tracing again).
    void output_edited();
    // An overlay of the preview was switched on or off.
    void view_edited();
    void save_preset_clicked();
    void load_preset_clicked();

  private:
    struct Row {
        const ParamRow* param;
        QWidget* control;
        QLabel* label;
    };

    void add_header();
    void add_output_section();
    void add_param_row(const ParamRow& row);
    void add_slider(const ParamRow& row, const QString& name);
    void add_line_edit(const ParamRow& row, const QString& name);
    void on_toggled(const ParamRow& row, int value);
    const Row* find_row(const char* param) const;

    const TextTable& txt_;
    QVBoxLayout* layout_ = nullptr;
    QVBoxLayout* target_ = nullptr;  // where add_param_row puts a row
    std::vector<Row> rows_;
    QPushButton* btn_load = nullptr;
    QPushButton* btn_clear = nullptr;
    QLabel* lbl_dims = nullptr;
    QPushButton* btn_denoise = nullptr;
    std::vector<std::pair<ExportKind, QPushButton*>> export_buttons_;
    QPushButton* btn_convert_dxf = nullptr;
    QToolButton* btn_output_ = nullptr;
    QWidget* output_box_ = nullptr;
    QLabel* lbl_report_ = nullptr;
    QCheckBox* chk_show_order_ = nullptr;
    QCheckBox* chk_show_kerf_ = nullptr;
    QLabel* lbl_artwork_ = nullptr;
    QPushButton* btn_save_preset = nullptr;
    QPushButton* btn_load_preset = nullptr;
};

}  // namespace qv
