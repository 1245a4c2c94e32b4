#pragma once
// A cleanup's date and time as the last-cleanup bar shows it: the abbreviated date and the short
// time of the user's locale ("Dec 17, 2026, 1:48 AM" in American English). Qt offers only a
// numeric short date and a long one with the weekday, so the long form is taken without its
// weekday and with the month abbreviated, and seconds are left out of the time. The C locale,
// which has no habits of its own, reads as American English. Thread-safe.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace zwil {

QString cleanupDateText(const QDateTime& when, QLocale locale);

}  // namespace zwil
