#include "platform/numbers/number_text.h"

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

void require_finite(double value) {
    if (!std::isfinite(value)) {
        throw Error("Nieprawidłowa współrzędna (" + std::string(std::isnan(value) ? "NaN" : "inf") +
                    ")");
    }
}

std::string fixed_text(double value, int precision) {
    Buffer buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   std::chars_format::fixed, precision);
    if (res.ec != std::errc{}) throw Error("Nie można sformatować liczby");
    return std::string(buf.data(), res.ptr);
}

}  // namespace

double round_decimal4(double value) {
    if (!std::isfinite(value)) return value;
    const std::string text = fixed_text(value, 4);
    double out = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    if (res.ec != std::errc{}) throw Error("Nie można zaokrąglić liczby " + text);
    return out;
}

std::string shortest_decimal_text(double value) {
    require_finite(value);
    if (value == 0.0) return "0.0";
    Buffer buf{};
    const auto res =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    if (res.ec != std::errc{}) throw Error("Nie można sformatować liczby");
    std::string text(buf.data(), res.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string fixed4_text(double value) {
    require_finite(value);
    std::string text = fixed_text(value, 4);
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
    return fixed_text(round_half_even(value), 0);
}

}  // namespace qv
