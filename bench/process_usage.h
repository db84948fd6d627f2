#pragma once
// What this process has used so far, for the benches that report their own
// figures: processor time (steadier than wall time on a busy machine) and
// peak resident memory.
#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace qvbench {

// User + system time of this process, in seconds (0 where not measured).
inline double cpu_seconds() {
#if defined(__linux__)
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec +
           (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
#else
    return 0;
#endif
}

// Peak resident memory of this process, in MB (-1 where not measured).
inline double peak_rss_mb() {
#if defined(__linux__)
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
#else
    return -1;
#endif
}

}  // namespace qvbench
