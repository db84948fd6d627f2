#pragma once
// Numbers as text, the same in every file and message the program writes:
// locale-independent (a point as decimal separator), exact on the binary value
// of each double.
#include <string>

namespace qv {

// value rounded to 4 decimal places from its exact binary value, exact ties to
// the even digit; the result is the double nearest to that decimal.
double round_decimal4(double value);

// The shortest decimal text that reads back as value, in positional notation
// (never an exponent), with ".0" appended to whole values: "20.0", "0.04",
// "0.0". Negative zero is written "0.0". Throws qv::Error for NaN or infinity.
std::string shortest_decimal_text(double value);

// value in fixed-point notation with exactly 4 decimals, correctly rounded from
// its binary value (exact ties to even); "0.0000" for zero, never "-0.0000".
// Throws qv::Error for NaN or infinity.
std::string fixed4_text(double value);

// value rounded to the nearest integer, halves to the even integer (0.5 -> 0,
// 1.5 -> 2, 2.5 -> 2, -0.5 -> 0), independent of the floating-point rounding
// mode. Never returns negative zero.
double round_half_even(double value);

// A whole double in plain decimal: "-360", "0"; no sign for zero, no exponent.
// value is rounded half to even first. Throws qv::Error for NaN or infinity.
std::string integer_text(double value);

// Whether a value that rounds to zero keeps its minus sign ("-0.00").
enum class ZeroSign { Drop, Keep };

// value in fixed-point notation with `decimals` decimals, correctly rounded
// from its binary value (exact ties to even); "nan", "inf" and "-inf" as
// they are. With ZeroSign::Drop, never "-0", "-0.0", ...
std::string fixed_text(double value, int decimals, ZeroSign zero = ZeroSign::Drop);

// The shortest text that reads back as value ("0.1", "1e-07", "20"), as
// std::to_chars writes it.
std::string shortest_text(double value);

// value with at most `places` decimals, trailing zeros and point dropped, no
// exponent ("12.5", "-3", "0"); rounded half to even. Throws qv::Error for NaN
// or infinity.
std::string decimal_text(double value, int places);

}  // namespace qv
