/*
 * Runs the application. It builds the host context on a separate context thread, hands it to the
 * shell builder and waits for the run to end. Any failure goes to `fatal`; the function returns 0
 * only after a successful run.
 */
#include "kestrix/run.hpp"

#include "context_thread.hpp"
#include "fatal.hpp"
#include "startup_trace.hpp"

#include <stdexcept>

namespace kestrix {

int run() { return run_with({}); }

int run_with(const RunOptions& options) {
    trace_step("main");
    ShellBuilder builder = ShellBuilder::make_default();
    builder.test_options(options.shell);
    // The setup step does nothing and reports success at once.
    builder.setup([] { return Status(Done{}); });

    const AssetTable& documents = embedded_asset_table();
    // `fail_context_build` lets tests make the build throw, to exercise the error path below.
    auto built = build_on_context_thread([&documents, fail = options.fail_context_build] {
        if (fail) throw std::runtime_error("injected failure");
        return build_host_context(documents);
    });
    // Two layers of failure are checked. The outer one means the context thread produced no
    // result. The inner one means the build itself failed, for example with the exception thrown
    // for a version that is not semantic.
    if (!built) fatal(built.error().message);
    if (!built.value()) fatal("the generated context failed during creation: " + built.value().error().message);

    trace_step("context built");
    // The built context is moved into the shell, so it must not be used here afterwards.
    Status status = builder.run(std::move(built.value().value()));
    if (!status) fatal("running the application failed: " + status.error().message);
    return 0;
}

} // namespace kestrix
