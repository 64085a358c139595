/*
 * Builds the permission list for the shell's built-in modules and answers whether a window may
 * call a module operation. A grant is a module name with the operations allowed on it. Every grant
 * applies to each window listed in `windows`; a window not in that list gets nothing.
 */
#include "kestrix/host_settings.hpp"

#include <algorithm>

namespace kestrix {

// The shell's default grant for its built-in modules. The page calls none of these; the list
// bounds what a compromised page could ask of the shell.
HostPermissions make_host_permissions() {
    HostPermissions p;
    // Only a window labelled "main" passes the window check in `allows`, so any other window label
    // is refused every operation.
    p.windows = {"main"};
    p.grants = {
        {"app", {"version", "name", "shell-version", "identifier", "bundle-type", "register-listener",
                 "remove-listener"}},
        {"event", {"listen", "unlisten", "emit", "emit-to"}},
        {"image", {"new", "from-bytes", "from-path", "rgba", "size"}},
        {"menu", {"new", "append", "prepend", "insert", "remove", "remove-at", "items", "get", "popup",
                  "create-default", "set-as-app-menu", "set-as-window-menu", "text", "set-text", "is-enabled",
                  "set-enabled", "set-accelerator", "set-as-windows-menu-for-nsapp",
                  "set-as-help-menu-for-nsapp", "is-checked", "set-checked", "set-icon"}},
        {"path", {"resolve-directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
                  "is-absolute"}},
        {"resources", {"close"}},
        {"tray", {"new", "get-by-id", "remove-by-id", "set-icon", "set-menu", "set-tooltip", "set-title",
                  "set-visible", "set-temp-dir-path", "set-icon-as-template", "set-show-menu-on-left-click"}},
        {"webview", {"get-all-webviews", "webview-position", "webview-size", "internal-toggle-devtools"}},
        {"window", {"get-all-windows", "scale-factor", "inner-position", "outer-position", "inner-size",
                    "outer-size", "is-fullscreen", "is-minimized", "is-maximized", "is-focused", "is-decorated",
                    "is-resizable", "is-maximizable", "is-minimizable", "is-closable", "is-visible",
                    "is-enabled", "is-always-on-top", "title", "current-monitor", "primary-monitor",
                    "monitor-from-point", "available-monitors", "cursor-position", "theme",
                    "internal-toggle-maximize"}},
    };
    return p;
}

// Both checks must pass. The window must be listed, then some grant must name `module` and list
// `operation`. For example, ("main", "path", "join") is allowed, while ("main", "path", "read")
// and ("other", "path", "join") are refused. Matching is exact and case-sensitive, and a module
// granted twice is searched in each of its grants.
bool HostPermissions::allows(std::string_view window, std::string_view module, std::string_view operation) const {
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) return false;
    return std::any_of(grants.begin(), grants.end(), [&](const ModuleGrant& g) {
        return g.module == module &&
               std::find(g.operations.begin(), g.operations.end(), operation) != g.operations.end();
    });
}

// Sums the operation list of each grant without removing duplicates, so an operation listed twice
// counts twice.
std::size_t HostPermissions::operation_count() const {
    std::size_t n = 0;
    for (const auto& g : grants) n += g.operations.size();
    return n;
}

} // namespace kestrix
