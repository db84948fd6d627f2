/*
 * Maps each parameter-table row, by its name, to the words the window shows for it, and turns
 * those words into interface-language text. param_label finds a row's entry in a fixed table by a
 * linear search on the name. param_label_text, param_tooltip and param_choice_text read that entry
 * and pass plain words through param_text. param_text prefers the Qt catalogue of the ParamTable
 * context and falls back to localized. Labels that name a text-table entry are read from the given
 * TextTable instead, and export_caption_text and export_caption give the save dialog's caption for
 * each export format.
 */
#include "app/param_labels.h"

#include <QCoreApplication>
#include <QtGlobal>
#include <cstring>

namespace qv {

namespace {

// The names of each choice, in the order of the row's choices.
constexpr const char* kBwMethodNames[] = {
    "Luminancja (naturalny)", "Próg (czarno-biały)", "Kanał R (czerwony)",
    "Kanał G (zielony)",      "Kanał B (niebieski)",
};
// QT_TRANSLATE_NOOP only marks each literal for the ParamTable catalogue; the array holds the
// English text itself, which param_text looks up at run time. As with every choices array here,
// position i must be the name of the row's choice i, because param_choice_text indexes it
// directly.
constexpr const char* kProfileNames[] = {
    QT_TRANSLATE_NOOP("ParamTable", "Standard"),
    QT_TRANSLATE_NOOP("ParamTable", "Laser DXF (R12)"),
    QT_TRANSLATE_NOOP("ParamTable", "Laser SVG (hairline)"),
    QT_TRANSLATE_NOOP("ParamTable", "Plotter HP-GL"),
};
// Six entries, so the origin row's choice texts cover indexes 0 to 5; a larger index gives an
// empty text in param_choice_text.
constexpr const char* kOriginNames[] = {
    QT_TRANSLATE_NOOP("ParamTable", "From profile"),
    QT_TRANSLATE_NOOP("ParamTable", "Bottom left"),
    QT_TRANSLATE_NOOP("ParamTable", "Top left"),
    QT_TRANSLATE_NOOP("ParamTable", "Bottom right"),
    QT_TRANSLATE_NOOP("ParamTable", "Centre"),
    QT_TRANSLATE_NOOP("ParamTable", "Artwork (all \u2265 0)"),
};
constexpr const char* kDxfVersionNames[] = {
    QT_TRANSLATE_NOOP("ParamTable", "From profile"),
    QT_TRANSLATE_NOOP("ParamTable", "R2000 (LWPOLYLINE)"),
    QT_TRANSLATE_NOOP("ParamTable", "R12 (POLYLINE)"),
};
constexpr const char* kDxfLayerNames[] = {
    QT_TRANSLATE_NOOP("ParamTable", "From profile"),
    QT_TRANSLATE_NOOP("ParamTable", "One layer \"0\""),
    QT_TRANSLATE_NOOP("ParamTable", "CUT / HOLES"),
};
constexpr const char* kSvgColourNames[] = {
    QT_TRANSLATE_NOOP("ParamTable", "From profile"),
    QT_TRANSLATE_NOOP("ParamTable", "Black"),
    QT_TRANSLATE_NOOP("ParamTable", "Red"),
    QT_TRANSLATE_NOOP("ParamTable", "Blue"),
};
constexpr const char* kOrderNames[] = {
    QT_TRANSLATE_NOOP("ParamTable", "As traced"),
    QT_TRANSLATE_NOOP("ParamTable", "Inside first"),
};
constexpr const char* kCurveModeNames[] = {
    QT_TRANSLATE_NOOP("ParamTable", "Chords (segments)"),
    QT_TRANSLATE_NOOP("ParamTable", "Arcs"),
    QT_TRANSLATE_NOOP("ParamTable", "Béziers"),
};
constexpr const char* kTraceModeNames[] = {
    QT_TRANSLATE_NOOP("ParamTable", "Outlines"),
    QT_TRANSLATE_NOOP("ParamTable", "Centre lines"),
    QT_TRANSLATE_NOOP("ParamTable", "Auto (thin strokes as lines)"),
};

// The label is the text-table entry label_key, or label when that is null.
constexpr ParamLabel kLabels[] = {
    {.name = "mm_width", .label_key = "real_dim"},
    {.name = "blur", .label_key = "edge"},
    {.name = "thresh", .label_key = "thresh"},
    {.name = "adaptive",
     .label = "Próg adaptacyjny (detale)",
     .tooltip = "Adaptacyjny próg — każdy fragment obrazu ma własny próg.\n"
                "Lepiej wykrywa małe detale przy niejednolitym kontraście."},
    {.name = "block", .label = "Blok adaptacyjny"},
    {.name = "canny",
     .label = "Tryb krawędzi (Canny)",
     .tooltip = "Canny — wykrywa dokładną granicę jasny/ciemny.\n"
                "Linie siedzą precyzyjnie na krawędzi, nie w środku przejścia."},
    {.name = "canny_lo", .label = "Canny dolny próg"},
    {.name = "canny_hi", .label = "Canny górny próg"},
    {.name = "smooth", .label_key = "path"},
    {.name = "epsilon", .label_key = "epsilon"},
    {.name = "min_area", .label_key = "filter"},
    {.name = "bw_method", .label = "Kolor → B&W", .choices = kBwMethodNames},
    {.name = "bw_thresh", .label = "Próg B&W"},
    {.name = "brightness", .label_key = "brightness"},
    {.name = "contrast", .label_key = "contrast"},
    {.name = "invert", .label_key = "invert"},
    {.name = "mode",
     .label = QT_TRANSLATE_NOOP("ParamTable", "Tracing mode"),
     .tooltip = QT_TRANSLATE_NOOP(
         "ParamTable",
         "Outlines: closed paths around the ink.\n"
         "Centre lines: one open path down the middle of each stroke (engraving, pen "
         "plotters).\n"
         "Auto: centre lines for strokes up to the stroke limit, outlines for thicker areas."),
     .choices = kTraceModeNames},
    {.name = "max_stroke_mm",
     .label = QT_TRANSLATE_NOOP("ParamTable", "Stroke limit"),
     .tooltip = QT_TRANSLATE_NOOP(
         "ParamTable", "Regions no wider than this become centre lines, wider ones outlines.")},
    {.name = "out_profile",
     .label = QT_TRANSLATE_NOOP("ParamTable", "Profile"),
     .choices = kProfileNames},
    {.name = "out_origin",
     .label = QT_TRANSLATE_NOOP("ParamTable", "Origin"),
     .choices = kOriginNames},
    {.name = "fit_w_mm", .label = QT_TRANSLATE_NOOP("ParamTable", "Artwork width")},
    {.name = "fit_h_mm", .label = QT_TRANSLATE_NOOP("ParamTable", "Artwork height")},
    {.name = "keep_scale",
     .label = QT_TRANSLATE_NOOP("ParamTable", "Keep the scale when cropping")},
    {.name = "dxf_version",
     .label = QT_TRANSLATE_NOOP("ParamTable", "DXF version"),
     .choices = kDxfVersionNames},
    {.name = "dxf_layers",
     .label = QT_TRANSLATE_NOOP("ParamTable", "DXF layers"),
     .choices = kDxfLayerNames},
    {.name = "svg_stroke_mm", .label = QT_TRANSLATE_NOOP("ParamTable", "SVG stroke")},
    {.name = "svg_color",
     .label = QT_TRANSLATE_NOOP("ParamTable", "SVG colour"),
     .choices = kSvgColourNames},
    {.name = "plt_pen", .label = QT_TRANSLATE_NOOP("ParamTable", "Pen")},
    {.name = "overcut_mm", .label = QT_TRANSLATE_NOOP("ParamTable", "Overcut")},
    {.name = "cut_order",
     .label = QT_TRANSLATE_NOOP("ParamTable", "Cut order"),
     .choices = kOrderNames},
    {.name = "climb", .label = QT_TRANSLATE_NOOP("ParamTable", "Climb direction")},
    {.name = "kerf_mm", .label = QT_TRANSLATE_NOOP("ParamTable", "Kerf")},
    {.name = "json_roles", .label = QT_TRANSLATE_NOOP("ParamTable", "JSON roles")},
    {.name = "speed_mm_s", .label = QT_TRANSLATE_NOOP("ParamTable", "Cutting speed")},
    {.name = "travel_speed_mm_s", .label = QT_TRANSLATE_NOOP("ParamTable", "Travel speed")},
    {.name = "curves",
     .label = QT_TRANSLATE_NOOP("ParamTable", "Curves"),
     .tooltip = QT_TRANSLATE_NOOP("ParamTable",
                                  "Chords: line segments, as before; Arcs: circular arcs "
                                  "within the tolerance;\nBéziers: the tracer's own "
                                  "cubic Béziers (SVG).\nWith curves, edge accuracy 0 "
                                  "traces with the tracer's own corners (as 75), so "
                                  "round shapes stay round."),
     .choices = kCurveModeNames},
    {.name = "arc_tol", .label = QT_TRANSLATE_NOOP("ParamTable", "Arc tolerance")},
    {.name = "plt_arcs",
     .label = QT_TRANSLATE_NOOP("ParamTable", "Arcs in PLT (AA)"),
     .tooltip = QT_TRANSLATE_NOOP("ParamTable",
                                  "Writes arcs in PLT as AA; many plotters "
                                  "know only PU/PD.")},
    {.name = "layer_outer",
     .label = QT_TRANSLATE_NOOP("ParamTable", "Outer layer"),
     .tooltip = QT_TRANSLATE_NOOP("ParamTable",
                                  "DXF layer of the outer outlines; empty: the profile's.\n"
                                  "With one layer, the name of that layer.")},
    {.name = "layer_outer_color", .label = QT_TRANSLATE_NOOP("ParamTable", "Outer layer colour")},
    {.name = "layer_holes",
     .label = QT_TRANSLATE_NOOP("ParamTable", "Hole layer"),
     .tooltip = QT_TRANSLATE_NOOP("ParamTable",
                                  "DXF layer of the holes; empty: the profile's.\n"
                                  "Unused while all outlines are on one layer.")},
    {.name = "layer_holes_color", .label = QT_TRANSLATE_NOOP("ParamTable", "Hole layer colour")},
};

}  // namespace

// Linear search with strcmp over every entry, so the first entry with the row's name wins, and
// row.name must be a valid C string. A name absent from the table gets a shared static entry built
// from ParamLabel's defaults: no label key, no tooltip text and no choices. The returned reference
// stays valid for the program's life, as both sources are static.
const ParamLabel& param_label(const ParamRow& row) {
    for (const ParamLabel& l : kLabels)
        if (std::strcmp(l.name, row.name) == 0) return l;
    static const ParamLabel kNone{};
    return kNone;
}

// A catalogue hit is recognised by the translated text differing from the source text, since
// translate returns the source unchanged when it has no entry. A translation identical to its
// source therefore also falls through to localized.
QString param_text(const char* text) {
    const QString translated = QCoreApplication::translate("ParamTable", text);
    if (translated != QString::fromUtf8(text)) return translated;
    return localized(text);
}

// A non-null label_key wins over label: the text is then the TextTable entry of that key and never
// goes through param_text. Example: the row "blur" reads txt["edge"], while the row "block" goes
// through param_text with its own label.
QString param_label_text(const ParamRow& row, const TextTable& txt) {
    const ParamLabel& l = param_label(row);
    return l.label_key ? txt[QString::fromUtf8(l.label_key)] : param_text(l.label);
}

// tooltip is never null, because ParamLabel defaults it to a literal, so testing its first
// character is enough; a row without a tooltip yields an empty QString without any catalogue
// lookup.
QString param_tooltip(const ParamRow& row) {
    const char* tooltip = param_label(row).tooltip;
    return *tooltip ? param_text(tooltip) : QString();
}

// The index is checked against the span, so a row with no choices answers every index with an
// empty QString. Example: the trace mode row has three names, so index 2 gives the auto entry's
// text and index 3 gives an empty string.
QString param_choice_text(const ParamRow& row, std::size_t index) {
    const std::span<const char* const> names = param_label(row).choices;
    return index < names.size() ? param_text(names[index]) : QString();
}

// Returns the untranslated caption; the Json case breaks out of the switch, so it reaches the
// empty literal, as does any value outside the listed enumerators.
const char* export_caption_text(ExportKind kind) {
    switch (kind) {
        case ExportKind::Dxf:
            return "Zapisz DXF";
        case ExportKind::Svg:
            return "Zapisz SVG";
        case ExportKind::Plt:
            return "Zapisz PLT (HPGL)";
        case ExportKind::Json:
            break;
    }
    return "";
}

// The same caption passed through localized rather than the Qt catalogue; these literals are not
// marked for the ParamTable context.
QString export_caption(ExportKind kind) {
    return localized(export_caption_text(kind));
}

}  // namespace qv
