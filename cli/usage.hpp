// The short usage of every subcommand.
#pragma once

#include <cstdio>

namespace tova::cli {

// Prints the usage; 0 on standard output (asked for), 2 on standard error (a wrong command line).
int usage(std::FILE* out);

}  // namespace tova::cli
