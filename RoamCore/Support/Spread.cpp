/*
 * Shares out indexes through one atomic counter that the calling thread and its helpers draw from,
 * so each index is taken once. The ordered variant runs on top of it and holds failures back until
 * every index is done.
 */
#include "RoamCore/Support/Spread.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace roam {

void spread(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    const auto drain = [&] {
        for (std::size_t index = next.fetch_add(1); index < count; index = next.fetch_add(1))
            work(index);
    };
    // Two indexes need one helper beside the caller; an unknown hardware count is reported as 0
    // and gives none.
    const std::size_t helpers = std::min<std::size_t>(
        {count > 0 ? count - 1 : 0, 3, std::max(1U, std::thread::hardware_concurrency()) - 1});
    // Declared after the counter and the lambda the threads use, so they are joined before those
    // are destroyed.
    std::vector<std::jthread> threads;
    try {
        for (std::size_t i = 0; i < helpers; ++i)
            threads.emplace_back(drain);
    } catch (const std::system_error&) {
        // Fewer helpers; the calling thread takes what they would have.
    }
    drain();
}

void spreadInOrder(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::vector<std::exception_ptr> failures(count);
    spread(count, [&](std::size_t index) {
        try {
            work(index);
        } catch (...) {
            // Each index has its own slot, so no lock is needed, and nothing escapes into a helper
            // thread, where it would end the program.
            failures[index] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

}  // namespace roam
