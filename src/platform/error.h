#pragma once
// Failures that reach the user: what() is the message shown after the
// operation's prefix ("Błąd wczytywania: ..."). Every failure the program
// reports is a qv::Error; the kinds a caller must tell apart derive from it.
#include <stdexcept>
#include <string>

namespace qv {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The user stopped the operation (its cancel flag was seen set): not a
// failure to report as one. A catch of Error that turns failures into
// messages lets this one through.
class Cancelled : public Error {
  public:
    Cancelled() : Error("Przerwano") {}
};

}  // namespace qv
