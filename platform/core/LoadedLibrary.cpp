/*
 * Loads a shared library on construction and looks up its functions, keeping the first failure as
 * text.
 */
#include "platform/core/LoadedLibrary.h"

#include <dlfcn.h>

namespace lyr {

LoadedLibrary::LoadedLibrary(const char* soname, const char* what) : m_soname(soname), m_what(what) {
    m_handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        m_error = "The " + m_what + " library " + m_soname + " could not be loaded" +
                  (why ? std::string(": ") + why : std::string()) + ".";
    }
}

void* LoadedLibrary::Symbol(const char* name) {
    // Without a handle the load error from the constructor stands, and each lookup gives null.
    if (!m_handle) return nullptr;
    void* symbol = dlsym(m_handle, name);
    if (!symbol && m_error.empty()) m_error = "The " + m_what + " library " + m_soname + " has no " + name + ".";
    return symbol;
}

}  // namespace lyr
