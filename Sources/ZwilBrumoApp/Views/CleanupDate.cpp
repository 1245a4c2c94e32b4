/*
 * Edits the locale's own date and time patterns and formats with the result, so the order of the
 * fields stays the locale's.
 */
#include "ZwilBrumoApp/Views/CleanupDate.h"

#include <QRegularExpression>

namespace zwil {

QString cleanupDateText(const QDateTime& when, QLocale locale) {
  if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
  // Takes the separators after the weekday too: "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy".
  static const QRegularExpression weekday(QStringLiteral("dddd[,.\\s]*"));
  static const QRegularExpression seconds(QStringLiteral("[:.]ss"));
  QString date = locale.dateFormat(QLocale::LongFormat);
  date.remove(weekday);
  // A weekday at the end of the pattern leaves the comma before it behind.
  date = date.trimmed();
  while (date.endsWith(u',')) date.chop(1);
  date.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
  QString time = locale.timeFormat(QLocale::ShortFormat);
  time.remove(seconds);
  return locale.toString(when.date(), date) + QStringLiteral(", ") +
         locale.toString(when.time(), time);
}

}  // namespace zwil
