/*
 * Spreads numbered jobs over threads that draw their numbers from one shared counter, while the
 * calling thread waits and reports. The reporter walks forward from the first unreported job and
 * stops at the first one not yet done, so jobs that finish early are held back until those before
 * them are reported.
 */
#include "cli/ordered_jobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrel::cli {

void RunOrderedJobs(const OrderedJobs& jobs) {
    std::vector<std::atomic<bool>> done(jobs.count);
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable allDone;
    std::size_t finishedCount = 0;  // guarded by mutex

    const auto worker = [&] {
        for (std::size_t job; (job = next.fetch_add(1)) < jobs.count;) {
            jobs.work(job);
            // Pairs with the acquire load in the reporting loop, so that finished sees what work
            // wrote for this job.
            done[job].store(true, std::memory_order_release);
            // Only the last job wakes the reporter early; the others wait for its next tick.
            const std::lock_guard lock(mutex);
            if (++finishedCount == jobs.count) {
                allDone.notify_one();
            }
        }
    };
    // hardware_concurrency may return 0, which becomes 1; 3 jobs on 8 cores start 3 threads.
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1,
                                                        std::max<std::size_t>(jobs.count, 1));
    // Declared after the state the workers use, so it is destroyed, and its threads joined, before
    // that state goes.
    std::vector<std::jthread> pool;
    pool.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) {
        pool.emplace_back(worker);
    }

    std::size_t reported = 0;
    // One interval back, so the first pass reports progress at once.
    auto lastProgress = std::chrono::steady_clock::now() - jobs.interval;
    while (reported < jobs.count) {
        if (const auto now = std::chrono::steady_clock::now();
            now - lastProgress >= jobs.interval) {
            jobs.progress(reported);
            lastProgress = now;
        }
        {
            std::unique_lock lock(mutex);
            allDone.wait_for(lock, jobs.interval, [&] { return finishedCount == jobs.count; });
        }
        for (; reported < jobs.count && done[reported].load(std::memory_order_acquire);
             ++reported) {
            jobs.finished(reported);
        }
    }
}

}  // namespace kestrel::cli
