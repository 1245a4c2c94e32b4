#include "Platform/LoadableModule.h"

#include <dlfcn.h>

namespace platform {

ModuleEntry openModule(const char* fileName, const char* entry) {
  // By name only, so the dynamic linker looks in the executable's run path ($ORIGIN and the build
  // folder) and never where outside input points. dlmopen on the base namespace is dlopen, minus
  // the sanitizer runtimes' dlopen wrapper: that wrapper would make the runtime the caller, whose
  // run path lacks ours.
  void* handle = dlmopen(LM_ID_BASE, fileName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return {false, nullptr, why ? why : fileName};
  }
  return {true, dlsym(handle, entry), {}};
}

}  // namespace platform
