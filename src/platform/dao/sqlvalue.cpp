/*
 * Converts values between SQLite and vb::Variant, and turns a column's default text into a value
 * and an SQL literal. Reading goes through fromValue/readDynamic, which follow the value's storage
 * class, or through readColumn, which follows the column's declared DataType and falls back to
 * coerce when the storage does not match. bindVariant and resultVariant go the other way, for
 * statement parameters and function results. coerce is the single conversion to a column type;
 * defaultValueOf and defaultLiteral parse default text, coerce it, then render it.
 */
#include "sqlvalue.h"

#include "daoerror.h"
#include "jetsql.h"

#include <cmath>
#include <limits>

namespace dao::detail {

vb::Variant fromValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return vb::Variant::null();
    // Integers that fit in 32 bits come back as int32; wider ones become a double, so 3000000000
    // reads as 3.0e9.
    case SQLITE_INTEGER: {
      const sqlite3_int64 i = sqlite3_value_int64(v);
      if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max())
        return vb::Variant(int32_t(i));
      return vb::Variant(double(i));
    }
    case SQLITE_FLOAT: return vb::Variant(sqlite3_value_double(v));
    // Covers text and blobs alike: the bytes are decoded as UTF-8, with the length taken from the
    // byte count.
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      return vb::Variant(QString::fromUtf8(p, sqlite3_value_bytes(v)));
    }
  }
}

vb::Variant readDynamic(sqlite3_stmt* st, int col) { return fromValue(sqlite3_column_value(st, col)); }

vb::Variant readColumn(sqlite3_stmt* st, int col, DataType type) {
  const int t = sqlite3_column_type(st, col);
  if (t == SQLITE_NULL) return vb::Variant::null();
  // Text and Memo always read as text, whatever the storage, so a 42 stored as an integer reads as
  // "42".
  if (type == DataType::Text || type == DataType::Memo) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return vb::Variant(QString::fromUtf8(p, sqlite3_column_bytes(st, col)));
  }
  const bool whole = type == DataType::Byte || type == DataType::Integer || type == DataType::Long;
  // When coerce fails, the raw dynamic value is returned rather than an error, so odd rows stay
  // readable.
  if (t == SQLITE_TEXT || (t == SQLITE_FLOAT && whole)) {
    // A text in a typed column, or a fraction in a whole-number one (written by raw SQL, or before the
    // file converted them): read as a write would have stored it, when it converts.
    const vb::Variant raw = readDynamic(st, col);
    try {
      return coerce(raw, type, 0);
    } catch (const vb::Error&) {
      return raw;
    }
  }
  switch (type) {
    // Any nonzero number is true; reading as double makes 0.5 true as well.
    case DataType::Boolean: return vb::Variant(sqlite3_column_double(st, col) != 0);
    case DataType::Byte:
    // Byte and Integer both come back as int16.
    case DataType::Integer: return vb::Variant(int16_t(sqlite3_column_int(st, col)));
    case DataType::Long: return vb::Variant(int32_t(sqlite3_column_int64(st, col)));
    case DataType::Currency: {
      // Whole units stored as an integer are scaled by 10000, so 5 gives scaled 50000; real
      // storage goes through fromDouble.
      if (t == SQLITE_INTEGER) return vb::Variant(vb::Currency::fromScaled(sqlite3_column_int64(st, col) * 10000));
      return vb::Variant(vb::Currency::fromDouble(sqlite3_column_double(st, col)));
    }
    case DataType::Single: return vb::Variant(float(sqlite3_column_double(st, col)));
    case DataType::Date: return vb::Variant::fromDate(sqlite3_column_double(st, col));
    default: return vb::Variant(sqlite3_column_double(st, col));
  }
}

