/*
 * Fills the record that describes an application and derives its version text and problem-report
 * link from it. The constructor settles the terms link and the full acknowledgements once.
 * version() and problemReportURL() are worked out again on each call: the first formats the
 * build's numbers, the second puts that text into both the subject and the body of a mailto link.
 */
#include "OstraUI/OstraAppInfo.h"

#include "OstraCore/OstraL.h"
#include "OstraUI/OstraAcknowledgements.h"
#include "Platform/LinuxWording.h"
#include "Platform/PercentEncoding.h"
#include "Platform/SystemName.h"

namespace ostra {

namespace {

QString text(const platform::LinuxWording::Pair& pair) {
  return QString::fromStdString(ostraL(pair.english, pair.vietnamese));
}

std::string encoded(const QString& value, std::string_view alsoKeep = {}) {
  return platform::percentEncoded(value.toStdString(), alsoKeep);
}

}  // namespace

// The parameters are moved into the members, so the body must read websiteURL and not websiteURL_,
// which has been moved from by then.
OstraAppInfo::OstraAppInfo(QString appName_, QString cliName_, QString mcpServerName_,
                           QString appID_, QUrl privacyURL_, QUrl websiteURL_,
                           QString supportEmail_, QString privacySummary_,
                           std::optional<QUrl> termsURL_, const QStringList& acknowledgements_)
    : appName(std::move(appName_)),
      cliName(std::move(cliName_)),
      mcpServerName(std::move(mcpServerName_)),
      appID(std::move(appID_)),
      privacyURL(std::move(privacyURL_)),
      websiteURL(std::move(websiteURL_)),
      supportEmail(std::move(supportEmail_)),
      privacySummary(std::move(privacySummary_)),
      acknowledgements(ostraBuiltInAcknowledgements() + acknowledgements_) {
  // A given terms link wins even if it holds an invalid URL. Otherwise a website path such as
  // "/app/index.html" becomes "/terms.html" on the same host. A website link without a host leaves
  // termsURL empty.
  if (termsURL_) {
    termsURL = std::move(*termsURL_);
  } else if (websiteURL.isValid() && !websiteURL.isRelative() && !websiteURL.host().isEmpty()) {
    // A reference starting with "/" replaces the website link's whole path.
    termsURL = websiteURL.resolved(QUrl(QStringLiteral("/terms.html")));
  }
}

// Absent and empty values are treated alike, each on its own: "2.1" with no build number gives
// "2.1 (0)", and nothing at all gives "dev (0)".
QString ostraVersionText(const std::optional<QString>& shortVersion,
                         const std::optional<QString>& buildNumber) {
  const QString version = shortVersion && !shortVersion->isEmpty() ? *shortVersion : QStringLiteral("dev");
  const QString build = buildNumber && !buildNumber->isEmpty() ? *buildNumber : QStringLiteral("0");
  return version + QStringLiteral(" (") + build + QStringLiteral(")");
}

QString OstraAppInfo::version() const {
  const OstraBuildVersion build = ostraBuildVersion();
  return ostraVersionText(build.shortVersion, build.buildNumber);
}

QUrl OstraAppInfo::problemReportURL() const {
  const QString nameAndVersion = appName + QLatin1Char(' ') + version();
  const QString subject = nameAndVersion + QStringLiteral(" \u2014 ") +
                          QString::fromStdString(ostraL("problem report", "báo lỗi"));
  const QString systemLine = nameAndVersion + QStringLiteral(" \u00b7 ") +
                             QString::fromStdString(platform::systemNameAndVersion()) +
                             QStringLiteral(" \u00b7 ") + ostraProcessorFamily();
  const QString body =
      QString::fromStdString(ostraL("What happened?\n\n\nWhat did you expect?\n\n\n",
                                    "Chuyện gì đã xảy ra?\n\n\nBạn mong app làm gì?\n\n\n")) +
      QStringLiteral("\u2014\n") + systemLine + QLatin1Char('\n') +
      text(platform::LinuxWording::kProblemReportTip.linuxText);
  // "@" is the one character an address needs unencoded; everything else that could start a
  // query or a second recipient is escaped.
  const std::string address = "mailto:" + encoded(supportEmail, "@");
  // The separators "?subject=" and "&body=" are added after encoding, so they stay the link's only
  // unescaped ones.
  const std::string link = address + "?subject=" + encoded(subject) + "&body=" + encoded(body);
  // The text is already encoded, so it is parsed as such; building the QUrl from plain text could
  // treat the percent signs differently. Strict mode makes a malformed link invalid instead of
  // repairing it, which is what triggers the fallback below.
  QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(link), QUrl::StrictMode);
  if (!url.isValid()) url = QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode);
  return url;
}

}  // namespace ostra
