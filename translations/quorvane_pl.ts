<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>ParamTable</name>
    <message>
        <source>Standard</source>
        <translation>Standardowy</translation>
    </message>
    <message>
        <source>Laser DXF (R12)</source>
        <translation>Laser DXF (R12)</translation>
    </message>
    <message>
        <source>Laser SVG (hairline)</source>
        <translation>Laser SVG (linia włosowa)</translation>
    </message>
    <message>
        <source>Plotter HP-GL</source>
        <translation>Ploter HP-GL</translation>
    </message>
    <message>
        <source>From profile</source>
        <translation>Z profilu</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>Lewy dolny</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>Lewy górny</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>Prawy dolny</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>Środek</translation>
    </message>
    <message>
        <source>Artwork (all ≥ 0)</source>
        <translation>Grafika (wszystko ≥ 0)</translation>
    </message>
    <message>
        <source>R2000 (LWPOLYLINE)</source>
        <translation>R2000 (LWPOLYLINE)</translation>
    </message>
    <message>
        <source>R12 (POLYLINE)</source>
        <translation>R12 (POLYLINE)</translation>
    </message>
    <message>
        <source>One layer &quot;0&quot;</source>
        <translation>Jedna warstwa &quot;0&quot;</translation>
    </message>
    <message>
        <source>CUT / HOLES</source>
        <translation>CUT / HOLES</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Czarny</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Czerwony</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Niebieski</translation>
    </message>
    <message>
        <source>As traced</source>
        <translation>Jak wykryto</translation>
    </message>
    <message>
        <source>Inside first</source>
        <translation>Najpierw wnętrza</translation>
    </message>
    <message>
        <source>Chords (segments)</source>
        <translation>Cięciwy (odcinki)</translation>
    </message>
    <message>
        <source>Arcs</source>
        <translation>Łuki</translation>
    </message>
    <message>
        <source>Béziers</source>
        <translation>Krzywe Béziera</translation>
    </message>
    <message>
        <source>Outlines</source>
        <translation>Kontury</translation>
    </message>
    <message>
        <source>Centre lines</source>
        <translation>Linie środkowe</translation>
    </message>
    <message>
        <source>Auto (thin strokes as lines)</source>
        <translation>Auto (cienkie kreski jako linie)</translation>
    </message>
    <message>
        <source>Tracing mode</source>
        <translation>Tryb wektoryzacji</translation>
    </message>
    <message>
        <source>Outlines: closed paths around the ink.
Centre lines: one open path down the middle of each stroke (engraving, pen plotters).
Auto: centre lines for strokes up to the stroke limit, outlines for thicker areas.</source>
        <translation>Kontury: zamknięte ścieżki wokół tuszu.
Linie środkowe: jedna otwarta ścieżka środkiem każdej kreski (grawerowanie, plotery pisakowe).
Auto: linie środkowe dla kresek do limitu grubości, kontury dla grubszych obszarów.</translation>
    </message>
    <message>
        <source>Stroke limit</source>
        <translation>Limit grubości kreski</translation>
    </message>
    <message>
        <source>Regions no wider than this become centre lines, wider ones outlines.</source>
        <translation>Obszary nie szersze niż ta wartość stają się liniami środkowymi, szersze — konturami.</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Origin</source>
        <translation>Punkt zerowy</translation>
    </message>
    <message>
        <source>Artwork width</source>
        <translation>Szerokość grafiki</translation>
    </message>
    <message>
        <source>Artwork height</source>
        <translation>Wysokość grafiki</translation>
    </message>
    <message>
        <source>Keep the scale when cropping</source>
        <translation>Zachowaj skalę przy kadrowaniu</translation>
    </message>
    <message>
        <source>DXF version</source>
        <translation>Wersja DXF</translation>
    </message>
    <message>
        <source>DXF layers</source>
        <translation>Warstwy DXF</translation>
    </message>
    <message>
        <source>SVG stroke</source>
        <translation>Obrys SVG</translation>
    </message>
    <message>
        <source>SVG colour</source>
        <translation>Kolor SVG</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>Pióro</translation>
    </message>
    <message>
        <source>Overcut</source>
        <translation>Nadcięcie</translation>
    </message>
    <message>
        <source>Cut order</source>
        <translation>Kolejność cięcia</translation>
    </message>
    <message>
        <source>Climb direction</source>
        <translation>Kierunek współbieżny</translation>
    </message>
    <message>
        <source>Kerf</source>
        <translation>Szczelina cięcia (kerf)</translation>
    </message>
    <message>
        <source>JSON roles</source>
        <translation>Role w JSON</translation>
    </message>
    <message>
        <source>Cutting speed</source>
        <translation>Prędkość cięcia</translation>
    </message>
    <message>
        <source>Travel speed</source>
        <translation>Prędkość przejazdu</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Krzywe</translation>
    </message>
    <message>
        <source>Chords: line segments, as before; Arcs: circular arcs within the tolerance;
Béziers: the tracer&apos;s own cubic Béziers (SVG).
With curves, edge accuracy 0 traces with the tracer&apos;s own corners (as 75), so round shapes stay round.</source>
        <translation>Cięciwy — odcinki jak dotąd; Łuki — łuki w tolerancji;
Béziera — krzywe Béziera programu potrace (SVG).
Z krzywymi dokładność krawędzi 0 śledzi z narożnikami programu potrace (jak 75), więc okrągłe kształty zostają okrągłe.</translation>
    </message>
    <message>
        <source>Arc tolerance</source>
        <translation>Tolerancja łuków</translation>
    </message>
    <message>
        <source>Arcs in PLT (AA)</source>
        <translation>Łuki w PLT (AA)</translation>
    </message>
    <message>
        <source>Writes arcs in PLT as AA; many plotters know only PU/PD.</source>
        <translation>Zapisuje łuki w PLT rozkazem AA; wiele ploterów zna tylko PU/PD.</translation>
    </message>
    <message>
        <source>Outer layer</source>
        <translation>Warstwa obrysów</translation>
    </message>
    <message>
        <source>DXF layer of the outer outlines; empty: the profile&apos;s.
With one layer, the name of that layer.</source>
        <translation>Warstwa DXF obrysów zewnętrznych; puste: z profilu.
Przy jednej warstwie — nazwa tej warstwy.</translation>
    </message>
    <message>
        <source>Outer layer colour</source>
        <translation>Kolor warstwy obrysów</translation>
    </message>
    <message>
        <source>Hole layer</source>
        <translation>Warstwa otworów</translation>
    </message>
    <message>
        <source>DXF layer of the holes; empty: the profile&apos;s.
Unused while all outlines are on one layer.</source>
        <translation>Warstwa DXF otworów; puste: z profilu.
Nieużywana, gdy wszystkie obrysy są na jednej warstwie.</translation>
    </message>
    <message>
        <source>Hole layer colour</source>
        <translation>Kolor warstwy otworów</translation>
    </message>
    <message>
        <source>a layer name cannot be blank</source>
        <translation>nazwa warstwy nie może być pusta</translation>
    </message>
    <message>
        <source>a layer name must be valid UTF-8 text</source>
        <translation>nazwa warstwy musi być poprawnym tekstem UTF-8</translation>
    </message>
    <message>
        <source>a layer name holds at most 255 characters</source>
        <translation>nazwa warstwy może mieć najwyżej 255 znaków</translation>
    </message>
    <message>
        <source>a layer name cannot hold control characters (tabs, line ends)</source>
        <translation>nazwa warstwy nie może zawierać znaków sterujących (tabulatorów, końców wierszy)</translation>
    </message>
    <message>
        <source>a layer name cannot hold any of &lt; &gt; / \ &quot; : ; ? * | = , `</source>
        <translation>nazwa warstwy nie może zawierać żadnego ze znaków &lt; &gt; / \ &quot; : ; ? * | = , `</translation>
    </message>
</context>
<context>
    <name>cv</name>
    <message>
        <source>warning: </source>
        <translation>ostrzeżenie: </translation>
    </message>
</context>
<context>
    <name>quorvane-cli</name>
    <message>
        <source>%1 takes no value, or one of true, false, 1, 0, yes, no, on, off (got &quot;%2&quot;)</source>
        <translation>%1 nie przyjmuje wartości albo jedną z: true, false, 1, 0, yes, no, on, off (podano &quot;%2&quot;)</translation>
    </message>
    <message>
        <source>- (standard input) must be the only input file</source>
        <translation>- (standardowe wejście) musi być jedynym plikiem wejściowym</translation>
    </message>
    <message>
        <source>-o OUT is required when the input is - (standard input)</source>
        <translation>-o OUT jest wymagane, gdy wejściem jest - (standardowe wejście)</translation>
    </message>
    <message>
        <source>-o - (standard output) takes exactly one input file</source>
        <translation>-o - (standardowe wyjście) przyjmuje dokładnie jeden plik wejściowy</translation>
    </message>
    <message>
        <source>-o - (standard output) needs --format F</source>
        <translation>-o - (standardowe wyjście) wymaga --format F</translation>
    </message>
    <message>
        <source>Licence: GNU Affero General Public License, version 3 or later (AGPL-3.0-or-later).
