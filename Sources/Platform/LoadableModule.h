#pragma once
// The program's own loadable modules (libzwilimage.so, libzwilmeta.so): each alone links a large
// library, so only the runs that use it map it. A module exports one function giving its table
// of plain C calls, whose `version` field says which table it is. A module is loaded once by its
// caller and never closed: its libraries keep state until the process ends.

#include <cstdint>
#include <string>

namespace platform {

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
