// quorvane-cli against hostile surroundings: outputs that are pipes or
// devices, standard input that never ends, signals in the middle of a copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "testutil.h"

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;
#endif

namespace {

QString cli() {
    return QStringLiteral(QV_BIN_DIR "/quorvane-cli");
}

void write_disc_png(const QString& path) {
    cv::Mat img(200, 300, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::circle(img, {150, 100}, 40, cv::Scalar(0, 0, 0), cv::FILLED);
    ASSERT_TRUE(cv::imwrite(path.toStdString(), img));
}

#if defined(Q_OS_UNIX)

// Every output onto a named pipe: the reader gets the very bytes a file gets,
// the pipe stays a pipe. (Replaced by a file, the pipe's reader would wait for
// ever: `timeout` ends it.)
TEST(CliHostileOutputs, NamedPipesAreWrittenInPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath("disc.png");
    write_disc_png(in);
    const QString dxf = qvtest::sample("splines_leaf_R2007.dxf");
    const struct {
        const char* name;  // of the pipe and of the reference file
        QStringList args;  // OUT stands for the output
    } cases[] = {
        {"trace.svg", {"trace", in, "-o", "OUT", "--width-mm", "80"}},
        {"mask.png", {"mask", in, "-o", "OUT"}},
        {"import.png", {"import", in, "-o", "OUT"}},
        {"conv.dxf", {"convert-splines", dxf, "-o", "OUT", "-q"}},
        {"report.json", {"trace", in, "-o", dir.filePath("r.dxf"), "--report-json", "OUT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fifo = dir.filePath(QStringLiteral("fifo-") + c.name);
        const QString got = dir.filePath(QStringLiteral("got-") + c.name);
        const QString ref = dir.filePath(QStringLiteral("ref-") + c.name);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QStringList to_fifo = c.args, to_file = c.args;
        to_fifo.replace(to_fifo.indexOf("OUT"), fifo);
        to_file.replace(to_file.indexOf("OUT"), ref);
        ASSERT_EQ(qvtest::run(cli(), to_file, 120000).exit_code, 0);
        const QString script = QStringLiteral(
            "fifo=$1; got=$2; shift 2; timeout 20 cat \"$fifo\" > \"$got\" & "
            "\"$@\"; rc=$?; wait; exit $rc");
        const auto run = qvtest::run(
            "/bin/sh", QStringList{"-c", script, "sh", fifo, got, cli()} + to_fifo, 120000);
        EXPECT_EQ(run.exit_code, 0) << run.err.toStdString();
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
        const QByteArray bytes = qvtest::read_all(got);
        if (QByteArray(c.name) == "report.json")
            EXPECT_FALSE(QJsonDocument::fromJson(bytes).isNull()) << bytes.left(200).toStdString();
        else
            EXPECT_TRUE(bytes == qvtest::read_all(ref)) << bytes.size() << " bytes";
    }
}

// A device given as output, as `-o /dev/null` run by root: written to, never
// replaced by a file. Made only inside a private mount namespace, on a tmpfs
// of its own (a node with /dev/null's numbers), so the system's devices are
// never at stake; skipped where that is not allowed.
TEST(CliHostileOutputs, DevicesAreWrittenInPlace) {
    const auto probe = qvtest::run("unshare", {"-m", "--propagation", "private", "true"}, 20000);
    if (probe.exit_code != 0)
        GTEST_SKIP() << "no private mount namespace here: " << probe.err.toStdString();
    QTemporaryDir dir, dev;
    ASSERT_TRUE(dir.isValid() && dev.isValid());
    const QString in = dir.filePath("disc.png");
    write_disc_png(in);
    const QString script = QStringLiteral(
        "dev=$1; cli=$2; in=$3; out=$4\n"
        "mount -t tmpfs qv-dev \"$dev\" || exit 77\n"
        "mknod \"$dev/null.png\" c 1 3 && mknod \"$dev/null.json\" c 1 3 || exit 77\n"
        "\"$cli\" mask \"$in\" -o \"$dev/null.png\" || exit 1\n"
        "\"$cli\" trace \"$in\" -o \"$out\" --report-json \"$dev/null.json\" || exit 2\n"
        "stat -c %F \"$dev/null.png\" \"$dev/null.json\"\n");
    const auto r = qvtest::run("unshare",
                               {"-m", "--propagation", "private", "/bin/sh", "-c", script, "sh",
                                dev.path(), cli(), in, dir.filePath("out.dxf")},
                               120000);
    if (r.exit_code == 77) GTEST_SKIP() << "cannot make a device node: " << r.err.toStdString();
    ASSERT_EQ(r.exit_code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "character special file\ncharacter special file\n");
    EXPECT_TRUE(QFile::exists(dir.filePath("out.dxf")));
    EXPECT_EQ(qvtest::dir_entries(dev.path()), QStringList{});  // the tmpfs went with its namespace
}

// Runs quorvane-cli trace - -o OUT with standard input from a pipe that this
// side holds open, TMPDIR pointed at tmp and the end signals at their default.
struct PipedCli {
    pid_t pid = -1;
    int to_stdin = -1;

    PipedCli(const QString& tmp, const QString& out) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, fds[0], 0);
        posix_spawn_file_actions_addclose(&files, fds[1]);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t dfl;
        sigemptyset(&dfl);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&dfl, sig);
        posix_spawnattr_setsigdefault(&attr, &dfl);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        std::vector<std::string> env_text{"TMPDIR=" + tmp.toStdString()};
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "TMPDIR=", 7) != 0) env_text.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env_text) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args_text{cli().toStdString(), "trace", "-", "-o",
                                           out.toStdString()};
        std::vector<char*> argv;
        for (std::string& a : args_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &files, &attr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attr);
        ::close(fds[0]);
        to_stdin = fds[1];
    }
    ~PipedCli() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (to_stdin >= 0) ::close(to_stdin);
    }
    PipedCli(const PipedCli&) = delete;
    PipedCli& operator=(const PipedCli&) = delete;

    // Writes all of bytes; false when the tool stopped reading.
    bool feed(const QByteArray& bytes) const {
        qsizetype at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::write(to_stdin, bytes.constData() + at,
                                      static_cast<std::size_t>(bytes.size() - at));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            at += n;
        }
        return true;
    }
    // The wait status once the tool has ended.
    int wait() {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid) status = -1;
        pid = -1;
        return status;
    }
};

