#pragma once
// Failures that reach the user: what() is the message shown after the
// operation's prefix ("Błąd wczytywania: ...").
#include <stdexcept>
#include <string>

namespace qv {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qv
