#pragma once
// The program's own loadable modules (libzwilimage.so, libzwilmeta.so): each alone links a large
// library, so only the runs that use it map it. A module exports one function giving its table
// of plain C calls, whose `version` field says which table it is. A module is loaded once by its
// caller and never closed: its libraries keep state until the process ends. Modules are opened by
// full path from the program's own folder (and, for a program inside the build folder, from the
// build folder), never found by name.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The folders a module is looked for in, in order: the running program's own folder, then the
// build folder when the program lies inside it. Empty when the program's path is unknown.
std::vector<std::string> moduleFolders();

// The address of `entry` in the module `fileName` (nullptr when it has no such symbol), or the
// dynamic linker's reason when the module cannot be opened.
struct ModuleEntry {
  bool opened = false;
  void* address = nullptr;
  std::string reason;
};
ModuleEntry openModule(const char* fileName, const char* entry);

// The module's table, or nothing and why; `what` names the module in the reason.
template <typename Api>
struct LoadedModule {
  const Api* api = nullptr;
  std::string reason;
};

template <typename Api>
LoadedModule<Api> loadModule(const char* fileName, const char* entry, uint32_t version,
                             const std::string& what) {
  const ModuleEntry found = openModule(fileName, entry);
  if (!found.opened) return {nullptr, "cannot load " + what + ": " + found.reason};
  using Entry = const Api* (*)();
  const Api* api = found.address ? reinterpret_cast<Entry>(found.address)() : nullptr;
  if (!api || api->version != version) return {nullptr, what + " does not match this program"};
  return {api, {}};
}

}  // namespace platform
