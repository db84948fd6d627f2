// What a package ships beside the programs: the manual pages and the bash
// completion made from the option table, the AppStream metadata, the
// machine-readable copyright file and the encoder module's place.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>

#include "cli/cli_docs.h"
#include "cli/cli_options.h"
#include "settings/param_table.h"
#include "testutil.h"

namespace {

// Joins QV_DOCS_DIR and the name by string-literal concatenation, so the macro must expand to a
// string literal naming the folder where the build wrote the pages and the completion.
QString docs(const QString& name) {
    return QStringLiteral(QV_DOCS_DIR "/") + name;
}

// Gathers every flag, and every alias that is not empty, from the Main and Output groups. An
// option documented in another group, or an alias missing here, makes the set differ from the
// parser's names. Skipping empty aliases keeps "" out of the set.
QSet<QString> documented_names() {
    QSet<QString> names;
    for (const auto g : {qv::cli::OptionGroup::Main, qv::cli::OptionGroup::Output}) {
        for (const qv::cli::OptionDoc& d : qv::cli::option_docs(g)) {
            names.insert(d.flag);
            if (!d.alias.isEmpty()) names.insert(d.alias);
        }
    }
    return names;
}

// The option names as a man page writes them: "\-\-blur".
QString man_name(const QString& name) {
    // QString::replace works in place and the parameter is const, so a copy is made first; every
    // hyphen is escaped, not only the leading ones, so "--width-mm" becomes "\-\-width\-mm".
    return QString(name).replace('-', QStringLiteral("\\-"));
}

// Every option the parser takes is documented, and nothing else: the manual
// pages and the completion the build wrote are those of this very table.
TEST(CliDocs, ManPagesAndCompletionNameEveryOptionTheParserTakes) {
    const QStringList accepted = qv::cli::accepted_option_names();
    // As sets, order and repeats do not matter; a name in only one of the two sides fails the
    // comparison.
    const QSet<QString> parsed(accepted.begin(), accepted.end());
    EXPECT_EQ(parsed, documented_names());

    const QByteArray cli_page = qvtest::read_all(docs("quorvane-cli.1"));
    const QByteArray window_page = qvtest::read_all(docs("quorvane-pro.1"));
    const QByteArray completion = qvtest::read_all(docs("quorvane-cli.bash"));
    // The files on disk must equal, byte for byte, what the generators return now, so a page left
    // stale after the option table changed fails here.
    EXPECT_EQ(cli_page, qv::cli::cli_man_page().toUtf8());
    EXPECT_EQ(window_page, qv::cli::window_man_page().toUtf8());
    EXPECT_EQ(completion, qv::cli::bash_completion().toUtf8());
    for (const QString& name : parsed) {
        // In roff, "\fB...\fR" is a bold run, so each option must appear in bold with its hyphens
        // escaped.
        EXPECT_TRUE(cli_page.contains(("\\fB" + man_name(name) + "\\fR").toUtf8()))
            << name.toStdString();
        // In the completion script a name may be in the middle of a single-quoted word list, first
        // after the opening quote, or last before the closing quote. The three spellings cover
        // these three places.
        EXPECT_TRUE(completion.contains((' ' + name + ' ').toUtf8()) ||
                    completion.contains(('\'' + name + ' ').toUtf8()) ||
                    completion.contains((' ' + name + '\'').toUtf8()))
            << name.toStdString();
    }
    // The window's page: every control by its option, with the --help text.
    for (const qv::ParamRow& row : qv::param_table()) {
        EXPECT_TRUE(window_page.contains(("\\fB" + man_name(row.flag) + "\\fR").toUtf8()))
            << row.flag;
        EXPECT_TRUE(window_page.contains(row.help)) << row.help;
    }
    const QString groff = QStandardPaths::findExecutable("groff");
    // The skip comes after the content checks, so those still count on a machine without groff.
    if (groff.isEmpty()) GTEST_SKIP() << "groff is not installed";
    for (const char* page : {"quorvane-cli.1", "quorvane-pro.1"}) {
        // -z throws the output away and -ww turns on every warning, so any warning reaches
        // standard error and fails the empty-error check.
        const auto r = qvtest::run(groff, {"-man", "-Tutf8", "-ww", "-z", docs(page)}, 60000);
        EXPECT_EQ(r.exit_code, 0) << page;
        EXPECT_EQ(r.err, "") << page;
        const auto text = qvtest::run(groff, {"-man", "-Tutf8", docs(page)}, 60000);
        // Bold comes as overstruck letters: "S\bS".
        const QString plain = QString::fromUtf8(text.out).remove(QRegularExpression(".\x08"));
        EXPECT_TRUE(plain.contains("SYNOPSIS")) << page;
    }
}

// The completion as bash runs it: commands, options, the names of a choice
// (also after "="), nothing after a number option.
TEST(CliDocs, BashCompletesCommandsOptionsAndChoices) {
    // Each case is the words after the program name, the last one being completed, and the exact
    // COMPREPLY expected, in order.
    const struct {
        QStringList words;  // the line, the last word being completed
        QStringList expect;
    } cases[] = {
        {{"tr"}, {"trace"}},
        {{"con"}, {"convert-splines"}},
        {{"trace", "a.png", "--wid"}, {"--width-mm"}},
        {{"trace", "a.png", "--mode", ""}, {"outline", "centerline", "auto"}},
        {{"trace", "a.png", "--mode", "=", "ce"}, {"centerline"}},
        {{"trace", "a.png", "--origin", "c"}, {"centre"}},
        {{"trace", "a.png", "--format", ""}, {"dxf", "svg", "plt", "json"}},
        {{"trace", "a.png", "--profile", "="}, {"spec", "laser-dxf", "print-laser-svg", "plotter"}},
        {{"trace", "a.png", "--blur", ""}, {}},
        {{"trace", "a.png", "-o", "zz_no_such_"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        QString words = QStringLiteral("quorvane-cli");
        // Each word is single-quoted so that an empty word still makes an array element. For
        // {"trace", "a.png", "--mode", ""}, COMP_WORDS has five elements and COMP_CWORD is 4.
        for (const QString& w : c.words) words += QStringLiteral(" '") + w + '\'';
        // QString::arg fills only %1; printf's "%s" is not a numbered marker, so it stays as it
        // is.
        const QString script = QStringLiteral(
                                   "source \"$1\"\n"
                                   "COMP_WORDS=(%1)\n"
                                   "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                                   "_quorvane_cli\n"
                                   "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
                                   .arg(words);
        // "bash" becomes $0 and the completion file's path becomes $1, so the path is never quoted
        // inside the script.
        const auto r = qvtest::run("/bin/bash", {"-c", script, "bash", docs("quorvane-cli.bash")});
        ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
        // With an empty COMPREPLY, printf still prints one blank line; SkipEmptyParts turns that
        // into an empty list, which matches an empty expect.
        QStringList got = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(got, c.expect) << r.out.toStdString();
    }
}

TEST(CliDocs, AppStreamMetadataAndCopyrightFile) {
    const QString metainfo =
        QStringLiteral(QV_PACKAGING_DIR "/io.quorvane.QuorvanePro.metainfo.xml");
    const QByteArray xml = qvtest::read_all(metainfo);
    // The metainfo must name the desktop file as its launchable, and that file must exist in the
    // same packaging folder.
    EXPECT_TRUE(xml.contains("<launchable type=\"desktop-id\">quorvane-pro.desktop</launchable>"));
    EXPECT_TRUE(QFileInfo::exists(QV_PACKAGING_DIR "/quorvane-pro.desktop"));

    // Debian's machine-readable format: a header naming the format, then
    // Files paragraphs each with its copyright and licence, and the text of
    // every licence named.
    const QString text = QString::fromUtf8(qvtest::read_all(QV_PACKAGING_DIR "/copyright"));
    // Paragraphs are split on blank lines. A blank line may hold whitespace, and because \s also
    // matches newlines, several blank lines make one break.
    const QStringList paragraphs = text.split(QRegularExpression("\n\\s*\n"), Qt::SkipEmptyParts);
    // At least three paragraphs: the header, one Files paragraph and one more.
    ASSERT_GE(paragraphs.size(), 3);
    EXPECT_TRUE(paragraphs[0].startsWith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    // A field is letters and hyphens followed by a colon at the start of a line; MultilineOption
    // makes ^ match at every line.
    const QRegularExpression field("^([A-Za-z-]+):", QRegularExpression::MultilineOption);
    QSet<QString> named, with_text;
    for (qsizetype i = 1; i < paragraphs.size(); ++i) {
        const QString& p = paragraphs[i];
        QSet<QString> fields;
        for (auto it = field.globalMatch(p); it.hasNext();) fields.insert(it.next().captured(1));
        // Each line must be empty, a continuation starting with a space, or a field.
        for (const QString& line : p.split('\n'))
            EXPECT_TRUE(line.isEmpty() || line.startsWith(' ') || field.match(line).hasMatch())
                << line.toStdString();
        // Group 2 matches when a line starting with a space follows the License line, that is,
        // when the licence text is given there. An empty group 2 means the licence is only named.
        const QRegularExpressionMatch lic =
            QRegularExpression("^License: ([^\n]+)(\n )?", QRegularExpression::MultilineOption)
                .match(p);
        ASSERT_TRUE(lic.hasMatch()) << p.toStdString();
        if (fields.contains("Files")) {
            EXPECT_TRUE(fields.contains("Copyright")) << p.toStdString();
            named.insert(lic.captured(1).trimmed());
            if (!lic.captured(2).isEmpty()) with_text.insert(lic.captured(1).trimmed());
        } else {
            EXPECT_EQ(fields, QSet<QString>{"License"}) << p.toStdString();
            EXPECT_FALSE(lic.captured(2).isEmpty()) << "no text: " << p.toStdString();
            with_text.insert(lic.captured(1).trimmed());
        }
    }
    // The first paragraph after the header must cover every file with "*".
    EXPECT_TRUE(paragraphs[1].startsWith("Files: *\n"));
    // Each licence a Files paragraph names must have its text somewhere, either inline or in a
    // stand-alone paragraph.
    for (const QString& l : named) EXPECT_TRUE(with_text.contains(l)) << l.toStdString();

    const QString appstream = QStandardPaths::findExecutable("appstreamcli");
    if (appstream.isEmpty()) GTEST_SKIP() << "appstreamcli is not installed";
    // --no-net keeps the validation from using the network.
    const auto r = qvtest::run(appstream, {"validate", "--no-net", metainfo}, 60000);
    EXPECT_EQ(r.exit_code, 0) << r.out.toStdString() << r.err.toStdString();
}

// An installation keeps the encoder module in the package's folder
// (lib/quorvane-pro beside bin/), and quorvane-cli finds it there.
TEST(CliDocs, EncoderModuleFoundWhereAnInstallationPutsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir bin(dir.filePath("bin"));
    // The module folder is QV_MODULE_RELDIR taken relative to bin/; cleanPath resolves its ".."
    // parts so that mkpath gets a plain path.
    const QDir modules(QDir::cleanPath(bin.filePath(QStringLiteral(QV_MODULE_RELDIR))));
    ASSERT_TRUE(QDir().mkpath(bin.path()) && QDir().mkpath(modules.path()));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(QV_BIN_DIR "/quorvane-cli"), bin.filePath("quorvane-cli")));
    // The module's file name ends differently from platform to platform, so it is found by
    // pattern, and exactly one match must exist in the build folder.
    const QStringList module =
        QDir(QStringLiteral(QV_BIN_DIR)).entryList({"qv_image_encoder.*"}, QDir::Files);
    ASSERT_EQ(module.size(), 1);
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(QV_BIN_DIR "/") + module[0], modules.filePath(module[0])));
    // The input is a 40 by 40 single-channel image, all white.
    const cv::Mat img(40, 40, CV_8UC1, cv::Scalar(255));
    ASSERT_TRUE(cv::imwrite(dir.filePath("in.png").toStdString(), img));
    // The copied CLI runs, not the one in the build tree, so the module can only be found through
    // the installed layout; in.png and m.png resolve inside the temporary folder.
    const auto r =
        qvtest::run_in(dir.path(), bin.filePath("quorvane-cli"), {"mask", "in.png", "-o", "m.png"});
    EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("m.png")));
}

}  // namespace
