// The stored text of a scan, written straight into one string: the same JSON as dump(encode(r)),
// without building the document first (several times faster for scans of many files).

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Platform/JsonEscape.h"
#include "Platform/Unicode.h"
#include "ZwilCore/Engine/ScanResult.h"
#include "ZwilCore/Engine/Store/StoreCodec.h"

namespace zwil::codec {

namespace {

class Writer {
 public:
  std::string out;

  void raw(std::string_view s) { out.append(s); }

  void string(std::string_view s) {
    if (!platform::isValidUtf8(s)) throw CodecError("text is not UTF-8: " + std::string(s));
    out += '"';
    platform::appendJsonEscaped(out, s);
    out += '"';
  }

  template <typename Int>
  void integer(Int v) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end);
  }

  // As encodeDate: whole milliseconds as an integer, else the shortest double that reads back.
  void date(Date d) {
    double ms = millisOf(d);
    if (!std::isfinite(ms)) {
      out += "null";
      return;
    }
    if (std::trunc(ms) == ms && std::fabs(ms) < 9.0e15) {
      integer(static_cast<int64_t>(ms));
      return;
    }
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, ms).ptr;
    out.append(buf, end);
  }

  void key(std::string_view k, bool first = false) {
    if (!first) out += ',';
    out += '"';
    out.append(k);
    out += "\":";
  }

  void file(const FileEntry& e) {
    out += '{';
    if (e.cloudSync) {
      key("cloudSync", true);
      string(*e.cloudSync);
    }
    key("created", !e.cloudSync);
    date(e.created);
    key("device");
    integer(e.device);
    key("inode");
    integer(e.inode);
    key("kind");
    string(rawValue(e.kind));
    key("localVolume");
    raw(e.localVolume ? "true" : "false");
    key("modified");
    date(e.modified);
    key("path");
    string(e.path);
    key("size");
    integer(e.size);
    out += '}';
  }

  void strings(const std::vector<std::string>& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      string(list[i]);
    }
    out += ']';
  }
};

}  // namespace

std::string scanText(const ScanResult& r) {
  Writer w;
  w.out.reserve(512 + r.groups.size() * 700);
  w.raw("{");
  w.key("created", true);
  w.date(r.created);
  w.key("groups");
  w.raw("[");
  for (std::size_t g = 0; g < r.groups.size(); ++g) {
    const DupGroup& group = r.groups[g];
    w.raw(g ? ",{" : "{");
    w.key("id", true);
    w.integer(group.id);
    w.key("keeper");
    w.file(group.keeper);
    w.key("kind");
    w.string(rawValue(group.kind));
    w.key("others");
    w.raw("[");
    for (std::size_t i = 0; i < group.others.size(); ++i) {
      if (i) w.raw(",");
      w.file(group.others[i]);
    }
    w.raw("]");
    w.key("reason");
    w.string(group.reason);
    w.raw("}");
  }
  w.raw("]");
  w.key("id");
  w.string(r.id);
  w.key("roots");
  w.strings(r.roots);
  // Walk statistics are small: the document form keeps one definition of their keys.
  w.key("stats");
  w.raw(dump(encode(r.stats)));
  w.raw("}");
  return std::move(w.out);
}

}  // namespace zwil::codec
