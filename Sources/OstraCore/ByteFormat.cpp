#include "OstraCore/ByteFormat.h"

#include <array>

#include "OstraCore/OstraL.h"

namespace ostra {

namespace {

__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

struct Unit {
  const char* name;
  int decimals;
};

// Index i is 1000^(i+1) bytes.
constexpr std::array<Unit, 6> kUnits = {{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

// Integer arithmetic throughout: a double would turn 999,950,000 bytes into 999.9 or 1000.0
// depending on rounding noise.
std::string formatMagnitude(u128 bytes, ByteTextLanguage language) {
  const bool vietnamese = language == ByteTextLanguage::vietnamese;
  if (bytes == 1) return "1 byte";
  if (bytes < 1000)
    return std::to_string(static_cast<unsigned>(bytes)) + (vietnamese ? " byte" : " bytes");
  u128 unitSize = 1000;
  for (std::size_t i = 0; i < kUnits.size(); ++i, unitSize *= 1000) {
    u128 scale = 1;
    for (int d = 0; d < kUnits[i].decimals; ++d) scale *= 10;
    // Rounded to the unit's decimals, halves up.
    u128 scaled = (bytes * scale * 2 + unitSize) / (unitSize * 2);
    // 999,500 bytes rounds to 1000 KB: that is written in the next unit.
    if (scaled >= 1000 * scale && i + 1 < kUnits.size()) continue;
    auto whole = static_cast<unsigned long long>(scaled / scale);
    auto fraction = static_cast<unsigned long long>(scaled % scale);
    std::string text = std::to_string(whole);
    if (fraction != 0) {
      std::string digits = std::to_string(fraction);
      digits.insert(0, static_cast<std::size_t>(kUnits[i].decimals) - digits.size(), '0');
      while (digits.back() == '0') digits.pop_back();
      text += (vietnamese ? "," : ".") + digits;
    }
    return text + " " + kUnits[i].name;
  }
  return {};  // not reached: EB holds every 64-bit count
}

}  // namespace

std::string formatBytes(int64_t bytes, ByteTextLanguage language) {
  if (bytes == 0) return language == ByteTextLanguage::vietnamese ? "0 KB" : "Zero KB";
  if (bytes < 0) {
    // Negated in 128 bits so the most negative count does not overflow.
    return "-" + formatMagnitude(static_cast<u128>(-static_cast<i128>(bytes)), language);
  }
  return formatMagnitude(static_cast<u128>(bytes), language);
}

std::string ostraBytes(int64_t bytes) {
  return formatBytes(
      bytes, ostraIsVietnamese() ? ByteTextLanguage::vietnamese : ByteTextLanguage::english);
}

}  // namespace ostra
