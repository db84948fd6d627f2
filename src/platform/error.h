#pragma once
// Failures that reach the user. A lower layer says what went wrong as a code
// of the error table (platform/error_codes.h) with its arguments; only the
// window and the command line turn that into words, in the interface
// language (texts/error_text.h). what() is the English text, for logs.
//
//   throw Error(ErrorCode::FileMissing, {path});
//   throw Error(ErrorCode::InvalidSpline, {Message(ErrorCode::KnotsDecreasing)});
//
// Every failure the program reports is a qv::Error; the kinds a caller must
// tell apart derive from it.
#include <concepts>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/error_codes.h"

namespace qv {

// A message as data: a code of the error table and its arguments, or a text
// shown as it is (a path, a number, a system's own error text).
class Message {
  public:
    enum class Kind : std::uint8_t {
        Coded,     // code() with args(), in the interface language
        Verbatim,  // text(), the same in every language
        Legacy,    // text() made by a layer that does not use codes yet (transitional)
    };

    Message() = default;  // an empty verbatim text
    Message(ErrorCode code, std::vector<Message> args = {});
    Message(std::string text);  // NOLINT: verbatim arguments convert implicitly
    Message(const char* text);  // NOLINT
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) Message(T number)
        : Message(std::to_string(number)) {}  // NOLINT
    // The message of a caught exception: a qv::Error's own message, else its
    // what() as a legacy text.
    explicit Message(const std::exception& e);

    // Transitional: a whole text as a layer without codes makes it today
    // (Polish or English); shown through the old translation table.
    static Message legacy(std::string text);

    Kind kind() const { return kind_; }
    ErrorCode code() const { return code_; }
    const std::string& text() const { return text_; }
    const std::vector<Message>& args() const { return args_; }

    // The English text (the table's source with the arguments put in): for
    // logs, what() and tests.
    std::string english() const;

    friend bool operator==(const Message&, const Message&) = default;

  private:
    Kind kind_ = Kind::Verbatim;
    ErrorCode code_ = ErrorCode::UnknownError;
    std::string text_;
    std::vector<Message> args_;
};

class Error : public std::runtime_error {
  public:
    Error(ErrorCode code, std::vector<Message> args = {});
    explicit Error(Message message);
    // Transitional: a throw site not converted to codes yet. what() is the
    // text as given and the user sees what they saw before.
    explicit Error(const std::string& text);
    explicit Error(const char* text);

    const Message& message() const noexcept { return *message_; }
    ErrorCode code() const noexcept { return message_->code(); }

  private:
    std::shared_ptr<const Message> message_;  // shared: copying an exception must not throw
};

// The user stopped the operation (its cancel flag was seen set): not a
// failure to report as one. A catch of Error that turns failures into
// messages lets this one through.
class Cancelled : public Error {
  public:
    Cancelled() : Error(ErrorCode::Cancelled) {}
};

// The pattern with %1..%9 replaced by the arguments in one pass (a "%n" inside
// an argument stays as it is); a placeholder without an argument stays too.
std::string fill_pattern(std::string_view pattern, const std::vector<std::string>& args);

}  // namespace qv
