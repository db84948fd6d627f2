/*
 * Decides and installs the interface language and supplies its texts. A process-wide Installed
 * record, guarded by a mutex, holds the QTranslator installed into QCoreApplication and the
 * language asked for; current_language() reads it and otherwise asks the system. localized() maps
 * lower layers' Polish texts to English by a whole-text lookup, then by catalogue patterns
 * compiled once into anchored regexes, most specific first. strings_for() builds a table with a
 * translator of its own.
 */
#include "texts/strings.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "texts/legacy_messages.h"

namespace qv {

namespace {

// An unset variable, or any exception while reading it, counts as absent, so the language choice
// never fails here.
std::optional<QString> env_value(const char* name) {
    try {
        if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
        return qEnvironmentVariable(name);
    } catch (...) {
        return std::nullopt;
    }
}

// The interface texts by key, in English; the catalogues translate them.
struct TableText {
    const char* key;
    const char* source;
};
constexpr const char* kTableContext = "qv::Texts";
// QT_TRANSLATE_NOOP only marks each source for extraction under this context; the table keeps the
// English text.
constexpr TableText kTable[] = {
    {"import", QT_TRANSLATE_NOOP("qv::Texts", " IMPORT ASSET")},
    {"real_dim", QT_TRANSLATE_NOOP("qv::Texts", "TOTAL WIDTH (mm):")},
    {"params", QT_TRANSLATE_NOOP("qv::Texts", "VECTORIZATION PARAMS:")},
    {"edge", QT_TRANSLATE_NOOP("qv::Texts", "Edge Smooth")},
    {"thresh", QT_TRANSLATE_NOOP("qv::Texts", "Threshold")},
    {"path", QT_TRANSLATE_NOOP("qv::Texts", "Path Smooth")},
    {"epsilon", QT_TRANSLATE_NOOP("qv::Texts", "Edge Accuracy (Epsilon)")},
    {"filter", QT_TRANSLATE_NOOP("qv::Texts", "Filter Small Details")},
    {"invert", QT_TRANSLATE_NOOP("qv::Texts", "Invert Colors")},
    {"brightness", QT_TRANSLATE_NOOP("qv::Texts", "Brightness")},
    {"contrast", QT_TRANSLATE_NOOP("qv::Texts", "Contrast")},
    {"denoise", QT_TRANSLATE_NOOP("qv::Texts", "🧹 REMOVE NOISE")},
    {"welcome", QT_TRANSLATE_NOOP("qv::Texts",
                                  "LOAD FILE (PDF/IMG)\nSet scale and origin point\n\n"
                                  "Zoom: mouse wheel\nPan: LMB\nCrop: RMB")},
    {"err_load", QT_TRANSLATE_NOOP("qv::Texts", "Load error")},
    {"err_export", QT_TRANSLATE_NOOP("qv::Texts", "Export error")},
    {"ok_saved", QT_TRANSLATE_NOOP("qv::Texts", "Saved")},
};
// origin_list keeps this order in every language.
constexpr const char* kOrigins[] = {
    QT_TRANSLATE_NOOP("qv::Texts", "Bottom Left"), QT_TRANSLATE_NOOP("qv::Texts", "Top Left"),
    QT_TRANSLATE_NOOP("qv::Texts", "Bottom Right"), QT_TRANSLATE_NOOP("qv::Texts", "Top Right"),
    QT_TRANSLATE_NOOP("qv::Texts", "Center")};

QString catalogue_path(Language language) {
    return language == Language::Polish ? QStringLiteral(":/qv/i18n/quorvane_pl.qm")
                                        : QStringLiteral(":/qv/i18n/quorvane_en.qm");
}

// What install_translations() installed.
struct Installed {
    std::mutex mutex;
    std::unique_ptr<QTranslator> translator;
    std::optional<Language> language;
};
Installed& installed() {
    static Installed state;
    return state;
}

// ---- localized(): Polish texts of the lower layers ----

// A pattern of the message catalogue: "%n" placeholders between fixed parts.
struct Pattern {
    const char* source;
    QRegularExpression regex;
    std::vector<int> numbers;  // the placeholder of each capture group, in order
    // Characters outside placeholders, the measure of how specific the pattern is.
    qsizetype fixed_chars = 0;
};

const std::vector<Pattern>& patterns() {
    static const std::vector<Pattern> list = [] {
        static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
        std::vector<Pattern> out;
        for (const char* source : message_catalogue()) {
            const QString text = QString::fromUtf8(source);
            Pattern p;
            p.source = source;
            // Example: the source A %1 B %2 gives the regex ^A (.*?) B (.*?)$, numbers {1, 2} and
            // fixed_chars 2 + 3 + 0 = 5; fixed parts are escaped so their characters match
            // literally.
            QString rx = QStringLiteral("^");
            qsizetype at = 0;
            for (auto it = placeholder.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const QString fixed = text.mid(at, m.capturedStart() - at);
                rx += QRegularExpression::escape(fixed) + QStringLiteral("(.*?)");
                p.fixed_chars += fixed.size();
                p.numbers.push_back(m.captured(1).toInt());
                at = m.capturedEnd();
            }
            if (p.numbers.empty()) continue;  // looked up as a whole
            const QString tail = text.mid(at);
            p.fixed_chars += tail.size();
            rx += QRegularExpression::escape(tail) + QStringLiteral("$");
            // DotMatchesEverything lets a placeholder capture a part that spans lines.
            p.regex = QRegularExpression(rx, QRegularExpression::DotMatchesEverythingOption);
            out.push_back(std::move(p));
        }
        // The most specific pattern wins.
        std::stable_sort(out.begin(), out.end(), [](const Pattern& a, const Pattern& b) {
            // Descending fixed_chars; stable_sort keeps catalogue order among equal counts, so the
            // earlier entry is tried first.
            return a.fixed_chars > b.fixed_chars;
        });
        return out;
    }();
    return list;
}

// Translates a message, recursing into the captured parts; an empty text, or any text past depth
// 3, comes back unchanged.
QString translate_message(const QString& text, int depth) {
    if (text.isEmpty() || depth > 3) return text;
    const QByteArray utf8 = text.toUtf8();
    // translate returns the source itself when it has no entry, so a differing result means the
    // whole text was known.
    const QString whole = QCoreApplication::translate(kMessagesContext, utf8.constData());
    if (whole != text) return whole;
    for (const Pattern& p : patterns()) {
        // The first matching pattern decides; a less specific one is never tried, even when this
        // one has no translation.
        const QRegularExpressionMatch m = p.regex.match(text);
        if (!m.hasMatch()) continue;
        const QString target = QCoreApplication::translate(kMessagesContext, p.source);
        if (target == QString::fromUtf8(p.source)) return text;  // no translation
        QString out;
        out.reserve(target.size() + text.size());
        for (qsizetype i = 0; i < target.size(); ++i) {
            const QChar c = target.at(i);
            // A %n in the translation takes the capture for placeholder n: with numbers {1, 2}, %2
            // becomes capture group 2. A %n the source lacks is copied unchanged.
            if (c == u'%' && i + 1 < target.size() && target.at(i + 1).isDigit()) {
                const int number = target.at(i + 1).digitValue();
                const auto group = std::find(p.numbers.begin(), p.numbers.end(), number);
                if (group != p.numbers.end()) {
                    const int index = static_cast<int>(group - p.numbers.begin()) + 1;
                    out += translate_message(m.captured(index), depth + 1);
                    ++i;
                    continue;
                }
            }
            out += c;
        }
        return out;
    }
    return text;
}

}  // namespace

Language choose_language(const std::optional<QString>& locale_name,
                         const std::optional<QString>& lang,
                         const std::optional<QString>& language) {
    // An empty locale name counts as missing; then a non-empty LANG wins over LANGUAGE.
    QString name = locale_name.value_or(QString());
    if (name.isEmpty()) {
        if (lang && !lang->isEmpty()) {
            name = *lang;
        } else {
            name = language.value_or(QString());
        }
    }
    // Only a name beginning with lower-case pl selects Polish: pl_PL does, while PL or an empty
    // name gives English.
    return name.startsWith(QLatin1String("pl"), Qt::CaseSensitive) ? Language::Polish
                                                                   : Language::English;
}

Language system_language() {
    std::optional<QString> locale_name;
    try {
        locale_name = QLocale::system().name();
    } catch (...) {
        locale_name = std::nullopt;
    }
    if (locale_name && !locale_name->isEmpty()) {
        // A system locale name decides alone; the environment is not read.
        return choose_language(locale_name, std::nullopt, std::nullopt);
    }
    return choose_language(locale_name, env_value("LANG"), env_value("LANGUAGE"));
}

bool install_translations(Language language) {
    Installed& state = installed();
    const std::lock_guard lock(state.mutex);
    // The previous translator is removed and freed before the new catalogue is loaded, so a failed
    // load leaves no catalogue installed.
    if (state.translator) QCoreApplication::removeTranslator(state.translator.get());
    state.translator.reset();
    // The language is recorded before loading, so current_language() reports it even when the
    // catalogue fails to load.
    state.language = language;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(catalogue_path(language))) return false;
    QCoreApplication::installTranslator(translator.get());
    state.translator = std::move(translator);
    return true;
}

