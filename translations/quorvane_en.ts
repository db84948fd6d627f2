<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>qv::ControlPanel</name>
    <message>
        <source>🗑  HIDE PREVIEW</source>
        <translation>🗑  HIDE PREVIEW</translation>
    </message>
    <message>
        <source>🔄  CONVERT DXF (spline→polyline)</source>
        <translation>🔄  CONVERT DXF (spline→polyline)</translation>
    </message>
    <message>
        <source>🖼  SHOW PREVIEW</source>
        <translation>🖼  SHOW PREVIEW</translation>
    </message>
</context>
<context>
    <name>qv::CrashHook</name>
    <message>
        <source>The program ran into an error:</source>
        <translation>The program ran into an error:</translation>
    </message>
    <message>
        <source>could not write the file </source>
        <translation>could not write the file </translation>
    </message>
    <message>
        <source>Fatal error</source>
        <translation>Fatal error</translation>
    </message>
</context>
<context>
    <name>qv::JobTexts</name>
    <message>
        <source>Contours: %1  |  Zoom: %2%</source>
        <translation>Contours: %1  |  Zoom: %2%</translation>
    </message>
</context>
<context>
    <name>qv::Messages</name>
    <message>
        <source>Plik nie istnieje: %1</source>
        <translation>File does not exist: %1</translation>
    </message>
    <message>
        <source>To nie jest zwykły plik: %1</source>
        <translation>Not a regular file: %1</translation>
    </message>
    <message>
        <source>Plik jest pusty</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <source>Błąd odczytu pliku</source>
        <translation>File read error</translation>
    </message>
    <message>
        <source>Nie można otworzyć pliku: %1</source>
        <translation>Cannot open the file: %1</translation>
    </message>
    <message>
        <source>Nie można zapisać pliku %1: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>pusta ścieżka</source>
        <translation>empty path</translation>
    </message>
    <message>
        <source>Za mało pamięci, aby wczytać plik</source>
        <translation>Not enough memory to load the file</translation>
    </message>
    <message>
        <source>Przerwano</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>nieznany błąd</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>Obraz ma zerowy rozmiar</source>
        <translation>The image has zero size</translation>
    </message>
    <message>
        <source>Obraz jest za duży: %1 × %2 pikseli (%3 megapikseli); największy obsługiwany rozmiar to %4 megapikseli</source>
        <translation>The image is too large: %1 × %2 pixels (%3 megapixels); the largest supported size is %4 megapixels</translation>
    </message>
    <message>
        <source>Za mało pamięci do przekształcenia obrazu</source>
        <translation>Not enough memory to convert the image</translation>
    </message>
    <message>
        <source>Nieobsługiwany układ pikseli obrazu</source>
        <translation>Unsupported pixel layout of the image</translation>
    </message>
    <message>
        <source>Nierozpoznany lub nieobsługiwany format obrazu</source>
        <translation>Unrecognised or unsupported image format</translation>
    </message>
    <message>
        <source>Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny</source>
        <translation>Cannot read the image: the file is damaged or incomplete</translation>
    </message>
    <message>
        <source>Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny (%1)</source>
        <translation>Cannot read the image: the file is damaged or incomplete (%1)</translation>
    </message>
    <message>
        <source>Nie można odczytać obrazu: plik jest uszkodzony lub niekompletny (za mało danych na %1 × %2 pikseli)</source>
        <translation>Cannot read the image: the file is damaged or incomplete (too little data for %1 × %2 pixels)</translation>
    </message>
    <message>
        <source>Nie można odczytać obrazu: plik jest niekompletny (ucięty)</source>
        <translation>Cannot read the image: the file is incomplete (truncated)</translation>
    </message>
    <message>
        <source>Nieobsługiwany format obrazu (SVG)</source>
        <translation>Unsupported image format (SVG)</translation>
    </message>
    <message>
        <source>Nieobsługiwany układ kolorów obrazu JPEG</source>
        <translation>Unsupported colour layout of the JPEG image</translation>
    </message>
    <message>
        <source>Nie można odczytać obrazu AVIF: %1 (%2)</source>
        <translation>Cannot read the AVIF image: %1 (%2)</translation>
    </message>
    <message>
        <source>nagłówek</source>
        <translation>header</translation>
    </message>
    <message>
        <source>konwersja kolorów</source>
        <translation>colour conversion</translation>
    </message>
    <message>
        <source>Nie można otworzyć pliku AVIF</source>
        <translation>Cannot open the AVIF file</translation>
    </message>
    <message>
        <source>Za mało pamięci do odczytu obrazu AVIF</source>
        <translation>Not enough memory to read the AVIF image</translation>
    </message>
    <message>
        <source>Za mało pamięci do odczytu pliku PDF</source>
        <translation>Not enough memory to read the PDF file</translation>
    </message>
    <message>
        <source>Strona PDF jest za duża</source>
        <translation>The PDF page is too large</translation>
    </message>
    <message>
        <source>Strona PDF jest za duża na 300 dpi: wczytano ją w %1 dpi (%2 × %3 pikseli)</source>
        <translation>The PDF page is too large for 300 dpi: it was loaded at %1 dpi (%2 × %3 pixels)</translation>
    </message>
    <message>
        <source>Wczytywanie pliku PDF przerwano</source>
        <translation>Loading of the PDF file was cancelled</translation>
    </message>
    <message>
        <source>Nie można uruchomić czytnika PDF</source>
        <translation>Cannot start the PDF reader</translation>
    </message>
    <message>
        <source>Nie można otworzyć pliku PDF</source>
        <translation>Cannot open the PDF file</translation>
    </message>
    <message>
        <source>Nie można otworzyć pliku PDF (%1)</source>
        <translation>Cannot open the PDF file (%1)</translation>
    </message>
    <message>
        <source>Nie można odczytać pliku PDF</source>
        <translation>Cannot read the PDF file</translation>
    </message>
    <message>
        <source>Nie można odczytać pliku PDF (%1)</source>
        <translation>Cannot read the PDF file (%1)</translation>
    </message>
    <message>
        <source>PDF jest zaszyfrowany i wymaga hasła</source>
        <translation>The PDF is encrypted and needs a password</translation>
    </message>
    <message>
        <source>Nie można odczytać stron pliku PDF</source>
        <translation>Cannot read the pages of the PDF file</translation>
    </message>
    <message>
        <source>Nie można odczytać stron pliku PDF (%1)</source>
        <translation>Cannot read the pages of the PDF file (%1)</translation>
    </message>
    <message>
        <source>PDF jest uszkodzony i nie zawiera stron do wczytania</source>
        <translation>The PDF is damaged and holds no pages to load</translation>
    </message>
    <message>
        <source>PDF nie zawiera stron</source>
        <translation>The PDF has no pages</translation>
    </message>
    <message>
        <source>Nie można wczytać pierwszej strony PDF</source>
        <translation>Cannot load the first page of the PDF</translation>
    </message>
    <message>
        <source>Nie można wczytać pierwszej strony PDF (%1)</source>
        <translation>Cannot load the first page of the PDF (%1)</translation>
    </message>
    <message>
        <source>Pierwsza strona PDF ma zerowy rozmiar</source>
        <translation>The first page of the PDF has zero size</translation>
    </message>
    <message>
        <source>Strona PDF jest zbyt złożona: renderowanie przerwano po %1 s</source>
        <translation>The PDF page is too complex: rendering was stopped after %1 s</translation>
    </message>
    <message>
        <source>Nie można wyrenderować strony PDF</source>
        <translation>Cannot render the PDF page</translation>
    </message>
    <message>
        <source>Nie można wyrenderować strony PDF (%1)</source>
        <translation>Cannot render the PDF page (%1)</translation>
    </message>
    <message>
        <source>DXF: rysunek zawiera zbyt wiele elementów</source>
        <translation>DXF: the drawing holds too many elements</translation>
    </message>
    <message>
        <source>DXF: współrzędne rysunku są poza zakresem</source>
        <translation>DXF: the drawing&apos;s coordinates are out of range</translation>
    </message>
    <message>
        <source>DXF nie zawiera geometrii</source>
        <translation>The DXF holds no geometry</translation>
    </message>
    <message>
        <source>Nieprawidłowy spline: %1</source>
        <translation>Invalid spline: %1</translation>
    </message>
    <message>
        <source>Nieprawidłowy łuk: %1</source>
        <translation>Invalid arc: %1</translation>
    </message>
    <message>
        <source>układ równań interpolacji jest osobliwy</source>
        <translation>the interpolation equations are singular</translation>
    </message>
    <message>
        <source>punkt dopasowania nie jest liczbą skończoną</source>
        <translation>a fit point is not a finite number</translation>
    </message>
    <message>
        <source>potrzeba co najmniej dwóch różnych punktów dopasowania</source>
        <translation>at least two distinct fit points are needed</translation>
    </message>
    <message>
        <source>punkty dopasowania leżą w jednym miejscu</source>
        <translation>the fit points lie in one place</translation>
    </message>
    <message>
        <source>punkty dopasowania leżą zbyt blisko siebie</source>
        <translation>the fit points lie too close together</translation>
    </message>
    <message>
        <source>styczna nie jest liczbą skończoną</source>
        <translation>a tangent is not a finite number</translation>
    </message>
    <message>
        <source>interpolacja punktów dopasowania nie powiodła się</source>
        <translation>the interpolation of the fit points failed</translation>
    </message>
    <message>
        <source>stopień %1 poza zakresem 1..%2</source>
        <translation>degree %1 out of the range 1..%2</translation>
    </message>
    <message>
        <source>%1 punktów kontrolnych, a stopień %2 wymaga co najmniej %3</source>
        <translation>%1 control points, but degree %2 needs at least %3</translation>
    </message>
    <message>
        <source>%1 węzłów zamiast %2</source>
        <translation>%1 knots instead of %2</translation>
    </message>
    <message>
        <source>%1 wag dla %2 punktów kontrolnych</source>
        <translation>%1 weights for %2 control points</translation>
    </message>
    <message>
        <source>punkt kontrolny nie jest liczbą skończoną</source>
        <translation>a control point is not a finite number</translation>
    </message>
    <message>
        <source>węzeł nie jest liczbą skończoną</source>
        <translation>a knot is not a finite number</translation>
    </message>
    <message>
        <source>węzły nie są niemalejące</source>
        <translation>the knots are not non-decreasing</translation>
    </message>
    <message>
        <source>pusta dziedzina krzywej (węzły się pokrywają)</source>
        <translation>empty curve domain (the knots coincide)</translation>
    </message>
    <message>
        <source>waga musi być dodatnią liczbą skończoną</source>
        <translation>a weight must be a positive finite number</translation>
    </message>
    <message>
        <source>parametr nie jest liczbą</source>
        <translation>the parameter is not a number</translation>
    </message>
    <message>
        <source>brak punktów kontrolnych i punktów dopasowania</source>
        <translation>no control points and no fit points</translation>
    </message>
    <message>
        <source>punkt krzywej nie jest liczbą skończoną</source>
        <translation>a curve point is not a finite number</translation>
    </message>
    <message>
        <source>spłaszczenie wymaga ponad %1 punktów</source>
        <translation>flattening needs more than %1 points</translation>
    </message>
    <message>
        <source>tolerancja musi być dodatnią liczbą skończoną</source>
        <translation>the tolerance must be a positive finite number</translation>
    </message>
    <message>
        <source>wartość nie jest liczbą skończoną</source>
        <translation>a value is not a finite number</translation>
    </message>
    <message>
        <source>tolerancja zbyt mała względem promienia</source>
        <translation>the tolerance is too small for the radius</translation>
    </message>
    <message>
        <source>promień musi być nieujemną liczbą skończoną</source>
        <translation>the radius must be a non-negative finite number</translation>
    </message>
    <message>
        <source>odcinek bez łuku</source>
        <translation>a segment without an arc</translation>
    </message>
    <message>
        <source>Nie można znormalizować wektora o zerowej lub nieskończonej długości</source>
        <translation>Cannot normalise a vector of zero or infinite length</translation>
    </message>
    <message>
        <source>Macierz przekształcenia jest osobliwa</source>
        <translation>The transformation matrix is singular</translation>
    </message>
    <message>
        <source>Nieprawidłowy kierunek wyciągnięcia (extrusion)</source>
        <translation>Invalid extrusion direction</translation>
    </message>
    <message>
        <source>Nie można zapisać bitmapy: pusty obraz</source>
        <translation>Cannot write the bitmap: empty image</translation>
    </message>
    <message>
        <source>Nie można zapisać bitmapy: obraz jest zbyt duży</source>
        <translation>Cannot write the bitmap: the image is too large</translation>
    </message>
    <message>
        <source>Nie można zapisać bitmapy %1: %2</source>
        <translation>Cannot write the bitmap %1: %2</translation>
    </message>
    <message>
        <source>Błędne dane ścieżki SVG (znak %1): %2</source>
        <translation>Invalid SVG path data (character %1): %2</translation>
    </message>
    <message>
        <source>dane muszą zaczynać się od polecenia M</source>
        <translation>the data must start with an M command</translation>
    </message>
    <message>
        <source>przecinek na końcu danych</source>
        <translation>a comma at the end of the data</translation>
    </message>
    <message>
        <source>współrzędna poza zakresem</source>
        <translation>coordinate out of range</translation>
    </message>
    <message>
        <source>łuk poza zakresem</source>
        <translation>arc out of range</translation>
    </message>
    <message>
        <source>zbyt wiele odcinków</source>
        <translation>too many segments</translation>
    </message>
    <message>
        <source>Błędny plik SVG: deklaracje encji nie są obsługiwane</source>
        <translation>Invalid SVG file: entity declarations are not supported</translation>
    </message>
    <message>
        <source>Błędny plik SVG: nieznana encja w wierszu %1</source>
        <translation>Invalid SVG file: unknown entity in line %1</translation>
    </message>
    <message>
        <source>Błędny plik SVG (wiersz %1): %2</source>
        <translation>Invalid SVG file (line %1): %2</translation>
    </message>
    <message>
        <source>Nie można odczytać pliku SVG %1: %2</source>
        <translation>Cannot read the SVG file %1: %2</translation>
    </message>
    <message>
        <source>Plik SVG jest zbyt duży</source>
        <translation>The SVG file is too large</translation>
    </message>
    <message>
        <source>Nieprawidłowy obraz roboczy: oczekiwano 8-bitowego obrazu BGR</source>
        <translation>Invalid working image: an 8-bit BGR image was expected</translation>
    </message>
    <message>
        <source>Nieprawidłowy obraz szary: oczekiwano 8-bitowego obrazu jednokanałowego</source>
        <translation>Invalid grey image: an 8-bit single-channel image was expected</translation>
    </message>
    <message>
        <source>Nieprawidłowy rozmiar bloku progu adaptacyjnego</source>
        <translation>Invalid block size of the adaptive threshold</translation>
    </message>
    <message>
        <source>Przekroczono limit czasu: potrace nie zakończył pracy w ciągu %1 s</source>
        <translation>Time limit exceeded: potrace did not finish within %1 s</translation>
    </message>
    <message>
        <source>Nieprawidłowy wynik potrace: odcinek o niewłaściwej długości</source>
        <translation>Invalid potrace output: a segment of the wrong length</translation>
    </message>
    <message>
        <source>Nieprawidłowy wynik potrace: zbyt wiele odcinków</source>
        <translation>Invalid potrace output: too many segments</translation>
    </message>
    <message>
        <source>Nieprawidłowy wynik potrace: ścieżki dłuższe, niż pozwala rozmiar obrazu</source>
        <translation>Invalid potrace output: paths longer than the image size allows</translation>
    </message>
    <message>
        <source>Nieprawidłowy wynik potrace: zbyt wiele punktów</source>
        <translation>Invalid potrace output: too many points</translation>
    </message>
    <message>
        <source>Nieprawidłowa maska: oczekiwano 8-bitowego obrazu jednokanałowego</source>
        <translation>Invalid mask: an 8-bit single-channel image was expected</translation>
    </message>
    <message>
        <source>Nie można utworzyć katalogu tymczasowego: %1</source>
        <translation>Cannot create a temporary folder: %1</translation>
    </message>
    <message>
        <source>Obraz roboczy ma nieprawidłowy rozmiar %1x%2 px</source>
        <translation>The working image has an invalid size %1x%2 px</translation>
    </message>
    <message>
        <source>Nieprawidłowa szerokość w milimetrach</source>
        <translation>Invalid width in millimetres</translation>
    </message>
    <message>
        <source>Brak konturów do zapisania</source>
        <translation>No contours to write</translation>
    </message>
    <message>
        <source>Nieprawidłowa współrzędna (%1)</source>
        <translation>Invalid coordinate (%1)</translation>
    </message>
    <message>
        <source>Nie można sformatować liczby</source>
        <translation>Cannot format a number</translation>
    </message>
    <message>
        <source>Nie można zaokrąglić liczby %1</source>
        <translation>Cannot round the number %1</translation>
    </message>
    <message>
        <source>Zapisano: %1 — zamieniono %2 spline(ów) na LWPOLYLINE</source>
        <translation>Saved: %1 — %2 spline(s) replaced by LWPOLYLINE</translation>
    </message>
    <message>
        <source>Zapisz DXF</source>
        <translation>Save DXF</translation>
    </message>
    <message>
        <source>Zapisz SVG</source>
        <translation>Save SVG</translation>
    </message>
    <message>
        <source>Zapisz PLT (HPGL)</source>
        <translation>Save PLT (HPGL)</translation>
    </message>
    <message>
        <source>SVG zapisany</source>
        <translation>SVG saved</translation>
    </message>
    <message>
        <source>PLT zapisany</source>
        <translation>PLT saved</translation>
    </message>
    <message>
        <source>Błąd eksportu SVG</source>
        <translation>SVG export error</translation>
    </message>
    <message>
        <source>Błąd eksportu PLT</source>
        <translation>PLT export error</translation>
    </message>
    <message>
        <source>Eksportuj jako DXF (laser CO2/fiber, CNC)</source>
        <translation>Export as DXF (CO2/fiber laser, CNC)</translation>
    </message>
    <message>
        <source>Eksportuj jako SVG (LightBurn, Inkscape, web)</source>
        <translation>Export as SVG (LightBurn, Inkscape, web)</translation>
    </message>
    <message>
        <source>Eksportuj jako PLT/HPGL (plotery, plazmówki)</source>
        <translation>Export as PLT/HPGL (plotters, plasma cutters)</translation>
    </message>
    <message>
        <source>Próg adaptacyjny (detale)</source>
        <translation>Adaptive threshold (details)</translation>
    </message>
    <message>
        <source>Adaptacyjny próg — każdy fragment obrazu ma własny próg.
