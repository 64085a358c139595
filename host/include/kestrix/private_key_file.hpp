#pragma once
// The desk's private key must be its user's alone: a key that other users can read lets any of
// them speak as this desk to the service.
#include <optional>
#include <string>

namespace kestrix {

// nullopt when the file at `path` grants nothing to group or others (or cannot be looked at:
// loading it then says why); otherwise the one line saying why it is refused.
std::optional<std::string> shared_key_refusal(const std::string& path);

} // namespace kestrix
