#include "fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kestrix {

void fatal(std::string_view message) {
    std::string line = "kestrix: ";
    line.append(message);
    // A message must stay one line, whatever a native error text carries.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    // _Exit: no exit handlers, so toolkit objects half set up cannot print more on the way out.
    std::_Exit(fatal_exit_status);
}

} // namespace kestrix
