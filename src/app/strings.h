#pragma once
// The interface texts that follow the system language: Polish when the
// system language is Polish, English otherwise. Chosen once per run.
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace qv {

// Key -> text, plus the one key that holds a list (`origin_list`).
struct TextTable {
    std::map<QString, QString> texts;
    QStringList origin_list;

    // The text under key; throws std::out_of_range for a key the table lacks.
    const QString& operator[](const QString& key) const { return texts.at(key); }
    bool contains(const QString& key) const { return texts.count(key) != 0; }
};

enum class Language { Polish, English };

// The language decision as a pure function. locale_name is Qt's system locale
// name (nullopt when asking failed); lang and language are the environment
// variables LANG and LANGUAGE (nullopt when unset). The environment is only
// consulted when the locale name is missing or empty.
Language choose_language(const std::optional<QString>& locale_name,
                         const std::optional<QString>& lang,
                         const std::optional<QString>& language);

// The fixed table for a language.
TextTable strings_for(Language language);

// The table for the system language (QLocale::system(), then LANG, then LANGUAGE).
TextTable get_strings();

}  // namespace qv
