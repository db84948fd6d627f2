// The interface in both languages: every text of the window's widget tree,
// its dialogs' captions and filters and its status line, walked under English
// (no Polish left) and under Polish (the exact texts); and the translation of
// the Polish messages that the lower layers make.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>

#include "app/control_panel.h"
#include "app/param_labels.h"
#include "export/export_formats.h"
#include "preview/preview_widget.h"
#include "preview/spinner_overlay.h"
#include "settings/param_table.h"
#include "testutil.h"
#include "texts/legacy_messages.h"
#include "window_test_util.h"

namespace {

using qv::Language;
using qvtest::JobWindow;
using qvtest::ScriptedDialogs;

// Installs a language for one test and puts Polish back after it.
struct LanguageScope {
    explicit LanguageScope(Language l) { EXPECT_TRUE(qv::install_translations(l)); }
    ~LanguageScope() { qv::install_translations(Language::Polish); }
};

// Polish letters, or a word only Polish uses, in text.
bool looks_polish(const QString& text) {
    static const QRegularExpression letters(QStringLiteral("[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]"));
    static const QRegularExpression words(
        QStringLiteral("\\b(plik|pliki|pliku|zapisz|zapisano|wszystkie|kontury|wybierz|nie|"
                       "obraz|szum|lewy|prawy|dolny|górny|blok|tryb|kanał|kolory|kolor|"
                       "wczytywania|eksportu|eksportuj|konwersji|konwertuj|trwa|proszę|"
                       "przerwano|strona|brak|błąd|jasność|wygładzanie|próg)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return letters.match(text).hasMatch() || words.match(text).hasMatch();
}

// Every text a widget tree shows or can show: titles, labels, buttons, tool
// tips, combo items, spin box affixes, actions.
QStringList widget_texts(QWidget* root) {
    QStringList out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (w->isWindow()) out << w->windowTitle();
        out << w->toolTip() << w->statusTip() << w->whatsThis();
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        if (auto* s = qobject_cast<QDoubleSpinBox*>(w)) out << s->prefix() << s->suffix();
    }
    for (QAction* a : root->findChildren<QAction*>()) out << a->text() << a->toolTip();
    out.removeAll(QString());
    return out;
}

// Runs the window through its operations and collects every dialog caption
// and filter and every status message on the way.
struct Walk {
    QStringList widgets;
    QStringList dialogs;
    QStringList status;
};

Walk walk_window() {
    Walk walk;
    QTemporaryDir dir;
    std::deque<QString> answers;
    std::vector<ScriptedDialogs::Call> calls;
    JobWindow w;
    w.set_file_dialogs(std::make_unique<ScriptedDialogs>(&answers, &calls));
    const auto settle = [&] {
        if (w.pause_running() || w._worker) QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
    };
    walk.widgets << widget_texts(&w.window);
    walk.status << w.spinner->text() << w.preview->text();

    // A failed import, an import, the edits and the background toggle.
    answers.push_back(dir.filePath(QStringLiteral("missing.png")));
    w.load_asset();
    walk.status << w.status();
    answers.push_back(qvtest::sample(QStringLiteral("lineart_monogram_logo.png")));
    w.load_asset();
    settle();
    walk.status << w.status() << w.lbl_dims->text();
    w.apply_denoise();
    walk.status << w.status();
    settle();
    w.clear_preview();
    walk.status << w.status() << w.btn_clear->text();
    w.clear_preview();
    settle();
    // Exports: one written, one into a folder that does not exist.
    answers.push_back(dir.filePath(QStringLiteral("a.svg")));
    w.export_svg();
    walk.status << w.status();
    answers.push_back(dir.filePath(QStringLiteral("no/such/dir/a.plt")));
    w.export_plt();
    walk.status << w.status();
    answers.push_back(dir.filePath(QStringLiteral("no/such/dir/a.dxf")));
    w.export_dxf();
    walk.status << w.status();
    // Spline conversion of a missing file, then of a real one.
    answers.push_back(dir.filePath(QStringLiteral("missing.dxf")));
    answers.push_back(dir.filePath(QStringLiteral("out.dxf")));
    w._convert_dxf_splines();
    walk.status << w.status();
    answers.push_back(qvtest::sample(QStringLiteral("splines_leaf_R2007.dxf")));
    answers.push_back(dir.filePath(QStringLiteral("leaf_converted.dxf")));
    w._convert_dxf_splines();
    walk.status << w.status();
    for (const auto& c : calls) walk.dialogs << c.caption << c.filter.split(QStringLiteral(";;"));
    walk.widgets << widget_texts(&w.window);
    walk.status.removeAll(QString());
    return walk;
}

TEST(Translations, EnglishWindowHasNoPolish) {
    const LanguageScope english(Language::English);
    const Walk walk = walk_window();
    EXPECT_GT(walk.widgets.size(), 40);
    EXPECT_GE(walk.dialogs.size(), 12);
    EXPECT_GE(walk.status.size(), 10);
    for (const QStringList* list : {&walk.widgets, &walk.dialogs, &walk.status})
        for (const QString& text : *list) EXPECT_FALSE(looks_polish(text)) << text.toStdString();
    // A sample of the English texts, from each source of texts.
    EXPECT_TRUE(walk.widgets.contains(QStringLiteral(" IMPORT ASSET")));
    EXPECT_TRUE(walk.widgets.contains(QStringLiteral("🗑  HIDE PREVIEW")));
    EXPECT_TRUE(walk.widgets.contains(QStringLiteral("Adaptive threshold (details)")));
    EXPECT_TRUE(walk.widgets.contains(QStringLiteral("Luminance (natural)")));
    EXPECT_TRUE(walk.widgets.contains(
        QStringLiteral("Export as SVG (LightBurn, Inkscape, web)\nCtrl+Shift+E")));
    EXPECT_TRUE(walk.dialogs.contains(QStringLiteral("Open file")));
    EXPECT_TRUE(walk.dialogs.contains(QStringLiteral("Save SVG")));
    EXPECT_TRUE(
        walk.status.contains(QStringLiteral("Load error: File does not exist: missing.png")));
    EXPECT_TRUE(walk.status.contains(QStringLiteral("✔  Noise removed")));
    EXPECT_TRUE(walk.status.contains(
        QStringLiteral("Saved: leaf_converted.dxf — 52 spline(s) replaced by LWPOLYLINE")));
    EXPECT_EQ(qv::SpinnerOverlay::default_text(), QStringLiteral("Please wait..."));
}

TEST(Translations, PolishWindowKeepsItsExactTexts) {
    const LanguageScope polish(Language::Polish);
    const Walk walk = walk_window();
    QSet<QString> widgets(walk.widgets.begin(), walk.widgets.end());
    // A slider's label carries its value: "Jasność: 0".
    static const QRegularExpression value(QStringLiteral(": -?[0-9]+$"));
    for (QString t : walk.widgets) widgets.insert(t.remove(value));
    // The texts of the window as they have always been.
    const QStringList expected_widgets = {
        QStringLiteral("Quorvane PRO | quorvane.pro"),
        QStringLiteral(" IMPORTUJ PLIK"),
        QStringLiteral("🗑  USUŃ PODGLĄD"),
        QStringLiteral("SZEROKOŚĆ CAŁKOWITA (mm):"),
        QStringLiteral("PARAMETRY WEKTORYZACJI:"),
        QStringLiteral("Wygładzanie krawędzi"),
        QStringLiteral("Próg czułości (Threshold)"),
        QStringLiteral("Próg adaptacyjny (detale)"),
        QStringLiteral("Adaptacyjny próg — każdy fragment obrazu ma własny próg.\n"
                       "Lepiej wykrywa małe detale przy niejednolitym kontraście."),
        QStringLiteral("Tryb krawędzi (Canny)"),
        QStringLiteral("Canny — wykrywa dokładną granicę jasny/ciemny.\n"
                       "Linie siedzą precyzyjnie na krawędzi, nie w środku przejścia."),
        QStringLiteral("Filtr drobnych detali"),
        QStringLiteral("Kolor → B&W"),
        QStringLiteral("Luminancja (naturalny)"),
        QStringLiteral("Próg (czarno-biały)"),
        QStringLiteral("Kanał R (czerwony)"),
        QStringLiteral("Kanał G (zielony)"),
        QStringLiteral("Kanał B (niebieski)"),
        QStringLiteral("Próg B&W"),
        QStringLiteral("Jasność"),
        QStringLiteral("Kontrast"),
        QStringLiteral("Odwróć kolory (Negatyw)"),
        QStringLiteral("🧹 USUŃ SZUM"),
        // The export buttons' tool tips name their keys.
        QStringLiteral("Eksportuj jako DXF (laser CO2/fiber, CNC)\nCtrl+E"),
        QStringLiteral("Eksportuj jako SVG (LightBurn, Inkscape, web)\nCtrl+Shift+E"),
        QStringLiteral("Eksportuj jako PLT/HPGL (plotery, plazmówki)\nCtrl+P"),
        QStringLiteral("Dopasuj do okna: Ctrl+0"),
        QStringLiteral("🔄  KONWERTUJ DXF (spline→polilinia)"),
        // The origin's names live in the text table (test_strings); the window
        // maps with the parameters' origin and shows no origin list of its own.
        QStringLiteral(" mm"),
        // The output section ("Wyjście" read as the way out) and the profile's 0.
        QStringLiteral("Plik wynikowy"),
        QStringLiteral("Pióro: z profilu"),
        QStringLiteral("&Plik"),
        QStringLiteral("&Klawisze i mysz"),
    };
    for (const QString& t : expected_widgets) EXPECT_TRUE(widgets.contains(t)) << t.toStdString();
    for (const QString& t :
         {QStringLiteral("Otwórz plik"), QStringLiteral("Zapisz SVG"),
          QStringLiteral("Zapisz PLT (HPGL)"), QStringLiteral("Zapisz DXF"),
          QStringLiteral("Wybierz plik DXF do konwersji"),
          QStringLiteral("Zapisz skonwertowany DXF"), QStringLiteral("Wszystkie pliki (*.*)"),
          QStringLiteral("Wszystkie obsługiwane (*.pdf *.dxf *.jpg *.jpeg *.png *.bmp *.gif "
                         "*.tiff *.tif *.webp *.avif)")})
        EXPECT_TRUE(walk.dialogs.contains(t)) << t.toStdString();
    for (const QString& t :
         {QStringLiteral("Proszę czekać..."),
          QStringLiteral("WGRAJ PLIK (PDF/IMG)\nUstaw wymiar i punkt zero\n\nZoom: kółko "
                         "myszy\nPan: LPM\nCrop: PPM"),
          QStringLiteral("Błąd wczytywania: Plik nie istnieje: missing.png"),
          QStringLiteral("✔  Szum usunięty"),
          QStringLiteral("Tło grafiki ukryte — widoczne tylko kontury"),
          QStringLiteral("🖼  POKAŻ PODGLĄD"),
          QStringLiteral("Błąd konwersji DXF: Plik nie istnieje: missing.dxf"),
          QStringLiteral("Zapisano: leaf_converted.dxf — zamieniono 52 spline(ów) na LWPOLYLINE")})
        EXPECT_TRUE(walk.status.contains(t)) << t.toStdString();
    const auto starts = [&](const QString& prefix) {
        return std::any_of(walk.status.begin(), walk.status.end(),
                           [&](const QString& s) { return s.startsWith(prefix); });
    };
    EXPECT_TRUE(starts(QStringLiteral("✔  SVG zapisany: ")));
    EXPECT_TRUE(starts(QStringLiteral("Błąd eksportu PLT: Nie można zapisać pliku ")));
    EXPECT_TRUE(starts(QStringLiteral("Błąd eksportu: ")));
    EXPECT_TRUE(starts(QStringLiteral("Kontury: ")));
    EXPECT_EQ(qv::SpinnerOverlay::default_text(), QStringLiteral("Proszę czekać..."));
}

// The messages of the lower layers, in their own words under Polish and
// translated, variable parts included, under English.
// The rows the sidebar has beyond its first ones (presets, the output section
// with a report) fit its 300 pixels beside a scroll bar, in both languages.
TEST(Translations, LaterRowsFitTheSidebar) {
    for (const Language l : {Language::English, Language::Polish}) {
        const LanguageScope scope(l);
        JobWindow w;
        w.window.show();
        qv::ControlPanel& p = *w.panel;
        p.output_toggle()->click();
        p.set_report_text(
            QStringLiteral("Kontury: 1234 (obrysy 1000, otwory 234)\n"
                           "Długość cięcia: 123456.7 mm, przejazdy: 23456.7 mm"));
        const int room = 300 - 1 - 6 - 12;  // border, scroll bar, right margin
        for (QWidget* row : {static_cast<QWidget*>(p.button(qv::ControlPanel::Button::SavePreset)),
                             static_cast<QWidget*>(p.button(qv::ControlPanel::Button::LoadPreset)),
                             p.output_section()}) {
            SCOPED_TRACE(row->metaObject()->className());
            EXPECT_LE(row->mapTo(&p, QPoint(0, 0)).x() + row->minimumSizeHint().width(), room);
        }
    }
}

TEST(Translations, LowerLayerMessages) {
    struct Case {
        const char* polish;
        const char* english;
    };
    const Case cases[] = {
        {"Plik nie istnieje: a b.png", "File does not exist: a b.png"},
        {"Plik jest pusty", "The file is empty"},
        {"Nieprawidłowy spline: węzły nie są niemalejące",
         "Invalid spline: the knots are not non-decreasing"},
        {"Nieprawidłowy spline: stopień 12 poza zakresem 1..11",
         "Invalid spline: degree 12 out of the range 1..11"},
        {"Nie można zapisać pliku /x/a.svg: pusta ścieżka",
         "Cannot write the file /x/a.svg: empty path"},
        {"Nie można otworzyć pliku PDF (cannot find startxref)",
         "Cannot open the PDF file (cannot find startxref)"},
        {"Obraz jest za duży: 20000 × 20000 pikseli (400 megapikseli); największy obsługiwany "
         "rozmiar to 300 megapikseli",
         "The image is too large: 20000 × 20000 pixels (400 megapixels); the largest supported "
         "size is 300 megapixels"},
        {"Zapisano: a.dxf — zamieniono 3 spline(ów) na LWPOLYLINE",
         "Saved: a.dxf — 3 spline(s) replaced by LWPOLYLINE"},
        {"DXF: unknown version 'AC9'", "DXF: unknown version 'AC9'"},  // English already
        {"50% done", "50% done"},                                      // unknown: unchanged
    };
    {
        const LanguageScope english(Language::English);
        for (const Case& c : cases)
            EXPECT_EQ(qv::localized(c.polish), QString::fromUtf8(c.english)) << c.polish;
        // Every entry of the catalogue has an English translation.
        for (const char* entry : qv::message_catalogue()) {
            const QString text = qv::localized(entry);
            EXPECT_FALSE(looks_polish(text)) << entry << " -> " << text.toStdString();
        }
        // So has every label, tool tip and choice of the parameter table and
        // every text of the export table the window shows.
        for (const qv::ParamRow& row : qv::param_table()) {
            const qv::ParamLabel& words = qv::param_label(row);
            EXPECT_FALSE(looks_polish(qv::localized(words.label))) << row.name;
            EXPECT_FALSE(looks_polish(qv::localized(words.tooltip))) << row.name;
            for (const char* c : words.choices) EXPECT_FALSE(looks_polish(qv::localized(c))) << c;
        }
        for (const qv::ExportFormat& f : qv::export_formats()) {
            const QString caption = QString::fromUtf8(qv::export_caption_text(f.kind));
            for (const QString& t : {caption, f.ok_text, f.err_text, f.tooltip})
                EXPECT_FALSE(looks_polish(qv::localized(t))) << t.toStdString();
        }
        EXPECT_EQ(qv::get_strings()[QStringLiteral("err_load")], QStringLiteral("Load error"));
    }
    const LanguageScope polish(Language::Polish);
    for (const Case& c : cases)
        EXPECT_EQ(qv::localized(c.polish), QString::fromUtf8(c.polish)) << c.polish;
    EXPECT_EQ(qv::get_strings()[QStringLiteral("err_load")], QStringLiteral("Błąd wczytywania"));
}

}  // namespace
