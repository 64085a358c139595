#pragma once
#include "shell_state.hpp"

namespace kestrix::gtk {

// Prepares the process's web context once: the document scheme, trust in the service's own
// certificate for its host, and (test builds) automation.
Status prepare_web_context(ShellBuilder::Native& shell);

} // namespace kestrix::gtk
