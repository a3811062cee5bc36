#pragma once
// Many independent jobs on every core, reported in their own order on the calling thread.

#include <chrono>
#include <cstddef>
#include <functional>

namespace kestrel::cli {

struct OrderedJobs {
    std::size_t count = 0;
    // Runs on the worker threads, each job once.
    std::function<void(std::size_t job)> work;
    // On the calling thread, for every job in order, once it and all before it are done.
    std::function<void(std::size_t job)> finished;
    // On the calling thread, at most once per `interval`: the first job not yet reported.
    std::function<void(std::size_t job)> progress;
    std::chrono::milliseconds interval{50};
};

// Returns when every job was run and reported.
void RunOrderedJobs(const OrderedJobs& jobs);

}  // namespace kestrel::cli
