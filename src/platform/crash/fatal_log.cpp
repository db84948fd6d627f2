#include "platform/crash/fatal_log.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <ctime>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cwchar>
#else
#include <fcntl.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <execinfo.h>
#endif

namespace qv {

namespace {

// ---- Fatal signals ---------------------------------------------------------
// A crash in native code (invalid memory access, abort) never reaches the C++
// handlers above. Its entry is written from the signal handler itself, so
// everything it needs is prepared beforehand: the log path as bytes, the
// offset of local time, the unwinder loaded. The handler only formats into a
// stack buffer and calls write(); no box can be shown from there.

// Set once a failure has been logged on the way out (std::terminate), so the
// abort that follows adds no second entry.
std::atomic<bool> g_exit_logged{false};

struct FatalLog {
#if defined(_WIN32)
    wchar_t path[32768] = {};
#else
    char path[4096] = {};
#endif
    bool has_path = false;
    long utc_offset_s = 0;  // local time minus UTC when it was prepared
};
FatalLog g_fatal;

#if defined(_WIN32)
constexpr char kEol[] = "\r\n";
#else
constexpr char kEol[] = "\n";
#endif

// A fixed-size text built without allocating.
struct LineBuf {
    char data[256];
    std::size_t len = 0;
    void add(const char* s) {
        while (*s && len < sizeof data) data[len++] = *s++;
    }
    void add_uint(unsigned long long v, int width = 0) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0 && n < 24);
        for (int i = n; i < width && len < sizeof data; ++i) data[len++] = '0';
        while (n > 0 && len < sizeof data) data[len++] = digits[--n];
    }
};

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void civil_from_days(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

// The entry's header: the separator line and the local time, in the form
// format_crash_timestamp() gives.
void add_entry_header(LineBuf& b, long long secs, long long micros) {
    for (int i = 0; i < 60; ++i) b.add("=");
    b.add(kEol);
    secs += g_fatal.utc_offset_s;
    long long days = secs / 86400;
    long long rem = secs % 86400;
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    long long y = 0;
    unsigned m = 0, d = 0;
    civil_from_days(days, y, m, d);
    b.add_uint(static_cast<unsigned long long>(y), 4);
    b.add("-");
    b.add_uint(m, 2);
    b.add("-");
    b.add_uint(d, 2);
    b.add(" ");
    b.add_uint(static_cast<unsigned long long>(rem / 3600), 2);
    b.add(":");
    b.add_uint(static_cast<unsigned long long>(rem / 60 % 60), 2);
    b.add(":");
    b.add_uint(static_cast<unsigned long long>(rem % 60), 2);
    if (micros != 0) {
        b.add(".");
        b.add_uint(static_cast<unsigned long long>(micros), 6);
    }
    b.add(kEol);
    b.add("Stack trace (most recent call last):");
    b.add(kEol);
}

const char* fatal_kind_text(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV: invalid memory access (segmentation fault)";
        case SIGFPE:
            return "SIGFPE: arithmetic error (division by zero or overflow)";
        case SIGILL:
            return "SIGILL: illegal instruction";
        case SIGABRT:
            return "SIGABRT: the program was aborted";
#if defined(SIGBUS)
        case SIGBUS:
            return "SIGBUS: bus error (access to memory that is not there)";
#endif
        default:
            return "fatal signal";
    }
}

long local_utc_offset_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm utc{};
#if defined(_WIN32)
    localtime_s(&local, &now);
    gmtime_s(&utc, &now);
#else
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
#endif
    // Both broken-down times read as if they were UTC: their difference is the offset.
    auto as_secs = [](const std::tm& t) {
        long long y = t.tm_year + 1900LL;
        const unsigned m = static_cast<unsigned>(t.tm_mon + 1);
        y -= m <= 2;
        const long long era = (y >= 0 ? y : y - 399) / 400;
        const unsigned yoe = static_cast<unsigned>(y - era * 400);
        const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + t.tm_mday - 1;
        const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        const long long days = era * 146097 + doe - 719468;
        return days * 86400 + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
    };
    return static_cast<long>(as_secs(local) - as_secs(utc));
}

#if defined(_WIN32)

void write_handle(HANDLE h, const char* data, std::size_t len) {
    DWORD done = 0;
    WriteFile(h, data, static_cast<DWORD>(len), &done, nullptr);
}

