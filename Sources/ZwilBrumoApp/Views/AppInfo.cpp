#include "ZwilBrumoApp/Views/AppInfo.h"

#include "ZwilBrumoApp/Views/ViewText.h"
#include "ZwilCore/Engine/ZwilInfo.h"

namespace zwil {

namespace {

QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

const ostra::OstraAppInfo& appInfo() {
  static const ostra::OstraAppInfo kInfo(
      text(ZwilInfo::appName), QStringLiteral("zwilbrumo"), text(ZwilInfo::serverName), text(ZwilInfo::appID),
      QUrl(QStringLiteral("https://velmora.app/zwilbrumo/privacy")), QUrl(QStringLiteral("https://velmora.app/zwilbrumo")),
      QStringLiteral("support@velmora.app"), textW(platform::LinuxWording::kAppPrivacySummary));
  return kInfo;
}

}  // namespace zwil
