#pragma once
// The log entry of a crash in native code (invalid memory access, abort; on
// Windows unhandled structured exceptions too), written from the signal
// handler itself. Nothing in the handler allocates or locks: the log's path
// and the offset of local time are prepared beforehand (prepare_fatal_log),
// and the entry is formatted into stack buffers and written with the
// system's own write calls. The entry has the form of the crash hook's
// (app/crash_hook.h): the separator, the local time, the stack, the kind.

namespace qv {

#if defined(_WIN32)
using NativePathChar = wchar_t;
#else
using NativePathChar = char;
#endif

// Sets the file the handlers append to (a nul-terminated path in the
// system's encoding; null, or a path too long for the handler's buffer,
// sends the entry to standard error instead) and takes the local time's
// offset from UTC as it is now.
void prepare_fatal_log(const NativePathChar* path);

// Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT (on
// Windows SIGABRT and unhandled structured exceptions), which append the
// entry and then end the process as the signal would have.
void install_fatal_handlers();

// Marks the failure that ends the process as logged already: the fatal
// signal that follows (the abort of std::terminate) adds no second entry.
void mark_failure_logged();

}  // namespace qv
