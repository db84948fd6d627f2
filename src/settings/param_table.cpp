/*
 * Holds one constant table of parameter rows, each pointing at a VectorizeParams member through a
 * variant of member pointers, plus lookups by field name or flag and accessors that move a field
 * to and from a double or a text. A choice row stores its enum as a position in a static list of
 * names, and find_choice maps a name or its alias back to that position. Text rows carry a check
 * function, such as check_layer_name, which trims, decodes UTF-8 and tests the length and
 * characters. Defaults are not in the table: param_default reads them from a default-constructed
 * VectorizeParams.
 */
#include "settings/param_table.h"

#include <QtGlobal>
#include <array>
#include <type_traits>
#include <vector>

namespace qv {

namespace {

using P = VectorizeParams;

// A choice row's value is the position of its name here, and set_param_value casts that position
// straight to the enum, so the order must follow the enum's values: "threshold" at 1 is what
// bw_thresh's shown_when of BwMethod::Threshold is compared against.
constexpr std::array<ParamChoice, 5> kBwMethods{{
    {"luminance"},
    {"threshold"},
    {"red"},
    {"green"},
    {"blue"},
}};

constexpr std::array<ParamChoice, 4> kProfiles{{
    {"spec"},
    {"laser-dxf"},
    {"print-laser-svg"},
    {"plotter"},
}};

// "centre" also answers to "center" through find_choice, while --help lists only the first
// spelling.
constexpr std::array<ParamChoice, 6> kOrigins{{
    {"profile"},
    {"bottom-left"},
    {"top-left"},
    {"bottom-right"},
    {"centre", "center"},
    {"artwork"},
}};

constexpr std::array<ParamChoice, 3> kDxfVersions{{
    {"profile"},
    {"r2000"},
    {"r12"},
}};

constexpr std::array<ParamChoice, 3> kDxfLayers{{
    {"profile"},
    {"single"},
    {"cut-holes"},
}};

constexpr std::array<ParamChoice, 4> kSvgColours{{
    {"profile"},
    {"black"},
    {"red"},
    {"blue"},
}};

constexpr std::array<ParamChoice, 2> kOrders{{
    {"spec"},
    {"inside-first"},
}};

constexpr std::array<ParamChoice, 3> kCurveModes{{
    {"chords"},
    {"arcs"},
    {"beziers"},
}};

constexpr std::array<ParamChoice, 3> kTraceModes{{
    {"outline"},
    {"centerline"},
    {"auto"},
}};

// Spaces and line ends around a text.
std::string_view trimmed(std::string_view t) {
    // The same whitespace set as isspace in the C locale, so tabs and line ends around a typed
    // value are dropped too.
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const auto first = t.find_first_not_of(kSpace);
    // An empty or all-blank text yields an empty view here, before find_last_not_of's npos could
    // enter the length arithmetic.
    if (first == std::string_view::npos) return {};
    // For " ab\n", first is 1 and the last non-space is 2, so the length is 2 - 1 + 1 = 2 and the
    // result is "ab".
    return t.substr(first, t.find_last_not_of(kSpace) - first + 1);
}

// The code points of UTF-8 text; false on a malformed sequence.
bool utf8_code_points(std::string_view t, std::vector<char32_t>& out) {
    // Walks one sequence per pass: the lead byte gives the payload bits and the count n of
    // continuation bytes, and i then advances past all n + 1 bytes.
    for (std::size_t i = 0; i < t.size();) {
        const auto b = static_cast<unsigned char>(t[i]);
        int n = 0;
        char32_t c = 0;
        // One-byte ASCII needs no continuation, so n stays 0.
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
            // A lone continuation byte (10xxxxxx) or a lead byte of 0xF8 and above starts no valid
            // sequence.
            return false;
        }
        // The last continuation byte sits at i + n, so it must be below the size. For the two
        // bytes C3 A9 at i = 0 with n = 1, 1 < 2 passes, while a lone C3 at the end fails.
        if (i + static_cast<std::size_t>(n) >= t.size()) return false;
        for (int k = 1; k <= n; ++k) {
            const auto cont = static_cast<unsigned char>(t[i + static_cast<std::size_t>(k)]);
            if ((cont & 0xC0) != 0x80) return false;
            // Each continuation adds six payload bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            c = (c << 6) | (cont & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // kLeast[n] is the smallest value that needs n + 1 bytes. C0 80 decodes to 0, which is
        // below 0x80 and so refused as overlong. UTF-16 surrogates and values above 0x10FFFF are
        // refused as well.
        if (c < kLeast[n] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
        out.push_back(c);
        i += static_cast<std::size_t>(n) + 1;
    }
    return true;
}

// Short names that keep each row of the table on a few lines.
constexpr auto kInt = ParamKind::Int;
constexpr auto kDouble = ParamKind::Double;
constexpr auto kBool = ParamKind::Bool;
constexpr auto kChoice = ParamKind::Choice;
constexpr auto kText = ParamKind::Text;
constexpr auto kOutput = ParamSection::Output;

// The largest index of a list of choices.
constexpr double last(std::span<const ParamChoice> choices) {
    return static_cast<double>(choices.size() - 1);
}

// The rows, in the order of the control panel; `group` counts the window's
// dividers above the row.
// clang-format off
constexpr ParamRow kRows[] = {
    {.name = "mm_width", .kind = kDouble, .field = &P::mm_width, .min = 0.1, .max = 99999.0,
     .decimals = 1, .flag = "--width-mm", .help = "total width of the image in mm", .group = 0,
     .suffix = " mm"},

    {.name = "blur", .kind = kInt, .field = &P::blur, .max = 15, .flag = "--blur",
     .help = "edge smoothing (Gaussian blur radius)", .group = 1},
    {.name = "thresh", .kind = kInt, .field = &P::thresh, .max = 255, .flag = "--thresh",
     .help = "threshold", .range_note = ", 0 = Otsu", .group = 1},
    {.name = "adaptive", .kind = kBool, .field = &P::adaptive, .max = 1, .flag = "--adaptive",
     .help = "adaptive threshold", .group = 1, .excludes = "canny"},
    {.name = "block", .kind = kInt, .field = &P::block, .min = 5, .max = 100, .flag = "--block",
     .help = "adaptive block radius", .group = 1, .shown_by = "adaptive"},
    {.name = "canny", .kind = kBool, .field = &P::canny, .max = 1, .flag = "--canny",
     .help = "edge mode (Canny); wins over --adaptive", .group = 1, .excludes = "adaptive"},
    {.name = "canny_lo", .kind = kInt, .field = &P::canny_lo, .max = 255, .flag = "--canny-lo",
     .help = "lower Canny threshold", .group = 1, .shown_by = "canny"},
    {.name = "canny_hi", .kind = kInt, .field = &P::canny_hi, .max = 255, .flag = "--canny-hi",
     .help = "upper Canny threshold", .group = 1, .shown_by = "canny"},
    {.name = "smooth", .kind = kInt, .field = &P::smooth, .max = 100, .flag = "--smooth",
     .help = "path smoothing", .group = 1},
    // With curves, 0 takes the tracer's corner rule: round shapes stay round.
    {.name = "epsilon", .kind = kInt, .field = &P::epsilon, .max = 100, .flag = "--epsilon",
     .help = "edge accuracy",
     .range_note = ", 0 = every corner kept; with --curves arcs or beziers 0 = the tracer's "
                   "own corners (as 75)",
     .group = 1},
    {.name = "min_area", .kind = kInt, .field = &P::min_area, .max = 2000, .flag = "--min-area",
     .help = "filter small details", .group = 1},

    {.name = "bw_method", .kind = kChoice, .field = &P::bw_method, .max = last(kBwMethods),
     .flag = "--bw-method", .help = "colour to B&W", .choices = kBwMethods, .group = 2},
    {.name = "bw_thresh", .kind = kInt, .field = &P::bw_thresh, .max = 255, .flag = "--bw-thresh",
     .help = "threshold of method 1", .group = 2, .shown_by = "bw_method",
     .shown_when = static_cast<int>(BwMethod::Threshold), .heading_label = true},

    {.name = "brightness", .kind = kInt, .field = &P::brightness, .min = -100, .max = 100,
     .flag = "--brightness", .group = 3},
    {.name = "contrast", .kind = kInt, .field = &P::contrast, .min = -100, .max = 100,
     .flag = "--contrast", .group = 3},
    {.name = "invert", .kind = kBool, .field = &P::invert, .max = 1, .flag = "--invert",
     .help = "invert the colours", .group = 3},

    {.name = "mode", .kind = kChoice, .field = &P::mode, .max = last(kTraceModes), .flag = "--mode",
     .help = "what is traced (a name or its number)", .choices = kTraceModes, .group = 4},
    {.name = "max_stroke_mm", .kind = kDouble, .field = &P::max_stroke_mm, .min = 0.01,
     .max = 1000.0, .step = 0.1, .decimals = 2, .flag = "--max-stroke",
     .help = "widest stroke traced as a centre line in --mode auto, in mm", .group = 4,
     .shown_by = "mode", .shown_when = static_cast<int>(TraceMode::Auto), .suffix = " mm"},

    // Output for the shop; the window shows these under the export buttons.
    {.name = "out_profile", .kind = kChoice, .field = &P::out_profile, .max = last(kProfiles),
     .flag = "--profile", .help = "output profile; the options below override its values",
     .choices = kProfiles, .group = 5, .section = kOutput},
    {.name = "out_origin", .kind = kChoice, .field = &P::out_origin, .max = last(kOrigins),
     .flag = "--origin", .help = "zero point of the output", .choices = kOrigins, .group = 5,
     .section = kOutput},
    {.name = "fit_w_mm", .kind = kDouble, .field = &P::fit_w_mm, .max = 99999.0, .step = 0.1,
     .decimals = 1, .flag = "--fit-width", .help = "scale so that the outlines are this wide",
     .range_note = ", 0 = the image width sets the scale", .group = 5, .suffix = " mm",
     .section = kOutput},
    {.name = "fit_h_mm", .kind = kDouble, .field = &P::fit_h_mm, .max = 99999.0, .step = 0.1,
     .decimals = 1, .flag = "--fit-height", .help = "and at most this high (keeping proportions)",
     .range_note = ", 0 = no limit", .group = 5, .suffix = " mm", .section = kOutput},
    {.name = "keep_scale", .kind = kBool, .field = &P::keep_scale, .max = 1, .flag = "--keep-scale",
     .help = "the width applies to the uncropped image (mm per pixel kept)", .group = 5,
     .section = kOutput},
    {.name = "dxf_version", .kind = kChoice, .field = &P::dxf_version, .max = last(kDxfVersions),
     .flag = "--dxf-version", .help = QT_TRANSLATE_NOOP("ParamTable", "DXF version"),
     .choices = kDxfVersions, .group = 5, .section = kOutput},
    {.name = "dxf_layers", .kind = kChoice, .field = &P::dxf_layers, .max = last(kDxfLayers),
     .flag = "--dxf-layers", .help = QT_TRANSLATE_NOOP("ParamTable", "DXF layers"),
     .choices = kDxfLayers, .group = 5, .section = kOutput},
    {.name = "svg_stroke_mm", .kind = kDouble, .field = &P::svg_stroke_mm, .max = 100.0,
     .step = 0.01, .decimals = 4, .flag = "--svg-stroke",
     .help = "SVG stroke width (hairline: 0.0254)", .range_note = ", 0 = the profile's", .group = 5,
     .suffix = " mm", .zero_is_profile = true, .section = kOutput},
    {.name = "svg_color", .kind = kChoice, .field = &P::svg_color, .max = last(kSvgColours),
     .flag = "--svg-color", .help = "SVG stroke colour", .choices = kSvgColours, .group = 5,
     .section = kOutput},
    {.name = "plt_pen", .kind = kInt, .field = &P::plt_pen, .max = 8, .flag = "--pen",
     .help = "HP-GL pen number", .range_note = ", 0 = the profile's", .group = 5,
     .zero_is_profile = true, .section = kOutput},
    {.name = "overcut_mm", .kind = kDouble, .field = &P::overcut_mm, .max = 50.0, .step = 0.1,
     .decimals = 2, .flag = "--overcut", .help = "HP-GL overcut past the start of each outline",
     .group = 5, .suffix = " mm", .section = kOutput},
    {.name = "cut_order", .kind = kChoice, .field = &P::cut_order, .max = last(kOrders),
     .flag = "--order", .help = "cut order", .choices = kOrders, .group = 5, .section = kOutput},
    {.name = "climb", .kind = kBool, .field = &P::climb, .max = 1, .flag = "--climb",
     .help = "outer outlines clockwise, holes counter-clockwise", .group = 5, .section = kOutput},
    {.name = "kerf_mm", .kind = kDouble, .field = &P::kerf_mm, .max = 20.0, .step = 0.1,
     .decimals = 2, .flag = "--kerf", .help = "kerf: outlines grow and holes shrink by half of it",
     .group = 5, .suffix = " mm", .section = kOutput},
    {.name = "json_roles", .kind = kBool, .field = &P::json_roles, .max = 1, .flag = "--json-roles",
     .help = "JSON: \"role\" and \"depth\" of each contour", .group = 5, .section = kOutput},
    {.name = "speed_mm_s", .kind = kDouble, .field = &P::speed_mm_s, .min = 0.1, .max = 100000.0,
     .decimals = 1, .flag = "--speed", .help = "cutting speed in mm/s, for the time estimate",
     .group = 5, .suffix = " mm/s", .section = kOutput},
    {.name = "travel_speed_mm_s", .kind = kDouble, .field = &P::travel_speed_mm_s, .min = 0.1,
     .max = 100000.0, .decimals = 1, .flag = "--travel-speed",
     .help = "travel speed in mm/s, for the time estimate", .group = 5, .suffix = " mm/s",
     .section = kOutput},

    // Curves in the exported files.
    {.name = "curves", .kind = kChoice, .field = &P::curves, .max = last(kCurveModes),
     .flag = "--curves", .help = "curves in the exported files", .choices = kCurveModes, .group = 6,
     .section = kOutput},
    {.name = "arc_tol", .kind = kDouble, .field = &P::arc_tol, .min = 0.001, .max = 10.0,
     .step = 0.005, .decimals = 3, .flag = "--arc-tol",
     .help = "largest distance of the arcs from the traced curves in mm", .group = 6,
     .suffix = " mm", .section = kOutput},
    {.name = "plt_arcs", .kind = kBool, .field = &P::plt_arcs, .max = 1, .flag = "--plt-arcs",
     .help = "HP-GL: write arcs as AA instead of chords", .group = 6, .section = kOutput},

    // DXF layer names and colours over the profile's.
    {.name = "layer_outer", .kind = kText, .field = &P::layer_outer, .flag = "--layer-outer",
     .help = "DXF layer of the outer outlines (empty: the profile's, CUT or \"0\"); with one "
             "layer (--dxf-layers single) it names that layer",
     .group = 7, .section = kOutput, .check = check_layer_name},
    {.name = "layer_outer_color", .kind = kInt, .field = &P::layer_outer_color, .max = 255,
     .flag = "--layer-outer-color",
     .help = "AutoCAD colour number (ACI) of the outer outlines' layer",
     .range_note = ", 0 = the profile's", .group = 7, .zero_is_profile = true, .section = kOutput},
    {.name = "layer_holes", .kind = kText, .field = &P::layer_holes, .flag = "--layer-holes",
     .help = "DXF layer of the holes (empty: the profile's, HOLES); unused with one layer",
     .group = 7, .section = kOutput, .check = check_layer_name},
    {.name = "layer_holes_color", .kind = kInt, .field = &P::layer_holes_color, .max = 255,
     .flag = "--layer-holes-color", .help = "AutoCAD colour number (ACI) of the holes' layer",
     .range_note = ", 0 = the profile's", .group = 7, .zero_is_profile = true, .section = kOutput},
};
// clang-format on

}  // namespace

// kRows has static storage, so the span stays valid for the whole run. Its order is both the
// panel's order and that of --help.
std::span<const ParamRow> param_table() {
    return kRows;
}

// Linear search, matching case-sensitively. The index it returns is the same number param_value
// yields for that choice. Rows without choices always give -1.
int find_choice(const ParamRow& row, std::string_view name) {
    for (std::size_t i = 0; i < row.choices.size(); ++i) {
        const ParamChoice& c = row.choices[i];
        // The nullptr test must come first: building a string_view from a null alias would be
        // undefined.
        if (name == c.cli_name || (c.alias != nullptr && name == c.alias))
            return static_cast<int>(i);
    }
    return -1;
}

// Linear scan by the row's name, returning the first match; a pointer into kRows, valid for the
// whole run.
const ParamRow* find_param(std::string_view name) {
    for (const ParamRow& r : kRows)
        if (name == r.name) return &r;
    return nullptr;
}

// Rows whose flag is nullptr are skipped before the comparison, for the same reason as the alias
// in find_choice.
const ParamRow* find_param_flag(std::string_view flag) {
    for (const ParamRow& r : kRows)
        if (r.flag && flag == r.flag) return &r;
    return nullptr;
}

// std::visit hands the lambda the member pointer held in the variant, and T is the member's type.
// bool becomes 0 or 1, a string always 0, and int, double and every enum are cast to double, so an
// enum gives its underlying value, which is the choice index.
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

// The reverse of param_value. Any nonzero value sets a bool. A double is stored unchanged. Ints
// and enums go through int, which truncates toward zero, so 2.7 stores 2. This relies on the
// caller keeping the value within the row's range.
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

// A value-initialised VectorizeParams holds the member initialisers, so a default changed in the
// struct is changed here too.
double param_default(const ParamRow& row) {
    return param_value(VectorizeParams{}, row);
}

std::string param_text_value(const VectorizeParams& p, const ParamRow& row) {
    // get_if gives nullptr for every non-string alternative, so the other rows fall through to an
    // empty string.
    if (const auto* field = std::get_if<std::string P::*>(&row.field)) return p.*(*field);
    return {};
}

const char* check_param_text(const ParamRow& row, std::string_view text) {
    // A row without a check accepts any text.
    return row.check ? row.check(text) : nullptr;
}

void set_param_text(VectorizeParams& p, const ParamRow& row, std::string_view text) {
    // Stores the trimmed text, which is what check_layer_name judges. Non-text rows are left
    // unchanged.
    if (const auto* field = std::get_if<std::string P::*>(&row.field))
        p.*(*field) = std::string(trimmed(text));
}

const char* check_layer_name(std::string_view text) {
    // An empty value is accepted, since it stands for the profile's layer name. A non-empty text
    // of only spaces is refused by the next test.
    if (text.empty()) return nullptr;
    const std::string_view name = trimmed(text);
    if (name.empty()) return QT_TRANSLATE_NOOP("ParamTable", "a layer name cannot be blank");
    std::vector<char32_t> cps;
    // The limits below count code points, not bytes, so the text is decoded first. Malformed bytes
    // stop the check here.
    if (!utf8_code_points(name, cps))
        return QT_TRANSLATE_NOOP("ParamTable", "a layer name must be valid UTF-8 text");
    // 255 "é" make 510 bytes but only 255 code points, so they pass.
    if (cps.size() > 255)
        return QT_TRANSLATE_NOOP("ParamTable", "a layer name holds at most 255 characters");
    constexpr std::u32string_view kForbidden = U"<>/\\\":;?*|=,`";
    for (const char32_t c : cps) {
        // C0 controls, DEL and the C1 range 0x7F–0x9F. Tabs at the ends are already trimmed, so
        // only an inner tab or line end reaches this.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return QT_TRANSLATE_NOOP("ParamTable",
                                     "a layer name cannot hold control characters (tabs, line "
                                     "ends)");
        // U32 find compares whole code points, so a multi-byte character can never match one of
        // these ASCII signs by accident.
        if (kForbidden.find(c) != std::u32string_view::npos)
            return QT_TRANSLATE_NOOP("ParamTable",
                                     "a layer name cannot hold any of < > / \\ \" : ; ? * | = "
                                     ", `");
    }
    // No fault found: nullptr means the name may be used.
    return nullptr;
}

}  // namespace qv
