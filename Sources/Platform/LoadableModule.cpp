#include "Platform/LoadableModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include "Platform/PathText.h"
#include "Platform/Process.h"
#include "Platform/ResolvedPath.h"

namespace platform {

std::vector<std::string> moduleFolders() {
  const std::optional<std::string> program = executablePath();
  if (!program) return {};
  std::vector<std::string> folders = {parentFolder(*program)};
#ifdef ZWIL_MODULE_BUILD_DIR
  // A program built here and not installed (a test, a benchmark) finds the modules where the
  // build writes them; a program anywhere else never looks there.
  const std::string build = resolvedPath(ZWIL_MODULE_BUILD_DIR).value_or(std::string());
  if (!build.empty() && build != folders.front() && isInside(*program, build))
    folders.push_back(build);
#endif
  return folders;
}

ModuleEntry openModule(const char* fileName, const char* entry) {
  // Always by a full path: a bare name would let the dynamic linker search LD_LIBRARY_PATH and
  // run paths, and an empty entry there is the working folder, where any download may lie.
  // dlmopen on the base namespace is dlopen, minus the sanitizer runtimes' dlopen wrapper.
  const std::vector<std::string> folders = moduleFolders();
  if (folders.empty()) return {false, nullptr, "the program's own folder is unknown"};
  std::string why;
  for (const std::string& folder : folders) {
    const std::string path = joinPath(folder, fileName);
    if (void* handle = dlmopen(LM_ID_BASE, path.c_str(), RTLD_NOW | RTLD_LOCAL))
      return {true, dlsym(handle, entry), {}};
    // The first folder's reason: a module present but broken says so, one merely missing from
    // the build folder too keeps the reason for the program's own folder.
    if (why.empty() || ::access(path.c_str(), F_OK) == 0) {
      const char* error = dlerror();
      why = error ? error : path;
    }
  }
  return {false, nullptr, why};
}

}  // namespace platform
