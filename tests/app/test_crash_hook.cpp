// The crash hook: log entries, the message box, and the process-wide paths
// (slots through the application, start-up, std::terminate) in a helper process.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "app/crash_hook.h"
#include "testutil.h"

namespace {

using Clock = std::chrono::system_clock;

Clock::time_point local_time(int y, int mo, int d, int h, int mi, int s, int us) {
    const QDateTime dt(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
    return Clock::time_point(std::chrono::seconds(dt.toSecsSinceEpoch()) +
                             std::chrono::microseconds(us));
}

#ifdef Q_OS_WIN
const QString kEol = QStringLiteral("\r\n");
#else
const QString kEol = QStringLiteral("\n");
#endif

// Installs hooks that write to dir at a fixed time and record the boxes.
struct HookScope {
    struct Box {
        QString title, text;
    };
    std::vector<Box> boxes;
    qv::CrashHooks saved = qv::crash_hooks();
    HookScope(const QString& dir, Clock::time_point when) {
        qv::crash_hooks().log_dir = [dir] { return dir; };
        qv::crash_hooks().now = [when] { return when; };
        qv::crash_hooks().show_box = [this](const QString& t, const QString& x) {
            boxes.push_back({t, x});
        };
    }
    ~HookScope() { qv::crash_hooks() = saved; }
};

}  // namespace

TEST(CrashHook, Timestamps) {
    struct Case {
        int us;
        const char* expected;
    };
    for (const Case& c :
         {Case{0, "2024-03-05 07:08:09"}, Case{123456, "2024-03-05 07:08:09.123456"},
          Case{5, "2024-03-05 07:08:09.000005"}, Case{999999, "2024-03-05 07:08:09.999999"}}) {
        EXPECT_EQ(qv::format_crash_timestamp(local_time(2024, 3, 5, 7, 8, 9, c.us)),
                  QString::fromLatin1(c.expected));
    }
    EXPECT_EQ(qv::format_crash_timestamp(local_time(1999, 12, 31, 23, 59, 59, 0)),
              QStringLiteral("1999-12-31 23:59:59"));
}

TEST(CrashHook, DefaultsLogBesideTheExecutable) {
    const qv::CrashHooks h = qv::default_crash_hooks();
    EXPECT_EQ(h.log_dir(), QCoreApplication::applicationDirPath());
    const auto before = Clock::now();
    EXPECT_GE(h.now(), before);
}

TEST(CrashHook, AppendsEntriesAndShowsTheBox) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto when = local_time(2025, 1, 2, 3, 4, 5, 600);
    HookScope hooks(dir.path(), when);
    const QString log = QDir::toNativeSeparators(dir.filePath("ORVA_error.log"));

    qv::_exception_handler("qv::Error", QStringLiteral("zła wartość ∑"), "  #0 frame");
    const QString report =
        qv::compose_failure_report("qv::Error", QStringLiteral("zła wartość ∑"), "  #0 frame");
    // The trace first, what failed last.
    EXPECT_EQ(report, QStringLiteral("Stack trace (most recent call last):\n  #0 frame\n"
                                     "qv::Error: zła wartość ∑\n"));
    const QString entry = QString(60, '=') + "\n2025-01-02 03:04:05.000600\n" + report;
    QString expected = entry;
    expected.replace("\n", kEol);
    EXPECT_EQ(QString::fromUtf8(qvtest::read_all(log)), expected);

    ASSERT_EQ(hooks.boxes.size(), 1u);
    EXPECT_EQ(hooks.boxes[0].title, QStringLiteral("Błąd krytyczny"));
    EXPECT_EQ(hooks.boxes[0].text,
              QStringLiteral("Program napotkał błąd:\n\n") + report + "\n\nLog: " + log);

    // A second failure goes below the first; nothing is emptied.
    qv::_exception_handler("std::runtime_error", "second", "");
    const QString second = qv::compose_failure_report("std::runtime_error", "second", "");
    expected = entry + QString(60, '=') + "\n2025-01-02 03:04:05.000600\n" + second;
    expected.replace("\n", kEol);
    EXPECT_EQ(QString::fromUtf8(qvtest::read_all(log)), expected);
    EXPECT_EQ(hooks.boxes.size(), 2u);
}