Language current_language() {
    Installed& state = installed();
    {
        // The mutex is held only to read the stored language; until one is installed, each call
        // asks the system anew.
        const std::lock_guard lock(state.mutex);
        if (state.language) return *state.language;
    }
    return system_language();
}

QString localized(const QString& text) {
    // The lower layers' texts are already Polish, so only other languages need the catalogue.
    if (current_language() == Language::Polish) return text;
    return translate_message(text, 0);
}

QString localized(const char* utf8) {
    return localized(QString::fromUtf8(utf8));
}

TextTable strings_for(Language language) {
    // This translator is never installed, so the table neither depends on nor changes the
    // application's installed catalogue.
    QTranslator translator;
    const bool loaded = translator.load(catalogue_path(language));
    const auto text = [&](const char* source) {
        // An empty translation, or a catalogue that failed to load, falls back to the English
        // source.
        const QString t = loaded ? translator.translate(kTableContext, source) : QString();
        return t.isEmpty() ? QString::fromUtf8(source) : t;
    };
    TextTable t;
    for (const TableText& e : kTable) t.texts[QString::fromUtf8(e.key)] = text(e.source);
    for (const char* o : kOrigins) t.origin_list << text(o);
    return t;
}

TextTable get_strings() {
    return strings_for(current_language());
}

}  // namespace qv
