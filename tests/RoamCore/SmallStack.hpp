#pragma once

#include <pthread.h>

#include <exception>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace roam::test {

// A stack far below the usual 8 MiB: a decoder that recursed with its input would overflow it.
inline constexpr std::size_t smallStackBytes = 512 * 1024;

// Runs `work` on a thread with a small stack and returns the text of what it threw ("" when it
// returned normally).
inline std::string onSmallStack(const std::function<void()>& work) {
    struct Call {
        const std::function<void()>* work;
        std::string thrown;
    } call{&work, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, smallStackBytes);
    pthread_t thread;
    const int started = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            auto* running = static_cast<Call*>(argument);
            try {
                (*running->work)();
            } catch (const std::exception& error) {
                running->thrown = error.what();
                if (running->thrown.empty())
                    running->thrown = "an exception without text";
            }
            return nullptr;
        },
        &call);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(started, 0);
    if (started == 0)
        pthread_join(thread, nullptr);
    return call.thrown;
}

// `depth` objects nested under key "a", each with a sibling "b" after its child; the innermost holds
// `innermost`.
inline std::string chainedObjects(std::size_t depth, std::string_view innermost = "0") {
    std::string text;
    text.reserve(depth * 14 + innermost.size());
    for (std::size_t i = 0; i < depth; ++i)
        text += "{\"a\":";
    text += innermost;
    for (std::size_t i = 0; i < depth; ++i)
        text += ",\"b\":[1,2]}";
    return text;
}

// `depth` arrays nested in one another around `innermost`.
inline std::string nestedArrays(std::size_t depth, std::string_view innermost = "0") {
    return std::string(depth, '[') + std::string(innermost) + std::string(depth, ']');
}

// `depth` objects opened under key "a" and never closed.
inline std::string unclosedObjects(std::size_t depth) {
    std::string text;
    text.reserve(depth * 5);
    for (std::size_t i = 0; i < depth; ++i)
        text += "{\"a\":";
    return text;
}

}  // namespace roam::test
