/*
 * Assembles the context the shell runs on: fixed settings, the package identity parsed from the
 * settings' version, the permission list and the default window icon.
 */
#include "kestrix/host_context.hpp"

#include "kestrix/window_icon.hpp"

#include <stdexcept>

namespace kestrix {

HostContext build_host_context(const AssetTable& documents) {
    HostContext context;
    context.settings = make_host_settings();
    auto package = make_package_identity(context.settings.version);
    // A version that does not parse as a semantic version ends the build with an exception rather
    // than an empty identity.
    if (!package) throw std::runtime_error("the version \"" + context.settings.version + "\" is not a semantic version");
    context.package = std::move(*package);
    context.permissions = make_host_permissions();
    context.default_window_icon = {window_icon_size, window_icon_size, default_window_icon()};
    // Only the address is kept, so `documents` must outlive the returned context.
    context.documents = &documents;
    return context;
}

} // namespace kestrix
