// Export of the processed contours (DXF, SVG, PLT) and the DXF spline conversion.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/control_panel.h"
#include "app/cut_report_job.h"
#include "app/quorvane_pro.h"
#include "app/spline_options_dialog.h"
#include "engine/format.h"
#include "engine/param_table.h"
#include "export/drawing_view.h"
#include "export/export_formats.h"
#include "export/export_paths.h"
#include "export/placement.h"
#include "export/spline_convert.h"
#include "preview/preview_widget.h"
#include "texts/error_text.h"

namespace qv {

// Each of the three menu actions only picks the format; the file dialog, the writing, the
// remembered folder and the messages are shared in _export.
void QuorvanePro::export_dxf() {
    _export(ExportKind::Dxf);
}
void QuorvanePro::export_svg() {
    _export(ExportKind::Svg);
}
void QuorvanePro::export_plt() {
    _export(ExportKind::Plt);
}

void QuorvanePro::_export(ExportKind kind) {
    // Nothing is offered without a traced result and a working image: with neither contours nor
    // open paths, or no image, the call returns before any dialog opens.
    if ((processed_contours.empty() && processed_open_paths.empty()) || !current_view_img) return;
    // The format's texts in the interface language.
    ExportFormat format = export_format(kind);
    format.caption = localized(format.caption);
    format.ok_text = localized(format.ok_text);
    format.err_text = localized(format.err_text);
    // The save dialog starts in the folder of the last successful export; that folder is stored
    // only after a write succeeds, so a cancelled or failed export keeps the old one.
    const QString dir = settings->value(QStringLiteral("last_export_dir"), QString()).toString();
    const QString path =
        _dialogs->save_file(this, format.caption, export_start_path(format, dir), format.filter);
    // An empty path ends the export with no message, no file and no change to the settings.
    if (path.isEmpty()) return;

    // Passed to the message builders so they can look texts up by key; TextTable's operator[]
    // throws std::out_of_range for a key it lacks.
    const auto text = [this](const QString& key) { return txt[key]; };
    // An off-page warning from an earlier export is cleared before writing, so a failed export
    // never shows a stale one.
    _show_off_page_note({});
    try {
        // Built inside the try, so an exception from building the input is reported the same way
        // as one from writing the file.
        ExportInput in = _export_input();
        if (!format.write(in, path)) return;  // an SVG without contours
        // The folder is remembered only after the file was written.
        settings->setValue(QStringLiteral("last_export_dir"), parent_dir_for_settings(path));
        statusBar()->showMessage(export_success_message(format, path, text), kExportSuccessMs);
        // The off-page check reads the same input the file was written from, so the warning
        // matches the file on disk.
        _show_off_page_note(off_page(in, kind));
    } catch (const std::exception& e) {
        // A failure is shown in the status bar for kExportFailureMs and also written as one UTF-8
        // line to stdout, flushed at once rather than left in the buffer.
        const QString message = error_text(e);
        statusBar()->showMessage(export_failure_message(format, message, text), kExportFailureMs);
        const QByteArray line = (message + QLatin1Char('\n')).toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fflush(stdout);
    }
}

// Takes pointers to the window's contour and open-path vectors, not copies, so those vectors must
// outlive the returned input. current_view_img is dereferenced, so callers check it first.
// set_export_params then adds the panel values and the curves.
ExportInput QuorvanePro::_export_input() const {
    const VectorizeParams p = panel->params();
    ExportInput in;
    in.contours = &processed_contours;
    in.img_w = current_view_img->cols;
    in.img_h = current_view_img->rows;
    // The origin is cast straight from the combo's index, so the combo's item order must match the
    // order of ExportOrigin.
    in.origin = static_cast<ExportOrigin>(combo_origin->currentIndex());
    // Without a full-resolution image, scale_ref_w keeps the value ExportInput starts with.
    if (full_res_img) in.scale_ref_w = full_res_img->cols;
    in.open_paths = &processed_open_paths;
    set_export_params(in, p, &processed_curves, _curve_export);
    return in;
}

// Lengths are rounded to whole millimetres and the artwork size to 0.1 mm. The time is rounded to
// whole seconds before it is split: 125.4 s becomes 125, shown as 2 min 5 s.
QString cut_report_window_text(const CutReport& r) {
    const long long secs = std::llround(r.seconds());
    QString text = QCoreApplication::translate("qv::ControlPanel",
                                               "%1 outlines, %2 holes, %3 nodes\n"
                                               "Cut %4 mm, travel %5 mm (as traced %6 mm)\n"
                                               "Artwork %7 × %8 mm\nTime about %9 min %10 s")
                       .arg(r.outer)
                       .arg(r.holes)
                       .arg(r.nodes)
                       .arg(r.cut_mm, 0, 'f', 0)
                       .arg(r.travel_mm, 0, 'f', 0)
                       .arg(r.travel_spec_mm, 0, 'f', 0)
                       .arg(r.width_mm, 0, 'f', 1)
                       .arg(r.height_mm, 0, 'f', 1)
                       .arg(secs / 60)
                       .arg(secs % 60);
    // The open-path line appears only when there are open paths; its length is already counted in
    // the totals above.
    if (r.open)
        text += QCoreApplication::translate("qv::ControlPanel",
                                            "\n%1 open paths, %2 nodes, %3 mm (in the totals)")
                    .arg(r.open)
                    .arg(r.open_nodes)
                    .arg(r.open_mm, 0, 'f', 0);
    // The kerf line appears only when kerf closed a hole or merged an outline.
    if (r.holes_dropped || r.outlines_merged)
        text += QCoreApplication::translate("qv::ControlPanel",
                                            "\nKerf: %1 holes closed up, %2 outlines merged")
                    .arg(r.holes_dropped)
                    .arg(r.outlines_merged);
    // This note needs open paths that kerf left out; with no open paths it is never shown.
    if (r.open && r.kerf_skipped_open)
        text += QCoreApplication::translate("qv::ControlPanel",
                                            "\nKerf: not applied to the open paths");
    return text;
}

void QuorvanePro::_update_artwork_size() {
    if (!current_view_img) {
        panel->set_artwork_text(QString());
        return;
    }
    // The box's two points are used below as the minimum and maximum corners, so its width is
    // box[1].x - box[0].x.
    const Contour box = paths_box(&processed_contours, &processed_open_paths);
    if (box.empty()) {
        panel->set_artwork_text(QString());
        return;
    }
    try {
        // The scale the export uses, sizing included; the box's corners stand
        // for the contours.
        const ExportInput in = _export_input();
        // Only the box is mapped, but with the export's own sizing, so the label matches the
        // exported size. For example, a box 400 units wide at a scale of 0.25 shows as 100.0 mm.
        const ShopMapping m = shop_mapping({box}, in.img_w, in.img_h, in.scale_ref_w,
                                           in.total_width_mm, 0, in.output);
        panel->set_artwork_text(
            QCoreApplication::translate("qv::ControlPanel", "Artwork: %1 × %2 mm")
                .arg(qfixed((box[1].x - box[0].x) * m.scale, 1),
                     qfixed((box[1].y - box[0].y) * m.scale, 1)));
    } catch (const std::exception&) {
        // If the mapping throws, the label is emptied rather than left showing an earlier size.
        panel->set_artwork_text(QString());
    }
}

void QuorvanePro::_update_cut_report() {
    const bool order = panel->show_order_check()->isChecked();
    const bool kerf = panel->show_kerf_check()->isChecked();
    // The overlay switches reach the preview first, even when there is nothing to report.
    preview->set_overlays(order, kerf);
    if ((processed_contours.empty() && processed_open_paths.empty()) || !current_view_img) {
        // With no result, any pending report is dropped and the report and drawing view are
        // emptied, so nothing from an earlier picture stays on screen.
        _report_job->clear();
        panel->set_report_text(QString());
        _show_drawing_view({});
        return;
    }
    // Made off this thread on a copy; what is shown stays until the new one is ready.
    _report_job->request(ExportSnapshot::of(_export_input()), order || kerf);
}

void QuorvanePro::_show_off_page_note(const OffPage& off) {
    // An OffPage that tests false hides and empties the label. Otherwise the label names the
    // negative axes and the Output settings that put the drawing back on the page.
    if (!off) {
        lbl_off_page->clear();
        lbl_off_page->setToolTip(QString());
        lbl_off_page->hide();
        return;
    }
    // The choices by their names in the Output section.
    const auto choice = [](const char* param, int index) {
        // Turns a parameter's choice, picked by index, into its display label.
        return param_text(find_param(param)->choices[static_cast<std::size_t>(index)].label);
    };
    // The choice at the index equal to out_origin's max, its last choice, is the origin the note
    // recommends.
    const QString artwork = choice("out_origin", static_cast<int>(find_param("out_origin")->max));
    // When off.profile holds a profile index, both that profile and the origin are offered as ways
    // to fix it.
    const QString fix =
        off.profile
            ? tr("profile “%1” or origin “%2”").arg(choice("out_profile", *off.profile), artwork)
            : tr("origin “%1”").arg(artwork);
    // left stands for negative X and below for negative Y; both give "X and Y", and only below
    // gives "Y".
    const QString axes = off.left && off.below ? tr("X and Y")
                         : off.left            ? QStringLiteral("X")
                                               : QStringLiteral("Y");
    lbl_off_page->setText(tr("⚠  All %1 negative: set the %2 under Output").arg(axes, fix));
    lbl_off_page->setToolTip(
        tr("The drawing lies entirely at negative %1. Most programs show only positive "
           "coordinates (Inkscape places it off the page, a CAD print at 1:1 is blank) and "
           "plotters clip it. The file is written as asked; the %2 in the Output section puts "
           "the drawing on the page.")
            .arg(axes, fix));
    lbl_off_page->show();
}

void QuorvanePro::_show_drawing_view(const DrawingView& view) {
    preview->set_curves(view.curves);
    preview->set_cut_paths(view.cut_paths);
    // The label is empty for a zero count; %L1 groups the digits by locale, so 12345 shows as
    // 12,345 in English.
    lbl_nodes->setText(
        view.nodes > 0
            ? QCoreApplication::translate("qv::QuorvanePro", "Nodes: %L1").arg(view.nodes)
            : QString());
}

// Any cancelled dialog stops the conversion before anything is written: first the input file, then
// the options, then the output file.
void QuorvanePro::_convert_dxf_splines() {
    const QString filter = QStringLiteral("DXF (*.dxf);;") + tr("All files (*.*)");
    const QString dir = settings->value(QStringLiteral("last_import_dir"), QString()).toString();
    const QString input =
        _dialogs->open_file(this, tr("Choose a DXF file to convert"), dir, filter);
    if (input.isEmpty()) return;
    // The options of the last conversion; a stored value out of range gives
    // the default.
    SplineConvertOptions start;
    settings->beginGroup(QStringLiteral("spline_conversion"));
    bool ok = false;
    const double tol = settings->value(QStringLiteral("tolerance")).toDouble(&ok);
    if (ok && std::isfinite(tol) && tol >= SplineOptionsDialog::kMinTolerance &&
        tol <= SplineOptionsDialog::kMaxTolerance)
        start.tolerance = tol;
    start.arcs = settings->value(QStringLiteral("arcs"), false).toBool();
    start.close = settings->value(QStringLiteral("close"), false).toBool();
    settings->endGroup();
    const std::optional<SplineConvertOptions> options = _dialogs->conversion_options(this, start);
    if (!options) return;
    // The options are stored before the output dialog, so they are kept even when the save is then
    // cancelled.
    settings->beginGroup(QStringLiteral("spline_conversion"));
    settings->setValue(QStringLiteral("tolerance"), options->tolerance);
    settings->setValue(QStringLiteral("arcs"), options->arcs);
    settings->setValue(QStringLiteral("close"), options->close);
    settings->endGroup();
    const QString output = _dialogs->save_file(this, tr("Save the converted DXF"),
                                               converted_name_proposal(input), filter);
    if (output.isEmpty()) return;
    try {
        const ConversionResult result = convert_dxf_file(input, output, *options);
        // Splines left as they were, and why, after the count.
        QStringList parts{localized(result.message)};
        for (const QString& note : result.notes) parts << localized(note);
        statusBar()->showMessage(parts.join(QStringLiteral("; ")), 8000);
        // The import folder becomes the output's folder, and only after a successful conversion.
        settings->setValue(QStringLiteral("last_import_dir"), parent_dir_for_settings(output));
    } catch (const std::exception& e) {
        statusBar()->showMessage(tr("DXF conversion error: ") + error_text(e), 8000);
    }
}

}  // namespace qv
