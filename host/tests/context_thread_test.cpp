/*
 * Checks build_on_context_thread: the callable runs on a separate thread with the expected name
 * and at least context_thread_stack_size of stack. Its result comes back wrapped twice, and an
 * exception thrown inside becomes an error value instead of escaping.
 */
#include "context_thread.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <stdexcept>
#include <string>

namespace kestrix {
namespace {

TEST(ContextThread, BuildsOnANamedThreadWithAnEightMebibyteStack) {
    std::size_t stack = 0;
    std::string name;
    bool other_thread = false;
    const pthread_t caller = pthread_self();
    const AssetTable table{};
    // The lambda records stack size, name and thread identity from inside the thread; the
    // references it captures are read only after the outcome holds the build's result.
    auto outcome = build_on_context_thread([&] {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
        // Linux limits thread names to 16 bytes including the terminator, so this buffer holds any
        // name.
        char buffer[16] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        name = buffer;
        other_thread = !pthread_equal(caller, pthread_self());
        return build_host_context(table);
    });
    // The outer level says whether the thread ran; the inner level says whether the build
    // succeeded.
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome.value());
    EXPECT_EQ(outcome.value().value().settings.product_name, "Kestrix");
    EXPECT_GE(stack, context_thread_stack_size);
    EXPECT_EQ(name, "kestrix-context");
    EXPECT_TRUE(other_thread);
}

TEST(ContextThread, AFailureInsideTheThreadComesBackAsAnError) {
    auto outcome = build_on_context_thread([]() -> HostContext { throw std::runtime_error("no icon"); });
    ASSERT_TRUE(outcome) << "the thread itself was created";
    ASSERT_FALSE(outcome.value());
    EXPECT_EQ(outcome.value().error().message, "no icon");
}

} // namespace
} // namespace kestrix
