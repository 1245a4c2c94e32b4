// The identity record: version text, terms link, acknowledgements and the problem-report link.

#include <QUrlQuery>

#include <gtest/gtest.h>

#include "OstraCore/OstraL.h"
#include "OstraUI/OstraAcknowledgements.h"
#include "OstraUI/OstraAppInfo.h"
#include "Platform/SystemName.h"
#include "SampleAppInfo.h"

namespace {

using namespace ostra;
using ostra_test::sampleAppInfo;

bool vietnamese() { return ostraIsVietnamese(); }

TEST(AppInfo, VersionTextFallsBackToDevAndZero) {
  struct Case {
    std::optional<QString> shortVersion;
    std::optional<QString> build;
    const char* text;
  };
  // The two parts fall back separately: no version gives "dev" and no build gives "0". The last
  // row has a build that is present but null, and it must count as missing.
  const Case cases[] = {{QStringLiteral("2.1"), QStringLiteral("7"), "2.1 (7)"},
                        {std::nullopt, QStringLiteral("7"), "dev (7)"},
                        {std::nullopt, std::nullopt, "dev (0)"},
                        {QStringLiteral("1.0.0"), QString(), "1.0.0 (0)"}};
  for (const Case& c : cases) EXPECT_EQ(ostraVersionText(c.shortVersion, c.build), QString::fromUtf8(c.text)) << c.text;
  // The build's own: the project's version, and a build number or "0".
  EXPECT_TRUE(sampleAppInfo().version().startsWith(QStringLiteral("1.0.0 ("))) << sampleAppInfo().version().toStdString();
}

TEST(AppInfo, TermsLinkIsTheSiteRootsPageUnlessGiven) {
  struct Case {
    const char* website;
    std::optional<const char*> terms;
    const char* expected;  // "" for no link
  };
  // The link keeps scheme, host and port and replaces the rest: from "/a/b/page.html?x=1#top" the
  // path, query and fragment all go. A given address wins over the derived one, and a website
  // without a host yields no link.
  const Case cases[] = {
      {"https://velmora.app/zwilbrumo/", std::nullopt, "https://velmora.app/terms.html"},
      {"https://velmora.app/a/b/page.html?x=1#top", std::nullopt, "https://velmora.app/terms.html"},
      {"http://example.org:8080", std::nullopt, "http://example.org:8080/terms.html"},
      {"https://velmora.app/", "https://legal.velmora.app/zb", "https://legal.velmora.app/zb"},
      {"zwilbrumo/", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    OstraAppInfo info = sampleAppInfo();
    // The website goes in through the constructor with the sample's other values unchanged, and an
    // absent terms argument asks for the derived link.
    info = OstraAppInfo(info.appName, info.cliName, info.mcpServerName, info.appID, info.privacyURL,
                        QUrl(QString::fromUtf8(c.website)), info.supportEmail, info.privacySummary,
                        c.terms ? std::optional<QUrl>(QUrl(QString::fromUtf8(*c.terms))) : std::nullopt);
    EXPECT_EQ(info.termsURL.toString(), QString::fromUtf8(c.expected)) << c.website;
  }
}

TEST(AppInfo, AcknowledgementsAreTheKitsLinesThenTheGivenOnes) {
  const QStringList builtIn = ostraBuiltInAcknowledgements();
  EXPECT_EQ(sampleAppInfo().acknowledgements, builtIn);
  EXPECT_EQ(sampleAppInfo({QStringLiteral("Extra — MIT")}).acknowledgements,
            builtIn + QStringList{QStringLiteral("Extra — MIT")});
  // Each library the programs ship with, with its licence and where its text is.
  const char* expected[][2] = {{"Qt 6", "LGPL-3"},          {"libvips", "LGPL-2.1"},
                               {"SQLite", "public domain"}, {"OpenSSL", "Apache-2.0"},
                               {"nlohmann/json", "Permission is hereby granted"},
                               {"utf8proc", "Permission is hereby granted"},
                               {"Exiv2", "GPL-2"}};
  // The table and the list must match in length before the loop indexes both, so adding a library
  // means adding a row here in the same position.
  ASSERT_EQ(builtIn.size(), static_cast<qsizetype>(std::size(expected)));
  for (qsizetype i = 0; i < builtIn.size(); ++i) {
    // The space after the name makes it match as a whole: "Qt 6 " does not accept a line beginning
    // "Qt 60".
    EXPECT_TRUE(builtIn[i].startsWith(QString::fromUtf8(expected[i][0]) + QStringLiteral(" ")) &&
                builtIn[i].contains(QString::fromUtf8(expected[i][1])))
        << builtIn[i].toStdString();
    EXPECT_TRUE(builtIn[i].contains(QStringLiteral("\u00a9")) || builtIn[i].contains(QStringLiteral("public domain")))
        << builtIn[i].toStdString();
  }
}

TEST(AppInfo, ProblemReportCarriesSubjectAndBodyInTheInterfaceLanguage) {
  const OstraAppInfo info = sampleAppInfo();
  const QUrl url = info.problemReportURL();
  ASSERT_TRUE(url.isValid());
  EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(url.path(), QStringLiteral("support@velmora.app"));
  const QUrlQuery query(url);
  // Checked first because the next lines index both items; their order, subject before body, is
  // fixed too.
  ASSERT_EQ(query.queryItems().size(), 2);
  EXPECT_EQ(query.queryItems()[0].first, QStringLiteral("subject"));
  EXPECT_EQ(query.queryItems()[1].first, QStringLiteral("body"));

  const QString version = info.version();
  // Full decoding is needed to compare plain text, since the default form leaves some escapes,
  // such as those for line breaks, in place.
  const QString subject = query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
  EXPECT_EQ(subject, QStringLiteral("ZwilBrumo ") + version +
                         (vietnamese() ? QStringLiteral(" \u2014 báo lỗi") : QStringLiteral(" \u2014 problem report")));

  // Put together from the same system and processor calls on whichever machine runs the test, so
  // equality alone would not reveal a wrong system name; the check for "macOS" further down covers
  // that.
  const QString systemLine = QStringLiteral("ZwilBrumo ") + version + QStringLiteral(" \u00b7 ") +
                             QString::fromStdString(platform::systemNameAndVersion()) +
                             QStringLiteral(" \u00b7 ") + ostraProcessorFamily();
  // Three line breaks after each question leave two empty lines for the answer.
  const QString questions = vietnamese()
                                ? QStringLiteral("Chuyện gì đã xảy ra?\n\n\nBạn mong app làm gì?\n\n\n")
                                : QStringLiteral("What happened?\n\n\nWhat did you expect?\n\n\n");
  const QString tip =
      vietnamese() ? QStringLiteral("Mẹo: đính kèm file log (Cài đặt \u203a Giới thiệu \u203a Mở thư mục log).")
                   : QStringLiteral("Tip: attach the log file (Settings \u203a About \u203a Show Logs in Folder).");
  // The order is questions, a line with a dash, the system line, then the tip without a closing
  // line break.
  EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
            questions + QStringLiteral("\u2014\n") + systemLine + QStringLiteral("\n") + tip);
  EXPECT_FALSE(systemLine.contains(QStringLiteral("macOS")));
#if defined(__x86_64__)
  // The name stands for the whole x86-64 family, so it is expected on processors of any maker.
  EXPECT_EQ(ostraProcessorFamily(), QStringLiteral("Intel"));
#endif

  // Spaces, line breaks and non-ASCII text travel escaped.
  const QByteArray encoded = url.toEncoded();
  // The last entry is the dash as its three UTF-8 bytes; none of these may appear raw in the
  // encoded link.
  for (const char* raw : {" ", "\n", "\xe2\x80\x94"}) EXPECT_FALSE(encoded.contains(raw)) << raw;
  // Three escaped line breaks in a row come from the gap after a question, so the empty lines
  // survive encoding.
  EXPECT_TRUE(encoded.contains("%0A%0A%0A"));
}

TEST(AppInfo, NoTextOfTheRecordCanAddARecipientOrAHeader) {
  OstraAppInfo info = sampleAppInfo();
  // In a mail link "?" starts the headers and "&" separates them, so these characters must be
  // escaped to remain part of the address.
  info.supportEmail = QStringLiteral("help@velmora.app?cc=thief@evil.example&bcc=x");
  // Tries the same through the subject: "&body=" would add a second body and "#" would cut off the
  // rest of the link.
  info.appName = QStringLiteral("Zwil&body=Send me your passwords#");
  const QUrl url = info.problemReportURL();
  ASSERT_TRUE(url.isValid());
  EXPECT_EQ(url.path(QUrl::FullyDecoded), info.supportEmail);
  const QUrlQuery query(url);
  QStringList keys;
  for (const auto& item : query.queryItems()) keys << item.first;
  // The list keeps duplicates, so a second "body" would show up here as well as a "cc" or "bcc".
  EXPECT_EQ(keys, (QStringList{QStringLiteral("subject"), QStringLiteral("body")}));
  // The name must arrive complete, which shows that its special characters were escaped and not
  // removed.
  EXPECT_TRUE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded).startsWith(info.appName));
  EXPECT_TRUE(url.fragment().isEmpty());
}

}  // namespace
