/*
 * Converts VB date serials (whole days from 1899-12-30, with the time of day as the fraction) to
 * and from calendar parts, Qt dates and text. splitDate is the core: the field accessors, toQDate,
 * toQDateTime and dateToString all go through it, so the range check and the rounding to whole
 * seconds are made in one place. Text is read two ways. parseDate tokenizes, finds the time by its
 * first colon and passes what comes before it to parseDay. parseTypedDate matches two fixed
 * patterns. Both readers turn two-digit years through windowYear.
 */
#include "vbdate.h"

#include "error.h"

#include <QList>
#include <QRegularExpression>
#include <cmath>

namespace vb {

namespace {

// A function-local static, built on the first call; serial 0 is this day.
const QDate& epoch() {
  static const QDate e(1899, 12, 30);
  return e;
}

const char16_t* const kMes[] = {u"Ene", u"Feb", u"Mar", u"Abr", u"May", u"Jun",
                                u"Jul", u"Ago", u"Sep", u"Oct", u"Nov", u"Dic"};
const char16_t* const kMonthShort[] = {u"ene", u"feb", u"mar", u"abr", u"may", u"jun",
                                       u"jul", u"ago", u"sep", u"oct", u"nov", u"dic"};
const char16_t* const kMonthLong[] = {u"enero", u"febrero", u"marzo",     u"abril",   u"mayo",      u"junio",
                                      u"julio", u"agosto",  u"septiembre", u"octubre", u"noviembre", u"diciembre"};
// Indexed by VB weekday minus one, so Sunday comes first, as splitDate numbers weekdays.
const char16_t* const kDayShort[] = {u"dom", u"lun", u"mar", u"mié", u"jue", u"vie", u"sáb"};
const char16_t* const kDayLong[] = {u"domingo", u"lunes", u"martes", u"miércoles", u"jueves", u"viernes", u"sábado"};

// The index is 1-based; 0, a negative number or one past n gives an empty string and reads nothing
// from the table.
QString pick(const char16_t* const* table, int n, int i) {
  return i >= 1 && i <= n ? QString::fromUtf16(table[i - 1]) : QString();
}

// Turns splitDate's nullopt into Error 5, which the field accessors below raise for out-of-range
// serials.
DateParts partsOrThrow(double serial) {
  auto p = splitDate(serial);
  if (!p) throw Error(5);
  return *p;
}

// Three or four digits keep the year as written: "0025" is year 25, which the later range checks
// then refuse.
int windowYear(int y, int digits) { return digits > 2 ? y : twoDigitYear(y); }

}  // namespace

// 29 gives 2029 and 30 gives 1930.
int twoDigitYear(int y) { return y < 30 ? 2000 + y : 1900 + y; }

// The lower bound is exclusive one day below the minimum, so the fractional serials of 0100-01-01
// (trunc toward -657434) pass. The upper bound admits every time of 9999-12-31 up to, but not
// including, the next day.
bool isValidDateSerial(double serial) {
  return std::isfinite(serial) && serial > MinDateSerial - 1 && serial < MaxDateSerial + 0.00001;
}

std::optional<DateParts> splitDate(double serial) {
  if (!isValidDateSerial(serial)) return std::nullopt;
  // Truncation goes toward zero and the fraction's magnitude is the time, so -1.25 gives days -1
  // and secs 21600, which is 1899-12-29 06:00.
  double whole = std::trunc(serial);
  long long days = static_cast<long long>(whole);
  long long secs = std::llround(std::fabs(serial - whole) * 86400.0);
  if (secs >= 86400) {  // rounds up into the next day, which is forward in time whatever the sign
    secs -= 86400;
    days += 1;
  }
  QDate d = epoch().addDays(days);
  // Catches a serial that rounding carried past 9999-12-31, or any date that QDate cannot hold.
  if (!d.isValid() || d.year() < 100 || d.year() > 9999) return std::nullopt;
  DateParts p;
  p.year = d.year();
  p.month = d.month();
  p.day = d.day();
  p.hour = int(secs / 3600);
  p.minute = int(secs / 60 % 60);
  p.second = int(secs % 60);
  // Sunday 7 % 7 + 1 = 1, Monday 1 + 1 = 2, Saturday 6 + 1 = 7.
  p.weekday = d.dayOfWeek() % 7 + 1;  // Qt: Monday 1 .. Sunday 7
  p.dayOfYear = d.dayOfYear();
  p.hasTime = secs != 0;
  // Uses days after rounding, so 0.999999 (which rounds to 86400 seconds) counts as day 1 with no
  // time.
  p.hasDate = days != 0;
  return p;
}

double dateSerial(int y, int m, int d) {
  // Only 0..99 are windowed; negative years and years of 100 or more are kept as given.
  if (y >= 0 && y < 100) y = windowYear(y, 2);
  // Month overflow carries into the year, both ways (month 0 is December of the year before).
  int m0 = m - 1;
  // This is floor division. Month 0 gives m0 -1, carry -1 and m0 11 (December of the year before);
  // month 13 gives carry 1 and m0 0 (January of the next year).
  int carry = m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
  y += carry;
  m0 -= carry * 12;
  QDate first(y, m0 + 1, 1);
  if (!first.isValid()) throw Error(5);
  // Day overflow is added as days from the month's first day, so day 0 is the last day of the
  // month before and day 32 runs into the next month.
  double serial = static_cast<double>(epoch().daysTo(first)) + (d - 1);
  // Checked again after adding the days, because day overflow can leave the range that the month
  // check passed.
  if (!isValidDateSerial(serial)) throw Error(5);
  return serial;
}

double fromQDate(const QDate& d) {
  if (!d.isValid()) throw Error(5);
  return static_cast<double>(epoch().daysTo(d));
}

double fromQDateTime(const QDateTime& dt) {
  if (!dt.isValid()) throw Error(5);
  double days = fromQDate(dt.date());
  double t = dt.time().msecsSinceStartOfDay() / 86400000.0;
  // Before the epoch the time is subtracted, so the fraction's magnitude stays the time, as
  // splitDate reads it. 1899-12-29 06:00 gives -1 - 0.25 = -1.25. Milliseconds are kept here;
  // splitDate rounds them.
  return days < 0 ? days - t : days + t;
}

QDate toQDate(double serial) {
  auto p = splitDate(serial);
  // Built from the rounded parts, so 0.999999 gives 1899-12-31, not 1899-12-30.
  return p ? QDate(p->year, p->month, p->day) : QDate();
}

QDateTime toQDateTime(double serial) {
  auto p = splitDate(serial);
  if (!p) return QDateTime();
  return QDateTime(QDate(p->year, p->month, p->day), QTime(p->hour, p->minute, p->second));
}

// Each accessor splits the whole serial again.
int year(double serial) { return partsOrThrow(serial).year; }
int month(double serial) { return partsOrThrow(serial).month; }
int day(double serial) { return partsOrThrow(serial).day; }
int weekday(double serial) { return partsOrThrow(serial).weekday; }
int hour(double serial) { return partsOrThrow(serial).hour; }
int minute(double serial) { return partsOrThrow(serial).minute; }
int second(double serial) { return partsOrThrow(serial).second; }

double today() { return fromQDate(QDate::currentDate()); }

QString mesAbreviado(int m) { return pick(kMes, 12, m); }
QString monthNameShort(int m) { return pick(kMonthShort, 12, m); }
QString monthNameLong(int m) { return pick(kMonthLong, 12, m); }
QString dayNameShort(int w) { return pick(kDayShort, 7, w); }
QString dayNameLong(int w) { return pick(kDayLong, 7, w); }

QString dateToString(double serial) {
  auto p = splitDate(serial);
  if (!p) throw Error(6);
  QString date = QStringLiteral("%1/%2/%3")
                     .arg(p->day, 2, 10, QLatin1Char('0'))
                     .arg(p->month, 2, 10, QLatin1Char('0'))
                     .arg(p->year, 4, 10, QLatin1Char('0'));
  // A date alone is printed only when there is no time and the whole part is not 0.
  if (!p->hasTime && p->hasDate) return date;
  QString time = QStringLiteral("%1:%2:%3")
                     .arg(p->hour, 2, 10, QLatin1Char('0'))
                     .arg(p->minute, 2, 10, QLatin1Char('0'))
                     .arg(p->second, 2, 10, QLatin1Char('0'));
  // With a whole part of 0 only the time is printed; serial 0 itself (no date and no time) reaches
  // here and prints "00:00:00".
  return p->hasDate ? date + QLatin1Char(' ') + time : time;
}

// ---- text dates ----

namespace {

// Words are stored lower-cased. A separator's text is its punctuation character, or " " or "  "
// for a run of blanks.
struct Tok {
  enum Kind { Num, Word, Sep } kind;
  QString text;
};

// A run of blanks is one separator, " " or, for two or more, "  ": nothing reads more of it.
bool isBlankSep(const Tok& t) { return t.kind == Tok::Sep && t.text.startsWith(u' '); }

// A token limit is checked before each token, so a text of 64 tokens passes and the 65th sets ok
// to false. An unknown character also sets ok to false. Either way the partial list is returned,
// and parseDate discards it.
QList<Tok> tokenize(const QString& s, bool* ok) {
  QList<Tok> out;
  *ok = true;
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    if (out.size() >= kMaxDateParts) {
      *ok = false;
      return out;
    }
    QChar c = s[i];
    qsizetype j = i + 1;
    if (c.isDigit()) {
      while (j < n && s[j].isDigit()) ++j;
      out.append({Tok::Num, s.mid(i, j - i)});
    } else if (c.isLetter()) {
      while (j < n && s[j].isLetter()) ++j;
      out.append({Tok::Word, s.mid(i, j - i).toLower()});
    } else if (c.isSpace()) {
      while (j < n && s[j].isSpace()) ++j;
      // Because a run of blanks collapses to " " or "  ", parseDay's separator strings can be
      // compared whole. Two or more blanks between date items match none of them; parseTime's
      // trailing check accepts both.
      out.append({Tok::Sep, j - i == 1 ? QStringLiteral(" ") : QStringLiteral("  ")});
    } else if (c == u'/' || c == u'-' || c == u'.' || c == u',' || c == u':') {
      // Each punctuation mark is its own token, so "//" is two separators, which parseDay joins
      // and then refuses.
      out.append({Tok::Sep, QString(c)});
    } else {
      *ok = false;
      return out;
    }
    i = j;
  }
  return out;
}

// Expects a word that is already lower-cased; 0 means no month name.
int monthFromWord(const QString& w) {
  for (int m = 1; m <= 12; ++m) {
    if (w == QStringView(kMonthShort[m - 1]) || w == QStringView(kMonthLong[m - 1])) return m;
  }
  if (w == u"sept" || w == u"set" || w == u"setiembre") return 9;
  return 0;
}

// The time part: tokens from 'from' on, "h:mm[:ss] [am|pm|a.m.|p.m.]".
std::optional<double> parseTime(const QList<Tok>& t, qsizetype from) {
  int vals[3] = {0, 0, 0};
  int count = 0;
  qsizetype i = from;
  while (i < t.size() && count < 3) {
    // A number of more than two digits, or a word or separator where a number is expected, rejects
    // the time.
    if (t[i].kind != Tok::Num || t[i].text.size() > 2) return std::nullopt;
    vals[count++] = t[i].text.toInt();
    ++i;
    if (i < t.size() && t[i].kind == Tok::Sep && t[i].text == u":") {
      ++i;
      // A trailing colon, as in "10:", rejects the time.
      if (i >= t.size()) return std::nullopt;
    } else {
      break;
    }
  }
  // Hours and minutes are required; seconds are optional.
  if (count < 2) return std::nullopt;
  QString rest;
  // Everything after the time must be words, dots or blanks. "p.m." gives the words "p" and "m",
  // so rest is "pm"; any number here rejects the text.
  for (; i < t.size(); ++i) {
    if (t[i].kind == Tok::Num) return std::nullopt;
    if (t[i].kind == Tok::Word) rest += t[i].text;
    else if (t[i].text != u"." && !isBlankSep(t[i])) return std::nullopt;
  }
  int h = vals[0];
  if (!rest.isEmpty()) {
    bool pm;
    if (rest == u"am" || rest == u"a") pm = false;
    else if (rest == u"pm" || rest == u"p") pm = true;
    else return std::nullopt;
    if (h < 1 || h > 12) return std::nullopt;
    // 12 am gives 0, 12 pm gives 12 and 1 pm gives 13.
    h = h % 12 + (pm ? 12 : 0);
  }
  // Checked after the 12-hour conversion; without am/pm, "24:00" is refused.
  if (h > 23 || vals[1] > 59 || vals[2] > 59) return std::nullopt;
  // "10:30" gives 37800 / 86400 = 0.4375.
  return (h * 3600 + vals[1] * 60 + vals[2]) / 86400.0;
}

std::optional<double> makeDate(int y, int yDigits, int m, int d) {
  y = windowYear(y, yDigits);
  // Refuses years outside 100..9999 and impossible days (31/06), because QDate rejects them.
  if (y < 100 || y > 9999 || m < 1 || m > 12) return std::nullopt;
  QDate date(y, m, d);
  if (!date.isValid()) return std::nullopt;
  return static_cast<double>(epoch().daysTo(date));
}

// The date part: two or three items (numbers or a month name) with separators between them.
std::optional<double> parseDay(const QList<Tok>& t, qsizetype end) {
  // One separator between items: "/", "-" or a blank; a month name may carry a dot ("mar."), and a
  // comma may close the day in "mar 15, 2009". "1.5" or "1,5" are not dates.
  QList<Tok> items;
  // Collects the separator tokens between two items, so "." followed by a blank is seen as ". ".
  QString sep;
  for (qsizetype i = 0; i < end; ++i) {
    if (t[i].kind == Tok::Sep) {
      sep += t[i].text;
      continue;
    }
    if (!items.isEmpty()) {
      const bool afterWord = items.last().kind == Tok::Word;
      const bool plain = sep == u"/" || sep == u"-" || sep == u" ";
      const bool dotted = afterWord && (sep == u"." || sep == u". " || sep == u"./" || sep == u".-");
      // A comma is accepted only in "mar 15, 2009": before the third item, where the first item is
      // a month name and the second is a number.
      const bool comma = !afterWord && items.size() == 2 && items.first().kind == Tok::Word &&
                         (sep == u"," || sep == u", ");
      if (!plain && !dotted && !comma) return std::nullopt;
    } else if (!sep.isEmpty()) {
      // A separator before the first item rejects the text.
      return std::nullopt;
    }
    sep.clear();
    items.append(t[i]);
  }
  // The only trailing separator allowed is a dot after a month name ("15 mar.").
  if (!sep.isEmpty() && !(sep == u"." && !items.isEmpty() && items.last().kind == Tok::Word)) return std::nullopt;
  if (items.size() < 2 || items.size() > 3) return std::nullopt;
  int num[3] = {0, 0, 0}, digits[3] = {0, 0, 0}, month[3] = {0, 0, 0};
  int words = 0, wordAt = -1;
  for (int k = 0; k < items.size(); ++k) {
    if (items[k].kind == Tok::Num) {
      // A number of more than four digits cannot be a day, a month or a year.
      if (items[k].text.size() > 4) return std::nullopt;
      num[k] = items[k].text.toInt();
      digits[k] = int(items[k].text.size());
    } else {
      month[k] = monthFromWord(items[k].text);
      if (!month[k]) return std::nullopt;
      ++words;
      wordAt = k;
    }
  }
  if (words > 1) return std::nullopt;
  const int thisYear = QDate::currentDate().year();
  if (items.size() == 3) {
    if (words == 0) {
      // A first number of three or four digits is read as the year; otherwise the order is day,
      // month, year.
      if (digits[0] > 2)  // 2009/03/15
        return makeDate(num[0], digits[0], num[1], num[2]);
      return makeDate(num[2], digits[2], num[1], num[0]);  // 15/03/2009
    }
    if (wordAt == 1) {
      if (digits[0] > 2) return makeDate(num[0], digits[0], month[1], num[2]);  // 2009-mar-15
      return makeDate(num[2], digits[2], month[1], num[0]);                   // 15-mar-2009
    }
    if (wordAt == 0) return makeDate(num[2], digits[2], month[0], num[1]);  // mar 15, 2009
    // A month name in third place ("15 03 mar") is refused.
    return std::nullopt;
  }
  // Two items: a day and a month of this year, or a month and a year.
  auto isYear = [&](int k) { return digits[k] > 2 || num[k] > 31; };
  if (words == 0) {
    if (isYear(1)) return makeDate(num[1], digits[1], num[0], 1);  // 03/2009
    if (isYear(0)) return makeDate(num[0], digits[0], num[1], 1);  // 2009/03
    return makeDate(thisYear, 4, num[1], num[0]);                  // 15/03
  }
  const int other = 1 - wordAt;
  if (isYear(other)) return makeDate(num[other], digits[other], month[wordAt], 1);  // mar 2009
  return makeDate(thisYear, 4, month[wordAt], num[other]);                         // 15 mar
}

}  // namespace

