#pragma once
// Runs fn(begin, end) over [0, count) in chunks on a few threads when the work
// is large enough to be worth them; the first exception thrown by any chunk is
// rethrown in the caller once all threads have ended.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qv {

template <class Fn>
void parallel_for(std::size_t count, std::size_t min_per_thread, Fn&& fn) {
    const std::size_t hw = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads =
        std::min<std::size_t>({hw, 8, count / std::max<std::size_t>(1, min_per_thread)});
    if (threads <= 1) {
        if (count) fn(std::size_t{0}, count);
        return;
    }
    const std::size_t chunk = std::max<std::size_t>(64, count / (threads * 16));
    std::atomic<std::size_t> next{0};
    std::exception_ptr error;
    std::mutex error_mutex;
    const auto work = [&] {
        try {
            for (;;) {
                const std::size_t b = next.fetch_add(chunk);
                if (b >= count) return;
                fn(b, std::min(count, b + chunk));
            }
        } catch (...) {
            const std::lock_guard lock(error_mutex);
            if (!error) error = std::current_exception();
            next = count;
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no thread to be had (no memory for its stack): fewer do the work
        }
    }
    work();
    for (std::thread& t : pool) t.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace qv
