/*
 * Builds both manual pages and a bash completion script as text from option_docs(), so every
 * option listed comes from the same table --help uses. roff and roff_literal escape free text for
 * man(7). man_option turns one option into a tagged paragraph, and option_list joins the options
 * of a group, optionally only its parameter rows. bash_completion sorts every option by the value
 * it takes into completion cases.
 */
#include "cli/cli_docs.h"

#include <QStringList>
#include <vector>

#include "cli/cli_options.h"

namespace qv::cli {

namespace {

// A function-local static, built on the first call, gives the subcommands offered as the first
// word of a completion.
const QStringList& commands() {
    static const QStringList c = {"trace", "mask", "import", "convert-splines"};
    return c;
}

// Text in man(7) markup: backslashes escaped, no line taken for a request.
QString roff(const QString& text) {
    QString out = text;
    // Backslashes are escaped first, so the \& added below is not itself turned into \e.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    // Each line is checked on its own, because roff reads a line starting with a dot or an
    // apostrophe as a request; a leading \& (zero width) prevents that, so ".5mm" becomes
    // "\&.5mm".
    QStringList lines = out.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.startsWith(QLatin1Char('.')) || l.startsWith(QLatin1Char('\''))) l.prepend("\\&");
    return lines.join(QLatin1Char('\n'));
}

// An option name or value: minus signs, not hyphens.
QString roff_literal(const QString& text) {
    // Hyphens become \- only after roff() has run, so the new backslashes are not escaped again;
    // "--width-mm" becomes "\-\-width\-mm".
    return roff(text).replace(QLatin1Char('-'), QStringLiteral("\\-"));
}

QString man_option(const OptionDoc& d) {
    // The flag is set bold, then the alias bold after a comma, then the value in italics, each
    // closed by \fR: --output, -o and OUT give "\fB\-\-output\fR, \fB\-o\fR \fIOUT\fR".
    QString head = QStringLiteral("\\fB") + roff_literal(d.flag) + QStringLiteral("\\fR");
    if (!d.alias.isEmpty())
        head += QStringLiteral(", \\fB") + roff_literal(d.alias) + QStringLiteral("\\fR");
    if (!d.value.isEmpty())
        head += QStringLiteral(" \\fI") + roff_literal(d.value) + QStringLiteral("\\fR");
    // .TP makes the head the label of a tagged paragraph with the help text indented below it; the
    // final newline keeps the next request at the start of a line.
    return QStringLiteral(".TP\n") + head + QLatin1Char('\n') + roff(d.text) + QLatin1Char('\n');
}

QString man_header(const char* name, const char* summary) {
    // The first line is a roff comment. The .TH title is the name in upper case in section 1 with
    // an empty date field. QV_VERSION is pasted into the literal by string concatenation, so it
    // has to expand to a string literal.
    return QStringLiteral(
               ".\\\" Made by qv_cli_docs from the option table of quorvane-cli.\n"
               ".TH %1 1 \"\" \"Quorvane PRO " QV_VERSION
               "\" \"User Commands\"\n"
               ".SH NAME\n%2 \\- %3\n")
        .arg(QString::fromLatin1(name).toUpper(), roff_literal(QString::fromLatin1(name)),
             roff(QString::fromUtf8(summary)));
}

// With parameters_only, only rows marked as parameters are kept; the window's page uses this to
// list the settings it shares with the command line.
QString option_list(OptionGroup group, bool parameters_only) {
    QString out;
    for (const OptionDoc& d : option_docs(group))
        if (!parameters_only || d.parameter) out += man_option(d);
    return out;
}

QString words(const QStringList& list) {
    // Puts the list in single quotes as one word for compgen -W in the generated script; the words
    // themselves are not escaped.
    return QLatin1Char('\'') + list.join(QLatin1Char(' ')) + QLatin1Char('\'');
}

}  // namespace

