/*
 * Builds a HostContext on a new joinable pthread with a larger stack, then waits for that thread
 * to finish. The caller's build function runs inside context_thread_main, which stores either the
 * built context or the text of any exception in a ThreadJob that lives on the caller's stack. The
 * join keeps that object alive for as long as the thread runs, so the pointer handed to
 * pthread_create stays valid.
 */
#include "context_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>

namespace kestrix {
namespace {

struct ThreadJob {
    std::function<HostContext()> build;
    std::optional<Result<HostContext>> outcome;
};

void* context_thread_main(void* arg) {
    auto* job = static_cast<ThreadJob*>(arg);
    // Named from inside, so the name is in place before any work. At most 15 characters; a
    // failure to name is harmless.
    pthread_setname_np(pthread_self(), "kestrix-context");
    try {
        job->outcome.emplace(job->build());
    } catch (const std::exception& e) {
        job->outcome.emplace(Error{e.what()});
    } catch (...) {
        job->outcome.emplace(Error{"unknown failure"});
    }
    return nullptr;
}

Error thread_error(int code) {
    return Error{std::string("unable to create thread with 8MiB stack: ") + std::strerror(code)};
}

} // namespace

Result<Result<HostContext>> build_on_context_thread(std::function<HostContext()> build) {
    ThreadJob job{std::move(build), std::nullopt};
    pthread_attr_t attr;
    if (int rc = pthread_attr_init(&attr)) return thread_error(rc);
    // A stack-size failure is not returned here; rc carries it past pthread_create, so the
    // attribute object is still destroyed before thread_error reports the code.
    int rc = pthread_attr_setstacksize(&attr, context_thread_stack_size);
    pthread_t thread{};
    if (rc == 0) rc = pthread_create(&thread, &attr, &context_thread_main, &job);
    pthread_attr_destroy(&attr);
    if (rc) return thread_error(rc);
    pthread_join(thread, nullptr);
    // outcome stays empty only if context_thread_main returned without emplacing anything, which
    // its catch-all blocks leave no path for.
    if (!job.outcome) return Result<HostContext>(Error{"the thread ended without a result"});
    return std::move(*job.outcome);
}

} // namespace kestrix
