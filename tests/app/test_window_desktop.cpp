// The window's desktop conventions: files dropped on it, keyboard shortcuts,
// undo and redo of the working image, control values kept between runs.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "preview/preview_widget.h"
#include "testutil.h"
#include "window_test_util.h"

namespace {

using qvtest::JobWindow;
using qvtest::ScriptedDialogs;

struct Fixture {
    QTemporaryDir dir;
    std::deque<QString> answers;
    std::vector<ScriptedDialogs::Call> calls;
    JobWindow w;
    Fixture() { w.set_file_dialogs(std::make_unique<ScriptedDialogs>(&answers, &calls)); }
    void settle() {
        if (!w.idle()) QTRY_VERIFY_WITH_TIMEOUT(w.idle(), 60000);
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
};

QMimeData* files_mime(const QStringList& paths) {
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    mime->setUrls(urls);
    return mime;
}

// Sends a drag entering the window and, when it was accepted, the drop;
// returns whether the drag was accepted.
bool drop_on(QWidget* window, QMimeData* mime) {
    const std::unique_ptr<QMimeData> owner(mime);
    const QPointF pos(window->width() / 2.0, window->height() / 2.0);
    QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}

TEST(WindowDrop, FilesAreImportedAsTheImportButtonDoes) {
    Fixture fx;
    // A picture: imported, traced, fitted; no dialog asked anything.
    const QString logo = qvtest::sample(QStringLiteral("lineart_monogram_logo.png"));
    ASSERT_TRUE(drop_on(&fx.w.window, files_mime({logo})));
    fx.settle();
    ASSERT_TRUE(fx.w.current_view_img);
    EXPECT_EQ(fx.w.current_view_img->cols, 240);
    EXPECT_FALSE(fx.w.processed_contours.empty());
    EXPECT_TRUE(fx.calls.empty());
    EXPECT_EQ(fx.w.settings->value(QStringLiteral("last_import_dir")).toString(),
              QStringLiteral(QV_SAMPLES_DIR));

    // A broken file fails with the import's message and loses nothing.
    const qv::Contours before = fx.w.processed_contours;
    const QString broken = fx.write(QStringLiteral("broken.png"), "\x89PNG\r\n\x1a\nnot really");
    ASSERT_TRUE(drop_on(&fx.w.window, files_mime({broken})));
    EXPECT_TRUE(fx.w.status().startsWith(fx.w.txt["err_load"] + ": "))
        << fx.w.status().toStdString();
    EXPECT_EQ(fx.w.current_view_img->cols, 240);
    EXPECT_EQ(fx.w.processed_contours, before);

    // Several files: the first is imported and the status says so.
    const QString dxf = qvtest::sample(QStringLiteral("splines_leaf_R2007.dxf"));
    ASSERT_TRUE(drop_on(&fx.w.window, files_mime({dxf, logo, broken})));
    fx.settle();
    EXPECT_EQ(fx.w.current_view_img->cols, 2048);  // the DXF canvas
    EXPECT_TRUE(fx.w.status().contains(QStringLiteral("splines_leaf_R2007.dxf")))
        << fx.w.status().toStdString();
    EXPECT_TRUE(fx.w.status().contains(QStringLiteral("3"))) << fx.w.status().toStdString();

    // Several files whose first fails: the failure, then the note.
    ASSERT_TRUE(drop_on(&fx.w.window, files_mime({broken, logo})));
    EXPECT_TRUE(fx.w.status().startsWith(fx.w.txt["err_load"] + ": "));
    EXPECT_TRUE(fx.w.status().contains(QStringLiteral("broken.png")));
    EXPECT_EQ(fx.w.current_view_img->cols, 2048);
}

TEST(WindowDrop, DragsWithoutLocalFilesOrDuringARunAreRefused) {
    Fixture fx;
    auto* text = new QMimeData;
    text->setText(QStringLiteral("hello"));
    EXPECT_FALSE(drop_on(&fx.w.window, text));
    auto* remote = new QMimeData;
    remote->setUrls({QUrl(QStringLiteral("https://example.com/a.png"))});
    EXPECT_FALSE(drop_on(&fx.w.window, remote));
    // While a job runs the import button is disabled, and so is dropping.
    fx.w._set_controls_enabled(false);
    EXPECT_FALSE(drop_on(
        &fx.w.window, files_mime({qvtest::sample(QStringLiteral("lineart_monogram_logo.png"))})));
    EXPECT_FALSE(fx.w.current_view_img);
    fx.w._set_controls_enabled(true);
}

}  // namespace
