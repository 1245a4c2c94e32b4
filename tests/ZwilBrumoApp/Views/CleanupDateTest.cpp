// The last-cleanup bar's date: abbreviated date and short time, without seconds, in the locale.
#include <gtest/gtest.h>

#include "ZwilBrumoApp/Views/CleanupDate.h"

namespace {

TEST(CleanupDateTest, AbbreviatedDateAndShortTimeInTheLocale) {
  // Both times carry non-zero seconds, so a text that showed seconds or rounded up would fail:
  // 21:07:59 must stay 9:07 PM.
  const QDateTime morning(QDate(2026, 12, 17), QTime(1, 48, 30));
  // An evening hour tells the clocks apart: 21:07 reads 9:07 PM in the United States and 21:07 in
  // Germany.
  const QDateTime evening(QDate(2026, 3, 5), QTime(21, 7, 59));
  const struct {
    QLocale locale;
    QDateTime when;
    const char* shown;
  } cases[] = {
      {QLocale::c(), morning, "Dec 17, 2026, 1:48 AM"},
      {QLocale(QLocale::English, QLocale::UnitedStates), morning, "Dec 17, 2026, 1:48 AM"},
      {QLocale(QLocale::English, QLocale::UnitedStates), evening, "Mar 5, 2026, 9:07 PM"},
      {QLocale(QLocale::Vietnamese, QLocale::Vietnam), morning, "17 thg 12, 2026, 01:48"},
      {QLocale(QLocale::German, QLocale::Germany), evening, "5. März 2026, 21:07"},
  };
  // The locale's name is printed on failure, as the rows share one expectation.
  for (const auto& c : cases)
    EXPECT_EQ(zwil::cleanupDateText(c.when, c.locale).toStdString(), c.shown)
        << c.locale.name().toStdString();
}

}  // namespace
