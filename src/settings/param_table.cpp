#include "settings/param_table.h"

#include <QtGlobal>
#include <array>
#include <type_traits>
#include <vector>

namespace qv {

namespace {

using P = VectorizeParams;

constexpr std::array<ParamChoice, 5> kBwMethods{{
    {"luminance", "Luminancja (naturalny)"},
    {"threshold", "Próg (czarno-biały)"},
    {"red", "Kanał R (czerwony)"},
    {"green", "Kanał G (zielony)"},
    {"blue", "Kanał B (niebieski)"},
}};

constexpr std::array<ParamChoice, 4> kProfiles{{
    {"spec", QT_TRANSLATE_NOOP("ParamTable", "Standard")},
    {"laser-dxf", QT_TRANSLATE_NOOP("ParamTable", "Laser DXF (R12)")},
    {"print-laser-svg", QT_TRANSLATE_NOOP("ParamTable", "Laser SVG (hairline)")},
    {"plotter", QT_TRANSLATE_NOOP("ParamTable", "Plotter HP-GL")},
}};

constexpr std::array<ParamChoice, 6> kOrigins{{
    {"profile", QT_TRANSLATE_NOOP("ParamTable", "From profile")},
    {"bottom-left", QT_TRANSLATE_NOOP("ParamTable", "Bottom left")},
    {"top-left", QT_TRANSLATE_NOOP("ParamTable", "Top left")},
    {"bottom-right", QT_TRANSLATE_NOOP("ParamTable", "Bottom right")},
    {"centre", QT_TRANSLATE_NOOP("ParamTable", "Centre"), "center"},
    {"artwork", QT_TRANSLATE_NOOP("ParamTable", "Artwork (all \u2265 0)")},
}};

constexpr std::array<ParamChoice, 3> kDxfVersions{{
    {"profile", QT_TRANSLATE_NOOP("ParamTable", "From profile")},
    {"r2000", QT_TRANSLATE_NOOP("ParamTable", "R2000 (LWPOLYLINE)")},
    {"r12", QT_TRANSLATE_NOOP("ParamTable", "R12 (POLYLINE)")},
}};

constexpr std::array<ParamChoice, 3> kDxfLayers{{
    {"profile", QT_TRANSLATE_NOOP("ParamTable", "From profile")},
    {"single", QT_TRANSLATE_NOOP("ParamTable", "One layer \"0\"")},
    {"cut-holes", QT_TRANSLATE_NOOP("ParamTable", "CUT / HOLES")},
}};

constexpr std::array<ParamChoice, 4> kSvgColours{{
    {"profile", QT_TRANSLATE_NOOP("ParamTable", "From profile")},
    {"black", QT_TRANSLATE_NOOP("ParamTable", "Black")},
    {"red", QT_TRANSLATE_NOOP("ParamTable", "Red")},
    {"blue", QT_TRANSLATE_NOOP("ParamTable", "Blue")},
}};

constexpr std::array<ParamChoice, 2> kOrders{{
    {"spec", QT_TRANSLATE_NOOP("ParamTable", "As traced")},
    {"inside-first", QT_TRANSLATE_NOOP("ParamTable", "Inside first")},
}};

constexpr std::array<ParamChoice, 3> kCurveModes{{
    {"chords", QT_TRANSLATE_NOOP("ParamTable", "Chords (segments)")},
    {"arcs", QT_TRANSLATE_NOOP("ParamTable", "Arcs")},
    {"beziers", QT_TRANSLATE_NOOP("ParamTable", "Béziers")},
}};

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
    r.max = 1;
    r.tooltip = tooltip;
    return r;
}

// Spaces and line ends around a text.
std::string_view trimmed(std::string_view t) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const auto first = t.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return t.substr(first, t.find_last_not_of(kSpace) - first + 1);
}