void bindVariant(sqlite3_stmt* st, int index, const vb::Variant& v) {
  switch (v.type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null: sqlite3_bind_null(st, index); break;
    case vb::VarType::Boolean: sqlite3_bind_int(st, index, v.rawInt() != 0 ? 1 : 0); break;
    case vb::VarType::Integer:
    case vb::VarType::Long: sqlite3_bind_int64(st, index, v.rawInt()); break;
    case vb::VarType::Currency: {
      const int64_t s = v.rawCurrency().scaled();
      // Whole amounts are bound as integers and fractions as reals, so scaled 50000 binds 5 and
      // 12345 binds 1.2345. readColumn's Currency case reads both forms back.
      if (s % 10000 == 0) sqlite3_bind_int64(st, index, s / 10000);
      else sqlite3_bind_double(st, index, double(s) / 10000.0);
      break;
    }
    case vb::VarType::Single:
    case vb::VarType::Double:
    case vb::VarType::Date: sqlite3_bind_double(st, index, v.rawDouble()); break;
    case vb::VarType::String: {
      const QByteArray b = v.rawString().toUtf8();
      // SQLITE_TRANSIENT makes SQLite copy the bytes, since b is destroyed at the end of the case.
      sqlite3_bind_text(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

void resultVariant(sqlite3_context* ctx, const vb::Variant& v) {
  switch (v.type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null: sqlite3_result_null(ctx); break;
    case vb::VarType::Boolean: sqlite3_result_int(ctx, v.rawInt() != 0 ? 1 : 0); break;
    case vb::VarType::Integer:
    case vb::VarType::Long: sqlite3_result_int64(ctx, v.rawInt()); break;
    // Unlike bindVariant, Currency is always a real here, so scaled 50000 yields 5.0.
    case vb::VarType::Currency: sqlite3_result_double(ctx, double(v.rawCurrency().scaled()) / 10000.0); break;
    case vb::VarType::Single:
    case vb::VarType::Double:
    case vb::VarType::Date: sqlite3_result_double(ctx, v.rawDouble()); break;
    case vb::VarType::String: {
      const QByteArray b = v.rawString().toUtf8();
      sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

vb::Variant coerce(const vb::Variant& v, DataType type, int size) {
  // size limits only Text, and 0 means no limit. Error 3163 passes through unchanged; any other
  // vb::Error raised during conversion becomes 3421.
  if (v.isNull() || v.isEmpty()) return vb::Variant::null();
  try {
    switch (type) {
      case DataType::Text:
      case DataType::Memo: {
        const QString s = v.toString();
        // With size 10, an 11-character string raises 3163.
        if (type == DataType::Text && size > 0 && s.size() > size) raise(3163);
        return vb::Variant(s);
      }
      case DataType::Boolean: return vb::Variant(v.toBool());
      case DataType::Byte: {
        const int32_t l = v.toLong();
        // Values outside 0 to 255 are refused, so 256 raises 3421; a Byte is held as int16.
        if (l < 0 || l > 255) raise(3421);
        return vb::Variant(int16_t(l));
      }
      case DataType::Integer: return vb::Variant(v.toInteger());
      case DataType::Long: return vb::Variant(v.toLong());
      case DataType::Currency: return vb::Variant(v.toCurrency());
      case DataType::Single: return vb::Variant(float(v.toDouble()));
      case DataType::Double: return vb::Variant(v.toDouble());
      case DataType::Date: return vb::Variant::fromDate(v.toDate());
    }
  } catch (const vb::Error& e) {
    if (e.number() == 3163) throw;
    raise(3421);
  }
  raise(3421);
}

namespace {

// The default text reduced to a value: quoted text, a number, or a Yes/No word.
vb::Variant parseDefault(const QString& text) {
  // Empty or blank text yields an Empty variant, which defaultValueOf treats as having no default.
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front()) {
    QString body = t.mid(1, t.size() - 2);
    // A doubled quote inside collapses to one, so 'it''s' becomes it's.
    body.replace(QString(2, t.front()), QString(t.front()));
    return vb::Variant(body);
  }
  const QString l = t.toLower();
  // The word is compared after lowercasing, so YES and Yes match as well.
  if (l == u"yes" || l == u"true" || l == u"sí" || l == u"verdadero") return vb::Variant(true);
  if (l == u"no" || l == u"false" || l == u"falso") return vb::Variant(false);
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (ok) return vb::Variant(d);
  return vb::Variant(t);
}

}  // namespace

vb::Variant defaultValueOf(const QString& defaultText, DataType type) {
  const vb::Variant v = parseDefault(defaultText);
  // Both blank text and a default that fails to coerce give Empty, not Null; "abc" for a Long
  // column, for example, gives Empty.
  if (v.isEmpty()) return {};
  try {
    return coerce(v, type, 0);
  } catch (const vb::Error&) {
    return {};
  }
}

QString defaultLiteral(const QString& defaultText, DataType type) {
  const vb::Variant v = defaultValueOf(defaultText, type);
  // An empty string means no default. Booleans become 1 or 0, and Single, Double and Date use 17
  // significant digits so the value reads back exactly.
  switch (v.type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null: return {};
    case vb::VarType::String: return jetsql::quoteString(v.rawString());
    case vb::VarType::Boolean: return v.rawInt() ? QStringLiteral("1") : QStringLiteral("0");
    case vb::VarType::Integer:
    case vb::VarType::Long: return QString::number(v.rawInt());
    case vb::VarType::Currency: return v.rawCurrency().toString();
    default: return QString::number(v.rawDouble(), 'g', 17);
  }
}

}  // namespace dao::detail
