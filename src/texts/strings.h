#pragma once
// The interface language and its texts: Polish when the system language is
// Polish, English otherwise, chosen once per run. The window's own texts are
// English in the code (tr()) and translated by the Qt Linguist catalogues
// compiled into the program; errors become words through error_text()
// (texts/error_text.h). Transitional: texts that lower layers still make in
// Polish (errors not yet thrown with a code, the parameter table's labels,
// the export formats' captions, the spline conversion's notes) are turned
// into the interface language by localized().
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

class QCoreApplication;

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

// The system language: QLocale::system(), then LANG, then LANGUAGE.
Language system_language();

// Installs the catalogue of a language into the running application (a
// QCoreApplication must exist), replacing the one installed before; tr() and
// localized() follow it from then on. Returns false when the catalogue could
// not be loaded (the texts then stay in the code's language).
bool install_translations(Language language);

// The language installed last; the system language when none was installed.
Language current_language();

// Transitional, until every lower layer throws codes and the labels and
// captions live in app/: a text made in Polish by a lower layer (an error message, a label of the
// parameter table, a caption of the export table) in the current language:
// unchanged under Polish; under English the catalogue's translation, for a
// message with variable parts the translation of its pattern with the parts
// put in (themselves translated when they are messages). A text the
// catalogue does not know is returned unchanged.
QString localized(const QString& text);
QString localized(const char* utf8);

// The fixed table for a language (independent of what is installed).
TextTable strings_for(Language language);

// The table for the current language.
TextTable get_strings();

}  // namespace qv