// The largest file found in any folder below dir (0 when there is none).
qint64 largest_file_below(const QString& dir) {
    qint64 largest = 0;
    for (const QString& sub : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        for (const QFileInfo& f :
             QDir(dir + '/' + sub).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            largest = std::max(largest, f.size());
    return largest;
}

// Standard input that never ends: the copy stops at the limit (lowered for
// the test) with a message, and a signal in the middle of the copy takes the
// temporary folder with it and ends the tool by that signal.
TEST(CliHostileInput, EndlessStandardInputIsCappedAndSignalsRemoveItsCopy) {
    // Writing to a tool that has gone must fail, not end the test.
    const auto old_pipe = std::signal(SIGPIPE, SIG_IGN);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tmp = dir.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    const QString in = dir.filePath("disc.png");
    write_disc_png(in);
    // A picture's head, then junk for as long as anyone reads.
    const QByteArray head = qvtest::read_all(in).left(64);
    const QByteArray junk(1 << 20, '\x5a');

    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TMPDIR", tmp);
        env.insert("QV_CLI_STDIN_LIMIT", "3000000");
        p.setProcessEnvironment(env);
        p.start(cli(), {"trace", "-", "-o", dir.filePath("capped.dxf")});
        ASSERT_TRUE(p.waitForStarted());
        p.write(head);
        // Never closed: the tool must stop on its own.
        for (int i = 0; i < 8 && p.state() == QProcess::Running; ++i) {
            p.write(junk);
            p.waitForBytesWritten(10000);
        }
        ASSERT_TRUE(p.waitForFinished(60000)) << "the copy did not stop at the limit";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(err, "quorvane-cli: -: standard input is too large (more than 3000000 bytes)\n");
        EXPECT_EQ(qvtest::dir_entries(tmp), QStringList{});
        EXPECT_FALSE(QFile::exists(dir.filePath("capped.dxf")));
    }

    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        PipedCli run(tmp, dir.filePath("never.dxf"));
        ASSERT_GT(run.pid, 0);
        ASSERT_TRUE(run.feed(head));
        // Copying: the copy in the temporary folder grows past a megabyte.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (largest_file_below(tmp) < (1 << 20) && std::chrono::steady_clock::now() < give_up)
            ASSERT_TRUE(run.feed(junk));
        ASSERT_GE(largest_file_below(tmp), 1 << 20);
        ASSERT_EQ(::kill(run.pid, sig), 0);
        const int status = run.wait();
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_EQ(qvtest::dir_entries(tmp), QStringList{});
        EXPECT_FALSE(QFile::exists(dir.filePath("never.dxf")));
    }
    std::signal(SIGPIPE, old_pipe);
}

#endif

}  // namespace
