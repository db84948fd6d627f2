#pragma once
// Locale-independent number texts for the window and the command line: a point
// as decimal separator always, and correct rounding of the double's exact
// binary value (exact ties to even); see platform/numbers.
#include <QString>
#include <string>

#include "platform/numbers/number_text.h"

namespace qv {

inline std::string fixed(double v, int decimals) {
    return fixed_text(v, decimals);  // never "-0.0"
}

inline QString qfixed(double v, int decimals) {
    return QString::fromStdString(fixed(v, decimals));
}

}  // namespace qv
