#pragma once
// The option table as the man page and the README show it. kestrix-option-docs writes these into
// packaging/kestrix-service.8 and service/README.md, between their "generated options" markers,
// and checks at test time that the two files still hold what the table says.
#include <string>

namespace kestrix {

// The roff of the man page's OPTIONS and COMMANDS sections.
std::string man_page_options();
// The Markdown table of the service's settings.
std::string readme_options_table();

}  // namespace kestrix
