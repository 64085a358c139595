// The test build of the host: the same library, plus switches that only tests use. The release
// executable takes no arguments at all.
#include "kestrix/run.hpp"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    kestrix::RunOptions options;
    options.shell.automation = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--fail-context") options.fail_context_build = true;
        else if (arg == "--console") options.shell.console_to_stdout = true;
        else if (arg == "--print-menu") options.shell.print_menu = true;
        else if (arg == "--report-paint") options.shell.report_paint = true;
        else if (arg == "--no-automation") options.shell.automation = false;
        else if (arg == "--page-script" && i + 1 < argc) options.shell.page_script = argv[++i];
        else if (arg == "--print-label-to-file" && i + 1 < argc) options.shell.print_label_to_file = argv[++i];
        else {
            std::fprintf(stderr, "kestrix-automation: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    return kestrix::run_with(options);
}
