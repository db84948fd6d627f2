/*
 * Turns error data into English text. A coded Message holds a table code plus argument Messages,
 * and english() first renders each argument the same way, recursively, then puts the results into
 * the code's table pattern with fill_pattern. Verbatim and legacy messages return their text
 * unchanged. Error keeps its Message behind a shared pointer and hands the English rendering to
 * runtime_error, so what() is fixed when the Error is built.
 */
#include "platform/error.h"

#include <utility>

namespace qv {

std::string fill_pattern(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Only a digit 1 to 9 after % is a placeholder. With args {"a.png"}, "File: %1" gives
        // "File: a.png", while %2, %0 or a final % are copied as written.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

Message::Message(ErrorCode code, std::vector<Message> args)
    : kind_(Kind::Coded), code_(code), args_(std::move(args)) {}

Message::Message(std::string text) : kind_(Kind::Verbatim), text_(std::move(text)) {}

Message::Message(const char* text) : Message(std::string(text != nullptr ? text : "")) {}

Message::Message(const std::exception& e) {
    if (const auto* error = dynamic_cast<const Error*>(&e)) {
        *this = error->message();
    } else {
        *this = legacy(e.what());
    }
}

Message Message::legacy(std::string text) {
    Message m(std::move(text));
    m.kind_ = Kind::Legacy;
    return m;
}

std::string Message::english() const {
    if (kind_ != Kind::Coded) return text_;
    std::vector<std::string> parts;
    parts.reserve(args_.size());
    for (const Message& a : args_) parts.push_back(a.english());
    return fill_pattern(error_entry(code_).source, parts);
}

Error::Error(ErrorCode code, std::vector<Message> args) : Error(Message(code, std::move(args))) {}

Error::Error(Message message)
    : std::runtime_error(message.english()),
      message_(std::make_shared<const Message>(std::move(message))) {}

Error::Error(const std::string& text) : Error(Message::legacy(text)) {}

Error::Error(const char* text) : Error(Message::legacy(text != nullptr ? text : "")) {}

}  // namespace qv
