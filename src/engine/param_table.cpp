/*
 * Defines, once, the table of vectorising parameters shared by the window and the command line.
 * Each row ties a VectorizeParams member, through a pointer to member held in row.field, to its
 * kind, range, command-line flag, help text and label. rows() builds the table on first use inside
 * a function-local static, so the pointers and the span handed out by param_table, find_param and
 * find_param_flag stay valid for the program's life. Values go in and out as doubles through
 * std::visit, which lets one code path read and write members of every field type.
 */
#include "engine/param_table.h"

#include <QtGlobal>
#include <array>
#include <type_traits>
#include <vector>

namespace qv {

namespace {

using P = VectorizeParams;

// The five colour-to-B&W choices, each pairing a name with a label; the method row's max of size −
// 1 makes the index range 0 to 4.
constexpr std::array<ParamChoice, 5> kBwMethods{{
    {"luminance", "Luminancja (naturalny)"},
    {"threshold", "Próg (czarno-biały)"},
    {"red", "Kanał R (czerwony)"},
    {"green", "Kanał G (zielony)"},
    {"blue", "Kanał B (niebieski)"},
}};

// QT_TRANSLATE_NOOP only marks these labels for extraction under the ParamTable context and yields
// the literal itself, so the array can stay constexpr.
constexpr std::array<ParamChoice, 3> kTraceModes{{
    {"outline", QT_TRANSLATE_NOOP("ParamTable", "Outlines")},
    {"centerline", QT_TRANSLATE_NOOP("ParamTable", "Centre lines")},
    {"auto", QT_TRANSLATE_NOOP("ParamTable", "Auto (thin strokes as lines)")},
}};

// What every row states: its name, kind, flag, help and label.
ParamRow base_row(const char* name, ParamKind kind, const char* flag, const char* help,
                  const char* label_key, const char* label) {
    ParamRow r;
    r.name = name;
    r.kind = kind;
    r.flag = flag;
    r.help = help;
    r.label_key = label_key;
    r.label = label;
    return r;
}

// label defaults to empty; the rows here pass either a label_key or, with a null label_key, a
// literal label.
ParamRow int_row(const char* name, int P::*field, int min, int max, const char* flag,
                 const char* help, const char* label_key, const char* label = "") {
    ParamRow r = base_row(name, ParamKind::Int, flag, help, label_key, label);
    r.field = field;
    r.min = min;
    r.max = max;
    return r;
}

ParamRow bool_row(const char* name, bool P::*field, const char* flag, const char* help,
                  const char* label_key, const char* label = "", const char* tooltip = "") {
    ParamRow r = base_row(name, ParamKind::Bool, flag, help, label_key, label);
    r.field = field;
    // A bool row's range ends at 1, matching the 1.0 that param_value gives for true.
    r.max = 1;
    r.tooltip = tooltip;
    return r;
}

const std::vector<ParamRow>& rows() {
    // The lambda runs only on the first call; later calls return the same vector, which is never
    // changed afterwards.
    static const std::vector<ParamRow> table = [] {
        std::vector<ParamRow> t;
        int group = 0;  // the window's rows between two dividers
        // add captures group by reference, so each row takes the group set most recently before
        // it: the width row gets 0, the image rows 1, and so on.
        const auto add = [&](ParamRow r) {
            r.group = group;
            t.push_back(r);
        };

        // Double rows are built field by field because int_row covers only int members; they also
        // carry step and decimals.
        ParamRow width;
        width.name = "mm_width";
        width.kind = ParamKind::Double;
        width.field = &P::mm_width;
        width.min = 0.1;
        width.max = 99999.0;
        width.step = 1.0;
        width.decimals = 1;
        width.flag = "--width-mm";
        width.help = "total width of the image in mm";
        width.label_key = "real_dim";
        width.suffix = " mm";
        add(width);

        group = 1;
        add(int_row("blur", &P::blur, 0, 15, "--blur", "edge smoothing (Gaussian blur radius)",
                    "edge"));
        ParamRow thresh = int_row("thresh", &P::thresh, 0, 255, "--thresh", "threshold", "thresh");
        thresh.range_note = ", 0 = Otsu";
        add(thresh);
        ParamRow adaptive = bool_row("adaptive", &P::adaptive, "--adaptive", "adaptive threshold",
                                     nullptr, "Próg adaptacyjny (detale)",
                                     "Adaptacyjny próg — każdy fragment obrazu ma własny próg.\n"
                                     "Lepiej wykrywa małe detale przy niejednolitym kontraście.");
        // adaptive and canny each name the other in excludes, and the canny help states that canny
        // wins when both are given.
        adaptive.excludes = "canny";
        add(adaptive);
        ParamRow block = int_row("block", &P::block, 5, 100, "--block", "adaptive block radius",
                                 nullptr, "Blok adaptacyjny");
        block.shown_by = "adaptive";
        add(block);
        ParamRow canny =
            bool_row("canny", &P::canny, "--canny", "edge mode (Canny); wins over --adaptive",
                     nullptr, "Tryb krawędzi (Canny)",
                     "Canny — wykrywa dokładną granicę jasny/ciemny.\n"
                     "Linie siedzą precyzyjnie na krawędzi, nie w środku przejścia.");
        canny.excludes = "adaptive";
        add(canny);
        ParamRow lo = int_row("canny_lo", &P::canny_lo, 0, 255, "--canny-lo",
                              "lower Canny threshold", nullptr, "Canny dolny próg");
        lo.shown_by = "canny";
        add(lo);
        ParamRow hi = int_row("canny_hi", &P::canny_hi, 0, 255, "--canny-hi",
                              "upper Canny threshold", nullptr, "Canny górny próg");
        hi.shown_by = "canny";
        add(hi);
        add(int_row("smooth", &P::smooth, 0, 100, "--smooth", "path smoothing", "path"));
        add(int_row("epsilon", &P::epsilon, 0, 100, "--epsilon", "edge accuracy", "epsilon"));
        add(int_row("min_area", &P::min_area, 0, 2000, "--min-area", "filter small details",
                    "filter"));

        group = 2;
        ParamRow method;
        method.name = "bw_method";
        method.kind = ParamKind::Choice;
        method.field = &P::bw_method;
        // Choice rows keep the largest index as max: five methods give 4.
        method.max = static_cast<double>(kBwMethods.size() - 1);
        method.flag = "--bw-method";
        method.help = "colour to B&W";
        method.label = "Kolor → B&W";
        method.choices = kBwMethods;
        add(method);
        ParamRow bw = int_row("bw_thresh", &P::bw_thresh, 0, 255, "--bw-thresh",
                              "threshold of method 1", nullptr, "Próg B&W");
        bw.shown_by = "bw_method";
        // shown_when narrows shown_by to one value of bw_method, the Threshold method whose
        // threshold this row holds.
        bw.shown_when = static_cast<int>(BwMethod::Threshold);
        bw.heading_label = true;
        add(bw);

        group = 3;
        add(int_row("brightness", &P::brightness, -100, 100, "--brightness", "", "brightness"));
        add(int_row("contrast", &P::contrast, -100, 100, "--contrast", "", "contrast"));
        add(bool_row("invert", &P::invert, "--invert", "invert the colours", "invert"));

        group = 4;
        ParamRow mode;
        mode.name = "mode";
        mode.kind = ParamKind::Choice;
        mode.field = &P::mode;
        mode.max = static_cast<double>(kTraceModes.size() - 1);
        mode.flag = "--mode";
        mode.help = "what is traced (a name or its number)";
        mode.label = QT_TRANSLATE_NOOP("ParamTable", "Tracing mode");
        mode.tooltip = QT_TRANSLATE_NOOP(
            "ParamTable",
            "Outlines: closed paths around the ink.\n"
            "Centre lines: one open path down the middle of each stroke (engraving, pen "
            "plotters).\n"
            "Auto: centre lines for strokes up to the stroke limit, outlines for thicker areas.");
        mode.choices = kTraceModes;
        add(mode);
        ParamRow stroke;
        stroke.name = "max_stroke_mm";
        stroke.kind = ParamKind::Double;
        stroke.field = &P::max_stroke_mm;
        stroke.min = 0.01;
        stroke.max = 1000.0;
        stroke.step = 0.1;
        stroke.decimals = 2;
        stroke.flag = "--max-stroke";
        stroke.help = "widest stroke traced as a centre line in --mode auto, in mm";
        stroke.label = QT_TRANSLATE_NOOP("ParamTable", "Stroke limit");
        stroke.tooltip = QT_TRANSLATE_NOOP(
            "ParamTable", "Regions no wider than this become centre lines, wider ones outlines.");
        stroke.suffix = " mm";
        stroke.shown_by = "mode";
        // The stroke limit is tied to mode's Auto value, the only mode whose help refers to it.
        stroke.shown_when = static_cast<int>(TraceMode::Auto);
        add(stroke);
        return t;
    }();
    return table;
}

}  // namespace

std::span<const ParamRow> param_table() {
    // The span views the static vector, so it stays valid for as long as the program runs.
    return rows();
}

const ParamRow* find_param(std::string_view name) {
    // A linear search in table order; an unknown name gives nullptr.
    for (const ParamRow& r : rows())
        if (name == r.name) return &r;
    return nullptr;
}

const ParamRow* find_param_flag(std::string_view flag) {
    // Rows with a null flag are skipped instead of being compared.
    for (const ParamRow& r : rows())
        if (r.flag && flag == r.flag) return &r;
    return nullptr;
}

double param_value(const VectorizeParams& p, const ParamRow& row) {
    // The visitor sees the concrete pointer-to-member type, and T is the member's type without cv
    // or reference; a bool maps to 1.0 or 0.0, and every other type is converted to double.
    return std::visit(
        [&](auto field) -> double {
            using T = std::remove_cvref_t<decltype(p.*field)>;
            if constexpr (std::is_same_v<T, bool>)
                return (p.*field) ? 1.0 : 0.0;
            else
                return static_cast<double>(p.*field);
        },
        row.field);
}

void set_param_value(VectorizeParams& p, const ParamRow& row, double value) {
    std::visit(
        [&](auto field) {
            using T = std::remove_cvref_t<decltype(p.*field)>;
            // Any nonzero value sets a bool, and doubles are stored as given; other types pass
            // through int, which truncates toward zero, so 2.7 stores 2 and −0.5 stores 0.
            if constexpr (std::is_same_v<T, bool>)
                p.*field = value != 0.0;
            else if constexpr (std::is_same_v<T, double>)
                p.*field = value;
            else
                p.*field = static_cast<T>(static_cast<int>(value));
        },
        row.field);
}

double param_default(const ParamRow& row) {
    // Defaults are read from a value-initialised VectorizeParams through the same path, so they
    // always match what VectorizeParams{} holds.
    return param_value(VectorizeParams{}, row);
}

}  // namespace qv