This is free software: you may change and share it under that licence.
There is NO WARRANTY, to the extent permitted by law.
</source>
        <translation>Licencja: GNU Affero General Public License, wersja 3 lub nowsza (AGPL-3.0-or-later).
To jest wolne oprogramowanie: wolno je zmieniać i rozpowszechniać na warunkach tej licencji.
Brak JAKIEJKOLWIEK GWARANCJI w granicach dozwolonych przez prawo.
</translation>
    </message>
    <message>
        <source>settings saved in the window (JSON); the options given here win</source>
        <translation>ustawienia zapisane w oknie (JSON); opcje podane tutaj mają pierwszeństwo</translation>
    </message>
    <message>
        <source>the version and the licence</source>
        <translation>wersja i licencja</translation>
    </message>
    <message>
        <source>An input that traces to no contour fails in every format (nothing written).
Options also take --option=VALUE; millimetre values also take a unit:
120mm, 12cm, 4.7in. INPUT - reads standard input (the format from the content);
-o - writes standard output (trace: with --format F; mask, import: PNG).
</source>
        <translation>Wejście bez żadnego konturu to błąd w każdym formacie (nic nie jest zapisywane).
Opcje przyjmują też postać --opcja=WARTOŚĆ; wartości w milimetrach przyjmują jednostkę:
120mm, 12cm, 4.7in. WEJŚCIE - czyta standardowe wejście (format z zawartości);
-o - pisze na standardowe wyjście (trace: z --format F; mask, import: PNG).
</translation>
    </message>
    <message>
        <source>Did you mean &quot;%1&quot;?</source>
        <translation>Czy chodziło o &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Choices of %1: %2</source>
        <translation>Wartości %1: %2</translation>
    </message>
    <message>
        <source>--report-json - and -o - cannot both write standard output</source>
        <translation>--report-json - i -o - nie mogą jednocześnie pisać na standardowe wyjście</translation>
    </message>
