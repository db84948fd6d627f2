#pragma once
// Presets: the values of the parameter table saved to a JSON file by row
// name, so settings tuned in the window drive a batch of quorvane-cli:
//
//   {"mm_width": 120.0, "blur": 2, "adaptive": true, "bw_method": 1, ...}
//
// A preset may name any subset of the rows; the others keep the values they
// had. Booleans are true/false, choices their index (or their command-line
// name, "luminance"), lengths millimetres, texts strings.
#include <QString>
#include <string>
#include <string_view>

#include "engine/params.h"
#include "platform/error.h"

namespace qv {

// A preset that cannot be applied; what() names the key and what it takes.
class PresetError : public Error {
  public:
    using Error::Error;
};

// Every row's value, in the order of the table, as a JSON object.
std::string preset_text(const VectorizeParams& p);

// Sets the fields the JSON text names; throws PresetError, leaving `p` as it
// was, on text that is no JSON object, an unknown key or a value out of range.
void apply_preset_text(std::string_view text, VectorizeParams& p);

// The same through a file; throws PresetError (file errors included).
void save_preset_file(const QString& path, const VectorizeParams& p);
void apply_preset_file(const QString& path, VectorizeParams& p);

}  // namespace qv
