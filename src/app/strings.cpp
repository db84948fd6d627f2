/*
 * Picks the interface language and returns a fixed table of key-to-text pairs for it. get_strings
 * asks Qt for the system locale name and reads LANG and LANGUAGE only when that name is missing or
 * empty. choose_language makes the decision and strings_for builds the table. Both tables hold the
 * same sixteen keys and five origin names in the same order.
 */
#include "app/strings.h"

#include <QLocale>
#include <QtGlobal>

namespace qv {

namespace {

// Gives nullopt for an unset variable or a read that throws. A set but empty variable gives an
// empty string, which choose_language treats like an unset LANG.
std::optional<QString> env_value(const char* name) {
    try {
        if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
        return qEnvironmentVariable(name);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

Language choose_language(const std::optional<QString>& locale_name,
                         const std::optional<QString>& lang,
                         const std::optional<QString>& language) {
    QString name = locale_name.value_or(QString());
    if (name.isEmpty()) {
        if (lang && !lang->isEmpty()) {
            name = *lang;
        } else {
            // LANGUAGE is taken as it is, even when empty, and an empty name leads to English.
            name = language.value_or(QString());
        }
    }
    // Only a case-sensitive "pl" prefix gives Polish. "pl_PL" gives Polish. With an empty locale
    // name, LANG "en_US.UTF-8" gives English without reading LANGUAGE. "PL" gives English.
    return name.startsWith(QLatin1String("pl"), Qt::CaseSensitive) ? Language::Polish
                                                                   : Language::English;
}

TextTable strings_for(Language language) {
    TextTable t;
    if (language == Language::Polish) {
        t.texts = {
            {"import", QStringLiteral(" IMPORTUJ PLIK")},
            {"real_dim", QStringLiteral("SZEROKOŚĆ CAŁKOWITA (mm):")},
            {"params", QStringLiteral("PARAMETRY WEKTORYZACJI:")},
            {"edge", QStringLiteral("Wygładzanie krawędzi")},
            {"thresh", QStringLiteral("Próg czułości (Threshold)")},
            {"path", QStringLiteral("Gładkość ścieżki (Path)")},
            {"epsilon", QStringLiteral("Dokładność krawędzi (Epsilon)")},
            {"filter", QStringLiteral("Filtr drobnych detali")},
            {"invert", QStringLiteral("Odwróć kolory (Negatyw)")},
            {"brightness", QStringLiteral("Jasność")},
            {"contrast", QStringLiteral("Kontrast")},
            {"denoise", QStringLiteral("\U0001F9F9 USUŃ SZUM")},
            {"welcome", QStringLiteral("WGRAJ PLIK (PDF/IMG)\nUstaw wymiar i punkt zero\n\n"
                                       "Zoom: kółko myszy\nPan: LPM\nCrop: PPM")},
            {"err_load", QStringLiteral("Błąd wczytywania")},
            {"err_export", QStringLiteral("Błąd eksportu")},
            {"ok_saved", QStringLiteral("Zapisano")},
        };
        // The five origin names come in the same order in both languages.
        t.origin_list = {QStringLiteral("Lewy Dolny"), QStringLiteral("Lewy Górny"),
                         QStringLiteral("Prawy Dolny"), QStringLiteral("Prawy Górny"),
                         QStringLiteral("Środek detalu")};
    } else {
        t.texts = {
            {"import", QStringLiteral(" IMPORT ASSET")},
            {"real_dim", QStringLiteral("TOTAL WIDTH (mm):")},
            {"params", QStringLiteral("VECTORIZATION PARAMS:")},
            {"edge", QStringLiteral("Edge Smooth")},
            {"thresh", QStringLiteral("Threshold")},
            {"path", QStringLiteral("Path Smooth")},
            {"epsilon", QStringLiteral("Edge Accuracy (Epsilon)")},
            {"filter", QStringLiteral("Filter Small Details")},
            {"invert", QStringLiteral("Invert Colors")},
            {"brightness", QStringLiteral("Brightness")},
            {"contrast", QStringLiteral("Contrast")},
            {"denoise", QStringLiteral("\U0001F9F9 REMOVE NOISE")},
            {"welcome", QStringLiteral("LOAD FILE (PDF/IMG)\nSet scale and origin point\n\n"
                                       "Zoom: mouse wheel\nPan: LMB\nCrop: RMB")},
            {"err_load", QStringLiteral("Load error")},
            {"err_export", QStringLiteral("Export error")},
            {"ok_saved", QStringLiteral("Saved")},
        };
        t.origin_list = {QStringLiteral("Bottom Left"), QStringLiteral("Top Left"),
                         QStringLiteral("Bottom Right"), QStringLiteral("Top Right"),
                         QStringLiteral("Center")};
    }
    return t;
}

TextTable get_strings() {
    std::optional<QString> locale_name;
    try {
        // If asking Qt throws, the name stays unknown and the environment decides.
        locale_name = QLocale::system().name();
    } catch (...) {
        locale_name = std::nullopt;
    }
    if (locale_name && !locale_name->isEmpty()) {
        // A system locale name decides alone; the environment is not read.
        return strings_for(choose_language(locale_name, std::nullopt, std::nullopt));
    }
    // Reached when the locale name is unknown or empty, so LANG decides first, then LANGUAGE.
    return strings_for(choose_language(locale_name, env_value("LANG"), env_value("LANGUAGE")));
}

}  // namespace qv
