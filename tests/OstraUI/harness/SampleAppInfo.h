#pragma once
// The identity record the settings tests and the gallery show: this application's names with the
// maker's links.

#include "OstraUI/OstraAppInfo.h"

namespace ostra_test {

inline ostra::OstraAppInfo sampleAppInfo(QStringList acknowledgements = {}) {
  return ostra::OstraAppInfo(
      QStringLiteral("ZwilBrumo"), QStringLiteral("zwilbrumo"), QStringLiteral("zwilbrumo"),
      QStringLiteral("app.velmora.zwilbrumo"), QUrl(QStringLiteral("https://velmora.app/zwilbrumo/privacy")),
      QUrl(QStringLiteral("https://velmora.app/zwilbrumo/")), QStringLiteral("support@velmora.app"),
      QStringLiteral("ZwilBrumo works on this computer only. It uploads nothing and collects no data."),
      std::nullopt, acknowledgements);
}

}  // namespace ostra_test
