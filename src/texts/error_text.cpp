/*
 * Turns a Message into user text: verbatim messages as they are, legacy Polish texts through
 * localized(), and coded ones by translating the code's pattern and filling it with the arguments,
 * each rendered the same way.
 */
#include "texts/error_text.h"

#include <QCoreApplication>
#include <string>
#include <vector>

#include "texts/strings.h"

namespace qv {

namespace {

std::string words(const Message& message, int depth) {
    switch (message.kind()) {
        case Message::Kind::Verbatim:
            return message.text();
        case Message::Kind::Legacy:
            return localized(QString::fromStdString(message.text())).toStdString();
        case Message::Kind::Coded:
            break;
    }
    const ErrorEntry& entry = error_entry(message.code());
    const std::string pattern =
        QCoreApplication::translate(entry.context, entry.source).toStdString();
    std::vector<std::string> args;
    args.reserve(message.args().size());
    for (const Message& a : message.args()) {
        // From depth 8 on, arguments use their English text instead of recursing, which bounds the
        // recursion.
        args.push_back(depth < 8 ? words(a, depth + 1) : a.english());
    }
    return fill_pattern(pattern, args);
}

}  // namespace

QString error_text(const Message& message) {
    return QString::fromStdString(words(message, 0));
}

QString error_text(const std::exception& e) {
    return error_text(Message(e));
}

}  // namespace qv
