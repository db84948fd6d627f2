#pragma once
// Errors in words: the one place where a code of the error table
// (platform/error_codes.h) and its arguments become the text the user reads,
// in the interface language installed by install_translations()
// (texts/strings.h). The words are the catalogues' (translations/*.ts) under
// the code's context.
#include <QString>
#include <exception>

#include "platform/error.h"

namespace qv {

// The message in the current interface language. Arguments that are
// messages are put in the same language; verbatim arguments as they are.
QString error_text(const Message& message);

// A caught exception in words: a qv::Error (Cancelled included) by its
// message, any other exception by its what() as the layers made it.
QString error_text(const std::exception& e);

}  // namespace qv
