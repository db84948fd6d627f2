/*
 * Copies the parameter rows' values between a VectorizeParams and QSettings under prefix plus row
 * name, optionally only one section's rows. Reading passes each stored value through its row's
 * parser and sets the field only when the parser accepts it.
 */
#include "settings/stored_params.h"

#include <QSettings>
#include <cmath>

#include "settings/param_value.h"

namespace qv {

namespace {

// With no section every row counts; otherwise only rows of that section do.
bool in_section(const ParamRow& row, std::optional<ParamSection> section) {
    return !section || row.section == *section;
}

}  // namespace

void write_stored_params(QSettings& settings, const QString& prefix, const VectorizeParams& p,
                         std::optional<ParamSection> section) {
    for (const ParamRow& row : param_table()) {
        if (!in_section(row, section)) continue;
        const QString key = prefix + QString::fromUtf8(row.name);
        if (row.kind == ParamKind::Text)
            settings.setValue(key, QString::fromStdString(param_text_value(p, row)));
        else
            settings.setValue(key, param_value(p, row));
    }
}

void read_stored_params(const QSettings& settings, const QString& prefix, VectorizeParams& p,
                        std::optional<ParamSection> section) {
    for (const ParamRow& row : param_table()) {
        if (!in_section(row, section)) continue;
        const QVariant stored = settings.value(prefix + QString::fromUtf8(row.name));
        // A key never written gives an invalid QVariant, and the field keeps its value.
        if (!stored.isValid()) continue;
        bool number = false;
        const double v = row.kind == ParamKind::Text ? 0.0 : stored.toDouble(&number);
        const ParamValue value = row.kind == ParamKind::Text
                                     ? read_param_text(row, stored.toString())
                                     : read_param_number(row, number ? v : NAN);
        if (value.ok()) set_param(p, row, value);
    }
}

}  // namespace qv
