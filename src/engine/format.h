#pragma once
// Locale-independent number texts: a point as decimal separator always, and
// correct rounding of the double's exact binary value (exact ties to even).
#include <QString>
#include <charconv>
#include <string>

namespace qv {

inline std::string fixed(double v, int decimals) {
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    std::string s(buf, r.ptr);
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) {
        s.erase(0, 1);  // never "-0.0"
    }
    return s;
}

inline QString qfixed(double v, int decimals) { return QString::fromStdString(fixed(v, decimals)); }

}  // namespace qv
