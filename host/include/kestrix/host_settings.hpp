#pragma once
// The host's compiled-in configuration: identity, the one window, the page's security policy,
// the interface build settings, bundle icons, package identity and the page's permission set.
#include "kestrix/semver.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrix {

struct LogicalSize {
    int width = 0;
    int height = 0;
};

struct MainWindowSpec {
    std::string label;
    bool create_at_start = true;
    std::string content_path; // the entry document of the embedded documents
    std::string title;
    LogicalSize size;
    LogicalSize min_size;
    std::optional<LogicalSize> max_size;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool decorations = true;
    bool shadow = true;
    bool visible = true;
    bool focus = true;
    bool fullscreen = false;
    bool maximized = false;
    bool transparent = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;
    bool accept_first_mouse = false;
    bool drag_drop = true;
    bool zoom_hotkeys = false;
    // No private-browsing switch: the shell's web context is always ephemeral, so no cookies,
    // caches or site data (customer records among them) stay on the desk's disk.
    bool extensions = false;
    bool javascript_disabled = false;
    bool link_previews = true;
    bool use_https_scheme = false;
};

struct SecuritySettings {
    std::string content_policy;
    bool freeze_prototype = false;
    bool add_script_hashes = true; // false: HTML documents carry content_policy exactly as written
    bool local_file_scheme = false;
    std::vector<std::string> local_file_scope;
    // The origin the page calls first (the service). HTML documents name it in a preconnect
    // Link header, so its connection and TLS handshake run while the page's script loads.
    std::string preconnect_origin;
};

struct BuildSettings {
    std::string dev_url;
    std::string frontend_dist;
};

struct HostSettings {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::optional<std::string> main_binary_name; // unset: named after the package
    std::vector<MainWindowSpec> windows;
    SecuritySettings security;
    BuildSettings build;
    std::vector<std::string> bundle_icons;
    bool tray_icon = false;
    bool private_api = false;
    bool global_scripting_object = false;
    // Origin of the returns service, and a PEM certificate trusted for its host only (empty:
    // the system's trust store decides).
    std::string service_origin;
    std::string trusted_service_certificate;
};

struct PackageIdentity {
    std::string name;
    SemVer version;
    std::string authors;
    std::string description;
    std::string package_name;
};

// One grant of the permission layer: the page in the window labelled `window` may call the
// listed operations of `module`.
struct ModuleGrant {
    std::string module;
    std::vector<std::string> operations;
};

struct HostPermissions {
    std::vector<std::string> windows;
    bool remote_origins = false;
    std::vector<ModuleGrant> grants;

    bool allows(std::string_view window, std::string_view module, std::string_view operation) const;
    std::size_t operation_count() const;
};

// The settings this program is built with.
HostSettings make_host_settings();
// The policy text: four directives, connect-src naming the service origin.
std::string make_content_policy(std::string_view service_origin);
// nullopt when the version text of the settings is not a semantic version.
std::optional<PackageIdentity> make_package_identity(std::string_view version_text);
HostPermissions make_host_permissions();
// "https://host:port" → "host"; empty when the text is not an https or http origin.
std::string origin_host(std::string_view origin);
// "https://host:port" → port; the scheme's own (443, 80) when none is written; 0 when the text
// is not an https or http origin or its port is not one.
unsigned origin_port(std::string_view origin);
// The About box's line naming the service this desk was built for.
std::string service_address_line(std::string_view service_origin);

} // namespace kestrix
