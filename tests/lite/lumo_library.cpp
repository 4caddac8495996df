/*
 * Loads a lumo_api shared library with dlopen and fills each member function pointer named in
 * LUMO_FUNCTIONS from its exported symbol. message() reads error_mesg into a fixed buffer and
 * converts it from Shift-JIS to UTF-8. fresh_lumo_copy puts a copy of the built library beside a
 * link to the main library.
 */
#include "lite/lumo_library.hpp"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include "support/test_support.hpp"

namespace tova::test {

// Never unmapped: the main library keeps process-wide caches (character set
// converters) that stay reachable from its globals until the process ends.
LumoLibrary::LumoLibrary(const std::string& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    if (handle_ == nullptr) throw std::runtime_error(dlerror());
// Each member is assigned through symbol(), so one missing export throws here and no half-filled
// object is ever returned.
#define LUMO_LOOKUP(name) name = reinterpret_cast<decltype(name)>(symbol(#name));
    LUMO_FUNCTIONS(LUMO_LOOKUP)
#undef LUMO_LOOKUP
}

LumoLibrary::~LumoLibrary() { dlclose(handle_); }

void* LumoLibrary::symbol(const char* name) const {
    void* found = dlsym(handle_, name);
    if (found == nullptr) throw std::runtime_error(std::string("missing symbol ") + name);
    return found;
}

std::string LumoLibrary::message() const {
    char text[LUMO_ERROR_MESG_SIZE];
    error_mesg(text);
    return utf8_of_sjis(text);
}

std::string fresh_lumo_copy(const std::string& dir) {
    namespace fs = std::filesystem;
    const fs::path built = LUMO_LIBRARY;
    const fs::path copy = fs::path(dir) / "liblumo_api.so";
    fs::copy_file(built, copy, fs::copy_options::overwrite_existing);
    // create_symlink throws if the link already exists in dir, while the library copy is
    // overwritten, so each dir serves one call.
    fs::create_symlink(fs::canonical(built.parent_path() / "libtova_api.so.2"), fs::path(dir) / "libtova_api.so.2");
    return copy;
}

}  // namespace tova::test
