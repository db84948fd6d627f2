/*
 * Turns a value from the command line, from stored numbers or from a preset's JSON into a
 * ParamValue, which holds either a number or a text or a fault code chosen by the row's kind.
 * set_param then writes a fault-free value through the table's accessors. For choice rows, a name
 * is tried first, and the code falls through to the Int path so that a plain index is taken as
 * well. Text rows always end in checked_text, so the row's own check runs for typed text and JSON
 * strings alike.
 */
#include "settings/param_value.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

using Json = nlohmann::ordered_json;

ParamValue fault(ValueFault f) {
    ParamValue v;
    v.fault = f;
    return v;
}

ParamValue number(double n) {
    ParamValue v;
    v.number = n;
    return v;
}

// The fault of a row whose value is no number in its range.
ValueFault range_fault(const ParamRow& row) {
    // Int and Choice leave the switch and share NotWhole, since a choice outside its names is also
    // no index in range.
    switch (row.kind) {
        case ParamKind::Bool:
            return ValueFault::NotFlag;
        case ParamKind::Double:
            return ValueFault::NotNumber;
        case ParamKind::Text:
            return ValueFault::NotText;
        case ParamKind::Int:
        case ParamKind::Choice:
            break;
    }
    return ValueFault::NotWhole;
}

bool in_range(const ParamRow& row, double v) {
    // isfinite turns away NaN and infinities before the range comparison.
    return std::isfinite(v) && v >= row.min && v <= row.max;
}

ParamValue checked_text(const ParamRow& row, std::string text) {
    // The check's reason is kept untranslated in refusal, for the caller to word its message.
    if (const char* why = check_param_text(row, text)) {
        ParamValue v = fault(ValueFault::TextRefused);
        v.refusal = why;
        return v;
    }
    ParamValue v;
    v.text = std::move(text);
    return v;
}

}  // namespace

ParamValue read_param_text(const ParamRow& row, const QString& text) {
    switch (row.kind) {
        case ParamKind::Bool:
            if (const auto on = flag_from_text(text)) return number(*on ? 1.0 : 0.0);
            return fault(ValueFault::NotFlag);
        case ParamKind::Choice:
            // "auto" for mode finds index 2 here. "2" is no name, so it falls through and
            // whole_from_text reads it as the index, range-checked against 0..max.
            if (const int k = find_choice(row, text.toStdString()); k >= 0) return number(k);
            [[fallthrough]];
        case ParamKind::Int:
            if (const auto v =
                    whole_from_text(text, static_cast<int>(row.min), static_cast<int>(row.max)))
                return number(*v);
            return fault(ValueFault::NotWhole);
        case ParamKind::Double:
            // Only length rows take units, so "12cm" passes for mm_width but not for speed_mm_s.
            if (const auto v = number_from_text(text, row.min, row.max, is_length_row(row)))
                return number(*v);
            return fault(ValueFault::NotNumber);
        case ParamKind::Text:
            break;
    }
    return checked_text(row, text.toStdString());
}

ParamValue read_param_number(const ParamRow& row, double value) {
    // Text rows always fault. A number inside the range is accepted even when it is not whole: 0.5
    // for a flag is later stored as true, and 3.7 for an int row as 3.
    if (row.kind != ParamKind::Text && in_range(row, value)) return number(value);
    return fault(range_fault(row));
}

ParamValue read_param_json(const ParamRow& row, const Json& value) {
    switch (row.kind) {
        case ParamKind::Bool:
            if (value.is_boolean()) return number(value.get<bool>() ? 1.0 : 0.0);
            // Besides true and false, only the numbers 0 and 1 count as a flag.
            if (value.is_number() && (value.get<double>() == 0.0 || value.get<double>() == 1.0))
                return number(value.get<double>());
            return fault(ValueFault::NotFlag);
        case ParamKind::Choice:
            if (value.is_string()) {
                if (const int i = find_choice(row, value.get<std::string>()); i >= 0)
                    return number(i);
            }
            [[fallthrough]];
        case ParamKind::Int:
            if (value.is_number()) {
                const double d = value.get<double>();
                // d == floor(d) refuses fractions such as 2.5. JSON has no NaN, so that comparison
                // cannot be fooled.
                if (d == std::floor(d) && d >= row.min && d <= row.max) return number(d);
            }
            return fault(ValueFault::NotWhole);
        case ParamKind::Double:
            if (value.is_number() && in_range(row, value.get<double>()))
                return number(value.get<double>());
            return fault(ValueFault::NotNumber);
        case ParamKind::Text:
            break;
    }
    // A number or flag given for a text row is refused, not turned into text.
    if (!value.is_string()) return fault(ValueFault::NotText);
    return checked_text(row, value.get<std::string>());
}

void set_param(VectorizeParams& p, const ParamRow& row, const ParamValue& value) {
    // The caller must pass a value with ok(). A faulted value would still write its zero number or
    // empty text.
    if (row.kind == ParamKind::Text)
        set_param_text(p, row, value.text);
    else
        set_param_value(p, row, value.number);
}

std::optional<bool> flag_from_text(const QString& text) {
    // Trimming and lowering let " YES " count as true. Anything outside the eight words gives
    // nullopt.
    const QString t = text.trimmed().toLower();
    for (const char* word : {"1", "true", "yes", "on"})
        if (t == QLatin1String(word)) return true;
    for (const char* word : {"0", "false", "no", "off"})
        if (t == QLatin1String(word)) return false;
    return std::nullopt;
}

std::optional<int> whole_from_text(const QString& text, int min, int max) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max) return std::nullopt;
    return v;
}

std::optional<double> number_from_text(const QString& text, double min, double max, bool length) {
    bool ok = false;
    // Only when plain parsing fails does a length row try the units, so "120" stays 120 without
    // the detour.
    double v = text.toDouble(&ok);  // C locale: a point as decimal separator
    if (!ok && length) {
        const std::optional<double> mm = length_mm_from_text(text);
        ok = mm.has_value();
        v = mm.value_or(0.0);
    }
    // The range is checked after the unit conversion, so "12cm" is judged as 120 mm.
    if (!ok || !std::isfinite(v) || v < min || v > max) return std::nullopt;
    return v;
}

std::optional<double> length_mm_from_text(const QString& text) {
    static constexpr struct {
        const char* unit;
        double mm;
    } kUnits[] = {{"mm", 1.0}, {"cm", 10.0}, {"in", 25.4}};
    const QString t = text.trimmed();
    for (const auto& u : kUnits) {
        // The unit test ignores case: "4.7IN" is read as 4.7 × 25.4 = 119.38 mm.
        if (!t.endsWith(QLatin1String(u.unit), Qt::CaseInsensitive)) continue;
        bool ok = false;
        const double v = t.chopped(2).trimmed().toDouble(&ok);
        if (ok && std::isfinite(v)) return v * u.mm;
        // Once a unit matches, a bad number before it ends the search, so no other unit is tried.
        return std::nullopt;
    }
    bool ok = false;
    // With no unit, the number is millimetres.
    const double v = t.toDouble(&ok);
    if (ok && std::isfinite(v)) return v;
    return std::nullopt;
}

bool is_length_row(const ParamRow& row) {
    // An exact match on " mm" leaves out the " mm/s" speed rows, so cm and inches apply only to
    // lengths.
    return row.kind == ParamKind::Double && QLatin1String(row.suffix) == QLatin1String(" mm");
}

}  // namespace qv
