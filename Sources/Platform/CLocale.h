#pragma once
// The C locale as a locale object, for the *_l functions and uselocale, so numbers are read and
// written with a decimal point whatever the process's own locale. Thread-safe.

#include <locale.h>

namespace platform {

// Made once and never freed; (locale_t)0 only when the C library cannot make it.
locale_t cLocale();

}  // namespace platform
