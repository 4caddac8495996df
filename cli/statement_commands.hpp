// The commands that run statement files: run, check and new.
#pragma once

namespace tova::cli {

// Each returns the process's exit status: 0 done, 1 a statement or the save
// failed (the failures printed), 2 a wrong command line.
int run_command(int argc, char** argv);
int check_command(int argc, char** argv);
int new_command(int argc, char** argv);

}  // namespace tova::cli
