#pragma once
#include "kestrix/asset_table.hpp"
#include "kestrix/host_settings.hpp"

#include <cstdint>
#include <functional>
#include <span>

namespace kestrix {

struct WindowIcon {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> rgba; // read-only data of the executable
};

// Built once before any window exists, then handed to the shell and never changed.
struct HostContext {
    HostSettings settings;
    const AssetTable* documents = nullptr;
    WindowIcon default_window_icon;
    // No application icon: the window icon stands for the program.
    PackageIdentity package;
    HostPermissions permissions;
};

// Builds the context around a document table. Throws std::exception on failure; the caller
// runs it on a thread of its own.
HostContext build_host_context(const AssetTable& documents);

} // namespace kestrix
