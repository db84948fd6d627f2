/*
 * Formats doubles as locale-free text and rounds them with std::to_chars and std::from_chars on
 * each value's exact binary form. fixed_checked is the shared fixed-notation step, and
 * require_finite guards the functions that throw on NaN or infinity. decimal_text builds on
 * integer_text, which builds on round_half_even. fixed_text and shortest_text make no finiteness
 * check and return to_chars' own text.
 */
#include "platform/numbers/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/error.h"

namespace qv {
namespace {

// Large enough for any finite double in fixed notation (309 integer digits)
// plus sign, point and a few decimals.
using Buffer = std::array<char, 400>;

// Negative infinity is also reported as "inf".
void require_finite(double value) {
    if (!std::isfinite(value)) {
        throw Error(ErrorCode::InvalidCoordinate, {std::isnan(value) ? "NaN" : "inf"});
    }
}

std::string fixed_checked(double value, int precision) {
    Buffer buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::fixed, precision);
    if (res.ec != std::errc{}) throw Error(ErrorCode::NumberFormat);
    return std::string(buf.data(), res.ptr);
}

}  // namespace

double round_decimal4(double value) {
    // NaN and infinities come back unchanged instead of throwing.
    if (!std::isfinite(value)) return value;
    const std::string text = fixed_checked(value, 4);
    double out = 0.0;
    // Reading the 4-decimal text back gives the double nearest that decimal, e.g. 0.123456 ->
    // "0.1235" -> 0.1235.
    const auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    if (res.ec != std::errc{}) throw Error(ErrorCode::NumberRound, {text});
    return out;
}

std::string shortest_decimal_text(double value) {
    require_finite(value);
    // -0.0 compares equal to 0.0, so negative zero is written "0.0" as well.
    if (value == 0.0) return "0.0";
    Buffer buf{};
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    if (res.ec != std::errc{}) throw Error(ErrorCode::NumberFormat);
    std::string text(buf.data(), res.ptr);
    // Fixed notation without a precision writes whole values with no point, e.g. 20 -> "20", which
    // becomes "20.0" here.
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string fixed4_text(double value) {
    require_finite(value);
    std::string text = fixed_checked(value, 4);
    // Only the exact text "-0.0000" loses its sign, e.g. -0.00004 rounds to it and becomes
    // "0.0000".
    if (text == "-0.0000") text.erase(0, 1);
    return text;
}

double round_half_even(double value) {
    double r = std::round(value);  // halves away from zero
    if (std::fabs(value - std::trunc(value)) == 0.5) {
        r = 2.0 * std::round(value / 2.0);
    }
    return r == 0.0 ? 0.0 : r;  // never -0.0
}

std::string integer_text(double value) {
    require_finite(value);
    return fixed_checked(round_half_even(value), 0);
}

std::string fixed_text(double value, int decimals, ZeroSign zero) {
    Buffer buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                 std::chars_format::fixed, decimals);
    std::string s(buf.data(), r.ptr);
    // The sign goes only when every other character is 0 or '.', e.g. "-0.00" -> "0.00", while
    // "-0.01" keeps it.
    if (zero == ZeroSign::Drop && s.size() > 1 && s[0] == '-' &&
        s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

std::string shortest_text(double value) {
    Buffer buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), r.ptr);
}

std::string decimal_text(double value, int places) {
    const std::size_t p = static_cast<std::size_t>(std::max(places, 0));
    // Scales to a whole count of 10^-places units, e.g. 12.5 with 2 places -> "1250".
    std::string t = integer_text(value * std::pow(10.0, static_cast<double>(p)));
    const bool neg = !t.empty() && t[0] == '-';
    if (neg) t.erase(0, 1);
    // Left-pads so that at least one whole digit remains, e.g. "5" with 2 places -> "005", giving
    // whole "0" and fraction "05".
    if (t.size() <= p) t.insert(0, p + 1 - t.size(), '0');
    const std::string whole = t.substr(0, t.size() - p);
    std::string frac = t.substr(t.size() - p);
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    // Trailing fraction zeros are gone by now, e.g. "1250" -> whole "12" and fraction "5" ->
    // "12.5"; an empty fraction drops the point.
    const std::string out = frac.empty() ? whole : whole + "." + frac;
    return (neg && out != "0") ? "-" + out : out;
}

}  // namespace qv
