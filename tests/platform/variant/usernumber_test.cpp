// Numbers a user types or pastes: how one cell reads in each convention, what it says of its block,
// the block's decision, typed values and the decimal key filter.
#include "usernumber.h"

#include "qt_print.h"

#include <gtest/gtest.h>

using usernumber::Decimal;
using usernumber::Reading;

namespace {

// Each text with its number read with point decimals and with comma decimals ("-": none).
struct Case {
  const char* text;
  const char* point;
  const char* comma;
  Reading reading;
};

const Case kCases[] = {
    // Either: no separator, or one group of three digits after one separator.
    {"1650", "1650", "1650", Reading::Either},
    {"-12", "-12", "-12", Reading::Either},
    {"18.500", "18.5", "18500", Reading::Either},
    {"16,800", "16800", "16.8", Reading::Either},
    {"$ 210,000", "210000", "210", Reading::Either},
    {"(1,000)", "-1000", "-1", Reading::Either},
    // Point decimals only.
    {"14.90", "14.9", "-", Reading::PointOnly},
    {"3,512.80", "3512.8", "-", Reading::PointOnly},
    {"$1,650.00", "1650", "-", Reading::PointOnly},
    {"-1,234,567.5", "-1234567.5", "-", Reading::PointOnly},
    {"1,234,567", "1234567", "-", Reading::PointOnly},
    {"0.500", "0.5", "-", Reading::PointOnly},
    {"1234.567", "1234.567", "-", Reading::PointOnly},
    {".5", "0.5", "-", Reading::PointOnly},
    {"1.5E3", "1500", "-", Reading::PointOnly},
    // Comma decimals only.
    {"14,90", "-", "14.9", Reading::CommaOnly},
    {"0,500", "-", "0.5", Reading::CommaOnly},
    {"00,500", "-", "0.5", Reading::CommaOnly},
    {"1.234,56", "-", "1234.56", Reading::CommaOnly},
    {"1.234.567", "-", "1234567", Reading::CommaOnly},
    {"-0,5", "-", "-0.5", Reading::CommaOnly},
    {"$ 14,90", "-", "14.9", Reading::CommaOnly},
    {"(1.234,5)", "-", "-1234.5", Reading::CommaOnly},
    {"1,5E3", "-", "1500", Reading::CommaOnly},
    // Neither.
    {"12,50.5", "-", "-", Reading::Neither},
    {"1,23.4", "-", "-", Reading::Neither},
    {"1,234,56", "-", "-", Reading::Neither},
    {"0,500.5", "-", "-", Reading::Neither},
    {"1.2.3,4.5", "-", "-", Reading::Neither},
    {"18 500", "-", "-", Reading::Neither},
    {"abc", "-", "-", Reading::Neither},
    {"", "-", "-", Reading::Neither},
    {"15/03/2025", "-", "-", Reading::Neither},
};

QString numberOf(const std::optional<QString>& text) {
  return text ? vb::numberText(vb::CDbl(vb::Variant(*text))) : QStringLiteral("-");
}

}  // namespace

TEST(UserNumber, EachTextInEachConventionAndWhatItDecides) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(numberOf(usernumber::read(text, Decimal::Point)), QString::fromUtf8(c.point));
    EXPECT_EQ(numberOf(usernumber::read(text, Decimal::Comma)), QString::fromUtf8(c.comma));
    EXPECT_EQ(usernumber::classify(text), c.reading);
  }
}

// Read in its convention, a text converts exactly: a Currency from the decimal text, not a Double.
TEST(UserNumber, ReadsToTextThatConvertsExactly) {
  EXPECT_EQ(usernumber::read(u"1.234.567,8912", Decimal::Comma), QStringLiteral("1234567.8912"));
  EXPECT_EQ(vb::CCur(vb::Variant(*usernumber::read(u"922.337.203.685.477,5807", Decimal::Comma))).toString(),
            "922337203685477.5807");
  EXPECT_EQ(usernumber::read(u" $(1,000.5) ", Decimal::Point), QStringLiteral(" $(1000.5) "));
}

