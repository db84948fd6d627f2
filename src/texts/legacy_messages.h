#pragma once
// Transitional: the catalogue of the texts the lower layers still make in
// Polish (each goes once its layer throws codes, platform/error_codes.h): error messages,
// notes, the parameter table's labels and the export table's captions. "%1",
// "%2", ... stand for the variable parts of a message. The English catalogue
// holds their translations under the context kMessagesContext; localized()
// (texts/strings.h) looks them up.
#include <span>

namespace qv {

inline constexpr const char* kMessagesContext = "qv::Messages";

std::span<const char* const> message_catalogue();

}  // namespace qv
