<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ParamTable</name>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Laser DXF (R12)</source>
        <translation>Laser DXF (R12)</translation>
    </message>
    <message>
        <source>Laser SVG (hairline)</source>
        <translation>Laser SVG (hairline)</translation>
    </message>
    <message>
        <source>Plotter HP-GL</source>
        <translation>Plotter HP-GL</translation>
    </message>
    <message>
        <source>From profile</source>
        <translation>From profile</translation>
    </message>
    <message>
        <source>Bottom left</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>Top left</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>Bottom right</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Artwork (all ≥ 0)</source>
        <translation>Artwork (all ≥ 0)</translation>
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
        <translation>One layer &quot;0&quot;</translation>
    </message>
    <message>
        <source>CUT / HOLES</source>
        <translation>CUT / HOLES</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>As traced</source>
        <translation>As traced</translation>
    </message>
    <message>
        <source>Inside first</source>
        <translation>Inside first</translation>
    </message>
    <message>
        <source>Chords (segments)</source>
        <translation>Chords (segments)</translation>
    </message>
    <message>
        <source>Arcs</source>
        <translation>Arcs</translation>
    </message>
    <message>
        <source>Béziers</source>
        <translation>Béziers</translation>
    </message>
    <message>
        <source>Outlines</source>
        <translation>Outlines</translation>
    </message>
    <message>
        <source>Centre lines</source>
        <translation>Centre lines</translation>
    </message>
    <message>
        <source>Auto (thin strokes as lines)</source>
        <translation>Auto (thin strokes as lines)</translation>
    </message>
    <message>
        <source>Tracing mode</source>
        <translation>Tracing mode</translation>
    </message>
    <message>
        <source>Outlines: closed paths around the ink.
Centre lines: one open path down the middle of each stroke (engraving, pen plotters).
Auto: centre lines for strokes up to the stroke limit, outlines for thicker areas.</source>
        <translation>Outlines: closed paths around the ink.
Centre lines: one open path down the middle of each stroke (engraving, pen plotters).
Auto: centre lines for strokes up to the stroke limit, outlines for thicker areas.</translation>
    </message>
    <message>
        <source>Stroke limit</source>
        <translation>Stroke limit</translation>
    </message>
    <message>
        <source>Regions no wider than this become centre lines, wider ones outlines.</source>
        <translation>Regions no wider than this become centre lines, wider ones outlines.</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Origin</source>
        <translation>Origin</translation>
    </message>
    <message>
        <source>Artwork width</source>
        <translation>Artwork width</translation>
    </message>
    <message>
        <source>Artwork height</source>
        <translation>Artwork height</translation>
    </message>
    <message>
        <source>Keep the scale when cropping</source>
        <translation>Keep the scale when cropping</translation>
    </message>
    <message>
        <source>DXF version</source>
        <translation>DXF version</translation>
    </message>
    <message>
        <source>DXF layers</source>
        <translation>DXF layers</translation>
    </message>
    <message>
        <source>SVG stroke</source>
        <translation>SVG stroke</translation>
    </message>
    <message>
        <source>SVG colour</source>
        <translation>SVG colour</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>Overcut</source>
        <translation>Overcut</translation>
    </message>
    <message>
        <source>Cut order</source>
        <translation>Cut order</translation>
    </message>
    <message>
        <source>Climb direction</source>
        <translation>Climb direction</translation>
    </message>
    <message>
        <source>Kerf</source>
        <translation>Kerf</translation>
    </message>
    <message>
        <source>JSON roles</source>
        <translation>JSON roles</translation>
    </message>
    <message>
        <source>Cutting speed</source>
        <translation>Cutting speed</translation>
    </message>
    <message>
        <source>Travel speed</source>
        <translation>Travel speed</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>Chords: line segments, as before; Arcs: circular arcs within the tolerance;
Béziers: the tracer&apos;s own cubic Béziers (SVG).
With curves, edge accuracy 0 traces with the tracer&apos;s own corners (as 75), so round shapes stay round.</source>
        <translation>Chords: line segments, as before; Arcs: circular arcs within the tolerance;
Béziers: the tracer&apos;s own cubic Béziers (SVG).
With curves, edge accuracy 0 traces with the tracer&apos;s own corners (as 75), so round shapes stay round.</translation>
    </message>
    <message>
        <source>Arc tolerance</source>
        <translation>Arc tolerance</translation>
    </message>
    <message>
        <source>Arcs in PLT (AA)</source>
        <translation>Arcs in PLT (AA)</translation>
    </message>
    <message>
        <source>Writes arcs in PLT as AA; many plotters know only PU/PD.</source>
        <translation>Writes arcs in PLT as AA; many plotters know only PU/PD.</translation>
    </message>
    <message>
        <source>Outer layer</source>
        <translation>Outer layer</translation>
    </message>
    <message>
        <source>DXF layer of the outer outlines; empty: the profile&apos;s.
