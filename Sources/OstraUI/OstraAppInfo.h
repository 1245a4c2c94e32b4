#pragma once
// Who an application of the maker is, as its settings window shows it: the names of the
// application, of its command-line tool and of that tool's MCP server, its identifier, its links
// and support address, a privacy statement and the open-source acknowledgements. Two values are
// derived on every read: the version text and the problem-report mail link. A plain value,
// copied into each view that needs it; the derived values read only the build and the system.

#include <optional>

#include <QString>
#include <QStringList>
#include <QUrl>

namespace ostra {

struct OstraAppInfo {
  QString appName;
  QString cliName;        // the tool's file name beside the application's executable
  QString mcpServerName;  // key of the tool's entry in the AI clients' configurations
  QString appID;          // names the folder of the log file
  QUrl privacyURL;
  QUrl websiteURL;
  QString supportEmail;    // a bare address
  QString privacySummary;  // already in the interface language
  QUrl termsURL;
  QStringList acknowledgements;  // the kit's own lines first, then the given ones

  // Without a terms link, the terms page is "/terms.html" at the root of the website's host
  // (invalid when the website link is not an absolute link; the About tab then offers no link).
  OstraAppInfo(QString appName, QString cliName, QString mcpServerName, QString appID,
               QUrl privacyURL, QUrl websiteURL, QString supportEmail, QString privacySummary,
               std::optional<QUrl> termsURL = std::nullopt, const QStringList& acknowledgements = {});

  // "1.0.0 (42)": the build's version and build number ("dev" and "0" when the build has none).
  QString version() const;

  // mailto:<address>?subject=…&body=… with the subject "<name> <version> — problem report" and a
  // body of questions, the system line "<name> <version> · <system> · <processor family>" and a
  // tip to attach the log. Every part is percent-encoded, the address too, so no text of the
  // record can add a recipient or a header. Falls back to mailto:<address> alone.
  QUrl problemReportURL() const;

  bool operator==(const OstraAppInfo&) const = default;
};

// The version text for a build's short version and build number; absent or empty ones read
// "dev" and "0".
QString ostraVersionText(const std::optional<QString>& shortVersion,
                         const std::optional<QString>& buildNumber);

// The short version and build number this program was built with (absent when not set).
struct OstraBuildVersion {
  std::optional<QString> shortVersion;
  std::optional<QString> buildNumber;
};
OstraBuildVersion ostraBuildVersion();

// The processor family this program was built for, as the problem report names it.
QString ostraProcessorFamily();

}  // namespace ostra
