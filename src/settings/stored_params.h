#pragma once
// The parameter rows' values kept between runs of the window (QSettings), a
// key per row name under a prefix ("controls/blur", "output/kerf_mm").
#include <QString>
#include <optional>

#include "engine/params.h"
#include "settings/param_table.h"

class QSettings;

namespace qv {

// Writes the rows of `section` (every row without one).
void write_stored_params(QSettings& settings, const QString& prefix, const VectorizeParams& p,
                         std::optional<ParamSection> section = std::nullopt);

// Sets the fields of the rows of `section` (every row without one) that have
// a stored value; a value that is not a number, lies outside its row's range
// or is a text the row refuses is skipped, the field keeps its value.
void read_stored_params(const QSettings& settings, const QString& prefix, VectorizeParams& p,
                        std::optional<ParamSection> section = std::nullopt);

}  // namespace qv