With one layer, the name of that layer.</source>
        <translation>DXF layer of the outer outlines; empty: the profile&apos;s.
With one layer, the name of that layer.</translation>
    </message>
    <message>
        <source>Outer layer colour</source>
        <translation>Outer layer colour</translation>
    </message>
    <message>
        <source>Hole layer</source>
        <translation>Hole layer</translation>
    </message>
    <message>
        <source>DXF layer of the holes; empty: the profile&apos;s.
Unused while all outlines are on one layer.</source>
        <translation>DXF layer of the holes; empty: the profile&apos;s.
Unused while all outlines are on one layer.</translation>
    </message>
    <message>
        <source>Hole layer colour</source>
        <translation>Hole layer colour</translation>
    </message>
    <message>
        <source>a layer name cannot be blank</source>
        <translation>a layer name cannot be blank</translation>
    </message>
    <message>
        <source>a layer name must be valid UTF-8 text</source>
        <translation>a layer name must be valid UTF-8 text</translation>
    </message>
    <message>
        <source>a layer name holds at most 255 characters</source>
        <translation>a layer name holds at most 255 characters</translation>
    </message>
    <message>
        <source>a layer name cannot hold control characters (tabs, line ends)</source>
        <translation>a layer name cannot hold control characters (tabs, line ends)</translation>
    </message>
    <message>
        <source>a layer name cannot hold any of &lt; &gt; / \ &quot; : ; ? * | = , `</source>
        <translation>a layer name cannot hold any of &lt; &gt; / \ &quot; : ; ? * | = , `</translation>
    </message>
</context>
<context>
    <name>cv</name>
    <message>
        <source>warning: </source>
        <translation>warning: </translation>
    </message>
</context>
<context>
    <name>quorvane-cli</name>
    <message>
        <source>%1 takes no value, or one of true, false, 1, 0, yes, no, on, off (got &quot;%2&quot;)</source>
        <translation>%1 takes no value, or one of true, false, 1, 0, yes, no, on, off (got &quot;%2&quot;)</translation>
    </message>
    <message>
        <source>- (standard input) must be the only input file</source>
        <translation>- (standard input) must be the only input file</translation>
    </message>
    <message>
        <source>-o OUT is required when the input is - (standard input)</source>
        <translation>-o OUT is required when the input is - (standard input)</translation>
    </message>
    <message>
        <source>-o - (standard output) takes exactly one input file</source>
        <translation>-o - (standard output) takes exactly one input file</translation>
    </message>
    <message>
        <source>-o - (standard output) needs --format F</source>
        <translation>-o - (standard output) needs --format F</translation>
    </message>
    <message>
        <source>Licence: GNU Affero General Public License, version 3 or later (AGPL-3.0-or-later).
This is free software: you may change and share it under that licence.
There is NO WARRANTY, to the extent permitted by law.
</source>
        <translation>Licence: GNU Affero General Public License, version 3 or later (AGPL-3.0-or-later).
This is free software: you may change and share it under that licence.
There is NO WARRANTY, to the extent permitted by law.
</translation>
    </message>
    <message>
        <source>settings saved in the window (JSON); the options given here win</source>
        <translation>settings saved in the window (JSON); the options given here win</translation>
    </message>
    <message>
        <source>the version and the licence</source>
        <translation>the version and the licence</translation>
    </message>
    <message>
        <source>An input that traces to no contour fails in every format (nothing written).
Options also take --option=VALUE; millimetre values also take a unit:
120mm, 12cm, 4.7in. INPUT - reads standard input (the format from the content);
-o - writes standard output (trace: with --format F; mask, import: PNG).
</source>
        <translation>An input that traces to no contour fails in every format (nothing written).
Options also take --option=VALUE; millimetre values also take a unit:
120mm, 12cm, 4.7in. INPUT - reads standard input (the format from the content);
-o - writes standard output (trace: with --format F; mask, import: PNG).
</translation>
    </message>
    <message>
        <source>Did you mean &quot;%1&quot;?</source>
        <translation>Did you mean &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Choices of %1: %2</source>
        <translation>Choices of %1: %2</translation>
    </message>
    <message>
        <source>--report-json - and -o - cannot both write standard output</source>
        <translation>--report-json - and -o - cannot both write standard output</translation>
    </message>