QString cli_man_page() {
    // The fixed sections are escaped by hand (\- for each minus) and wrapped around the two option
    // lists, so the OPTIONS and OUTPUT OPTIONS entries follow the order of option_docs().
    return man_header("quorvane-cli",
                      "vectorise pictures, PDF pages and DXF drawings for cutters and plotters") +
           QStringLiteral(
               ".SH SYNOPSIS\n"
               ".B quorvane\\-cli trace\n.I INPUT\\&...\n.B \\-o\n.I OUT\n.RI [ options ]\n.br\n"
               ".B quorvane\\-cli mask\n.I INPUT\n.B \\-o\n.I MASK.png\n.RI [ options ]\n.br\n"
               ".B quorvane\\-cli import\n.I INPUT\n.B \\-o\n.I SOURCE.png\n.br\n"
               ".B quorvane\\-cli convert\\-splines\n.I INPUT.dxf\n.RB [ \\-o\n.IR OUT.dxf ]\n"
               ".RI [ options ]\n.br\n"
               ".B quorvane\\-cli\n.BR \\-\\-help \" | \" \\-\\-help\\-output \" | \" "
               "\\-\\-version\n"
               ".SH DESCRIPTION\n"
               "\\fBtrace\\fR vectorises pictures (JPEG, PNG, BMP, GIF, TIFF, WebP, AVIF), the "
               "first page of a PDF or a DXF drawing into closed outlines in millimetres. "
               "\\fIOUT\\fR is a file whose extension picks the format (.dxf .svg .plt .json); "
               "with several inputs \\fIOUT\\fR is a directory, \\fB\\-\\-format\\fR picks the "
               "format and each output is named after its input.\n"
               ".PP\n"
               "\\fBmask\\fR writes the black-and-white mask (0/255) that tracing works on; "
               "\\fBimport\\fR writes the source image as the window imports it (a PDF page at "
               "300 dpi, a DXF drawing rasterised to 2048\\(mu2048); \\fBconvert\\-splines\\fR "
               "replaces the splines of a DXF drawing's model space by polylines (default "
               "output: \\fIINPUT\\fR_converted.dxf).\n"
               ".PP\n"
               "The files are byte for byte what the window, \\fBquorvane\\-pro\\fR(1), writes "
               "for the same input and settings. Options also take \\fB\\-\\-option=\\fR"
               "\\fIVALUE\\fR; flags take \\fB=false\\fR (or 0, no, off). Millimetre values "
               "take a unit: 120mm, 12cm, 4.7in (a bare number is millimetres). \\fIINPUT\\fR "
               "\\fB\\-\\fR reads standard input (the format from the content); \\fB\\-o \\-\\fR "
               "writes standard output (trace: with \\fB\\-\\-format\\fR).\n"
               ".SH OPTIONS\n"
               "Defaults are the window's.\n") +
           option_list(OptionGroup::Main, false) +
           QStringLiteral(
               ".SH OUTPUT OPTIONS\n"
               "Options of \\fBtrace\\fR that shape the files for cutting software; with none "
               "of them the files are the plain ones. Profiles: spec (plain), laser-dxf (DXF "
               "R12, artwork origin, layers CUT and HOLES), print-laser-svg (hairline red "
               "stroke), plotter (HP-GL, all coordinates 0 or more). The options after "
               "\\fB\\-\\-profile\\fR override its values.\n") +
           option_list(OptionGroup::Output, false) +
           QStringLiteral(
               ".SH EXIT STATUS\n"
               ".TP\n0\neverything was written.\n"
               ".TP\n1\nan input failed (one line \\fBquorvane\\-cli: \\fIFILE\\fB: "
               "\\fIreason\\fR on standard error per failed file; the other files still "
               "complete), or a report could not be written.\n"
               ".TP\n2\na usage error.\n"
               ".SH FILES\n"
               ".TP\n"
               ".I /usr/lib/quorvane\\-pro/qv_image_encoder.so\n"
               "the image encoders of \\fBmask\\fR and \\fBimport\\fR, loaded on first use "
               "(beside the executable in a build tree).\n"
               ".SH EXAMPLES\n"
               ".nf\n"
               "quorvane\\-cli trace logo.png \\-o logo.dxf \\-\\-width\\-mm 120\n"
               "quorvane\\-cli trace art/*.png \\-o out/ \\-\\-format plt \\-\\-jobs 2\n"
               "quorvane\\-cli trace logo.png \\-o logo.dxf \\-\\-profile laser\\-dxf "
               "\\-\\-fit 120 \\-\\-report\n"
               "quorvane\\-cli convert\\-splines plan.dxf \\-\\-tolerance 0.01 \\-\\-arcs\n"
               ".fi\n"
               ".SH SEE ALSO\n"
               ".BR quorvane\\-pro (1),\n"
               ".BR potrace (1)\n");
}

