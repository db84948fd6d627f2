#pragma once
// The window's words for the parameter table's rows: each row's label, its
// tooltip and the names of its choices, by row name, in the interface
// language. The later rows are written in English and translated through the
// catalogue; the first rows are written in Polish and have their English in
// the message catalogue.
#include <QString>
#include <cstddef>
#include <span>

#include "export/export_formats.h"
#include "settings/param_table.h"
#include "texts/strings.h"

namespace qv {

struct ParamLabel {
    const char* name = "";            // the row's name
    const char* label_key = nullptr;  // the text-table entry of the label, or null
    const char* label = "";           // else the label itself
    const char* tooltip = "";
    std::span<const char* const> choices = {};  // the choices' names in the window
};

// The words of a row (empty ones for a row without any).
const ParamLabel& param_label(const ParamRow& row);

// A label, tooltip or choice of the parameter labels in the interface language.
QString param_text(const char* text);

QString param_label_text(const ParamRow& row, const TextTable& txt);
// Empty when the row has none.
QString param_tooltip(const ParamRow& row);
QString param_choice_text(const ParamRow& row, std::size_t index);

// The save dialog's caption of an export format as written, and in the
// interface language; empty for a format the window does not offer.
const char* export_caption_text(ExportKind kind);
QString export_caption(ExportKind kind);

}  // namespace qv