TEST(CrashHook, BoxShowsTheLast500Characters) {
    QTemporaryDir dir;
    HookScope hooks(dir.path(), local_time(2025, 1, 2, 3, 4, 5, 0));
    const QString message = QString(700, 'a') + QStringLiteral("KONIEC");
    qv::_exception_handler("Kind", message, "trace");
    const QString report = qv::compose_failure_report("Kind", message, "trace");
    ASSERT_EQ(hooks.boxes.size(), 1u);
    const QString text = hooks.boxes[0].text;
    const QString head = QStringLiteral("Program napotkał błąd:\n\n");
    const QString tail_end = "\n\nLog: " + QDir::toNativeSeparators(dir.filePath("ORVA_error.log"));
    ASSERT_TRUE(text.startsWith(head));
    ASSERT_TRUE(text.endsWith(tail_end));
    const QString tail = text.mid(head.size(), text.size() - head.size() - tail_end.size());
    EXPECT_EQ(tail.size(), 500);
    EXPECT_TRUE(report.endsWith(tail));
    // The log keeps the whole report.
    EXPECT_TRUE(
        QString::fromUtf8(qvtest::read_all(dir.filePath("ORVA_error.log"))).contains(message));

    // Tails count characters, so a pair of surrogates is never cut in half.
    EXPECT_EQ(qv::text_tail(QStringLiteral("ab\U0001F600c"), 2), QStringLiteral("\U0001F600c"));
    EXPECT_EQ(qv::text_tail(QStringLiteral("abc"), 500), QStringLiteral("abc"));
}

// However long the stack, the box ends with what failed.
TEST(CrashHook, BoxEndsWithTheFailureUnderALongStack) {
    QTemporaryDir dir;
    HookScope hooks(dir.path(), local_time(2025, 1, 2, 3, 4, 5, 0));
    QStringList frames;
    for (int i = 40; i >= 0; --i)
        frames << QStringLiteral("  #%1 quorvane-pro(qv::MainWindow::some_handler(int)+0x%2)")
                      .arg(i)
                      .arg(i * 16, 0, 16);
    qv::_exception_handler("qv::Error", QStringLiteral("Nie można otworzyć pliku x.dxf"),
                           frames.join('\n'));
    ASSERT_EQ(hooks.boxes.size(), 1u);
    const QString text = hooks.boxes[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("  #0 quorvane-pro(")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("\nqv::Error: Nie można otworzyć pliku x.dxf\n\n\nLog: ")))
        << text.toStdString();
    // The log holds the whole report, trace first.
    const QString log = QString::fromUtf8(qvtest::read_all(dir.filePath("ORVA_error.log")));
    EXPECT_LT(log.indexOf("  #40 "), log.indexOf("  #0 "));
    EXPECT_LT(log.indexOf("  #0 "), log.indexOf("qv::Error: "));
}

TEST(CrashHook, UnwritableLogStillShowsTheBox) {
    QTemporaryDir dir;
    // A regular file where the log directory should be: nothing can be created under it.
    const QString blocker = dir.filePath("not_a_dir");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    HookScope hooks(blocker, local_time(2025, 1, 2, 3, 4, 5, 0));
    qv::_exception_handler("Kind", "lost", "");
    ASSERT_EQ(hooks.boxes.size(), 1u);
    EXPECT_TRUE(hooks.boxes[0].text.contains(QStringLiteral("lost")));
    EXPECT_TRUE(hooks.boxes[0].text.endsWith(
        QStringLiteral("\n\nLog: nie udało się zapisać pliku ") +
        QDir::toNativeSeparators(QDir(blocker).filePath("ORVA_error.log"))));
}

TEST(CrashHook, ExceptionKinds) {
    EXPECT_EQ(qv::exception_kind(std::runtime_error("x")), QStringLiteral("std::runtime_error"));
    EXPECT_FALSE(qv::current_stack_trace().isEmpty());
}

namespace {

struct HelperRun {
    qvtest::ProcResult result;
    QString log;
    QStringList boxes;
};

HelperRun run_helper(const QString& mode) {
    HelperRun run;
    QTemporaryDir dir;
    // An exception unwinding through Qt's event delivery leaves a few bytes of
    // Qt's own behind; that is no concern of these runs under a leak checker.
    qputenv("ASAN_OPTIONS", "detect_leaks=0");
    // The helper's texts under a Polish system locale, as the boxes below expect.
    const bool had_lc_all = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray lc_all = qgetenv("LC_ALL");
    qputenv("LC_ALL", "pl_PL.UTF-8");
    run.result = qvtest::run(QStringLiteral(QV_CRASH_HELPER), {mode, dir.path()}, 60000);
    if (had_lc_all)
        qputenv("LC_ALL", lc_all);
    else
        qunsetenv("LC_ALL");
    run.log = QString::fromUtf8(qvtest::read_all(dir.filePath("ORVA_error.log")));
    for (const QString& line : QString::fromUtf8(run.result.out).split('\n'))
        if (line.startsWith("BOX:")) run.boxes << line;
    return run;
}

int entries(const QString& log) {
    return log.count(QString(60, '='));
}

}  // namespace