QString window_man_page() {
    // Only the parameter rows of both groups appear: under SETTINGS, and under an Output
    // subsection.
    return man_header("quorvane-pro",
                      "vectorise pictures, PDF pages and DXF drawings for cutters and plotters") +
           QStringLiteral(
               ".SH SYNOPSIS\n"
               ".B quorvane\\-pro\n.RI [ FILE ]\n"
               ".SH DESCRIPTION\n"
               "\\fBquorvane\\-pro\\fR opens a picture (JPEG, PNG, BMP, GIF, TIFF, WebP, AVIF), "
               "the first page of a PDF or a DXF drawing, thresholds it into a "
               "black-and-white mask, traces the mask with potrace and previews the outlines "
               "over a dimmed copy of the image. It exports them in millimetres as DXF, SVG, "
               "HP-GL or JSON, ready for laser cutters, CNC machines, vinyl cutters and "
               "plotters, and rewrites DXF files with their splines flattened. A \\fIFILE\\fR "
               "given is opened as an import.\n"
               ".SH SETTINGS\n"
               "The window's controls, by the name and with the range and default of the "
               "same option of \\fBquorvane\\-cli\\fR(1); a preset saved in the window "
               "carries them over to it.\n") +
           option_list(OptionGroup::Main, true) + QStringLiteral(".SS Output\n") +
           option_list(OptionGroup::Output, true) +
           QStringLiteral(
               ".SH SEE ALSO\n"
               ".BR quorvane\\-cli (1),\n"
               ".BR potrace (1)\n");
}

QString bash_completion() {
    // options gathers every flag and alias for completion after a dash. files and others gather
    // the names of value-taking options that have no choices, split by whether the value is a
    // file.
    QStringList options, files, others;
    QString choices;
    for (const OptionGroup g : {OptionGroup::Main, OptionGroup::Output}) {
        for (const OptionDoc& d : option_docs(g)) {
            QStringList names{d.flag};
            if (!d.alias.isEmpty()) names << d.alias;
            options << names;
            // An option without a value gets no case arm, so the word after it completes as a
            // normal argument.
            if (d.kind == OptionDoc::Value::None) continue;
            // The names joined by | form one bash case pattern, such as "--output|-o".
            const QString pattern = names.join(QLatin1Char('|'));
            // An option with choices gets its own arm that offers only those names, and it is not
            // added to files or others, so its names appear in one arm only.
            if (!d.choices.isEmpty())
                choices += QStringLiteral(
                               "        %1) COMPREPLY=($(compgen -W %2 -- \"$cur\")); "
                               "return ;;\n")
                               .arg(pattern, words(d.choices));
            else if (d.kind == OptionDoc::Value::File)
                files << names;
            else
                others << names;
        }
    }
    // The first literal is formatted on its own, so its %1 (the four commands plus --help,
    // --help-output and --version) never reaches the %1..%3 of the second literal. The choice arms
    // come before the file arm and before the arm that offers nothing for a bare value. The script
    // moves cur and prev back past a lone "=", because bash splits --option=VALUE into three
    // words.
    return QStringLiteral(
               "# bash completion for quorvane-cli, made by qv_cli_docs from its option table.\n"
               "_quorvane_cli()\n"
               "{\n"
               "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\n"
               "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
               "    # --option=VALUE comes as three words: --option, = and VALUE.\n"
               "    if [[ $cur == = ]]; then\n"
               "        cur=\n"
               "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
               "        prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
               "    fi\n"
               "    if ((COMP_CWORD == 1)); then\n"
               "        COMPREPLY=($(compgen -W %1 -- \"$cur\"))\n"
               "        return\n"
               "    fi\n"
               "    case $prev in\n")
               .arg(words(commands() + QStringList{"--help", "--help-output", "--version"})) +
           choices +
           QStringLiteral(
               "        %1) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
               "        %2) return ;;\n"
               "    esac\n"
               "    if [[ $cur == -* ]]; then\n"
               "        COMPREPLY=($(compgen -W %3 -- \"$cur\"))\n"
               "        return\n"
               "    fi\n"
               "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
               "}\n"
               "complete -o filenames -o bashdefault -F _quorvane_cli quorvane-cli\n")
               .arg(files.join(QLatin1Char('|')), others.join(QLatin1Char('|')), words(options));
}

}  // namespace qv::cli
