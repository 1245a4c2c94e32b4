#include "ZwilBrumoApp/Model/FileUri.h"

#include "Platform/PercentEncoding.h"

namespace zwil {

std::string fileUri(const std::string& path) {
  // Besides the unreserved characters, those GLib leaves unescaped in a path.
  return "file://" + platform::percentEncoded(path, "!$&'()*+,/:=@");
}

}  // namespace zwil