std::optional<double> parseDate(const QString& text) {
  bool ok;
  QList<Tok> t = tokenize(text.trimmed(), &ok);
  if (!ok || t.isEmpty()) return std::nullopt;
  // The time starts at the number in front of the first ':'.
  qsizetype colon = -1;
  for (qsizetype i = 0; i < t.size(); ++i) {
    // Only the first colon counts; the time must then run to the end of the text, so a date after
    // a time is refused.
    if (t[i].kind == Tok::Sep && t[i].text == u":") { colon = i; break; }
  }
  if (colon < 0) return parseDay(t, t.size());
  if (colon == 0 || t[colon - 1].kind != Tok::Num) return std::nullopt;
  auto time = parseTime(t, colon - 1);
  if (!time) return std::nullopt;
  qsizetype dateEnd = colon - 1;
  while (dateEnd > 0 && t[dateEnd - 1].kind == Tok::Sep) --dateEnd;
  if (dateEnd == 0) return *time;
  // Refuses a date glued to the time, as in "mar10:30", where the token before the time's number
  // is not a separator.
  if (dateEnd == colon - 1) return std::nullopt;  // no separator between date and time
  auto d = parseDay(t, dateEnd);
  if (!d) return std::nullopt;
  // For a date before the epoch the time is subtracted, to match splitDate's reading of negative
  // serials.
  return *d >= 0 ? *d + *time : *d - *time;
}