Lepiej wykrywa małe detale przy niejednolitym kontraście.</source>
        <translation>Adaptive threshold — every part of the image has a threshold of its own.
Finds small details better where the contrast is uneven.</translation>
    </message>
    <message>
        <source>Blok adaptacyjny</source>
        <translation>Adaptive block</translation>
    </message>
    <message>
        <source>Tryb krawędzi (Canny)</source>
        <translation>Edge mode (Canny)</translation>
    </message>
    <message>
        <source>Canny — wykrywa dokładną granicę jasny/ciemny.
Linie siedzą precyzyjnie na krawędzi, nie w środku przejścia.</source>
        <translation>Canny — finds the exact light/dark boundary.
The lines sit precisely on the edge, not in the middle of the transition.</translation>
    </message>
    <message>
        <source>Canny dolny próg</source>
        <translation>Canny lower threshold</translation>
    </message>
    <message>
        <source>Canny górny próg</source>
        <translation>Canny upper threshold</translation>
    </message>
    <message>
        <source>Kolor → B&amp;W</source>
        <translation>Colour → B&amp;W</translation>
    </message>
    <message>
        <source>Próg B&amp;W</source>
        <translation>B&amp;W threshold</translation>
    </message>
    <message>
        <source>Luminancja (naturalny)</source>
        <translation>Luminance (natural)</translation>
    </message>
    <message>
        <source>Próg (czarno-biały)</source>
        <translation>Threshold (black and white)</translation>
    </message>
    <message>
        <source>Kanał R (czerwony)</source>
        <translation>Channel R (red)</translation>
    </message>
    <message>
        <source>Kanał G (zielony)</source>
        <translation>Channel G (green)</translation>
    </message>
    <message>
        <source>Kanał B (niebieski)</source>
        <translation>Channel B (blue)</translation>
    </message>