void write_fatal_entry(const char* kind_text, void* const* frames, int n) {
    HANDLE h = INVALID_HANDLE_VALUE;
    if (g_fatal.has_path)
        h = CreateFileW(g_fatal.path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool to_log = h != INVALID_HANDLE_VALUE;
    if (!to_log) h = GetStdHandle(STD_ERROR_HANDLE);
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    const unsigned long long t100 =
        (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    const unsigned long long unix100 = t100 - 116444736000000000ULL;
    LineBuf head;
    add_entry_header(head, static_cast<long long>(unix100 / 10000000ULL),
                     static_cast<long long>(unix100 % 10000000ULL / 10));
    write_handle(h, head.data, head.len);
    for (int i = n - 1; i >= 0; --i) {
        LineBuf line;
        line.add("  #");
        line.add_uint(static_cast<unsigned>(i));
        line.add(" 0x");
        char hex[17];
        auto v = reinterpret_cast<unsigned long long>(frames[i]);
        for (int k = 15; k >= 0; --k, v >>= 4) hex[k] = "0123456789abcdef"[v & 0xf];
        hex[16] = '\0';
        line.add(hex);
        line.add(kEol);
        write_handle(h, line.data, line.len);
    }
    LineBuf tail;
    tail.add(kind_text);
    tail.add(kEol);
    write_handle(h, tail.data, tail.len);
    if (to_log) CloseHandle(h);
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* info) {
    if (!g_exit_logged.exchange(true)) {
        void* frames[62];
        const USHORT n = CaptureStackBackTrace(0, 62, frames, nullptr);
        LineBuf kind;
        kind.add("EXCEPTION 0x");
        char hex[9];
        unsigned long code =
            info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0;
        for (int k = 7; k >= 0; --k, code >>= 4) hex[k] = "0123456789ABCDEF"[code & 0xf];
        hex[8] = '\0';
        kind.add(hex);
        kind.add(": unhandled structured exception in native code");
        kind.data[kind.len < sizeof kind.data ? kind.len : sizeof kind.data - 1] = '\0';
        write_fatal_entry(kind.data, frames, n);
    }
    return EXCEPTION_CONTINUE_SEARCH;  // the system ends the process as usual
}

void on_fatal_signal(int sig) {
    if (!g_exit_logged.exchange(true)) {
        void* frames[62];
        const USHORT n = CaptureStackBackTrace(1, 62, frames, nullptr);
        write_fatal_entry(fatal_kind_text(sig), frames, n);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void install_handlers() {
    SetUnhandledExceptionFilter(&on_unhandled_exception);
    std::signal(SIGABRT, &on_fatal_signal);
}

#else  // POSIX

void write_fd(int fd, const char* data, std::size_t len) {
    while (len > 0) {
        const ssize_t w = ::write(fd, data, len);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        data += w;
        len -= static_cast<std::size_t>(w);
    }
}

void on_fatal_signal(int sig, siginfo_t*, void*) {
    const int saved_errno = errno;
    if (!g_exit_logged.exchange(true)) {
        int fd = g_fatal.has_path
                     ? ::open(g_fatal.path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)
                     : -1;
        const bool to_log = fd >= 0;
        if (!to_log) fd = STDERR_FILENO;
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        LineBuf head;
        add_entry_header(head, ts.tv_sec, ts.tv_nsec / 1000);
        write_fd(fd, head.data, head.len);
#if defined(__GLIBC__)
        void* frames[64];
        const int n = backtrace(frames, 64);
        for (int i = n - 1; i >= 1; --i) {  // frame 0 is this handler
            LineBuf num;
            num.add("  #");
            num.add_uint(static_cast<unsigned>(i - 1));
            num.add(" ");
            write_fd(fd, num.data, num.len);
            backtrace_symbols_fd(&frames[i], 1, fd);
        }
#else
        write_fd(fd, "  no stack trace available\n", 27);
#endif
        LineBuf tail;
        tail.add(fatal_kind_text(sig));
        tail.add(kEol);
        write_fd(fd, tail.data, tail.len);
        if (to_log) {
            ::close(fd);
            static const char kNote[] = "ORVA: fatal signal; the report was appended to ";
            write_fd(STDERR_FILENO, kNote, sizeof kNote - 1);
            write_fd(STDERR_FILENO, g_fatal.path, std::strlen(g_fatal.path));
            write_fd(STDERR_FILENO, "\n", 1);
        }
    }
    errno = saved_errno;
    // The handler was reset on entry: the signal, raised again, ends the
    // process the default way (core dump, exit status) once this returns.
    std::raise(sig);
}

// A stack of its own, so that a stack overflow of the main thread is logged too.
alignas(16) char g_alt_stack[64 * 1024];

void install_handlers() {
#if defined(__GLIBC__)
    // The first backtrace() loads the unwinder, which allocates: do it here.
    void* warm[2];
    backtrace(warm, 2);
#endif
    stack_t ss{};
    ss.ss_sp = g_alt_stack;
    ss.ss_size = sizeof g_alt_stack;
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = &on_fatal_signal;
    sa.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
}

#endif

}  // namespace

void prepare_fatal_log(const NativePathChar* path) {
    FatalLog next;
    if (path != nullptr) {
#if defined(_WIN32)
        const std::size_t len = std::wcslen(path);
        next.has_path = len + 1 < sizeof next.path / sizeof next.path[0];
        if (next.has_path) std::wmemcpy(next.path, path, len + 1);
#else
        const std::size_t len = std::strlen(path);
        next.has_path = len + 1 < sizeof next.path;
        if (next.has_path) std::memcpy(next.path, path, len + 1);
#endif
    }
    next.utc_offset_s = local_utc_offset_now();
    g_fatal = next;
}

void install_fatal_handlers() {
    install_handlers();
}

void mark_failure_logged() {
    g_exit_logged = true;
}

}  // namespace qv