// The code points of UTF-8 text; false on a malformed sequence.
bool utf8_code_points(std::string_view t, std::vector<char32_t>& out) {
    for (std::size_t i = 0; i < t.size();) {
        const auto b = static_cast<unsigned char>(t[i]);
        int n = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            n = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            n = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            n = 3;
            c = b & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(n) >= t.size()) return false;
        for (int k = 1; k <= n; ++k) {
            const auto cont = static_cast<unsigned char>(t[i + static_cast<std::size_t>(k)]);
            if ((cont & 0xC0) != 0x80) return false;
            c = (c << 6) | (cont & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (c < kLeast[n] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
        out.push_back(c);
        i += static_cast<std::size_t>(n) + 1;
    }
    return true;
}

const std::vector<ParamRow>& rows() {
    static const std::vector<ParamRow> table = [] {
        std::vector<ParamRow> t;
        int group = 0;  // the window's rows between two dividers
        const auto add = [&](ParamRow r) {
            r.group = group;
            t.push_back(r);
        };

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
        ParamRow eps =
            int_row("epsilon", &P::epsilon, 0, 100, "--epsilon", "edge accuracy", "epsilon");
        // With curves, 0 takes the tracer's corner rule: round shapes stay round.
        eps.range_note =
            ", 0 = every corner kept; with --curves arcs or beziers 0 = the tracer's own "
            "corners (as 75)";
        add(eps);
        add(int_row("min_area", &P::min_area, 0, 2000, "--min-area", "filter small details",
                    "filter"));

        group = 2;
        ParamRow method;
        method.name = "bw_method";
        method.kind = ParamKind::Choice;
        method.field = &P::bw_method;
        method.max = static_cast<double>(kBwMethods.size() - 1);
        method.flag = "--bw-method";
        method.help = "colour to B&W";
        method.label = "Kolor → B&W";
        method.choices = kBwMethods;
        add(method);
        ParamRow bw = int_row("bw_thresh", &P::bw_thresh, 0, 255, "--bw-thresh",
                              "threshold of method 1", nullptr, "Próg B&W");
        bw.shown_by = "bw_method";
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
        stroke.shown_when = static_cast<int>(TraceMode::Auto);
        add(stroke);
        // Output for the shop; the window shows these under the export buttons.
        group = 5;
        const auto add_out = [&](ParamRow r) {
            r.section = ParamSection::Output;
            add(r);
        };
        const auto choice_row = [](const char* name, int P::*field, const char* flag,
                                   const char* help, const char* label,
                                   std::span<const ParamChoice> choices) {
            ParamRow r = base_row(name, ParamKind::Choice, flag, help, nullptr, label);
            r.field = field;
            r.max = static_cast<double>(choices.size() - 1);
            r.choices = choices;
            return r;
        };
        const auto mm_row = [](const char* name, double P::*field, double max, const char* flag,
                               const char* help, const char* label, const char* note) {
            ParamRow r = base_row(name, ParamKind::Double, flag, help, nullptr, label);
            r.field = field;
            r.max = max;
            r.step = 0.1;
            r.decimals = max > 50.0 ? 1 : 2;
            r.suffix = " mm";
            r.range_note = note;
            return r;
        };
        add_out(choice_row("out_profile", &P::out_profile, "--profile",
                           "output profile; the options below override its values",
                           QT_TRANSLATE_NOOP("ParamTable", "Profile"), kProfiles));
        add_out(choice_row("out_origin", &P::out_origin, "--origin", "zero point of the output",
                           QT_TRANSLATE_NOOP("ParamTable", "Origin"), kOrigins));
        add_out(mm_row("fit_w_mm", &P::fit_w_mm, 99999.0, "--fit-width",
                       "scale so that the outlines are this wide",
                       QT_TRANSLATE_NOOP("ParamTable", "Artwork width"),
                       ", 0 = the image width sets the scale"));
        add_out(mm_row("fit_h_mm", &P::fit_h_mm, 99999.0, "--fit-height",
                       "and at most this high (keeping proportions)",
                       QT_TRANSLATE_NOOP("ParamTable", "Artwork height"), ", 0 = no limit"));
        add_out(bool_row("keep_scale", &P::keep_scale, "--keep-scale",
                         "the width applies to the uncropped image (mm per pixel kept)", nullptr,
                         QT_TRANSLATE_NOOP("ParamTable", "Keep the scale when cropping")));
        add_out(choice_row("dxf_version", &P::dxf_version, "--dxf-version",
                           QT_TRANSLATE_NOOP("ParamTable", "DXF version"),
                           QT_TRANSLATE_NOOP("ParamTable", "DXF version"), kDxfVersions));
        add_out(choice_row("dxf_layers", &P::dxf_layers, "--dxf-layers",
                           QT_TRANSLATE_NOOP("ParamTable", "DXF layers"),
                           QT_TRANSLATE_NOOP("ParamTable", "DXF layers"), kDxfLayers));
        ParamRow svg_stroke =
            mm_row("svg_stroke_mm", &P::svg_stroke_mm, 100.0, "--svg-stroke",
                   "SVG stroke width (hairline: 0.0254)",
                   QT_TRANSLATE_NOOP("ParamTable", "SVG stroke"), ", 0 = the profile's");
        svg_stroke.decimals = 4;
        svg_stroke.step = 0.01;
        svg_stroke.zero_is_profile = true;
        add_out(svg_stroke);
        add_out(choice_row("svg_color", &P::svg_color, "--svg-color", "SVG stroke colour",
                           QT_TRANSLATE_NOOP("ParamTable", "SVG colour"), kSvgColours));
        ParamRow pen = int_row("plt_pen", &P::plt_pen, 0, 8, "--pen", "HP-GL pen number", nullptr,
                               QT_TRANSLATE_NOOP("ParamTable", "Pen"));
        pen.range_note = ", 0 = the profile's";
        pen.zero_is_profile = true;
        add_out(pen);
        add_out(mm_row("overcut_mm", &P::overcut_mm, 50.0, "--overcut",
                       "HP-GL overcut past the start of each outline",
                       QT_TRANSLATE_NOOP("ParamTable", "Overcut"), ""));
        add_out(choice_row("cut_order", &P::cut_order, "--order", "cut order",
                           QT_TRANSLATE_NOOP("ParamTable", "Cut order"), kOrders));
        add_out(bool_row("climb", &P::climb, "--climb",
                         "outer outlines clockwise, holes counter-clockwise", nullptr,
                         QT_TRANSLATE_NOOP("ParamTable", "Climb direction")));
        add_out(mm_row("kerf_mm", &P::kerf_mm, 20.0, "--kerf",
                       "kerf: outlines grow and holes shrink by half of it",
                       QT_TRANSLATE_NOOP("ParamTable", "Kerf"), ""));
        add_out(bool_row("json_roles", &P::json_roles, "--json-roles",
                         "JSON: \"role\" and \"depth\" of each contour", nullptr,
                         QT_TRANSLATE_NOOP("ParamTable", "JSON roles")));
        ParamRow speed = mm_row("speed_mm_s", &P::speed_mm_s, 100000.0, "--speed",
                                "cutting speed in mm/s, for the time estimate",
                                QT_TRANSLATE_NOOP("ParamTable", "Cutting speed"), "");
        speed.min = 0.1;
        speed.decimals = 1;
        speed.step = 1.0;
        speed.suffix = " mm/s";
        add_out(speed);
        ParamRow travel = speed;
        travel.name = "travel_speed_mm_s";
        travel.field = &P::travel_speed_mm_s;
        travel.flag = "--travel-speed";
        travel.help = "travel speed in mm/s, for the time estimate";
        travel.label = QT_TRANSLATE_NOOP("ParamTable", "Travel speed");
        add_out(travel);
        // Curves in the exported files.
        group = 6;
        ParamRow curves;
        curves.name = "curves";
        curves.kind = ParamKind::Choice;
        curves.field = &P::curves;
        curves.max = static_cast<double>(kCurveModes.size() - 1);
        curves.flag = "--curves";
        curves.help = "curves in the exported files";
        curves.label = QT_TRANSLATE_NOOP("ParamTable", "Curves");
        curves.tooltip = QT_TRANSLATE_NOOP("ParamTable",
                                           "Chords: line segments, as before; Arcs: circular arcs "
                                           "within the tolerance;\nBéziers: the tracer's own "
                                           "cubic Béziers (SVG).\nWith curves, edge accuracy 0 "
                                           "traces with the tracer's own corners (as 75), so "
                                           "round shapes stay round.");
        curves.choices = kCurveModes;
        add_out(curves);
        ParamRow tol;
        tol.name = "arc_tol";
        tol.kind = ParamKind::Double;
        tol.field = &P::arc_tol;
        tol.min = 0.001;
        tol.max = 10.0;
        tol.step = 0.005;
        tol.decimals = 3;
        tol.flag = "--arc-tol";
        tol.help = "largest distance of the arcs from the traced curves in mm";
        tol.label = QT_TRANSLATE_NOOP("ParamTable", "Arc tolerance");
        tol.suffix = " mm";
        add_out(tol);
        add_out(bool_row("plt_arcs", &P::plt_arcs, "--plt-arcs",
                         "HP-GL: write arcs as AA instead of chords", nullptr,
                         QT_TRANSLATE_NOOP("ParamTable", "Arcs in PLT (AA)"),
                         QT_TRANSLATE_NOOP("ParamTable",
                                           "Writes arcs in PLT as AA; many plotters "
                                           "know only PU/PD.")));
        // DXF layer names and colours over the profile's.
        group = 7;
        const auto layer_row = [](const char* name, std::string P::*field, const char* flag,
                                  const char* help, const char* label, const char* tooltip) {
            ParamRow r = base_row(name, ParamKind::Text, flag, help, nullptr, label);
            r.field = field;
            r.tooltip = tooltip;
            r.check = check_layer_name;
            return r;
        };
        const auto color_row = [](const char* name, int P::*field, const char* flag,
                                  const char* help, const char* label) {
            ParamRow r = int_row(name, field, 0, 255, flag, help, nullptr, label);
            r.range_note = ", 0 = the profile's";
            r.zero_is_profile = true;
            return r;
        };
        add_out(layer_row(
            "layer_outer", &P::layer_outer, "--layer-outer",
            "DXF layer of the outer outlines (empty: the profile's, CUT or \"0\"); with one "
            "layer (--dxf-layers single) it names that layer",
            QT_TRANSLATE_NOOP("ParamTable", "Outer layer"),
            QT_TRANSLATE_NOOP("ParamTable",
                              "DXF layer of the outer outlines; empty: the profile's.\n"
                              "With one layer, the name of that layer.")));
        add_out(color_row("layer_outer_color", &P::layer_outer_color, "--layer-outer-color",
                          "AutoCAD colour number (ACI) of the outer outlines' layer",
                          QT_TRANSLATE_NOOP("ParamTable", "Outer layer colour")));
        add_out(layer_row("layer_holes", &P::layer_holes, "--layer-holes",
                          "DXF layer of the holes (empty: the profile's, HOLES); unused with "
                          "one layer",
                          QT_TRANSLATE_NOOP("ParamTable", "Hole layer"),
                          QT_TRANSLATE_NOOP("ParamTable",
                                            "DXF layer of the holes; empty: the profile's.\n"
                                            "Unused while all outlines are on one layer.")));
        add_out(color_row("layer_holes_color", &P::layer_holes_color, "--layer-holes-color",
                          "AutoCAD colour number (ACI) of the holes' layer",
                          QT_TRANSLATE_NOOP("ParamTable", "Hole layer colour")));
        return t;
    }();
    return table;
}

}  // namespace

std::span<const ParamRow> param_table() {
    return rows();
}

int find_choice(const ParamRow& row, std::string_view name) {
    for (std::size_t i = 0; i < row.choices.size(); ++i) {
        const ParamChoice& c = row.choices[i];
        if (name == c.cli_name || (c.alias != nullptr && name == c.alias))
            return static_cast<int>(i);
    }
    return -1;
}

const ParamRow* find_param(std::string_view name) {
    for (const ParamRow& r : rows())
        if (name == r.name) return &r;
    return nullptr;
}

const ParamRow* find_param_flag(std::string_view flag) {
    for (const ParamRow& r : rows())
        if (r.flag && flag == r.flag) return &r;
    return nullptr;
}

double param_value(const VectorizeParams& p, const ParamRow& row) {
    return std::visit(
        [&](auto field) -> double {
            using T = std::remove_cvref_t<decltype(p.*field)>;
            if constexpr (std::is_same_v<T, bool>)
                return (p.*field) ? 1.0 : 0.0;
            else if constexpr (std::is_same_v<T, std::string>)
                return 0.0;
            else
                return static_cast<double>(p.*field);
        },
        row.field);
}

void set_param_value(VectorizeParams& p, const ParamRow& row, double value) {
    std::visit(
        [&](auto field) {
            using T = std::remove_cvref_t<decltype(p.*field)>;
            if constexpr (std::is_same_v<T, bool>)
                p.*field = value != 0.0;
            else if constexpr (std::is_same_v<T, std::string>)
                return;
            else if constexpr (std::is_same_v<T, double>)
                p.*field = value;
            else
                p.*field = static_cast<T>(static_cast<int>(value));
        },
        row.field);
}

double param_default(const ParamRow& row) {
    return param_value(VectorizeParams{}, row);
}

std::string param_text_value(const VectorizeParams& p, const ParamRow& row) {
    if (const auto* field = std::get_if<std::string P::*>(&row.field)) return p.*(*field);
    return {};
}

const char* check_param_text(const ParamRow& row, std::string_view text) {
    return row.check ? row.check(text) : nullptr;
}

void set_param_text(VectorizeParams& p, const ParamRow& row, std::string_view text) {
    if (const auto* field = std::get_if<std::string P::*>(&row.field))
        p.*(*field) = std::string(trimmed(text));
}

const char* check_layer_name(std::string_view text) {
    if (text.empty()) return nullptr;
    const std::string_view name = trimmed(text);
    if (name.empty()) return QT_TRANSLATE_NOOP("ParamTable", "a layer name cannot be blank");
    std::vector<char32_t> cps;
    if (!utf8_code_points(name, cps))
        return QT_TRANSLATE_NOOP("ParamTable", "a layer name must be valid UTF-8 text");
    if (cps.size() > 255)
        return QT_TRANSLATE_NOOP("ParamTable", "a layer name holds at most 255 characters");
    constexpr std::u32string_view kForbidden = U"<>/\\\":;?*|=,`";
    for (const char32_t c : cps) {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return QT_TRANSLATE_NOOP("ParamTable",
                                     "a layer name cannot hold control characters (tabs, line "
                                     "ends)");
        if (kForbidden.find(c) != std::u32string_view::npos)
            return QT_TRANSLATE_NOOP("ParamTable",
                                     "a layer name cannot hold any of < > / \\ \" : ; ? * | = "
                                     ", `");
    }
    return nullptr;
}

}  // namespace qv