</context>
<context>
    <name>qv</name>
    <message>
        <source>&quot;%1&quot; takes true or false (got %2)</source>
        <translation>&quot;%1&quot; przyjmuje true lub false (podano %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; takes a whole number from %2 to %3 (got %4)</source>
        <translation>&quot;%1&quot; przyjmuje liczbę całkowitą od %2 do %3 (podano %4)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; takes a number from %2 to %3 (got %4)</source>
        <translation>&quot;%1&quot; przyjmuje liczbę od %2 do %3 (podano %4)</translation>
    </message>
    <message>
        <source>not a valid JSON file (error at byte %1)</source>
        <translation>to nie jest poprawny plik JSON (błąd w bajcie %1)</translation>
    </message>
    <message>
        <source>not a valid JSON file (a number out of range)</source>
        <translation>to nie jest poprawny plik JSON (liczba poza zakresem)</translation>
    </message>
    <message>
        <source>not a preset (arrays or objects nested more than %1 deep)</source>
        <translation>to nie jest preset (tablice lub obiekty zagnieżdżone głębiej niż %1)</translation>
    </message>
    <message>
        <source>a preset is a JSON object of setting names and values, as {&quot;blur&quot;: 2, &quot;invert&quot;: true}</source>
        <translation>preset to obiekt JSON z nazwami ustawień i wartościami, np. {&quot;blur&quot;: 2, &quot;invert&quot;: true}</translation>
    </message>
    <message>
        <source>unknown setting &quot;%1&quot;</source>
        <translation>nieznane ustawienie &quot;%1&quot;</translation>
    </message>
    <message>
        <source>cannot write the preset: %1</source>
        <translation>nie można zapisać presetu: %1</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>plik nie istnieje</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>to nie jest zwykły plik</translation>
    </message>
    <message>
        <source>too large for a preset</source>
        <translation>za duży jak na preset</translation>
    </message>
    <message>
        <source>cannot read it: %1</source>
        <translation>nie można go odczytać: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; takes a text (got %2)</source>
        <translation>&quot;%1&quot; przyjmuje tekst (podano %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2 (got %3)</source>
        <translation>&quot;%1&quot;: %2 (podano %3)</translation>
    </message>
</context>
<context>
    <name>qv::CliError</name>
    <message>
        <source>cannot create a temporary folder: %1</source>
        <translation>cannot create a temporary folder: %1</translation>
    </message>
    <message>
        <source>cannot read standard input: %1</source>
        <translation>cannot read standard input: %1</translation>
    </message>
    <message>
        <source>standard input is empty</source>
        <translation>standard input is empty</translation>
    </message>
    <message>
        <source>standard input holds no picture, PDF or DXF that can be read</source>
        <translation>standard input holds no picture, PDF or DXF that can be read</translation>
    </message>
    <message>
        <source>cannot copy standard input: %1</source>
        <translation>cannot copy standard input: %1</translation>
    </message>
    <message>
        <source>standard input is too large (more than %1 bytes)</source>
        <translation>standard input is too large (more than %1 bytes)</translation>
    </message>
    <message>
        <source>cannot read the output back: %1</source>
        <translation>cannot read the output back: %1</translation>
    </message>
    <message>
        <source>cannot write to standard output</source>
        <translation>cannot write to standard output</translation>
    </message>
</context>
<context>
    <name>qv::ControlPanel</name>
    <message>
        <source>🗑  HIDE PREVIEW</source>
        <translation>🗑  USUŃ PODGLĄD</translation>
    </message>
    <message>
        <source>🔄  CONVERT DXF (spline→polyline)</source>
        <translation>🔄  KONWERTUJ DXF (spline→polilinia)</translation>
    </message>
    <message>
        <source>🖼  SHOW PREVIEW</source>
        <translation>🖼  POKAŻ PODGLĄD</translation>
    </message>
    <message>
        <source>Save preset…</source>
        <translation>Zapisz ustawienia…</translation>
    </message>
    <message>
        <source>Save the settings to a JSON file (quorvane-cli --preset)</source>
        <translation>Zapisz ustawienia do pliku JSON (quorvane-cli --preset)</translation>
    </message>
    <message>
        <source>Load preset…</source>
        <translation>Wczytaj ustawienia…</translation>
    </message>
    <message>
        <source>Load settings from a JSON preset file</source>
        <translation>Wczytaj ustawienia z pliku JSON</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Plik wynikowy</translation>
    </message>
    <message>
        <source>%1 outlines, %2 holes, %3 nodes
Cut %4 mm, travel %5 mm (as traced %6 mm)
Artwork %7 × %8 mm
Time about %9 min %10 s</source>
        <translation>%1 obrysów, %2 otworów, %3 węzłów
Cięcie %4 mm, przejazdy %5 mm (w kolejności wykrycia %6 mm)
Grafika %7 × %8 mm
Czas około %9 min %10 s</translation>
    </message>
    <message>
        <source>
Kerf: %1 holes closed up, %2 outlines merged</source>
        <translation>
Kerf: zamknięte otwory %1, połączone obrysy %2</translation>
    </message>
    <message>
        <source>
%1 open paths, %2 nodes, %3 mm (in the totals)</source>
        <translation>
%1 ścieżek otwartych, %2 węzłów, %3 mm (wliczone w sumy)</translation>
    </message>
    <message>
        <source>
Kerf: not applied to the open paths</source>
        <translation>
Kerf: nie dotyczy ścieżek otwartych</translation>
    </message>
    <message>
        <source>Show cut order</source>
        <translation>Pokaż kolejność cięcia</translation>
    </message>
    <message>
        <source>Show kerf outline</source>
        <translation>Pokaż obrys ze szczeliną cięcia</translation>
    </message>
    <message>
        <source>Artwork: %1 × %2 mm</source>
        <translation>Grafika: %1 × %2 mm</translation>
    </message>
    <message>
        <source>profile</source>
        <translation>z profilu</translation>
    </message>
</context>
<context>
    <name>qv::CrashHook</name>
    <message>
        <source>The program ran into an error:</source>
        <translation>Program napotkał błąd:</translation>
    </message>
    <message>
        <source>could not write the file </source>
        <translation>nie udało się zapisać pliku </translation>
    </message>
    <message>
        <source>Fatal error</source>
        <translation>Błąd krytyczny</translation>
    </message>
</context>
<context>
    <name>qv::DxfError</name>
    <message>
        <source>DXF: the drawing holds too many elements</source>
        <translation>DXF: rysunek zawiera zbyt wiele elementów</translation>
    </message>
    <message>
        <source>DXF: the drawing&apos;s coordinates are out of range</source>
        <translation>DXF: współrzędne rysunku są poza zakresem</translation>
    </message>
    <message>
        <source>The DXF holds no geometry</source>
        <translation>DXF nie zawiera geometrii</translation>
    </message>
    <message>
        <source>Invalid spline: %1</source>
        <translation>Nieprawidłowy spline: %1</translation>
    </message>
    <message>
        <source>Invalid arc: %1</source>
        <translation>Nieprawidłowy łuk: %1</translation>
    </message>
    <message>
        <source>the interpolation equations are singular</source>
        <translation>układ równań interpolacji jest osobliwy</translation>
    </message>
    <message>
        <source>a fit point is not a finite number</source>
        <translation>punkt dopasowania nie jest liczbą skończoną</translation>
    </message>
    <message>
        <source>at least two distinct fit points are needed</source>
        <translation>potrzeba co najmniej dwóch różnych punktów dopasowania</translation>
    </message>
    <message>
        <source>the fit points lie in one place</source>
        <translation>punkty dopasowania leżą w jednym miejscu</translation>
    </message>
    <message>
        <source>the fit points lie too close together</source>
        <translation>punkty dopasowania leżą zbyt blisko siebie</translation>
    </message>
    <message>
        <source>a tangent is not a finite number</source>
        <translation>styczna nie jest liczbą skończoną</translation>
    </message>
    <message>
        <source>the interpolation of the fit points failed</source>
        <translation>interpolacja punktów dopasowania nie powiodła się</translation>
    </message>
    <message>
        <source>degree %1 out of the range 1..%2</source>
        <translation>stopień %1 poza zakresem 1..%2</translation>
    </message>
    <message>
        <source>%1 control points, but degree %2 needs at least %3</source>
        <translation>%1 punktów kontrolnych, a stopień %2 wymaga co najmniej %3</translation>
    </message>
    <message>
        <source>%1 knots instead of %2</source>
        <translation>%1 węzłów zamiast %2</translation>
    </message>
    <message>
        <source>%1 weights for %2 control points</source>
        <translation>%1 wag dla %2 punktów kontrolnych</translation>
    </message>
    <message>
        <source>a control point is not a finite number</source>
        <translation>punkt kontrolny nie jest liczbą skończoną</translation>
    </message>
    <message>
        <source>a knot is not a finite number</source>
        <translation>węzeł nie jest liczbą skończoną</translation>
    </message>
    <message>
        <source>the knots are not non-decreasing</source>
        <translation>węzły nie są niemalejące</translation>
    </message>
    <message>
        <source>empty curve domain (the knots coincide)</source>
        <translation>pusta dziedzina krzywej (węzły się pokrywają)</translation>
    </message>
    <message>
        <source>a weight must be a positive finite number</source>
        <translation>waga musi być dodatnią liczbą skończoną</translation>
    </message>
    <message>
        <source>the parameter is not a number</source>
        <translation>parametr nie jest liczbą</translation>
    </message>
    <message>
        <source>no control points and no fit points</source>
        <translation>brak punktów kontrolnych i punktów dopasowania</translation>
    </message>
    <message>
        <source>a curve point is not a finite number</source>
        <translation>punkt krzywej nie jest liczbą skończoną</translation>
    </message>
    <message>
        <source>flattening needs more than %1 points</source>
        <translation>spłaszczenie wymaga ponad %1 punktów</translation>
    </message>
    <message>
        <source>the tolerance must be a positive finite number</source>
        <translation>tolerancja musi być dodatnią liczbą skończoną</translation>
    </message>
    <message>
        <source>a value is not a finite number</source>
        <translation>wartość nie jest liczbą skończoną</translation>
    </message>
    <message>
        <source>the tolerance is too small for the radius</source>
        <translation>tolerancja zbyt mała względem promienia</translation>
    </message>
    <message>
        <source>the radius must be a non-negative finite number</source>
        <translation>promień musi być nieujemną liczbą skończoną</translation>
    </message>
    <message>
        <source>a segment without an arc</source>
        <translation>odcinek bez łuku</translation>
    </message>
    <message>
        <source>Cannot normalise a vector of zero or infinite length</source>
        <translation>Nie można znormalizować wektora o zerowej lub nieskończonej długości</translation>
    </message>
    <message>
        <source>The transformation matrix is singular</source>
        <translation>Macierz przekształcenia jest osobliwa</translation>
    </message>
    <message>
        <source>Invalid extrusion direction</source>
        <translation>Nieprawidłowy kierunek wyciągnięcia (extrusion)</translation>
    </message>
</context>
<context>
    <name>qv::Error</name>
    <message>
        <source>Cancelled</source>
        <translation>Przerwano</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>nieznany błąd</translation>
    </message>
    <message>
        <source>File does not exist: %1</source>
        <translation>Plik nie istnieje: %1</translation>
    </message>
    <message>
        <source>Not a regular file: %1</source>
        <translation>To nie jest zwykły plik: %1</translation>
    </message>
    <message>
        <source>The file is empty</source>
        <translation>Plik jest pusty</translation>
    </message>
    <message>
        <source>File read error</source>
        <translation>Błąd odczytu pliku</translation>
    </message>
    <message>
        <source>Cannot open the file: %1</source>
        <translation>Nie można otworzyć pliku: %1</translation>
    </message>
    <message>
        <source>Cannot write the file %1: %2</source>
        <translation>Nie można zapisać pliku %1: %2</translation>
    </message>
    <message>
        <source>empty path</source>
        <translation>pusta ścieżka</translation>
    </message>
    <message>
        <source>Not enough memory to load the file</source>
        <translation>Za mało pamięci, aby wczytać plik</translation>
    </message>
    <message>
        <source>Not enough memory to trace the picture</source>
        <translation>Za mało pamięci, aby obrysować obraz</translation>
    </message>
    <message>
        <source>Not enough memory to write the file</source>
        <translation>Za mało pamięci, aby zapisać plik</translation>
    </message>
    <message>
        <source>Cannot create a temporary folder: %1</source>
        <translation>Nie można utworzyć katalogu tymczasowego: %1</translation>
    </message>
</context>
<context>
    <name>qv::ExportError</name>
    <message>
        <source>The working image has an invalid size %1x%2 px</source>
        <translation>Obraz roboczy ma nieprawidłowy rozmiar %1x%2 px</translation>
    </message>
    <message>
        <source>Invalid width in millimetres</source>
        <translation>Nieprawidłowa szerokość w milimetrach</translation>
    </message>
    <message>
        <source>No contours to write</source>
        <translation>Brak konturów do zapisania</translation>
    </message>
    <message>
        <source>Invalid coordinate (%1)</source>
        <translation>Nieprawidłowa współrzędna (%1)</translation>
    </message>
    <message>
        <source>Cannot format a number</source>
        <translation>Nie można sformatować liczby</translation>
    </message>
    <message>
        <source>Cannot round the number %1</source>
        <translation>Nie można zaokrąglić liczby %1</translation>
    </message>
    <message>
        <source>Unknown origin: %1</source>
        <translation>Nieznany punkt zerowy: %1</translation>
    </message>
    <message>
        <source>Saved: %1 — %2 spline(s) replaced by LWPOLYLINE</source>
        <translation>Zapisano: %1 — zamieniono %2 spline(ów) na LWPOLYLINE</translation>
    </message>
    <message>
        <source>%1 spline(s) left unchanged: %2</source>
        <translation>Pozostawiono %1 spline(ów) bez zmian: %2</translation>
    </message>
    <message>
        <source>%1 spline(s) left unchanged for other reasons</source>
        <translation>Pozostawiono %1 spline(ów) bez zmian z innych powodów</translation>
    </message>
    <message>
        <source>The spline gives fewer than two points</source>
        <translation>Spline daje mniej niż dwa punkty</translation>
    </message>
    <message>
        <source>The splines&apos; polylines would have more than %1 vertices; raise the tolerance (now %2)</source>
        <translation>Polilinie spline&apos;ów miałyby ponad %1 wierzchołków; zwiększ tolerancję (teraz %2)</translation>
    </message>
    <message>
        <source>Fitting arcs to the splines would take more than %1 points; raise the tolerance (now %2)</source>
        <translation>Dopasowanie łuków do spline&apos;ów wymagałoby ponad %1 punktów; zwiększ tolerancję (teraz %2)</translation>
    </message>
    <message>
        <source>Coordinates too large for kerf compensation</source>
        <translation>Współrzędne zbyt duże do kompensacji szczeliny cięcia</translation>
    </message>
</context>
<context>
    <name>qv::ImageError</name>
    <message>
        <source>The image has zero size</source>
        <translation>Obraz ma zerowy rozmiar</translation>
    </message>
    <message>
        <source>The image is too large: %1 × %2 pixels (%3 megapixels); the largest supported size is %4 megapixels</source>
        <translation>Obraz jest za duży: %1 × %2 pikseli (%3 megapikseli); największy obsługiwany rozmiar to %4 megapikseli</translation>
    </message>
    <message>
        <source>Not enough memory to convert the image</source>
        <translation>Za mało pamięci do przekształcenia obrazu</translation>
    </message>
    <message>
        <source>Unsupported pixel layout of the image</source>
        <translation>Nieobsługiwany układ pikseli obrazu</translation>
    </message>
    <message>
        <source>Unrecognised or unsupported image format</source>
        <translation>Nierozpoznany lub nieobsługiwany format obrazu</translation>
    </message>
    <message>
        <source>Cannot read the image: the file is damaged or incomplete</source>
        <translation>Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny</translation>
    </message>
    <message>
        <source>Cannot read the image: the file is damaged or incomplete (%1)</source>
        <translation>Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny (%1)</translation>
    </message>
    <message>
        <source>Cannot read the image: the file is damaged or incomplete (too little data for %1 × %2 pixels)</source>
        <translation>Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny (za mało danych na %1 × %2 pikseli)</translation>
    </message>
    <message>
        <source>Cannot read the image: the file is incomplete (truncated)</source>
        <translation>Nie można odczytać obrazu: plik jest niekompletny (ucięty)</translation>
    </message>
    <message>
        <source>Unsupported image format (SVG)</source>
        <translation>Nieobsługiwany format obrazu (SVG)</translation>
    </message>
    <message>
        <source>Unsupported colour layout of the JPEG image</source>
        <translation>Nieobsługiwany układ kolorów obrazu JPEG</translation>
    </message>
    <message>
        <source>Cannot read the AVIF image: %1 (%2)</source>
        <translation>Nie można odczytać obrazu AVIF: %1 (%2)</translation>
    </message>
    <message>
        <source>header</source>
        <translation>nagłówek</translation>
    </message>
    <message>
        <source>colour conversion</source>
        <translation>konwersja kolorów</translation>
    </message>
    <message>
        <source>Cannot open the AVIF file</source>
        <translation>Nie można otworzyć pliku AVIF</translation>
    </message>
    <message>
        <source>Not enough memory to read the AVIF image</source>
        <translation>Za mało pamięci do odczytu obrazu AVIF</translation>
    </message>
    <message>
        <source>Not enough memory to read the PDF file</source>
        <translation>Za mało pamięci do odczytu pliku PDF</translation>
    </message>
    <message>
        <source>The PDF page is too large</source>
        <translation>Strona PDF jest za duża</translation>
    </message>
    <message>
        <source>The PDF page is too large for 300 dpi: it was loaded at %1 dpi (%2 × %3 pixels)</source>
        <translation>Strona PDF jest za duża na 300 dpi: wczytano ją w %1 dpi (%2 × %3 pikseli)</translation>
    </message>
    <message>
        <source>Loading of the PDF file was cancelled</source>
        <translation>Wczytywanie pliku PDF przerwano</translation>
    </message>
    <message>
        <source>Cannot start the PDF reader</source>
        <translation>Nie można uruchomić czytnika PDF</translation>
    </message>
    <message>
        <source>Cannot open the PDF file</source>
        <translation>Nie można otworzyć pliku PDF</translation>
    </message>
    <message>
        <source>Cannot open the PDF file (%1)</source>
        <translation>Nie można otworzyć pliku PDF (%1)</translation>
    </message>
    <message>
        <source>Cannot read the PDF file</source>
        <translation>Nie można odczytać pliku PDF</translation>
    </message>
    <message>
        <source>Cannot read the PDF file (%1)</source>
        <translation>Nie można odczytać pliku PDF (%1)</translation>
    </message>
    <message>
        <source>The PDF is encrypted and needs a password</source>
        <translation>PDF jest zaszyfrowany i wymaga hasła</translation>
    </message>
    <message>
        <source>Cannot read the pages of the PDF file</source>
        <translation>Nie można odczytać stron pliku PDF</translation>
    </message>
    <message>
        <source>Cannot read the pages of the PDF file (%1)</source>
        <translation>Nie można odczytać stron pliku PDF (%1)</translation>
    </message>
    <message>
        <source>The PDF is damaged and holds no pages to load</source>
        <translation>PDF jest uszkodzony i nie zawiera stron do wczytania</translation>
    </message>
    <message>
        <source>The PDF has no pages</source>
        <translation>PDF nie zawiera stron</translation>
    </message>
    <message>
        <source>Cannot load the first page of the PDF</source>
        <translation>Nie można wczytać pierwszej strony PDF</translation>
    </message>
    <message>
        <source>Cannot load the first page of the PDF (%1)</source>
        <translation>Nie można wczytać pierwszej strony PDF (%1)</translation>
    </message>
    <message>
        <source>The first page of the PDF has zero size</source>
        <translation>Pierwsza strona PDF ma zerowy rozmiar</translation>
    </message>
    <message>
        <source>The PDF page is too complex: rendering was stopped after %1 s</source>
        <translation>Strona PDF jest zbyt złożona: renderowanie przerwano po %1 s</translation>
    </message>
    <message>
        <source>Cannot render the PDF page</source>
        <translation>Nie można wyrenderować strony PDF</translation>
    </message>
    <message>
        <source>Cannot render the PDF page (%1)</source>
        <translation>Nie można wyrenderować strony PDF (%1)</translation>
    </message>
</context>
<context>
    <name>qv::JobTexts</name>
    <message>
        <source>Contours: %1  |  Zoom: %2%</source>
        <translation>Kontury: %1  |  Zoom: %2%</translation>
    </message>
</context>
<context>
    <name>qv::Messages</name>
    <message>
        <source>Plik nie istnieje: %1</source>
        <translation>Plik nie istnieje: %1</translation>
    </message>
    <message>
        <source>To nie jest zwykły plik: %1</source>
        <translation>To nie jest zwykły plik: %1</translation>
    </message>
    <message>
        <source>Plik jest pusty</source>
        <translation>Plik jest pusty</translation>
    </message>
    <message>
        <source>Błąd odczytu pliku</source>
        <translation>Błąd odczytu pliku</translation>
    </message>
    <message>
        <source>Nie można otworzyć pliku: %1</source>
        <translation>Nie można otworzyć pliku: %1</translation>
    </message>
    <message>
        <source>Nie można zapisać pliku %1: %2</source>
        <translation>Nie można zapisać pliku %1: %2</translation>
    </message>
    <message>
        <source>pusta ścieżka</source>
        <translation>pusta ścieżka</translation>
    </message>
    <message>
        <source>Za mało pamięci, aby wczytać plik</source>
        <translation>Za mało pamięci, aby wczytać plik</translation>
    </message>
    <message>
        <source>Za mało pamięci, aby obrysować obraz</source>
        <translation>Za mało pamięci, aby obrysować obraz</translation>
    </message>
    <message>
        <source>Za mało pamięci, aby zapisać plik</source>
        <translation>Za mało pamięci, aby zapisać plik</translation>
    </message>
    <message>
        <source>Przerwano</source>
        <translation>Przerwano</translation>
    </message>
    <message>
        <source>nieznany błąd</source>
        <translation>nieznany błąd</translation>
    </message>
    <message>
        <source>Obraz ma zerowy rozmiar</source>
        <translation>Obraz ma zerowy rozmiar</translation>
    </message>
    <message>
        <source>Obraz jest za duży: %1 × %2 pikseli (%3 megapikseli); największy obsługiwany rozmiar to %4 megapikseli</source>
        <translation>Obraz jest za duży: %1 × %2 pikseli (%3 megapikseli); największy obsługiwany rozmiar to %4 megapikseli</translation>
    </message>
    <message>
        <source>Za mało pamięci do przekształcenia obrazu</source>
        <translation>Za mało pamięci do przekształcenia obrazu</translation>
    </message>
    <message>
        <source>Nieobsługiwany układ pikseli obrazu</source>
        <translation>Nieobsługiwany układ pikseli obrazu</translation>
    </message>
    <message>
        <source>Nierozpoznany lub nieobsługiwany format obrazu</source>
        <translation>Nierozpoznany lub nieobsługiwany format obrazu</translation>
    </message>
    <message>
        <source>Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny</source>
        <translation>Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny</translation>
    </message>
    <message>
        <source>Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny (%1)</source>
        <translation>Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny (%1)</translation>
    </message>
    <message>
        <source>Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny (za mało danych na %1 × %2 pikseli)</source>
        <translation>Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny (za mało danych na %1 × %2 pikseli)</translation>
    </message>
    <message>
        <source>Nie można odczytać obrazu: plik jest niekompletny (ucięty)</source>
        <translation>Nie można odczytać obrazu: plik jest niekompletny (ucięty)</translation>
    </message>
    <message>
        <source>Nieobsługiwany format obrazu (SVG)</source>
        <translation>Nieobsługiwany format obrazu (SVG)</translation>
    </message>
    <message>
        <source>Nieobsługiwany układ kolorów obrazu JPEG</source>
        <translation>Nieobsługiwany układ kolorów obrazu JPEG</translation>
    </message>
    <message>
        <source>Nie można odczytać obrazu AVIF: %1 (%2)</source>
        <translation>Nie można odczytać obrazu AVIF: %1 (%2)</translation>
    </message>
    <message>
        <source>nagłówek</source>
        <translation>nagłówek</translation>
    </message>
    <message>
        <source>konwersja kolorów</source>
        <translation>konwersja kolorów</translation>
    </message>
    <message>
        <source>Nie można otworzyć pliku AVIF</source>
        <translation>Nie można otworzyć pliku AVIF</translation>
    </message>
    <message>
        <source>Za mało pamięci do odczytu obrazu AVIF</source>
        <translation>Za mało pamięci do odczytu obrazu AVIF</translation>
    </message>
    <message>
        <source>Za mało pamięci do odczytu pliku PDF</source>
        <translation>Za mało pamięci do odczytu pliku PDF</translation>
    </message>
    <message>
        <source>Strona PDF jest za duża</source>
        <translation>Strona PDF jest za duża</translation>
    </message>
    <message>
        <source>Strona PDF jest za duża na 300 dpi: wczytano ją w %1 dpi (%2 × %3 pikseli)</source>
        <translation>Strona PDF jest za duża na 300 dpi: wczytano ją w %1 dpi (%2 × %3 pikseli)</translation>
    </message>
    <message>
        <source>Wczytywanie pliku PDF przerwano</source>
        <translation>Wczytywanie pliku PDF przerwano</translation>
    </message>
    <message>
        <source>Nie można uruchomić czytnika PDF</source>
        <translation>Nie można uruchomić czytnika PDF</translation>
    </message>
    <message>
        <source>Nie można otworzyć pliku PDF</source>
        <translation>Nie można otworzyć pliku PDF</translation>
    </message>
    <message>
        <source>Nie można otworzyć pliku PDF (%1)</source>
        <translation>Nie można otworzyć pliku PDF (%1)</translation>
    </message>
    <message>
        <source>Nie można odczytać pliku PDF</source>
        <translation>Nie można odczytać pliku PDF</translation>
    </message>
    <message>
        <source>Nie można odczytać pliku PDF (%1)</source>
        <translation>Nie można odczytać pliku PDF (%1)</translation>
    </message>
    <message>
        <source>PDF jest zaszyfrowany i wymaga hasła</source>
        <translation>PDF jest zaszyfrowany i wymaga hasła</translation>
    </message>
    <message>
        <source>Nie można odczytać stron pliku PDF</source>
        <translation>Nie można odczytać stron pliku PDF</translation>
    </message>
    <message>
        <source>Nie można odczytać stron pliku PDF (%1)</source>
        <translation>Nie można odczytać stron pliku PDF (%1)</translation>
    </message>
    <message>
        <source>PDF jest uszkodzony i nie zawiera stron do wczytania</source>
        <translation>PDF jest uszkodzony i nie zawiera stron do wczytania</translation>
    </message>
    <message>
        <source>PDF nie zawiera stron</source>
        <translation>PDF nie zawiera stron</translation>
    </message>
    <message>
        <source>Nie można wczytać pierwszej strony PDF</source>
        <translation>Nie można wczytać pierwszej strony PDF</translation>
    </message>
    <message>
        <source>Nie można wczytać pierwszej strony PDF (%1)</source>
        <translation>Nie można wczytać pierwszej strony PDF (%1)</translation>
    </message>
    <message>
        <source>Pierwsza strona PDF ma zerowy rozmiar</source>
        <translation>Pierwsza strona PDF ma zerowy rozmiar</translation>
    </message>
    <message>
        <source>Strona PDF jest zbyt złożona: renderowanie przerwano po %1 s</source>
        <translation>Strona PDF jest zbyt złożona: renderowanie przerwano po %1 s</translation>
    </message>
    <message>
        <source>Nie można wyrenderować strony PDF</source>
        <translation>Nie można wyrenderować strony PDF</translation>
    </message>
    <message>
        <source>Nie można wyrenderować strony PDF (%1)</source>
        <translation>Nie można wyrenderować strony PDF (%1)</translation>
    </message>
    <message>
        <source>DXF: rysunek zawiera zbyt wiele elementów</source>
        <translation>DXF: rysunek zawiera zbyt wiele elementów</translation>
    </message>
    <message>
        <source>DXF: współrzędne rysunku są poza zakresem</source>
        <translation>DXF: współrzędne rysunku są poza zakresem</translation>
    </message>
    <message>
        <source>DXF nie zawiera geometrii</source>
        <translation>DXF nie zawiera geometrii</translation>
    </message>
    <message>
        <source>Nieprawidłowy spline: %1</source>
        <translation>Nieprawidłowy spline: %1</translation>
    </message>
    <message>
        <source>Nieprawidłowy łuk: %1</source>
        <translation>Nieprawidłowy łuk: %1</translation>
    </message>
    <message>
        <source>układ równań interpolacji jest osobliwy</source>
        <translation>układ równań interpolacji jest osobliwy</translation>
    </message>
    <message>
        <source>punkt dopasowania nie jest liczbą skończoną</source>
        <translation>punkt dopasowania nie jest liczbą skończoną</translation>
    </message>
    <message>
        <source>potrzeba co najmniej dwóch różnych punktów dopasowania</source>
        <translation>potrzeba co najmniej dwóch różnych punktów dopasowania</translation>
    </message>
    <message>
        <source>punkty dopasowania leżą w jednym miejscu</source>
        <translation>punkty dopasowania leżą w jednym miejscu</translation>
    </message>
    <message>
        <source>punkty dopasowania leżą zbyt blisko siebie</source>
        <translation>punkty dopasowania leżą zbyt blisko siebie</translation>
    </message>
    <message>
        <source>styczna nie jest liczbą skończoną</source>
        <translation>styczna nie jest liczbą skończoną</translation>
    </message>
    <message>
        <source>interpolacja punktów dopasowania nie powiodła się</source>
        <translation>interpolacja punktów dopasowania nie powiodła się</translation>
    </message>
    <message>
        <source>stopień %1 poza zakresem 1..%2</source>
        <translation>stopień %1 poza zakresem 1..%2</translation>
    </message>
    <message>
        <source>%1 punktów kontrolnych, a stopień %2 wymaga co najmniej %3</source>
        <translation>%1 punktów kontrolnych, a stopień %2 wymaga co najmniej %3</translation>
    </message>
    <message>
        <source>%1 węzłów zamiast %2</source>
        <translation>%1 węzłów zamiast %2</translation>
    </message>
    <message>
        <source>%1 wag dla %2 punktów kontrolnych</source>
        <translation>%1 wag dla %2 punktów kontrolnych</translation>
    </message>
    <message>
        <source>punkt kontrolny nie jest liczbą skończoną</source>
        <translation>punkt kontrolny nie jest liczbą skończoną</translation>
    </message>
    <message>
        <source>węzeł nie jest liczbą skończoną</source>
        <translation>węzeł nie jest liczbą skończoną</translation>
    </message>
    <message>
        <source>węzły nie są niemalejące</source>
        <translation>węzły nie są niemalejące</translation>
    </message>
    <message>
        <source>pusta dziedzina krzywej (węzły się pokrywają)</source>
        <translation>pusta dziedzina krzywej (węzły się pokrywają)</translation>
    </message>
    <message>
        <source>waga musi być dodatnią liczbą skończoną</source>
        <translation>waga musi być dodatnią liczbą skończoną</translation>
    </message>
    <message>
        <source>parametr nie jest liczbą</source>
        <translation>parametr nie jest liczbą</translation>
    </message>
    <message>
        <source>brak punktów kontrolnych i punktów dopasowania</source>
        <translation>brak punktów kontrolnych i punktów dopasowania</translation>
    </message>
    <message>
        <source>punkt krzywej nie jest liczbą skończoną</source>
        <translation>punkt krzywej nie jest liczbą skończoną</translation>
    </message>
    <message>
        <source>spłaszczenie wymaga ponad %1 punktów</source>
        <translation>spłaszczenie wymaga ponad %1 punktów</translation>
    </message>
    <message>
        <source>tolerancja musi być dodatnią liczbą skończoną</source>
        <translation>tolerancja musi być dodatnią liczbą skończoną</translation>
    </message>
    <message>
        <source>wartość nie jest liczbą skończoną</source>
        <translation>wartość nie jest liczbą skończoną</translation>
    </message>
    <message>
        <source>tolerancja zbyt mała względem promienia</source>
        <translation>tolerancja zbyt mała względem promienia</translation>
    </message>
    <message>
        <source>promień musi być nieujemną liczbą skończoną</source>
        <translation>promień musi być nieujemną liczbą skończoną</translation>
    </message>
    <message>
        <source>odcinek bez łuku</source>
        <translation>odcinek bez łuku</translation>
    </message>
    <message>
        <source>Nie można znormalizować wektora o zerowej lub nieskończonej długości</source>
        <translation>Nie można znormalizować wektora o zerowej lub nieskończonej długości</translation>
    </message>
    <message>
        <source>Macierz przekształcenia jest osobliwa</source>
        <translation>Macierz przekształcenia jest osobliwa</translation>
    </message>
    <message>
        <source>Nieprawidłowy kierunek wyciągnięcia (extrusion)</source>
        <translation>Nieprawidłowy kierunek wyciągnięcia (extrusion)</translation>
    </message>
    <message>
        <source>Nie można zapisać bitmapy: pusty obraz</source>
        <translation>Nie można zapisać bitmapy: pusty obraz</translation>
    </message>
    <message>
        <source>Nie można zapisać bitmapy: obraz jest zbyt duży</source>
        <translation>Nie można zapisać bitmapy: obraz jest zbyt duży</translation>
    </message>
    <message>
        <source>Nie można zapisać bitmapy %1: %2</source>
        <translation>Nie można zapisać bitmapy %1: %2</translation>
    </message>
    <message>
        <source>Błędne dane ścieżki SVG (znak %1): %2</source>
        <translation>Błędne dane ścieżki SVG (znak %1): %2</translation>
    </message>
    <message>
        <source>dane muszą zaczynać się od polecenia M</source>
        <translation>dane muszą zaczynać się od polecenia M</translation>
    </message>
    <message>
        <source>przecinek na końcu danych</source>
        <translation>przecinek na końcu danych</translation>
    </message>
    <message>
        <source>współrzędna poza zakresem</source>
        <translation>współrzędna poza zakresem</translation>
    </message>
    <message>
        <source>łuk poza zakresem</source>
        <translation>łuk poza zakresem</translation>
    </message>
    <message>
        <source>zbyt wiele odcinków</source>
        <translation>zbyt wiele odcinków</translation>
    </message>
    <message>
        <source>Błędny plik SVG: deklaracje encji nie są obsługiwane</source>
        <translation>Błędny plik SVG: deklaracje encji nie są obsługiwane</translation>
    </message>
    <message>
        <source>Błędny plik SVG: nieznana encja w wierszu %1</source>
        <translation>Błędny plik SVG: nieznana encja w wierszu %1</translation>
    </message>
    <message>
        <source>Błędny plik SVG (wiersz %1): %2</source>
        <translation>Błędny plik SVG (wiersz %1): %2</translation>
    </message>
    <message>
        <source>Nie można odczytać pliku SVG %1: %2</source>
        <translation>Nie można odczytać pliku SVG %1: %2</translation>
    </message>
    <message>
        <source>Plik SVG jest zbyt duży</source>
        <translation>Plik SVG jest zbyt duży</translation>
    </message>
    <message>
        <source>Nieprawidłowy obraz roboczy: oczekiwano 8-bitowego obrazu BGR</source>
        <translation>Nieprawidłowy obraz roboczy: oczekiwano 8-bitowego obrazu BGR</translation>
    </message>
    <message>
        <source>Nieprawidłowy obraz szary: oczekiwano 8-bitowego obrazu jednokanałowego</source>
        <translation>Nieprawidłowy obraz szary: oczekiwano 8-bitowego obrazu jednokanałowego</translation>
    </message>
    <message>
        <source>Nieprawidłowy rozmiar bloku progu adaptacyjnego</source>
        <translation>Nieprawidłowy rozmiar bloku progu adaptacyjnego</translation>
    </message>
    <message>
        <source>Przekroczono limit czasu: potrace nie zakończył pracy w ciągu %1 s</source>
        <translation>Przekroczono limit czasu: potrace nie zakończył pracy w ciągu %1 s</translation>
    </message>
    <message>
        <source>Nieprawidłowy wynik potrace: odcinek o niewłaściwej długości</source>
        <translation>Nieprawidłowy wynik potrace: odcinek o niewłaściwej długości</translation>
    </message>
    <message>
        <source>Nieprawidłowy wynik potrace: zbyt wiele odcinków</source>
        <translation>Nieprawidłowy wynik potrace: zbyt wiele odcinków</translation>
    </message>
    <message>
        <source>Nieprawidłowy wynik potrace: ścieżki dłuższe, niż pozwala rozmiar obrazu</source>
        <translation>Nieprawidłowy wynik potrace: ścieżki dłuższe, niż pozwala rozmiar obrazu</translation>
    </message>
    <message>
        <source>Nieprawidłowy wynik potrace: zbyt wiele punktów</source>
        <translation>Nieprawidłowy wynik potrace: zbyt wiele punktów</translation>
    </message>
    <message>
        <source>Nieprawidłowa maska: oczekiwano 8-bitowego obrazu jednokanałowego</source>
        <translation>Nieprawidłowa maska: oczekiwano 8-bitowego obrazu jednokanałowego</translation>
    </message>
    <message>
        <source>Nie można utworzyć katalogu tymczasowego: %1</source>
        <translation>Nie można utworzyć katalogu tymczasowego: %1</translation>
    </message>
    <message>
        <source>Obraz roboczy ma nieprawidłowy rozmiar %1x%2 px</source>
        <translation>Obraz roboczy ma nieprawidłowy rozmiar %1x%2 px</translation>
    </message>
    <message>
        <source>Nieprawidłowa szerokość w milimetrach</source>
        <translation>Nieprawidłowa szerokość w milimetrach</translation>
    </message>
    <message>
        <source>Brak konturów do zapisania</source>
        <translation>Brak konturów do zapisania</translation>
    </message>
    <message>
        <source>Nieprawidłowa współrzędna (%1)</source>
        <translation>Nieprawidłowa współrzędna (%1)</translation>
    </message>
    <message>
        <source>Nie można sformatować liczby</source>
        <translation>Nie można sformatować liczby</translation>
    </message>
    <message>
        <source>Nie można zaokrąglić liczby %1</source>
        <translation>Nie można zaokrąglić liczby %1</translation>
    </message>
    <message>
        <source>Zapisano: %1 — zamieniono %2 spline(ów) na LWPOLYLINE</source>
        <translation>Zapisano: %1 — zamieniono %2 spline(ów) na LWPOLYLINE</translation>
    </message>
    <message>
        <source>Pozostawiono %1 spline(ów) bez zmian: %2</source>
        <translation>Pozostawiono %1 spline(ów) bez zmian: %2</translation>
    </message>
    <message>
        <source>Pozostawiono %1 spline(ów) bez zmian z innych powodów</source>
        <translation>Pozostawiono %1 spline(ów) bez zmian z innych powodów</translation>
    </message>
    <message>
        <source>Spline daje mniej niż dwa punkty</source>
        <translation>Spline daje mniej niż dwa punkty</translation>
    </message>
    <message>
        <source>Polilinie spline&apos;ów miałyby ponad %1 wierzchołków; zwiększ tolerancję (teraz %2)</source>
        <translation>Polilinie spline&apos;ów miałyby ponad %1 wierzchołków; zwiększ tolerancję (teraz %2)</translation>
    </message>
    <message>
        <source>Dopasowanie łuków do spline&apos;ów wymagałoby ponad %1 punktów; zwiększ tolerancję (teraz %2)</source>
        <translation>Dopasowanie łuków do spline&apos;ów wymagałoby ponad %1 punktów; zwiększ tolerancję (teraz %2)</translation>
    </message>
    <message>
        <source>Zapisz DXF</source>
        <translation>Zapisz DXF</translation>
    </message>
    <message>
        <source>Zapisz SVG</source>
        <translation>Zapisz SVG</translation>
    </message>
    <message>
        <source>Zapisz PLT (HPGL)</source>
        <translation>Zapisz PLT (HPGL)</translation>
    </message>
    <message>
        <source>SVG zapisany</source>
        <translation>SVG zapisany</translation>
    </message>
    <message>
        <source>PLT zapisany</source>
        <translation>PLT zapisany</translation>
    </message>
    <message>
        <source>Błąd eksportu SVG</source>
        <translation>Błąd eksportu SVG</translation>
    </message>
    <message>
        <source>Błąd eksportu PLT</source>
        <translation>Błąd eksportu PLT</translation>
    </message>
    <message>
        <source>Eksportuj jako DXF (laser CO2/fiber, CNC)</source>
        <translation>Eksportuj jako DXF (laser CO2/fiber, CNC)</translation>
    </message>
    <message>
        <source>Eksportuj jako SVG (LightBurn, Inkscape, web)</source>
        <translation>Eksportuj jako SVG (LightBurn, Inkscape, web)</translation>
    </message>
    <message>
        <source>Eksportuj jako PLT/HPGL (plotery, plazmówki)</source>
        <translation>Eksportuj jako PLT/HPGL (plotery, plazmówki)</translation>
    </message>
    <message>
        <source>Próg adaptacyjny (detale)</source>
        <translation>Próg adaptacyjny (detale)</translation>
    </message>
    <message>
        <source>Adaptacyjny próg — każdy fragment obrazu ma własny próg.
Lepiej wykrywa małe detale przy niejednolitym kontraście.</source>
        <translation>Adaptacyjny próg — każdy fragment obrazu ma własny próg.
Lepiej wykrywa małe detale przy niejednolitym kontraście.</translation>
    </message>
    <message>
        <source>Blok adaptacyjny</source>
        <translation>Blok adaptacyjny</translation>
    </message>
    <message>
        <source>Tryb krawędzi (Canny)</source>
        <translation>Tryb krawędzi (Canny)</translation>
    </message>
    <message>
        <source>Canny — wykrywa dokładną granicę jasny/ciemny.
Linie siedzą precyzyjnie na krawędzi, nie w środku przejścia.</source>
        <translation>Canny — wykrywa dokładną granicę jasny/ciemny.
Linie siedzą precyzyjnie na krawędzi, nie w środku przejścia.</translation>
    </message>
    <message>
        <source>Canny dolny próg</source>
        <translation>Canny dolny próg</translation>
    </message>
    <message>
        <source>Canny górny próg</source>
        <translation>Canny górny próg</translation>
    </message>
    <message>
        <source>Kolor → B&amp;W</source>
        <translation>Kolor → B&amp;W</translation>
    </message>
    <message>
        <source>Próg B&amp;W</source>
        <translation>Próg B&amp;W</translation>
    </message>
    <message>
        <source>Luminancja (naturalny)</source>
        <translation>Luminancja (naturalny)</translation>
    </message>
    <message>
        <source>Próg (czarno-biały)</source>
        <translation>Próg (czarno-biały)</translation>
    </message>
    <message>
        <source>Kanał R (czerwony)</source>
        <translation>Kanał R (czerwony)</translation>
    </message>
    <message>
        <source>Kanał G (zielony)</source>
        <translation>Kanał G (zielony)</translation>
    </message>
    <message>
        <source>Kanał B (niebieski)</source>
        <translation>Kanał B (niebieski)</translation>
    </message>
</context>
<context>
    <name>qv::MainWindow</name>
    <message>
        <source>All files (*.*)</source>
        <translation>Wszystkie pliki (*.*)</translation>
    </message>
    <message>
        <source>Choose a DXF file to convert</source>
        <translation>Wybierz plik DXF do konwersji</translation>
    </message>
    <message>
        <source>Save the converted DXF</source>
        <translation>Zapisz skonwertowany DXF</translation>
    </message>
    <message>
        <source>DXF conversion error: </source>
        <translation>Błąd konwersji DXF: </translation>
    </message>
    <message>
        <source>Vectorizing...</source>
        <translation>Trwa wektoryzacja...</translation>
    </message>
    <message>
        <source>Vectorization error: </source>
        <translation>Błąd wektoryzacji: </translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Otwórz plik</translation>
    </message>
    <message>
        <source>✔  Noise removed</source>
        <translation>✔  Szum usunięty</translation>
    </message>
    <message>
        <source>Image background hidden — only the contours are shown</source>
        <translation>Tło grafiki ukryte — widoczne tylko kontury</translation>
    </message>
    <message>
        <source>%1 files dropped: only the first was imported, %2</source>
        <translation>Upuszczono plików: %1 — wczytano tylko pierwszy, %2</translation>
    </message>
    <message>
        <source>Fit to window: %1</source>
        <translation>Dopasuj do okna: %1</translation>
    </message>
    <message>
        <source>Preset (*.json)</source>
        <translation>Ustawienia (*.json)</translation>
    </message>
    <message>
        <source>Save preset</source>
        <translation>Zapisz ustawienia</translation>
    </message>
    <message>
        <source>✔  Preset saved: %1</source>
        <translation>✔  Ustawienia zapisane: %1</translation>
    </message>
    <message>
        <source>Preset error: %1</source>
        <translation>Błąd ustawień: %1</translation>
    </message>
    <message>
        <source>Load preset</source>
        <translation>Wczytaj ustawienia</translation>
    </message>
    <message>
        <source>Preset error: %1: %2</source>
        <translation>Błąd ustawień: %1: %2</translation>
    </message>
    <message>
        <source>✔  Preset loaded: %1</source>
        <translation>✔  Ustawienia wczytane: %1</translation>
    </message>
    <message>
        <source>Nodes: %L1</source>
        <translation>Węzły: %L1</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Plik</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edycja</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Widok</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Pomo&amp;c</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>&amp;Otwórz…</translation>
    </message>
    <message>
        <source>Export &amp;DXF…</source>
        <translation>Eksportuj &amp;DXF…</translation>
    </message>
    <message>
        <source>Export &amp;SVG…</source>
        <translation>Eksportuj &amp;SVG…</translation>
    </message>
    <message>
        <source>Export &amp;PLT…</source>
        <translation>Eksportuj &amp;PLT…</translation>
    </message>
    <message>
        <source>&amp;Convert DXF splines…</source>
        <translation>&amp;Konwertuj spline w DXF…</translation>
    </message>
    <message>
        <source>Save &amp;preset…</source>
        <translation>Zapisz &amp;ustawienia…</translation>
    </message>
    <message>
        <source>&amp;Load preset…</source>
        <translation>&amp;Wczytaj ustawienia…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Zakończ</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Cofnij</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Ponów</translation>
    </message>
    <message>
        <source>Remove &amp;noise</source>
        <translation>Usuń &amp;szum</translation>
    </message>
    <message>
        <source>&amp;Fit to window</source>
        <translation>&amp;Dopasuj do okna</translation>
    </message>
    <message>
        <source>Hide or show the &amp;image</source>
        <translation>Ukryj lub pokaż &amp;obraz</translation>
    </message>
    <message>
        <source>&amp;Keys and mouse</source>
        <translation>&amp;Klawisze i mysz</translation>
    </message>
    <message>
        <source>Mouse wheel over the image</source>
        <translation>Kółko myszy nad obrazem</translation>
    </message>
    <message>
        <source>Zoom about the pointer</source>
        <translation>Powiększenie wokół wskaźnika</translation>
    </message>
    <message>
        <source>Left button drag</source>
        <translation>Przeciąganie lewym przyciskiem</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Przesuwanie widoku</translation>
    </message>
    <message>
        <source>Right button drag</source>
        <translation>Przeciąganie prawym przyciskiem</translation>
    </message>
    <message>
        <source>Crop the image to the rectangle</source>
        <translation>Przycięcie obrazu do prostokąta</translation>
    </message>
    <message>
        <source>Mouse wheel over the settings</source>
        <translation>Kółko myszy nad ustawieniami</translation>
    </message>
    <message>
        <source>Scroll them; click a control first to change it with the wheel</source>
        <translation>Przewija je; aby zmienić kontrolkę kółkiem, najpierw ją kliknij</translation>
    </message>
    <message>
        <source>Drop a file on the window</source>
        <translation>Upuszczenie pliku na okno</translation>
    </message>
    <message>
        <source>Import it</source>
        <translation>Import pliku</translation>
    </message>
    <message>
        <source>Keys and mouse</source>
        <translation>Klawisze i mysz</translation>
    </message>
    <message>
        <source>profile “%1” or origin “%2”</source>
        <translation>profil „%1” lub punkt zero „%2”</translation>
    </message>
    <message>
        <source>origin “%1”</source>
        <translation>punkt zero „%1”</translation>
    </message>
    <message>
        <source>X and Y</source>
        <translation>X i Y</translation>
    </message>
    <message>
        <source>⚠  All %1 negative: set the %2 under Output</source>
        <translation>⚠  Wszystkie %1 ujemne: ustaw %2 w sekcji „Plik wynikowy”</translation>
    </message>
    <message>
        <source>The drawing lies entirely at negative %1. Most programs show only positive coordinates (Inkscape places it off the page, a CAD print at 1:1 is blank) and plotters clip it. The file is written as asked; the %2 in the Output section puts the drawing on the page.</source>
        <translation>Cały rysunek leży na ujemnych %1. Większość programów pokazuje tylko dodatnie współrzędne (Inkscape umieszcza go poza stroną, wydruk CAD w skali 1:1 jest pusty), a plotery go obcinają. Plik zapisano tak, jak ustawiono; %2 w sekcji „Plik wynikowy” umieszcza rysunek na stronie.</translation>
    </message>
    <message>
        <source>All supported (*.pdf *.dxf *.jpg *.jpeg *.png *.bmp *.gif *.tiff *.tif *.webp *.avif)</source>
        <translation>Wszystkie obsługiwane (*.pdf *.dxf *.jpg *.jpeg *.png *.bmp *.gif *.tiff *.tif *.webp *.avif)</translation>
    </message>
    <message>
        <source>%1 files given: only the first was opened, %2</source>
        <translation>Podano %1 plików: otwarto tylko pierwszy, %2</translation>
    </message>
</context>
<context>
    <name>qv::SpinnerOverlay</name>
    <message>
        <source>Please wait...</source>
        <translation>Proszę czekać...</translation>
    </message>
</context>
<context>
    <name>qv::SplineOptionsDialog</name>
    <message>
        <source>Spline conversion</source>
        <translation>Konwersja spline&apos;ów</translation>
    </message>
    <message>
        <source>Largest distance of the polylines from the splines, in drawing units</source>
        <translation>Największa odległość polilinii od spline&apos;ów, w jednostkach rysunku</translation>
    </message>
    <message>
        <source>Tolerance (drawing units):</source>
        <translation>Tolerancja (jednostki rysunku):</translation>
    </message>
    <message>
        <source>Lines and arcs instead of chords (far fewer vertices)</source>
        <translation>Linie i łuki zamiast cięciw (znacznie mniej wierzchołków)</translation>
    </message>
    <message>
        <source>Closed splines become closed polylines</source>
        <translation>Zamknięte spline&apos;y jako zamknięte polilinie</translation>
    </message>
    <message>
        <source>Also splines whose ends meet; laser software can then fill and compensate them</source>
        <translation>Także spline&apos;y, których końce się stykają; program lasera może je wtedy wypełnić i skompensować</translation>
    </message>
</context>
<context>
    <name>qv::Texts</name>
    <message>
        <source> IMPORT ASSET</source>
        <translation> IMPORTUJ PLIK</translation>
    </message>
    <message>
        <source>TOTAL WIDTH (mm):</source>
        <translation>SZEROKOŚĆ CAŁKOWITA (mm):</translation>
    </message>
    <message>
        <source>VECTORIZATION PARAMS:</source>
        <translation>PARAMETRY WEKTORYZACJI:</translation>
    </message>
    <message>
        <source>Edge Smooth</source>
        <translation>Wygładzanie krawędzi</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Próg czułości (Threshold)</translation>
    </message>
    <message>
        <source>Path Smooth</source>
        <translation>Gładkość ścieżki (Path)</translation>
    </message>
    <message>
        <source>Edge Accuracy (Epsilon)</source>
        <translation>Dokładność krawędzi (Epsilon)</translation>
    </message>
    <message>
        <source>Filter Small Details</source>
        <translation>Filtr drobnych detali</translation>
    </message>
    <message>
        <source>Invert Colors</source>
        <translation>Odwróć kolory (Negatyw)</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Jasność</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>🧹 REMOVE NOISE</source>
        <translation>🧹 USUŃ SZUM</translation>
    </message>
    <message>
        <source>LOAD FILE (PDF/IMG)
Set scale and origin point

Zoom: mouse wheel
Pan: LMB
Crop: RMB</source>
        <translation>WGRAJ PLIK (PDF/IMG)
Ustaw wymiar i punkt zero

Zoom: kółko myszy
Pan: LPM
Crop: PPM</translation>
    </message>
    <message>
        <source>Load error</source>
        <translation>Błąd wczytywania</translation>
    </message>
    <message>
        <source>Export error</source>
        <translation>Błąd eksportu</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Zapisano</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Lewy Dolny</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Lewy Górny</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Prawy Dolny</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Prawy Górny</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Środek detalu</translation>
    </message>
</context>
<context>
    <name>qv::TraceError</name>
    <message>
        <source>Cannot write the bitmap: empty image</source>
        <translation>Nie można zapisać bitmapy: pusty obraz</translation>
    </message>
    <message>
        <source>Cannot write the bitmap: the image is too large</source>
        <translation>Nie można zapisać bitmapy: obraz jest zbyt duży</translation>
    </message>
    <message>
        <source>Cannot write the bitmap %1: %2</source>
        <translation>Nie można zapisać bitmapy %1: %2</translation>
    </message>
    <message>
        <source>Invalid SVG path data (character %1): %2</source>
        <translation>Błędne dane ścieżki SVG (znak %1): %2</translation>
    </message>
    <message>
        <source>the data must start with an M command</source>
        <translation>dane muszą zaczynać się od polecenia M</translation>
    </message>
    <message>
        <source>a comma at the end of the data</source>
        <translation>przecinek na końcu danych</translation>
    </message>
    <message>
        <source>coordinate out of range</source>
        <translation>współrzędna poza zakresem</translation>
    </message>
    <message>
        <source>arc out of range</source>
        <translation>łuk poza zakresem</translation>
    </message>
    <message>
        <source>too many segments</source>
        <translation>zbyt wiele odcinków</translation>
    </message>
    <message>
        <source>Invalid SVG file: entity declarations are not supported</source>
        <translation>Błędny plik SVG: deklaracje encji nie są obsługiwane</translation>
    </message>
    <message>
        <source>Invalid SVG file: unknown entity in line %1</source>
        <translation>Błędny plik SVG: nieznana encja w wierszu %1</translation>
    </message>
    <message>
        <source>Invalid SVG file (line %1): %2</source>
        <translation>Błędny plik SVG (wiersz %1): %2</translation>
    </message>
    <message>
        <source>Cannot read the SVG file %1: %2</source>
        <translation>Nie można odczytać pliku SVG %1: %2</translation>
    </message>
    <message>
        <source>The SVG file is too large</source>
        <translation>Plik SVG jest zbyt duży</translation>
    </message>
    <message>
        <source>Invalid working image: an 8-bit BGR image was expected</source>
        <translation>Nieprawidłowy obraz roboczy: oczekiwano 8-bitowego obrazu BGR</translation>
    </message>
    <message>
        <source>Invalid grey image: an 8-bit single-channel image was expected</source>
        <translation>Nieprawidłowy obraz szary: oczekiwano 8-bitowego obrazu jednokanałowego</translation>
    </message>
    <message>
        <source>Invalid block size of the adaptive threshold</source>
        <translation>Nieprawidłowy rozmiar bloku progu adaptacyjnego</translation>
    </message>
    <message>
        <source>Time limit exceeded: potrace did not finish within %1 s</source>
        <translation>Przekroczono limit czasu: potrace nie zakończył pracy w ciągu %1 s</translation>
    </message>
    <message>
        <source>Invalid potrace output: a segment of the wrong length</source>
        <translation>Nieprawidłowy wynik potrace: odcinek o niewłaściwej długości</translation>
    </message>
    <message>
        <source>Invalid potrace output: too many segments</source>
        <translation>Nieprawidłowy wynik potrace: zbyt wiele odcinków</translation>
    </message>
    <message>
        <source>Invalid potrace output: paths longer than the image size allows</source>
        <translation>Nieprawidłowy wynik potrace: ścieżki dłuższe, niż pozwala rozmiar obrazu</translation>
    </message>
    <message>
        <source>Invalid potrace output: too many points</source>
        <translation>Nieprawidłowy wynik potrace: zbyt wiele punktów</translation>
    </message>
    <message>
        <source>Invalid mask: an 8-bit single-channel image was expected</source>
        <translation>Nieprawidłowa maska: oczekiwano 8-bitowego obrazu jednokanałowego</translation>
    </message>
</context>
<context>
    <name>qv::cli</name>
    <message>
        <source>cannot create a temporary folder: %1</source>
        <translation>nie można utworzyć folderu tymczasowego: %1</translation>
    </message>
</context>
<context>
    <name>qv::cli::StdinFile</name>
    <message>
        <source>cannot read standard input: %1</source>
        <translation>nie można odczytać standardowego wejścia: %1</translation>
    </message>
    <message>
        <source>standard input is empty</source>
        <translation>standardowe wejście jest puste</translation>
    </message>
    <message>
        <source>standard input holds no picture, PDF or DXF that can be read</source>
        <translation>standardowe wejście nie zawiera obrazu, PDF ani DXF, który da się odczytać</translation>
    </message>
    <message>
        <source>cannot copy standard input: %1</source>
        <translation>nie można skopiować standardowego wejścia: %1</translation>
    </message>
    <message>
        <source>standard input is too large (more than %1 bytes)</source>
        <translation>standardowe wejście jest za duże (ponad %1 bajtów)</translation>
    </message>
</context>
<context>
    <name>qv::cli::StdoutFile</name>
    <message>
        <source>cannot read the output back: %1</source>
        <translation>nie można odczytać zapisanego wyniku: %1</translation>
    </message>
    <message>
        <source>cannot write to standard output</source>
        <translation>nie można pisać na standardowe wyjście</translation>
    </message>
</context>
</TS>
