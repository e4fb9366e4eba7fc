/*
 * Turns number text typed or pasted by a user into text VB reads, with "." as the decimal point
 * and group marks removed. read does this for one decimal convention. classify tries both
 * conventions, pastedValue and pastedAlone handle clipboard text, typed and typedWhole read a
 * Variant with the point convention, and decimalKey maps a keystroke.
 */
#include "usernumber.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace usernumber {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isSeparator(QChar c) { return c == u'.' || c == u','; }

}  // namespace

Decimal desktopDecimal() { return QLocale::system().decimalPoint() == u"," ? Decimal::Comma : Decimal::Point; }

std::optional<QString> read(QStringView text, Decimal decimal) {
  const QChar point = decimal == Decimal::Point ? u'.' : u',';
  const QChar group = decimal == Decimal::Point ? u',' : u'.';
  // The digits and separators of the number; what stands around them (blanks, sign, "$", parentheses,
  // an exponent) is VB's to judge.
  qsizetype from = 0;
  while (from < text.size() && !isDigit(text[from]) && !isSeparator(text[from]))
    ++from;
  qsizetype to = from;
  while (to < text.size() && (isDigit(text[to]) || isSeparator(text[to])))
    ++to;
  const QStringView run = text.sliced(from, to - from);
  // The first decimal mark splits the run, and any "." or "," after it rejects the text.
  const qsizetype at = run.indexOf(point);
  const QStringView whole = at < 0 ? run : run.first(at);
  const QStringView fraction = at < 0 ? QStringView() : run.sliced(at + 1);
  if (fraction.contains(u'.') || fraction.contains(u','))
    return std::nullopt;
  QString digits;
  // Grouping needs a first group of one to three digits not starting with 0, then groups of
  // exactly three. With Point, "1,234" gives "1234", but "0,123" and "12,34" fail.
  if (whole.contains(group)) {
    const QList<QStringView> groups = whole.split(group);
    const QStringView first = groups.front();
    if (first.isEmpty() || first.size() > 3 || first.front() == u'0')
      return std::nullopt;
    for (qsizetype i = 1; i < groups.size(); ++i)
      if (groups[i].size() != 3)
        return std::nullopt;
    for (const QStringView g : groups)
      digits += g;
  } else {
    digits = whole.toString();
  }
  // For example, "1.234,5" read with Comma gives "1234.5". Read with Point, its fraction "234,5"
  // holds a comma, so classify returns CommaOnly.
  QString number = text.first(from).toString() + digits;
  if (at >= 0)
    number += u'.' + fraction.toString();
  number += text.sliced(to);
  if (!vb::IsNumeric(vb::Variant(number)))
    return std::nullopt;
  return number;
}

Reading classify(QStringView text) {
  const bool point = read(text, Decimal::Point).has_value();
  const bool comma = read(text, Decimal::Comma).has_value();
  if (point && comma)
    return Reading::Either;
  if (point)
    return Reading::PointOnly;
  return comma ? Reading::CommaOnly : Reading::Neither;
}

std::optional<QString> pastedValue(QStringView text) {
  // One trailing line end is dropped. A carriage return or tab still left means several cells, so
  // the result is nothing.
  if (text.endsWith(u"\r\n"))
    text.chop(2);
  else if (text.endsWith(u'\n'))
    text.chop(1);
  if (text.contains(u'\r') || text.contains(u'\t'))
    return std::nullopt;
  return text.toString();
}

std::optional<QString> pastedAlone(QStringView text) {
  Block<int> block;
  block.add(text.toString(), 0);
  if (block.notANumber())
    return std::nullopt;
  return read(text, block.decimal(desktopDecimal()));
}

std::optional<vb::Variant> typed(const vb::Variant& value) {
  switch (value.type()) {
  case vb::VarType::String:
    // Strings are read only with the point as decimal mark, while other types except Null and Date
    // pass unchanged.
    if (const std::optional<QString> number = read(value.rawString(), Decimal::Point))
      return vb::Variant(*number);
    return std::nullopt;
  case vb::VarType::Null:
  case vb::VarType::Date:
    return std::nullopt;
  default:
    return value;
  }
}

std::optional<int32_t> typedWhole(const vb::Variant& value) {
  const std::optional<vb::Variant> number = typed(value);
  if (!number)
    return std::nullopt;
  try {
    const double d = vb::CDbl(*number);
    // A fraction or a value outside int32 gives nothing, so both 3.5 and 3e9 fail.
    if (d != std::floor(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
      return std::nullopt;
    return int32_t(d);
  } catch (const vb::Error&) {
    return std::nullopt;  // beyond a Double
  }
}

QChar decimalKey(QChar key, QStringView rest) {
  if (isDigit(key))
    return key;
  // Either separator becomes "." only while rest holds no "." yet. Any other key gives a null
  // QChar.
  if (isSeparator(key) && !rest.contains(u'.'))
    return u'.';
  return {};
}

}  // namespace usernumber
