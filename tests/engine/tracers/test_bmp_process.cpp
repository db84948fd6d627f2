// 1-bit BMP writer (read back by PIL and OpenCV) and child processes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/tracers/potrace_io/bmp1.h"
#include "engine/tracers/potrace_io/run_process.h"
#include "platform/error.h"
#include "testutil.h"

#ifdef Q_OS_UNIX
#include <csignal>
#endif

namespace {

// Pixels are read row by row with stride 10, so px[9] and px[19] (both 42) lie past the 9-pixel
// width; a nonzero value such as 7, 1 or 200 counts as white, and zero as black.
TEST(Bmp1, HeaderAndBitLayout) {
    // 9 x 2: row 0 = 1 0 1 0 1 0 1 0 1, row 1 all black
    const std::uint8_t px[] = {255, 0, 7, 0, 1, 0, 200, 0, 255, 42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 42};
    const QByteArray b = qv::encode_bmp1(px, 9, 2, 10);  // stride 10: last byte of a row ignored
    // A 14-byte file header, a 40-byte info header, two 4-byte palette entries, and two rows of 9
    // bits, each rounded up to 2 bytes and padded to 4, give 70 bytes.
    ASSERT_EQ(b.size(), 14 + 40 + 8 + 2 * 4);
    // Reads a little-endian 32-bit field at a byte offset, going through uint8_t so bytes above
    // 0x7f are not sign-extended.
    auto u32 = [&](int at) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at]) |
                                          static_cast<std::uint8_t>(b[at + 1]) << 8 |
                                          static_cast<std::uint8_t>(b[at + 2]) << 16 |
                                          static_cast<std::uint8_t>(b[at + 3]) << 24);
    };
    EXPECT_EQ(b.left(2), "BM");
    EXPECT_EQ(u32(2), 70u);
    // Pixel data starts after both headers and the palette: 14 + 40 + 8 = 62.
    EXPECT_EQ(u32(10), 62u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 9u);
    EXPECT_EQ(u32(22), 2u);  // positive: bottom-up
    EXPECT_EQ(b[28], 1);     // bits per pixel
    EXPECT_EQ(u32(30), 0u);  // no compression
    // Palette index 0 is black and index 1 is white, each stored as blue, green, red and a zero
    // byte.
    EXPECT_EQ(b.mid(54, 8), QByteArray("\0\0\0\0\xff\xff\xff\0", 8));
    // bottom row first: row 1 (black), then row 0
    EXPECT_EQ(b.mid(62, 4), QByteArray("\0\0\0\0", 4));
    // Row 0 is packed most significant bit first: 1 0 1 0 1 0 1 0 gives 0xaa, the ninth pixel sets
    // the top bit of 0x80, and two zero bytes pad the row to 4.
    EXPECT_EQ(b.mid(66, 4), QByteArray("\xaa\x80\0\0", 4));
}

TEST(Bmp1, ThirdPartyReadersSeeTheSamePixels) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    QString want;
    // Widths on either side of 8 and 32 pixels exercise bit packing across byte boundaries and row
    // padding to 4 bytes.
    for (int w : {1, 7, 8, 9, 31, 32, 33, 65}) {
        const int h = 5;
        const std::size_t stride = static_cast<std::size_t>(w) + 3;  // rows with slack
        // Each row has 3 slack bytes filled with 99, and these must not show up in the file.
        std::vector<std::uint8_t> px(stride * h, 99);
        // The expected text gives each file as a "width height 1" line, then one line of 1s and 0s
        // per row from the top, then a blank line; the reader script's output must match it
        // exactly.
        want += QString("%1 %2 1\n").arg(w).arg(h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The pattern repeats every 5 pixels and shifts by 3 per row; for example, at x =
                // 1, y = 0, 7 % 5 = 2, so the pixel is black.
                const bool white = ((x * 7 + y * 3) % 5) < 2;
                px[y * stride + x] = white ? 255 : 0;
                want += white ? '1' : '0';
            }
            want += '\n';
        }
        want += '\n';
        files << dir.filePath(QString("w%1.bmp").arg(w));
        qv::write_bmp1(files.back(), px.data(), w, h, stride);
    }
    const auto r = qvtest::python_oracle("engine_bmp_pixels.py", files);
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out), want);
}

