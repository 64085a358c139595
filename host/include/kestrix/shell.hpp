#pragma once
// The desktop application shell: event loop, the window, the web view, the kestrix:// scheme,
// the standard menu and the page's modal boxes. Neutral interface; one backend supplies it.
#include "kestrix/host_context.hpp"
#include "kestrix/result.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kestrix {

// Test-only behaviour, reachable only through the automation executable.
struct ShellTestOptions {
    bool automation = false;      // let a WebDriver session drive the web view
    bool console_to_stdout = false;
    bool print_menu = false;      // print the shown menu bar once the window is up
    bool report_paint = false;    // print the page's first contentful paint (epoch ms)
    std::string page_script;      // run in the page once it has loaded (empty: none)
    std::string print_label_to_file; // labels are exported as PDF at this path, with no dialog
};

class ShellBuilder {
public:
    static ShellBuilder make_default();
    ~ShellBuilder();
    ShellBuilder(ShellBuilder&&) noexcept;
    ShellBuilder& operator=(ShellBuilder&&) noexcept;

    // Called once while the application starts; a failure ends the run with that error.
    void setup(std::function<Status()> step);
    void test_options(const ShellTestOptions& options);

    // Takes over the calling (main) thread until the event loop ends.
    Status run(HostContext context);

    struct Native;

private:
    explicit ShellBuilder(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native_;
};

} // namespace kestrix