</context>
<context>
    <name>qv::QuorvanePro</name>
    <message>
        <source>All files (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>Choose a DXF file to convert</source>
        <translation>Choose a DXF file to convert</translation>
    </message>
    <message>
        <source>Save the converted DXF</source>
        <translation>Save the converted DXF</translation>
    </message>
    <message>
        <source>DXF conversion error: </source>
        <translation>DXF conversion error: </translation>
    </message>
    <message>
        <source>Vectorizing...</source>
        <translation>Vectorizing...</translation>
    </message>
    <message>
        <source>Vectorization error: </source>
        <translation>Vectorization error: </translation>
    </message>
    <message>
        <source>All supported (*.pdf *.dxf *.jpg *.jpeg *.png *.bmp *.tiff *.tif *.webp *.avif)</source>
        <translation>All supported (*.pdf *.dxf *.jpg *.jpeg *.png *.bmp *.tiff *.tif *.webp *.avif)</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>✔  Noise removed</source>
        <translation>✔  Noise removed</translation>
    </message>
    <message>
        <source>Image background hidden — only the contours are shown</source>
        <translation>Image background hidden — only the contours are shown</translation>
    </message>
    <message>
        <source>%1 files dropped: only the first was imported, %2</source>
        <translation>%1 files dropped: only the first was imported, %2</translation>
    </message>
    <message>
        <source>Fit to window: %1</source>
        <translation>Fit to window: %1</translation>
    </message>
</context>
<context>
    <name>qv::SpinnerOverlay</name>
    <message>
        <source>Please wait...</source>
        <translation>Please wait...</translation>
    </message>
</context>
<context>
    <name>qv::Texts</name>
    <message>
        <source> IMPORT ASSET</source>
        <translation> IMPORT ASSET</translation>
    </message>
    <message>
        <source>TOTAL WIDTH (mm):</source>
        <translation>TOTAL WIDTH (mm):</translation>
    </message>
    <message>
        <source>VECTORIZATION PARAMS:</source>
        <translation>VECTORIZATION PARAMS:</translation>
    </message>
    <message>
        <source>Edge Smooth</source>
        <translation>Edge Smooth</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>Path Smooth</source>
        <translation>Path Smooth</translation>
    </message>
    <message>
        <source>Edge Accuracy (Epsilon)</source>
        <translation>Edge Accuracy (Epsilon)</translation>
    </message>
    <message>
        <source>Filter Small Details</source>
        <translation>Filter Small Details</translation>
    </message>
    <message>
        <source>Invert Colors</source>
        <translation>Invert Colors</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>🧹 REMOVE NOISE</source>
        <translation>🧹 REMOVE NOISE</translation>
    </message>
    <message>
        <source>LOAD FILE (PDF/IMG)
Set scale and origin point

Zoom: mouse wheel
Pan: LMB
Crop: RMB</source>
        <translation>LOAD FILE (PDF/IMG)
Set scale and origin point

Zoom: mouse wheel
Pan: LMB
Crop: RMB</translation>
    </message>
    <message>
        <source>Load error</source>
        <translation>Load error</translation>
    </message>
    <message>
        <source>Export error</source>
        <translation>Export error</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Bottom Left</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Top Left</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Bottom Right</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Top Right</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Center</translation>
    </message>
</context>
</TS>
