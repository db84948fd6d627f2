#pragma once
// Every user-set parameter of a vectorisation run, described once: its field
// of VectorizeParams, kind, range and step, the command-line flag with its
// help, and how the window lays it out (its words are the window's own, in
// app/param_labels.h). The control panel, the command-line parser and its
// --help are built from this table; defaults are those of a
// default-constructed VectorizeParams.
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/params.h"

namespace qv {

enum class ParamKind {
    Int,     // a slider / a whole number
    Double,  // a spin box / a decimal number
    Bool,    // a check box / a flag without value
    Choice,  // a combo box / the index of one of `choices`
    Text,    // a line edit / a string (UTF-8); empty is the default
};

enum class ParamSection { Tracing, Output };

struct ParamChoice {
    const char* cli_name;         // in --help: "luminance"
    const char* alias = nullptr;  // another accepted spelling: "center" for "centre"
};

using ParamField =
    std::variant<int VectorizeParams::*, double VectorizeParams::*, bool VectorizeParams::*,
                 BwMethod VectorizeParams::*, CurveMode VectorizeParams::*,
                 TraceMode VectorizeParams::*, OutputProfile VectorizeParams::*,
                 OriginChoice VectorizeParams::*, DxfVersionChoice VectorizeParams::*,
                 DxfLayersChoice VectorizeParams::*, SvgColourChoice VectorizeParams::*,
                 CutOrder VectorizeParams::*, std::string VectorizeParams::*>;

// A text row's check of a value (UTF-8, as typed): nullptr when it is
// acceptable, else why not, in English (a ParamTable text for the window).
using ParamTextCheck = const char* (*)(std::string_view text);

struct ParamRow {
    const char* name = "";  // the field's name
    ParamKind kind = ParamKind::Int;
    ParamField field;
    double min = 0, max = 0, step = 1;
    int decimals = 0;  // Double: decimals of the range in --help and messages
    // Command line.
    const char* flag = nullptr;   // "--blur"
    const char* help = "";        // "edge smoothing (Gaussian blur radius)"
    const char* range_note = "";  // follows the range in --help: ", 0 = Otsu"
    std::span<const ParamChoice> choices = {};
    // Window: rows of one group sit between dividers; a row with shown_by is
    // shown only while that parameter's value is shown_when; checking a row
    // with excludes unchecks that one.
    int group = 0;
    const char* shown_by = nullptr;
    int shown_when = 1;
    const char* excludes = nullptr;
    const char* suffix = "";     // after a spin box's value: " mm"
    bool heading_label = false;  // the label is a heading, with the value once it changes
    // Window: the value 0 stands for the profile's value and shows as such
    // ("profile") instead of a number.
    bool zero_is_profile = false;
    // Where the row lives: the tracing controls, or the output settings (the
    // window's "Output" section under the export buttons; a change there does
    // not trace again).
    ParamSection section = ParamSection::Tracing;
    // Text: the check of a value; the stored value is the text trimmed.
    ParamTextCheck check = nullptr;
};

// In the order of the control panel and of --help.
std::span<const ParamRow> param_table();

// The index of the choice a name stands for (its name or its other
// spelling); -1 when it names none.
int find_choice(const ParamRow& row, std::string_view name);

// The row of a field name or of a flag; nullptr when there is none.
const ParamRow* find_param(std::string_view name);
const ParamRow* find_param_flag(std::string_view flag);

// The field's value as a number (false/true as 0/1, a choice as its index;
// a text row's is 0).
double param_value(const VectorizeParams& p, const ParamRow& row);
// Sets the field from a number in the row's range (the caller checks it); a
// text row is left as it is.
void set_param_value(VectorizeParams& p, const ParamRow& row, double value);

// A text row's value ("" for the other rows).
std::string param_text_value(const VectorizeParams& p, const ParamRow& row);
// Why `text` cannot be a text row's value, or nullptr when it can.
const char* check_param_text(const ParamRow& row, std::string_view text);
// Sets a text row's field to `text` trimmed (the caller checks it first).
void set_param_text(VectorizeParams& p, const ParamRow& row, std::string_view text);

// A DXF layer name: nullptr when the text (trimmed) may name a layer, empty
// included (the default name), else why not. Names hold at most 255
// characters, no control characters and none of < > / \ " : ; ? * | = , `.
const char* check_layer_name(std::string_view text);
// The value of a default-constructed VectorizeParams.
double param_default(const ParamRow& row);

}  // namespace qv