// The first cell of each convention decides; with none, the desktop's settings do.
TEST(UserNumber, TheBlockTakesTheConventionItsCellsDecide) {
  struct Block {
    std::vector<const char*> cells;
    const char* point;    // the first point-only cell, "" when none
    const char* comma;    // the first comma-only cell
    const char* neither;  // the first that is no number
    Decimal onACommaDesktop;
    Decimal onAPointDesktop;
  } blocks[] = {
      {{"18.500", "3.480", "", "  "}, "", "", "", Decimal::Comma, Decimal::Point},
      {{"18.500", "1.234.567", "3.480"}, "", "1.234.567", "", Decimal::Comma, Decimal::Comma},
      {{"16,800", "14.90", "92"}, "14.90", "", "", Decimal::Point, Decimal::Point},
      {{"16,800", "14,90", "0.5", "0,5", "3,512.80"}, "0.5", "14,90", "", Decimal::Comma, Decimal::Comma},
      {{"abc", "14,90", "x"}, "", "14,90", "abc", Decimal::Comma, Decimal::Comma},
  };
  for (const Block& b : blocks) {
    usernumber::Block<int> block;
    for (size_t i = 0; i < b.cells.size(); ++i)
      block.add(QString::fromUtf8(b.cells[i]), int(i));
    SCOPED_TRACE(b.cells.front());
    const auto text = [](const std::optional<usernumber::Block<int>::Cell>& c) { return c ? c->text : QString(); };
    EXPECT_EQ(text(block.pointCell()), QString::fromUtf8(b.point));
    EXPECT_EQ(text(block.commaCell()), QString::fromUtf8(b.comma));
    EXPECT_EQ(text(block.notANumber()), QString::fromUtf8(b.neither));
    EXPECT_EQ(block.mixed(), *b.point && *b.comma);
    EXPECT_EQ(block.decimal(Decimal::Comma), b.onACommaDesktop);
    EXPECT_EQ(block.decimal(Decimal::Point), b.onAPointDesktop);
    // A cell keeps where it stood.
    if (block.commaCell()) {
      EXPECT_EQ(QString::fromUtf8(b.cells[size_t(block.commaCell()->where)]), block.commaCell()->text);
    }
  }
}

// The value of a pasted text holding one cell, the line end a spreadsheet program closes it with
// dropped; a text of several cells holds none.
TEST(UserNumber, TheValueOfAPastedCell) {
  struct Paste {
    const char* text;
    const char* value;  // nullptr: several cells
  } pastes[] = {
      {"18.250\n", "18.250"}, {"18.250\r\n", "18.250"}, {"18.250", "18.250"},  {"", ""},
      {"a\nb", "a\nb"},       {"18\n\n", "18\n"},       {"a\tb", nullptr},    {"a\tb\n", nullptr},
      {"a\r\nb\r\n", nullptr}, {"18\r", nullptr},
  };
  for (const Paste& p : pastes) {
    const std::optional<QString> value = usernumber::pastedValue(QString::fromUtf8(p.text));
    EXPECT_EQ(value.has_value(), p.value != nullptr) << p.text;
    if (value && p.value) {
      EXPECT_EQ(*value, QString::fromUtf8(p.value));
    }
  }
}

// Typed values are read with point decimals, whatever the desktop; a row number is whole.
TEST(UserNumber, TypedValuesAndWholeNumbers) {
  EXPECT_EQ(usernumber::typed(vb::Variant("16,800")), vb::Variant("16800"));
  EXPECT_EQ(usernumber::typed(vb::Variant("3,512.80")), vb::Variant("3512.80"));
  EXPECT_FALSE(usernumber::typed(vb::Variant("12,5")));
  EXPECT_FALSE(usernumber::typed(vb::Variant("0,500")));
  EXPECT_FALSE(usernumber::typed(vb::Variant("")));
  EXPECT_FALSE(usernumber::typed(vb::Variant::null()));
  EXPECT_FALSE(usernumber::typed(vb::Variant::fromDate(2025, 3, 15)));
  EXPECT_EQ(usernumber::typed(vb::Variant(14.9)), vb::Variant(14.9));
  EXPECT_EQ(usernumber::typed(vb::Variant()), vb::Variant());

  EXPECT_EQ(usernumber::typedWhole(vb::Variant("4")), 4);
  EXPECT_EQ(usernumber::typedWhole(vb::Variant("99")), 99);
  EXPECT_EQ(usernumber::typedWhole(vb::Variant("2.0")), 2);
  EXPECT_EQ(usernumber::typedWhole(vb::Variant("1,000")), 1000);
  EXPECT_EQ(usernumber::typedWhole(vb::Variant(int16_t(3))), 3);
  for (const char* text : {"2.5", "0.1", "2,5", "abc", "", "3000000000", "1e400"})
    EXPECT_FALSE(usernumber::typedWhole(vb::Variant(text))) << text;
  EXPECT_FALSE(usernumber::typedWhole(vb::Variant(2.5)));
}

// What a key leaves in a percentage box.
TEST(UserNumber, TheDecimalKeyFilter) {
  struct Key {
    char key;
    const char* rest;
    char kept;  // 0: dropped
  } keys[] = {
      {'7', "16", '7'}, {',', "16", '.'}, {'.', "16", '.'}, {',', "16.5", 0}, {'.', "1.", 0},
      {',', "", '.'},   {'-', "", 0},     {' ', "16", 0},   {'e', "1", 0},    {'+', "", 0},
  };
  for (const Key& k : keys)
    EXPECT_EQ(usernumber::decimalKey(QChar(k.key), QString::fromLatin1(k.rest)), QChar(k.kept)) << k.key << k.rest;
}