TEST(Bmp1, BadSizesAndPathsAreErrors) {
    const std::uint8_t px[4] = {};
    EXPECT_THROW(qv::encode_bmp1(px, 0, 1, 1), qv::Error);
    EXPECT_THROW(qv::encode_bmp1(px, 1, -1, 1), qv::Error);
    EXPECT_THROW(qv::encode_bmp1(nullptr, 1, 1, 1), qv::Error);
    EXPECT_THROW(qv::encode_bmp1(px, 1 << 30, 1 << 20, 1), qv::Error);  // too large, checked first
    // The parent directory does not exist, so the write fails and must throw rather than return.
    EXPECT_THROW(qv::write_bmp1("/nonexistent/quorvane/img.bmp", px, 2, 2, 2), qv::Error);
}

// A full disk: the reason is the system's and names the file, no temporary
// file is left behind.
TEST(Bmp1, FullDiskSaysSoAndLeavesNothing) {
    // The test is skipped where a SmallDisk cannot be made; fill() then leaves no room for the 200
    // x 100 bitmap.
    const qvtest::SmallDisk disk;
    if (!disk.valid()) GTEST_SKIP() << disk.why().toStdString();
    disk.fill();
    // The error message must contain both the file's name and the system's own text for ENOSPC.
    const std::string no_space = std::generic_category().message(ENOSPC);
    const std::vector<std::uint8_t> px(200 * 100, 255);
    try {
        qv::write_bmp1(disk.filePath("img.bmp"), px.data(), 200, 100, 200);
        ADD_FAILURE() << "the bitmap was reported as written";
    } catch (const qv::Error& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("img.bmp"), std::string::npos) << msg;
        EXPECT_NE(msg.find(no_space), std::string::npos) << msg;
    }
    // Only the filler file may remain, so any temporary file written along the way must have been
    // removed.
    EXPECT_EQ(qvtest::dir_entries(disk.path()), (QStringList{"filler"}));
}

#ifdef Q_OS_UNIX
// A pid counts as gone only when the child printed one and no /proc entry remains, so empty output
// fails the check instead of passing it.
bool process_gone(const QByteArray& pid_text) {
    const QString pid = QString::fromLatin1(pid_text).trimmed();
    return !pid.isEmpty() && !QFileInfo::exists("/proc/" + pid);
}
#endif