</context>
<context>
    <name>qv</name>
    <message>
        <source>&quot;%1&quot; takes true or false (got %2)</source>
        <translation>&quot;%1&quot; takes true or false (got %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; takes a whole number from %2 to %3 (got %4)</source>
        <translation>&quot;%1&quot; takes a whole number from %2 to %3 (got %4)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; takes a number from %2 to %3 (got %4)</source>
        <translation>&quot;%1&quot; takes a number from %2 to %3 (got %4)</translation>
    </message>
    <message>
        <source>not a valid JSON file (error at byte %1)</source>
        <translation>not a valid JSON file (error at byte %1)</translation>
    </message>
    <message>
        <source>not a valid JSON file (a number out of range)</source>
        <translation>not a valid JSON file (a number out of range)</translation>
    </message>
    <message>
        <source>not a preset (arrays or objects nested more than %1 deep)</source>
        <translation>not a preset (arrays or objects nested more than %1 deep)</translation>
    </message>
    <message>
        <source>a preset is a JSON object of setting names and values, as {&quot;blur&quot;: 2, &quot;invert&quot;: true}</source>
        <translation>a preset is a JSON object of setting names and values, as {&quot;blur&quot;: 2, &quot;invert&quot;: true}</translation>
    </message>
    <message>
        <source>unknown setting &quot;%1&quot;</source>
        <translation>unknown setting &quot;%1&quot;</translation>
    </message>
    <message>
        <source>cannot write the preset: %1</source>
        <translation>cannot write the preset: %1</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>no such file</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>too large for a preset</source>
        <translation>too large for a preset</translation>
    </message>
    <message>
        <source>cannot read it: %1</source>
        <translation>cannot read it: %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; takes a text (got %2)</source>
        <translation>&quot;%1&quot; takes a text (got %2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot;: %2 (got %3)</source>
        <translation>&quot;%1&quot;: %2 (got %3)</translation>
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
    <message>
        <source>Save preset…</source>
        <translation>Save preset…</translation>
    </message>
    <message>
        <source>Save the settings to a JSON file (quorvane-cli --preset)</source>
        <translation>Save the settings to a JSON file (quorvane-cli --preset)</translation>
    </message>
    <message>
        <source>Load preset…</source>
        <translation>Load preset…</translation>
    </message>
    <message>
        <source>Load settings from a JSON preset file</source>
        <translation>Load settings from a JSON preset file</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>%1 outlines, %2 holes, %3 nodes
Cut %4 mm, travel %5 mm (as traced %6 mm)
Artwork %7 × %8 mm
Time about %9 min %10 s</source>
        <translation>%1 outlines, %2 holes, %3 nodes
Cut %4 mm, travel %5 mm (as traced %6 mm)
Artwork %7 × %8 mm
Time about %9 min %10 s</translation>
    </message>
    <message>
        <source>
Kerf: %1 holes closed up, %2 outlines merged</source>
        <translation>
Kerf: %1 holes closed up, %2 outlines merged</translation>
    </message>
    <message>
        <source>
%1 open paths, %2 nodes, %3 mm (in the totals)</source>
        <translation>
%1 open paths, %2 nodes, %3 mm (in the totals)</translation>
    </message>
    <message>
        <source>
Kerf: not applied to the open paths</source>
        <translation>
Kerf: not applied to the open paths</translation>
    </message>
    <message>
        <source>Show cut order</source>
        <translation>Show cut order</translation>
    </message>
    <message>
        <source>Show kerf outline</source>
        <translation>Show kerf outline</translation>
    </message>
    <message>
        <source>Artwork: %1 × %2 mm</source>
        <translation>Artwork: %1 × %2 mm</translation>
    </message>
    <message>
        <source>profile</source>
        <translation>profile</translation>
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
    <name>qv::DxfError</name>
    <message>
        <source>DXF: the drawing holds too many elements</source>
        <translation>DXF: the drawing holds too many elements</translation>
    </message>
    <message>
        <source>DXF: the drawing&apos;s coordinates are out of range</source>
        <translation>DXF: the drawing&apos;s coordinates are out of range</translation>
    </message>
    <message>
        <source>The DXF holds no geometry</source>
        <translation>The DXF holds no geometry</translation>
    </message>
    <message>
        <source>Invalid spline: %1</source>
        <translation>Invalid spline: %1</translation>
    </message>
    <message>
        <source>Invalid arc: %1</source>
        <translation>Invalid arc: %1</translation>
    </message>
    <message>
        <source>the interpolation equations are singular</source>
        <translation>the interpolation equations are singular</translation>
    </message>
    <message>
        <source>a fit point is not a finite number</source>
        <translation>a fit point is not a finite number</translation>
    </message>
    <message>
        <source>at least two distinct fit points are needed</source>
        <translation>at least two distinct fit points are needed</translation>
    </message>
    <message>
        <source>the fit points lie in one place</source>
        <translation>the fit points lie in one place</translation>
    </message>
    <message>
        <source>the fit points lie too close together</source>
        <translation>the fit points lie too close together</translation>
    </message>
    <message>
        <source>a tangent is not a finite number</source>
        <translation>a tangent is not a finite number</translation>
    </message>
    <message>
        <source>the interpolation of the fit points failed</source>
        <translation>the interpolation of the fit points failed</translation>
    </message>
    <message>
        <source>degree %1 out of the range 1..%2</source>
        <translation>degree %1 out of the range 1..%2</translation>
    </message>
    <message>
        <source>%1 control points, but degree %2 needs at least %3</source>
        <translation>%1 control points, but degree %2 needs at least %3</translation>
    </message>
    <message>
        <source>%1 knots instead of %2</source>
        <translation>%1 knots instead of %2</translation>
    </message>
    <message>
        <source>%1 weights for %2 control points</source>
        <translation>%1 weights for %2 control points</translation>
    </message>
    <message>
        <source>a control point is not a finite number</source>
        <translation>a control point is not a finite number</translation>
    </message>
    <message>
        <source>a knot is not a finite number</source>
        <translation>a knot is not a finite number</translation>
    </message>
    <message>
        <source>the knots are not non-decreasing</source>
        <translation>the knots are not non-decreasing</translation>
    </message>
    <message>
        <source>empty curve domain (the knots coincide)</source>
        <translation>empty curve domain (the knots coincide)</translation>
    </message>
    <message>
        <source>a weight must be a positive finite number</source>
        <translation>a weight must be a positive finite number</translation>
    </message>
    <message>
        <source>the parameter is not a number</source>
        <translation>the parameter is not a number</translation>
    </message>
    <message>
        <source>no control points and no fit points</source>
        <translation>no control points and no fit points</translation>
    </message>
    <message>
        <source>a curve point is not a finite number</source>
        <translation>a curve point is not a finite number</translation>
    </message>
    <message>
        <source>flattening needs more than %1 points</source>
        <translation>flattening needs more than %1 points</translation>
    </message>
    <message>
        <source>the tolerance must be a positive finite number</source>
        <translation>the tolerance must be a positive finite number</translation>
    </message>
    <message>
        <source>a value is not a finite number</source>
        <translation>a value is not a finite number</translation>
    </message>
    <message>
        <source>the tolerance is too small for the radius</source>
        <translation>the tolerance is too small for the radius</translation>
    </message>
    <message>
        <source>the radius must be a non-negative finite number</source>
        <translation>the radius must be a non-negative finite number</translation>
    </message>
    <message>
        <source>a segment without an arc</source>
        <translation>a segment without an arc</translation>
    </message>
    <message>
        <source>Cannot normalise a vector of zero or infinite length</source>
        <translation>Cannot normalise a vector of zero or infinite length</translation>
    </message>
    <message>
        <source>The transformation matrix is singular</source>
        <translation>The transformation matrix is singular</translation>
    </message>
    <message>
        <source>Invalid extrusion direction</source>
        <translation>Invalid extrusion direction</translation>
    </message>
</context>
<context>
    <name>qv::Error</name>
    <message>
        <source>Cancelled</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>File does not exist: %1</source>
        <translation>File does not exist: %1</translation>
    </message>
    <message>
        <source>Not a regular file: %1</source>
        <translation>Not a regular file: %1</translation>
    </message>
    <message>
        <source>The file is empty</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <source>File read error</source>
        <translation>File read error</translation>
    </message>
    <message>
        <source>Cannot open the file: %1</source>
        <translation>Cannot open the file: %1</translation>
    </message>
    <message>
        <source>Cannot write the file %1: %2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>empty path</source>
        <translation>empty path</translation>
    </message>
    <message>
        <source>Not enough memory to load the file</source>
        <translation>Not enough memory to load the file</translation>
    </message>
    <message>
        <source>Not enough memory to trace the picture</source>
        <translation>Not enough memory to trace the picture</translation>
    </message>
    <message>
        <source>Not enough memory to write the file</source>
        <translation>Not enough memory to write the file</translation>
    </message>
    <message>
        <source>Cannot create a temporary folder: %1</source>
        <translation>Cannot create a temporary folder: %1</translation>
    </message>
</context>
<context>
    <name>qv::ExportError</name>
    <message>
        <source>The working image has an invalid size %1x%2 px</source>
        <translation>The working image has an invalid size %1x%2 px</translation>
    </message>
    <message>
        <source>Invalid width in millimetres</source>
        <translation>Invalid width in millimetres</translation>
    </message>
    <message>
        <source>No contours to write</source>
        <translation>No contours to write</translation>
    </message>
    <message>
        <source>Invalid coordinate (%1)</source>
        <translation>Invalid coordinate (%1)</translation>
    </message>
    <message>
        <source>Cannot format a number</source>
        <translation>Cannot format a number</translation>
    </message>
    <message>
        <source>Cannot round the number %1</source>
        <translation>Cannot round the number %1</translation>
    </message>
    <message>
        <source>Unknown origin: %1</source>
        <translation>Nieznany punkt zerowy: %1</translation>
    </message>
    <message>
        <source>Saved: %1 — %2 spline(s) replaced by LWPOLYLINE</source>
        <translation>Saved: %1 — %2 spline(s) replaced by LWPOLYLINE</translation>
    </message>
    <message>
        <source>%1 spline(s) left unchanged: %2</source>
        <translation>%1 spline(s) left unchanged: %2</translation>
    </message>
    <message>
        <source>%1 spline(s) left unchanged for other reasons</source>
        <translation>%1 spline(s) left unchanged for other reasons</translation>
    </message>
    <message>
        <source>The spline gives fewer than two points</source>
        <translation>The spline gives fewer than two points</translation>
    </message>
    <message>
        <source>The splines&apos; polylines would have more than %1 vertices; raise the tolerance (now %2)</source>
        <translation>The splines&apos; polylines would have more than %1 vertices; raise the tolerance (now %2)</translation>
    </message>
    <message>
        <source>Fitting arcs to the splines would take more than %1 points; raise the tolerance (now %2)</source>
        <translation>Fitting arcs to the splines would take more than %1 points; raise the tolerance (now %2)</translation>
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
        <translation>The image has zero size</translation>
    </message>
    <message>
        <source>The image is too large: %1 × %2 pixels (%3 megapixels); the largest supported size is %4 megapixels</source>
        <translation>The image is too large: %1 × %2 pixels (%3 megapixels); the largest supported size is %4 megapixels</translation>
    </message>
    <message>
        <source>Not enough memory to convert the image</source>
        <translation>Not enough memory to convert the image</translation>
    </message>
    <message>
        <source>Unsupported pixel layout of the image</source>
        <translation>Unsupported pixel layout of the image</translation>
    </message>
    <message>
        <source>Unrecognised or unsupported image format</source>
        <translation>Unrecognised or unsupported image format</translation>
    </message>
    <message>
        <source>Cannot read the image: the file is damaged or incomplete</source>
        <translation>Cannot read the image: the file is damaged or incomplete</translation>
    </message>
    <message>
        <source>Cannot read the image: the file is damaged or incomplete (%1)</source>
        <translation>Cannot read the image: the file is damaged or incomplete (%1)</translation>
    </message>
    <message>
        <source>Cannot read the image: the file is damaged or incomplete (too little data for %1 × %2 pixels)</source>
        <translation>Cannot read the image: the file is damaged or incomplete (too little data for %1 × %2 pixels)</translation>
    </message>
    <message>
        <source>Cannot read the image: the file is incomplete (truncated)</source>
        <translation>Cannot read the image: the file is incomplete (truncated)</translation>
    </message>
    <message>
        <source>Unsupported image format (SVG)</source>
        <translation>Unsupported image format (SVG)</translation>
    </message>
    <message>
        <source>Unsupported colour layout of the JPEG image</source>
        <translation>Unsupported colour layout of the JPEG image</translation>
    </message>
    <message>
        <source>Cannot read the AVIF image: %1 (%2)</source>
        <translation>Cannot read the AVIF image: %1 (%2)</translation>
    </message>
    <message>
        <source>header</source>
        <translation>header</translation>
    </message>
    <message>
        <source>colour conversion</source>
        <translation>colour conversion</translation>
    </message>
    <message>
        <source>Cannot open the AVIF file</source>
        <translation>Cannot open the AVIF file</translation>
    </message>
    <message>
        <source>Not enough memory to read the AVIF image</source>
        <translation>Not enough memory to read the AVIF image</translation>
    </message>
    <message>
        <source>Not enough memory to read the PDF file</source>
        <translation>Not enough memory to read the PDF file</translation>
    </message>
    <message>
        <source>The PDF page is too large</source>
        <translation>The PDF page is too large</translation>
    </message>
    <message>
        <source>The PDF page is too large for 300 dpi: it was loaded at %1 dpi (%2 × %3 pixels)</source>
        <translation>The PDF page is too large for 300 dpi: it was loaded at %1 dpi (%2 × %3 pixels)</translation>
    </message>
    <message>
        <source>Loading of the PDF file was cancelled</source>
        <translation>Loading of the PDF file was cancelled</translation>
    </message>
    <message>
        <source>Cannot start the PDF reader</source>
        <translation>Cannot start the PDF reader</translation>
    </message>
    <message>
        <source>Cannot open the PDF file</source>
        <translation>Cannot open the PDF file</translation>
    </message>
    <message>
        <source>Cannot open the PDF file (%1)</source>
        <translation>Cannot open the PDF file (%1)</translation>
    </message>
    <message>
        <source>Cannot read the PDF file</source>
        <translation>Cannot read the PDF file</translation>
    </message>
    <message>
        <source>Cannot read the PDF file (%1)</source>
        <translation>Cannot read the PDF file (%1)</translation>
    </message>
    <message>
        <source>The PDF is encrypted and needs a password</source>
        <translation>The PDF is encrypted and needs a password</translation>
    </message>
    <message>
        <source>Cannot read the pages of the PDF file</source>
        <translation>Cannot read the pages of the PDF file</translation>
    </message>
    <message>
        <source>Cannot read the pages of the PDF file (%1)</source>
        <translation>Cannot read the pages of the PDF file (%1)</translation>
    </message>
    <message>
        <source>The PDF is damaged and holds no pages to load</source>
        <translation>The PDF is damaged and holds no pages to load</translation>
    </message>
    <message>
        <source>The PDF has no pages</source>
        <translation>The PDF has no pages</translation>
    </message>
    <message>
        <source>Cannot load the first page of the PDF</source>
        <translation>Cannot load the first page of the PDF</translation>
    </message>
    <message>
        <source>Cannot load the first page of the PDF (%1)</source>
        <translation>Cannot load the first page of the PDF (%1)</translation>
    </message>
    <message>
        <source>The first page of the PDF has zero size</source>
        <translation>The first page of the PDF has zero size</translation>
    </message>
    <message>
        <source>The PDF page is too complex: rendering was stopped after %1 s</source>
        <translation>The PDF page is too complex: rendering was stopped after %1 s</translation>
    </message>
    <message>
        <source>Cannot render the PDF page</source>
        <translation>Cannot render the PDF page</translation>
    </message>
    <message>
        <source>Cannot render the PDF page (%1)</source>
        <translation>Cannot render the PDF page (%1)</translation>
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
        <source>Za mało pamięci, aby obrysować obraz</source>
        <translation>Not enough memory to trace the picture</translation>
    </message>
    <message>
        <source>Za mało pamięci, aby zapisać plik</source>
        <translation>Not enough memory to write the file</translation>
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
        <source>Pozostawiono %1 spline(ów) bez zmian: %2</source>
        <translation>%1 spline(s) left unchanged: %2</translation>
    </message>
    <message>
        <source>Pozostawiono %1 spline(ów) bez zmian z innych powodów</source>
        <translation>%1 spline(s) left unchanged for other reasons</translation>
    </message>
    <message>
        <source>Spline daje mniej niż dwa punkty</source>
        <translation>The spline gives fewer than two points</translation>
    </message>
    <message>
        <source>Polilinie spline&apos;ów miałyby ponad %1 wierzchołków; zwiększ tolerancję (teraz %2)</source>
        <translation>The splines&apos; polylines would have more than %1 vertices; raise the tolerance (now %2)</translation>
    </message>
    <message>
        <source>Dopasowanie łuków do spline&apos;ów wymagałoby ponad %1 punktów; zwiększ tolerancję (teraz %2)</source>
        <translation>Fitting arcs to the splines would take more than %1 points; raise the tolerance (now %2)</translation>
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
    <name>qv::MainWindow</name>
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
    <message>
        <source>Preset (*.json)</source>
        <translation>Preset (*.json)</translation>
    </message>
    <message>
        <source>Save preset</source>
        <translation>Save preset</translation>
    </message>
    <message>
        <source>✔  Preset saved: %1</source>
        <translation>✔  Preset saved: %1</translation>
    </message>
    <message>
        <source>Preset error: %1</source>
        <translation>Preset error: %1</translation>
    </message>
    <message>
        <source>Load preset</source>
        <translation>Load preset</translation>
    </message>
    <message>
        <source>Preset error: %1: %2</source>
        <translation>Preset error: %1: %2</translation>
    </message>
    <message>
        <source>✔  Preset loaded: %1</source>
        <translation>✔  Preset loaded: %1</translation>
    </message>
    <message>
        <source>Nodes: %L1</source>
        <translation>Nodes: %L1</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>&amp;Open…</translation>
    </message>
    <message>
        <source>Export &amp;DXF…</source>
        <translation>Export &amp;DXF…</translation>
    </message>
    <message>
        <source>Export &amp;SVG…</source>
        <translation>Export &amp;SVG…</translation>
    </message>
    <message>
        <source>Export &amp;PLT…</source>
        <translation>Export &amp;PLT…</translation>
    </message>
    <message>
        <source>&amp;Convert DXF splines…</source>
        <translation>&amp;Convert DXF splines…</translation>
    </message>
    <message>
        <source>Save &amp;preset…</source>
        <translation>Save &amp;preset…</translation>
    </message>
    <message>
        <source>&amp;Load preset…</source>
        <translation>&amp;Load preset…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>Remove &amp;noise</source>
        <translation>Remove &amp;noise</translation>
    </message>
    <message>
        <source>&amp;Fit to window</source>
        <translation>&amp;Fit to window</translation>
    </message>
    <message>
        <source>Hide or show the &amp;image</source>
        <translation>Hide or show the &amp;image</translation>
    </message>
    <message>
        <source>&amp;Keys and mouse</source>
        <translation>&amp;Keys and mouse</translation>
    </message>
    <message>
        <source>Mouse wheel over the image</source>
        <translation>Mouse wheel over the image</translation>
    </message>
    <message>
        <source>Zoom about the pointer</source>
        <translation>Zoom about the pointer</translation>
    </message>
    <message>
        <source>Left button drag</source>
        <translation>Left button drag</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>Pan</translation>
    </message>
    <message>
        <source>Right button drag</source>
        <translation>Right button drag</translation>
    </message>
    <message>
        <source>Crop the image to the rectangle</source>
        <translation>Crop the image to the rectangle</translation>
    </message>
    <message>
        <source>Mouse wheel over the settings</source>
        <translation>Mouse wheel over the settings</translation>
    </message>
    <message>
        <source>Scroll them; click a control first to change it with the wheel</source>
        <translation>Scroll them; click a control first to change it with the wheel</translation>
    </message>
    <message>
        <source>Drop a file on the window</source>
        <translation>Drop a file on the window</translation>
    </message>
    <message>
        <source>Import it</source>
        <translation>Import it</translation>
    </message>
    <message>
        <source>Keys and mouse</source>
        <translation>Keys and mouse</translation>
    </message>
    <message>
        <source>profile “%1” or origin “%2”</source>
        <translation>profile “%1” or origin “%2”</translation>
    </message>
    <message>
        <source>origin “%1”</source>
        <translation>origin “%1”</translation>
    </message>
    <message>
        <source>X and Y</source>
        <translation>X and Y</translation>
    </message>
    <message>
        <source>⚠  All %1 negative: set the %2 under Output</source>
        <translation>⚠  All %1 negative: set the %2 under Output</translation>
    </message>
    <message>
        <source>The drawing lies entirely at negative %1. Most programs show only positive coordinates (Inkscape places it off the page, a CAD print at 1:1 is blank) and plotters clip it. The file is written as asked; the %2 in the Output section puts the drawing on the page.</source>
        <translation>The drawing lies entirely at negative %1. Most programs show only positive coordinates (Inkscape places it off the page, a CAD print at 1:1 is blank) and plotters clip it. The file is written as asked; the %2 in the Output section puts the drawing on the page.</translation>
    </message>
    <message>
        <source>All supported (*.pdf *.dxf *.jpg *.jpeg *.png *.bmp *.gif *.tiff *.tif *.webp *.avif)</source>
        <translation>All supported (*.pdf *.dxf *.jpg *.jpeg *.png *.bmp *.gif *.tiff *.tif *.webp *.avif)</translation>
    </message>
    <message>
        <source>%1 files given: only the first was opened, %2</source>
        <translation>%1 files given: only the first was opened, %2</translation>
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
    <name>qv::SplineOptionsDialog</name>
    <message>
        <source>Spline conversion</source>
        <translation>Spline conversion</translation>
    </message>
    <message>
        <source>Largest distance of the polylines from the splines, in drawing units</source>
        <translation>Largest distance of the polylines from the splines, in drawing units</translation>
    </message>
    <message>
        <source>Tolerance (drawing units):</source>
        <translation>Tolerance (drawing units):</translation>
    </message>
    <message>
        <source>Lines and arcs instead of chords (far fewer vertices)</source>
        <translation>Lines and arcs instead of chords (far fewer vertices)</translation>
    </message>
    <message>
        <source>Closed splines become closed polylines</source>
        <translation>Closed splines become closed polylines</translation>
    </message>
    <message>
        <source>Also splines whose ends meet; laser software can then fill and compensate them</source>
        <translation>Also splines whose ends meet; laser software can then fill and compensate them</translation>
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
<context>
    <name>qv::TraceError</name>
    <message>
        <source>Cannot write the bitmap: empty image</source>
        <translation>Cannot write the bitmap: empty image</translation>
    </message>
    <message>
        <source>Cannot write the bitmap: the image is too large</source>
        <translation>Cannot write the bitmap: the image is too large</translation>
    </message>
    <message>
        <source>Cannot write the bitmap %1: %2</source>
        <translation>Cannot write the bitmap %1: %2</translation>
    </message>
    <message>
        <source>Invalid SVG path data (character %1): %2</source>
        <translation>Invalid SVG path data (character %1): %2</translation>
    </message>
    <message>
        <source>the data must start with an M command</source>
        <translation>the data must start with an M command</translation>
    </message>
    <message>
        <source>a comma at the end of the data</source>
        <translation>a comma at the end of the data</translation>
    </message>
    <message>
        <source>coordinate out of range</source>
        <translation>coordinate out of range</translation>
    </message>
    <message>
        <source>arc out of range</source>
        <translation>arc out of range</translation>
    </message>
    <message>
        <source>too many segments</source>
        <translation>too many segments</translation>
    </message>
    <message>
        <source>Invalid SVG file: entity declarations are not supported</source>
        <translation>Invalid SVG file: entity declarations are not supported</translation>
    </message>
    <message>
        <source>Invalid SVG file: unknown entity in line %1</source>
        <translation>Invalid SVG file: unknown entity in line %1</translation>
    </message>
    <message>
        <source>Invalid SVG file (line %1): %2</source>
        <translation>Invalid SVG file (line %1): %2</translation>
    </message>
    <message>
        <source>Cannot read the SVG file %1: %2</source>
        <translation>Cannot read the SVG file %1: %2</translation>
    </message>
    <message>
        <source>The SVG file is too large</source>
        <translation>The SVG file is too large</translation>
    </message>
    <message>
        <source>Invalid working image: an 8-bit BGR image was expected</source>
        <translation>Invalid working image: an 8-bit BGR image was expected</translation>
    </message>
    <message>
        <source>Invalid grey image: an 8-bit single-channel image was expected</source>
        <translation>Invalid grey image: an 8-bit single-channel image was expected</translation>
    </message>
    <message>
        <source>Invalid block size of the adaptive threshold</source>
        <translation>Invalid block size of the adaptive threshold</translation>
    </message>
    <message>
        <source>Time limit exceeded: potrace did not finish within %1 s</source>
        <translation>Time limit exceeded: potrace did not finish within %1 s</translation>
    </message>
    <message>
        <source>Invalid potrace output: a segment of the wrong length</source>
        <translation>Invalid potrace output: a segment of the wrong length</translation>
    </message>
    <message>
        <source>Invalid potrace output: too many segments</source>
        <translation>Invalid potrace output: too many segments</translation>
    </message>
    <message>
        <source>Invalid potrace output: paths longer than the image size allows</source>
        <translation>Invalid potrace output: paths longer than the image size allows</translation>
    </message>
    <message>
        <source>Invalid potrace output: too many points</source>
        <translation>Invalid potrace output: too many points</translation>
    </message>
    <message>
        <source>Invalid mask: an 8-bit single-channel image was expected</source>
        <translation>Invalid mask: an 8-bit single-channel image was expected</translation>
    </message>
</context>
<context>
    <name>qv::cli</name>
    <message>
        <source>cannot create a temporary folder: %1</source>
        <translation>cannot create a temporary folder: %1</translation>
    </message>
</context>
<context>
    <name>qv::cli::StdinFile</name>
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
</context>
<context>
    <name>qv::cli::StdoutFile</name>
    <message>
        <source>cannot read the output back: %1</source>
        <translation>cannot read the output back: %1</translation>
    </message>
    <message>
        <source>cannot write to standard output</source>
        <translation>cannot write to standard output</translation>
    </message>
</context>
</TS>