std::optional<QDate> parseTypedDate(const QString& text) {
  // The back-reference \2 requires the same separator twice; only ASCII digits match.
  static const QRegularExpression separated(QStringLiteral("^([0-9]{1,2})([/.-])([0-9]{1,2})\\2([0-9]{2}|[0-9]{4})$"));
  static const QRegularExpression joined(QStringLiteral("^([0-9]{2})([0-9]{2})([0-9]{2}|[0-9]{4})$"));
  const QString t = text.trimmed();
  int d = 0, m = 0;
  QString y;
  if (const QRegularExpressionMatch s = separated.match(t); s.hasMatch()) {
    d = s.captured(1).toInt();
    m = s.captured(3).toInt();
    y = s.captured(4);
  } else if (const QRegularExpressionMatch j = joined.match(t); j.hasMatch()) {
    d = j.captured(1).toInt();
    m = j.captured(2).toInt();
    y = j.captured(3);
  } else {
    return std::nullopt;
  }
  // "25.03.25" and "250325" both give 2025-03-25; a four-digit year below 100 is kept, then
  // refused below.
  const QDate date(windowYear(y.toInt(), int(y.size())), m, d);
  if (!date.isValid() || date.year() < 100 || date.year() > 9999) return std::nullopt;
  return date;
}

}  // namespace vb
