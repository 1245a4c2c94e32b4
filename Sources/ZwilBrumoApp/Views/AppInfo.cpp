/*
 * Builds one identity record from the engine's constants and fixed links, and hands callers a
 * reference to it.
 */
#include "ZwilBrumoApp/Views/AppInfo.h"

#include "ZwilBrumoApp/Views/ViewText.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil {

const ostra::OstraAppInfo& appInfo() {
  // The privacy summary is looked up in this one initialisation, so a later language change would
  // not reach it.
  static const ostra::OstraAppInfo kInfo(
      qs(ZwilInfo::appName), QStringLiteral("zwilbrumo"), qs(ZwilInfo::serverName),
      qs(ZwilInfo::appID), QUrl(QStringLiteral("https://velmora.app/zwilbrumo/privacy")),
      QUrl(QStringLiteral("https://velmora.app/zwilbrumo")), QStringLiteral("support@velmora.app"),
      textW(ViewWording::kAppPrivacySummary));
  return kInfo;
}

}  // namespace zwil
