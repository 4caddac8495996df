// Saving a package over a disk file without losing the file it replaces.
#pragma once

#include <functional>
#include <string>

namespace tova::writer {

// Writes a package through `write` (given the path to write it to) under a
// temporary name beside `output`, "<output>.tova-<pid>-<6 random
// characters>.part", and renames it over `output` only once whole, so a
// failed save leaves an existing file as it was. The new file keeps the
// permission bits of the file it replaces; a file the process's user could not
// have written is not replaced (-103, nothing written). The temporary files
// that ended processes of this user left in that directory are removed first.
// `write`'s result, or -103 when the file cannot be put in place.
int write_replacing(const std::string& output, const std::function<int(const std::string&)>& write);

// Where a package goes: an absolute path as it is, a relative one below the current directory.
std::string absolute_output(const std::string& path);

}  // namespace tova::writer