// resolve_program must give an absolute path; an empty result would mean sh was not found.
TEST(RunProcess, OutputExitCodeAndFailures) {
    const QString sh = qv::resolve_program("sh");
    ASSERT_FALSE(sh.isEmpty());
    EXPECT_TRUE(QFileInfo(sh).isAbsolute());
    // A nonzero exit still counts as Finished, with the code kept in exit_code.
    auto r = qv::run_process(sh, {"-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(r.status, qv::ProcessResult::Status::Finished);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
    // arguments are passed as they are, no shell in between
    r = qv::run_process(sh, {"-c", "printf '%s|' \"$@\"", "x", "a b", "$HOME", "*;"});
    EXPECT_EQ(r.out, "a b|$HOME|*;|");

    r = qv::run_process("/nonexistent/quorvane/prog", {});
    EXPECT_EQ(r.status, qv::ProcessResult::Status::FailedToStart);
    // The shell sends SIGKILL to itself, so it ends by a signal, which is reported as Crashed.
    r = qv::run_process(sh, {"-c", "kill -9 $$"});
    EXPECT_EQ(r.status, qv::ProcessResult::Status::Crashed);
    // a flood of output neither blocks the child nor grows without bound
    r = qv::run_process(sh, {"-c", "head -c 3000000 /dev/zero; echo done >&2"});
    EXPECT_EQ(r.status, qv::ProcessResult::Status::Finished);
    EXPECT_EQ(r.out.size(), qv::kMaxCapture);
    EXPECT_EQ(r.err, "done\n");
}

TEST(RunProcess, TimeoutAndCancelKillAndReap) {
    const QString sh = qv::resolve_program("sh");
    qv::ProcessOptions opt;
    opt.timeout_ms = 300;
    // exec keeps the shell's pid for sleep, so the pid echoed into out is the process that must be
    // killed on timeout.
    auto r = qv::run_process(sh, {"-c", "echo $$; exec sleep 30"}, opt);
    EXPECT_EQ(r.status, qv::ProcessResult::Status::TimedOut);
#ifdef Q_OS_UNIX
    EXPECT_TRUE(process_gone(r.out)) << r.out.constData();
#endif
    std::atomic<bool> cancel{false};
    // The long timeout leaves the cancel from the other thread, after about 200 ms, as the only
    // way the run can end.
    opt.timeout_ms = 60000;
    opt.cancel = &cancel;
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    r = qv::run_process(sh, {"-c", "echo $$; exec sleep 30"}, opt);
    setter.join();
    EXPECT_EQ(r.status, qv::ProcessResult::Status::Cancelled);
#ifdef Q_OS_UNIX
    EXPECT_TRUE(process_gone(r.out)) << r.out.constData();
#endif
    r = qv::run_process(sh, {"-c", "echo never"}, opt);  // already cancelled: not started
    EXPECT_EQ(r.status, qv::ProcessResult::Status::Cancelled);
    EXPECT_TRUE(r.out.isEmpty());
}

#ifdef Q_OS_UNIX
// True when the process is gone or only a zombie waiting for whoever adopted it.
bool dead(const QString& pid) {
    // A stat file that cannot be opened means the pid no longer exists.
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    // The command name sits in parentheses and may itself contain ')', so the state letter is
    // found two bytes past the last ')'.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

TEST(RunProcess, TimeoutAndCancelEndTheChildsWholeTree) {
    // A wrapper script whose own children would outlive it, as orphans.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pids = dir.filePath("pids");
    const QString sh = qv::resolve_program("sh");
    // Each record is appended to the pid file, one per line; the script writes four: the first
    // sleep, the subshell's own sleep, the subshell, and the shell itself.
    const QString to = " >> '" + pids + "'; ";
    const QString script = "sleep 300 & echo $!" + to + "(sleep 300 & echo $!" + to +
                           "wait) & echo $!" + to + "echo $$" + to + "wait";
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancel" : "time-out");
        QFile::remove(pids);
        std::atomic<bool> cancel{false};
        qv::ProcessOptions opt;
        // The time-out case ends after 2 s; the cancel case gets 60 s so that only the cancel can
        // end it.
        opt.timeout_ms = cancelled ? 60000 : 2000;
        opt.cancel = &cancel;
        std::thread setter([&] {
            if (!cancelled) return;
            // cancel once the whole tree is running
            for (int i = 0; i < 200; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                QFile written(pids);
                if (written.open(QIODevice::ReadOnly) && written.readAll().count('\n') == 4) break;
            }
            cancel = true;
        });
        const auto r = qv::run_process(sh, {"-c", script}, opt);
        setter.join();
        EXPECT_EQ(r.status, cancelled ? qv::ProcessResult::Status::Cancelled
                                      : qv::ProcessResult::Status::TimedOut);
        QFile f(pids);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList ids = QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(ids.size(), 4);
        // SIGKILL takes effect at once, but allow the adopting process its time to reap.
        for (int i = 0; i < 100 && !std::all_of(ids.begin(), ids.end(), dead); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (const QString& id : ids) {
            EXPECT_TRUE(dead(id)) << id.toStdString();
            if (!dead(id)) ::kill(id.toInt(), SIGKILL);  // leave nothing behind either way
        }
    }
}
#endif

TEST(RunProcess, ResolveSearchesBesideTheProgramThenPathButNotTheCurrentDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto make_exec = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        // The owner execute bit makes the script count as runnable.
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    };
    const QString name = "quorvane-resolve-probe";
    make_exec(dir.filePath(name));
    const QString old_cwd = QDir::currentPath();
    // With the probe in the current directory, its bare name must still not resolve.
    QDir::setCurrent(dir.path());
    EXPECT_TRUE(qv::resolve_program(name).isEmpty());  // the current directory is not searched
    // The old directory is restored before the remaining checks so that later lookups see it.
    QDir::setCurrent(old_cwd);
    EXPECT_EQ(qv::resolve_program(dir.filePath(name)), dir.filePath(name));  // explicit path
    EXPECT_TRUE(qv::resolve_program("quorvane-no-such-program").isEmpty());
    EXPECT_TRUE(qv::resolve_program("").isEmpty());
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_TRUE(qv::resolve_program(plain.fileName()).isEmpty());  // not executable

    // beside our own executable comes before PATH
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("sh");
    // The test needs no sh beside its executable at the start, since it deletes the one it makes
    // at the end.
    ASSERT_FALSE(QFileInfo::exists(beside));
    make_exec(beside);
    EXPECT_EQ(qv::resolve_program("sh"), beside);
    QFile::remove(beside);
    // Once that copy is removed, the lookup falls back to sh on PATH.
    EXPECT_NE(qv::resolve_program("sh"), beside);
}

}  // namespace
