// The exports about files: what a file is, and where packages are written.
#include "api/call_frame.hpp"
#include "platform/file_type.hpp"
#include "platform/zip_package.hpp"

using namespace tova;

extern "C" {

TOVA_API int pel_file_type(int mode, const char* name, int* type) {
    int ignored;
    return probe_file_type(mode, name, type ? *type : ignored);
}

TOVA_API int pel_zip_on_memory(int flag) {
    tova::zip::set_archive_switch(flag);
    return 0;
}

}  // extern "C"