TEST(CrashHookProcess, SlotFailuresAreLoggedAndTheLoopGoesOn) {
    const HelperRun run = run_helper("slots");
    EXPECT_EQ(run.result.exit_code, 0) << run.result.err.constData();
    EXPECT_TRUE(run.result.out.contains("ALIVE 2"));
    EXPECT_EQ(entries(run.log), 2);
    EXPECT_TRUE(run.log.contains("qv::Error: slot failure 1"));
    EXPECT_TRUE(run.log.contains("qv::Error: slot failure 2"));
    EXPECT_LT(run.log.indexOf("slot failure 1"), run.log.indexOf("slot failure 2"));
    ASSERT_EQ(run.boxes.size(), 2);
    EXPECT_TRUE(
        run.boxes[0].startsWith(QStringLiteral("BOX:Błąd krytyczny|Program napotkał błąd:")));
}

TEST(CrashHookProcess, StartUpFailureExitsWithStatusOne) {
    const HelperRun run = run_helper("startup");
    EXPECT_EQ(run.result.exit_code, 1);
    EXPECT_EQ(entries(run.log), 1);
    EXPECT_TRUE(run.log.contains("std::runtime_error: window could not be built"));
    EXPECT_EQ(run.boxes.size(), 1);  // the application existed
}

TEST(CrashHookProcess, TerminateIsLoggedBeforeTheProcessEnds) {
    const HelperRun run = run_helper("terminate");
    EXPECT_NE(run.result.exit_code, 0);
    EXPECT_EQ(entries(run.log), 1);
    EXPECT_TRUE(run.log.contains("std::logic_error: fatal in noexcept"));
    EXPECT_TRUE(run.boxes.isEmpty());  // no application: no box
}

TEST(CrashHookProcess, NoBoxBeforeTheApplicationExists) {
    const HelperRun run = run_helper("noapp");
    EXPECT_EQ(run.result.exit_code, 0);
    EXPECT_TRUE(run.result.out.contains("DONE"));
    EXPECT_EQ(entries(run.log), 1);
    EXPECT_TRUE(run.boxes.isEmpty());
}

// The entry of a native crash: written from the signal handler, header as for
// every entry, the stack with the program's own function names, and the
// signal on the last line; then the process ends by the signal.
TEST(CrashHookProcess, FatalSignalsAreLogged) {
#if defined(Q_OS_WIN)
    GTEST_SKIP() << "POSIX signals";
#else
    const struct {
        const char* mode;
        const char* last_line;
        const char* frame;
    } cases[] = {
        {"segv", "SIGSEGV: invalid memory access (segmentation fault)", "qv_helper_invalid_write"},
        {"abort", "SIGABRT: the program was aborted", "main"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const HelperRun run = run_helper(c.mode);
        EXPECT_EQ(run.result.exit_code, -1);  // ended by the signal
        EXPECT_FALSE(run.result.out.contains("STILL ALIVE"));
        EXPECT_EQ(entries(run.log), 1) << run.log.toStdString();
        const QStringList lines = run.log.split('\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 5) << run.log.toStdString();
        EXPECT_EQ(lines[0], QString(60, '='));
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d(\\.\\d{6})?$")
                        .match(lines[1])
                        .hasMatch())
            << lines[1].toStdString();
        EXPECT_EQ(lines[2], QStringLiteral("Stack trace (most recent call last):"));
        EXPECT_EQ(lines.last(), QString::fromLatin1(c.last_line));
        EXPECT_TRUE(lines[lines.size() - 2].startsWith("  #0 ")) << run.log.toStdString();
        EXPECT_TRUE(run.log.contains(c.frame)) << run.log.toStdString();
        // The local time of the entry is now, as the other entries give it.
        const QDateTime when =
            QDateTime::fromString(lines[1].left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        EXPECT_LT(std::abs(when.secsTo(QDateTime::currentDateTime())), 120)
            << lines[1].toStdString();
    }
#endif
}

// Frames of the program itself carry their names (the executables export
// their symbols), so a report says where it happened.
TEST(CrashHookProcess, StackTracesNameTheProgramsFunctions) {
    const HelperRun run = run_helper("startup");
    EXPECT_TRUE(run.log.contains("(qv::report_current_exception()+0x")) << run.log.toStdString();
}
