/*
 * Makes one shared C locale on first use, even with concurrent callers.
 */
#include "Platform/CLocale.h"

namespace platform {

locale_t cLocale() {
  static const locale_t kC = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return kC;
}

}  // namespace platform
