// The text table and the choice of its language.
#include <gtest/gtest.h>
#include <QLocale>
#include <optional>
#include <vector>

#include "texts/strings.h"

using qv::Language;

// Each case lists locale, LANG and LANGUAGE in that order. A non-empty locale decides by itself.
// An empty or unset locale lets LANG decide, and an empty or unset LANG lets LANGUAGE decide.
// Polish is chosen only for lowercase "pl" at the start: "p", "Pl" and "PL_pl" give English, as
// does every other language.
TEST(Strings, LanguageChoice) {
    struct Case {
        std::optional<QString> locale, lang, language;
        Language expected;
    };
    // none stands for an unset variable, while s("") is set but empty; several cases check that
    // the two are treated alike.
    const auto none = std::optional<QString>();
    const auto s = [](const char* v) { return std::optional<QString>(QString::fromUtf8(v)); };
    const std::vector<Case> cases = {
        {s("pl_PL"), s("en_US.UTF-8"), s("en"), Language::Polish},  // the locale decides alone
        {s("en_US"), s("pl_PL.UTF-8"), s("pl"), Language::English},
        {s("de_DE"), none, none, Language::English},
        {s("C"), s("pl_PL"), s("pl"), Language::English},
        {s(""), s("pl_PL.UTF-8"), none, Language::Polish},
        {none, s("pl_PL.UTF-8"), none, Language::Polish},
        {s(""), none, s("pl:en"), Language::Polish},
        {s(""), s(""), s("pl:en"), Language::Polish},           // an empty LANG counts as unset
        {s(""), s("en_US.UTF-8"), s("pl"), Language::English},  // a non-empty LANG wins
        {s(""), none, none, Language::English},
        {none, s(""), s(""), Language::English},
        {s("PL_pl"), none, none, Language::English},  // case-sensitive
        {s(""), s("Pl"), none, Language::English},
        {s("p"), none, none, Language::English},
        {s("pl"), none, none, Language::Polish},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // All rows share one assertion, so streaming the index names the row that failed.
        EXPECT_EQ(qv::choose_language(c.locale, c.lang, c.language), c.expected) << "case " << i;
    }
}

TEST(Strings, BothTablesHoldTheSameKeys) {
    const qv::TextTable pl = qv::strings_for(Language::Polish);
    const qv::TextTable en = qv::strings_for(Language::English);
    const QStringList keys = {"import",  "real_dim",   "params",     "edge",
                              "thresh",  "path",       "epsilon",    "filter",
                              "invert",  "brightness", "contrast",   "denoise",
                              "welcome", "err_load",   "err_export", "ok_saved"};
    // A size of 16 with all 16 listed keys present means neither table holds a key beyond the
    // list.
    EXPECT_EQ(pl.texts.size(), 16u);
    EXPECT_EQ(en.texts.size(), 16u);
    for (const QString& k : keys) {
        EXPECT_TRUE(pl.contains(k)) << k.toStdString();
        EXPECT_TRUE(en.contains(k)) << k.toStdString();
    }
    // An unknown key throws std::out_of_range instead of giving an empty text.
    EXPECT_THROW(pl[QStringLiteral("nope")], std::out_of_range);
    // The origin choices come in the same order in both languages, so one index picks the same
    // corner in each.
    EXPECT_EQ(pl.origin_list, (QStringList{"Lewy Dolny", "Lewy Górny", "Prawy Dolny", "Prawy Górny",
                                           "Środek detalu"}));
    EXPECT_EQ(en.origin_list,
              (QStringList{"Bottom Left", "Top Left", "Bottom Right", "Top Right", "Center"}));
}

TEST(Strings, ExactTexts) {
    const qv::TextTable pl = qv::strings_for(Language::Polish);
    const qv::TextTable en = qv::strings_for(Language::English);
    EXPECT_EQ(pl["import"], QStringLiteral(" IMPORTUJ PLIK"));
    EXPECT_EQ(en["import"], QStringLiteral(" IMPORT ASSET"));
    EXPECT_EQ(pl["real_dim"], QStringLiteral("SZEROKOŚĆ CAŁKOWITA (mm):"));
    EXPECT_EQ(pl["thresh"], QStringLiteral("Próg czułości (Threshold)"));
    EXPECT_EQ(en["epsilon"], QStringLiteral("Edge Accuracy (Epsilon)"));
    EXPECT_EQ(pl["brightness"], QStringLiteral("Jasność"));
    EXPECT_EQ(pl["err_load"], QStringLiteral("Błąd wczytywania"));
    EXPECT_EQ(en["ok_saved"], QStringLiteral("Saved"));
    // The broom is U+1F9F9 followed by one blank.
    EXPECT_EQ(pl["denoise"].toUcs4().front(), 0x1F9F9u);
    // U+1F9F9 lies outside the Basic Multilingual Plane and takes two UTF-16 units, so mid(2)
    // starts at the blank that follows it.
    EXPECT_EQ(pl["denoise"].mid(2), QStringLiteral(" USUŃ SZUM"));
    EXPECT_EQ(en["denoise"].mid(2), QStringLiteral(" REMOVE NOISE"));
    for (const qv::TextTable* t : {&pl, &en}) {
        // Each welcome text is two lines, an empty separator line, then three more lines.
        const QStringList lines = (*t)["welcome"].split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 6);
        EXPECT_TRUE(lines[2].isEmpty());
    }
    EXPECT_EQ(pl["welcome"].split('\n')[5], QStringLiteral("Crop: PPM"));
    EXPECT_EQ(en["welcome"].split('\n')[1], QStringLiteral("Set scale and origin point"));
}

TEST(Strings, SystemLanguageFollowsTheSystemLocale) {
    const QString name = QLocale::system().name();
    // The variables are passed as the environment holds them, with unset ones as nullopt, so the
    // expectation follows the same rule that system_language is meant to apply.
    const Language expected = qv::choose_language(
        name,
        qEnvironmentVariableIsSet("LANG") ? std::optional(qEnvironmentVariable("LANG"))
                                          : std::nullopt,
        qEnvironmentVariableIsSet("LANGUAGE") ? std::optional(qEnvironmentVariable("LANGUAGE"))
                                              : std::nullopt);
    EXPECT_EQ(qv::system_language(), expected);
    // The table follows the installed catalogue.
    EXPECT_EQ(qv::get_strings()["import"], qv::strings_for(qv::current_language())["import"]);
}
