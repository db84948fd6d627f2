#pragma once
// The one reader of a parameter's value: from text (the command line, a text
// row's stored value), from a number (the stored settings) and from JSON
// (presets), checked against the row's kind and range. Each caller words its
// own message from the fault.
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/params.h"
#include "settings/param_table.h"

namespace qv {

// Why a value cannot be a row's.
enum class ValueFault {
    None,
    NotFlag,      // a Bool row: neither true nor false
    NotWhole,     // an Int or Choice row: no whole number in the range (nor a choice's name)
    NotNumber,    // a Double row: no number in the range
    NotText,      // a Text row: the value is no text
    TextRefused,  // a Text row: the row's check refused it (see `refusal`)
};

// A value read for a row.
struct ParamValue {
    ValueFault fault = ValueFault::None;
    double number = 0.0;            // every kind but Text: a flag 0/1, a choice its index
    std::string text;               // a Text row's value (UTF-8, as given)
    const char* refusal = nullptr;  // TextRefused: why, in English (context "ParamTable")
    bool ok() const { return fault == ValueFault::None; }
};

// Text as typed: words for flags (true, yes, on, 1 ...), a choice's name or
// index, whole numbers as written, lengths also with a unit, a text row's text.
ParamValue read_param_text(const ParamRow& row, const QString& text);
// A number the program stored (not for text rows): any number in the row's
// range; a flag is set by any but 0.
ParamValue read_param_number(const ParamRow& row, double value);
// A preset's value: true/false or 0/1 for flags, a choice's name or index,
// whole numbers, numbers, strings for text rows.
ParamValue read_param_json(const ParamRow& row, const nlohmann::ordered_json& value);

// Sets the row's field from a value read without a fault.
void set_param(VectorizeParams& p, const ParamRow& row, const ParamValue& value);

// The pieces of the text reader, for options outside the table:
// true/1/yes/on or false/0/no/off (any case, spaces around);
std::optional<bool> flag_from_text(const QString& text);
// a whole number from min to max;
std::optional<int> whole_from_text(const QString& text, int min, int max);
// a number from min to max, with `length` also "120mm", "12cm" or "4.7in";
std::optional<double> number_from_text(const QString& text, double min, double max,
                                       bool length = false);
// a length in millimetres from "120", "120mm", "12cm" or "4.7in" (a bare
// number is millimetres), any size.
std::optional<double> length_mm_from_text(const QString& text);

// Millimetre rows (the width and any other length), which also take cm and inches.
bool is_length_row(const ParamRow& row);

}  // namespace qv
