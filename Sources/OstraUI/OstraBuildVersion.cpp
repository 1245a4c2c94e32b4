// The build's version numbers come from the build system, for this file alone, so a new build
// number recompiles nothing else.

#include "OstraUI/OstraAppInfo.h"

#ifndef OSTRA_SHORT_VERSION
#define OSTRA_SHORT_VERSION ""
#endif
#ifndef OSTRA_BUILD_NUMBER
#define OSTRA_BUILD_NUMBER ""
#endif

namespace ostra {

namespace {
std::optional<QString> setting(const char* value) {
  if (value[0] == '\0') return std::nullopt;
  return QString::fromUtf8(value);
}
}  // namespace

OstraBuildVersion ostraBuildVersion() {
  return {setting(OSTRA_SHORT_VERSION), setting(OSTRA_BUILD_NUMBER)};
}

QString ostraProcessorFamily() {
#if defined(__x86_64__) || defined(__i386__)
  return QStringLiteral("Intel");
#elif defined(__aarch64__) || defined(__arm__)
  return QStringLiteral("ARM");
#elif defined(__riscv)
  return QStringLiteral("RISC-V");
#elif defined(__powerpc__) || defined(__powerpc64__)
  return QStringLiteral("POWER");
#elif defined(__s390x__)
  return QStringLiteral("IBM Z");
#else
  return QStringLiteral("unknown processor");
#endif
}

}  // namespace ostra
