/*
 * Checks Currency, a fixed-point amount held as a 64-bit integer scaled by 10000 (1 is 10000,
 * 0.0001 is 1). fromDouble rounds half to even at the fourth decimal. Arithmetic is exact and
 * reports error 6 when a result leaves the int64 range. multiplyHalfUp rounds an exact half of a
 * product up, and toString gives the shortest decimal text.
 */
#include "currency.h"
#include "error.h"
#include "error_of.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <limits>

using vb::Currency;

// Worked: 0.00045 is 4.5 scaled units and rounds to the even 4, 0.00035 to 4 and 0.00025 to 2.
// 0.00006 is 0.6 units and goes to the nearest, 1. 9e14 scales to 9e18, still below INT64_MAX.
TEST(Currency, FromDoubleRoundsHalfToEvenAtTheFourthDecimal) {
  struct Case { double in; int64_t scaled; };
  const Case cases[] = {
      {1.23456, 12346},   {1.23454, 12345},  {0.5, 5000},      {-0.5, -5000},
      {2.5, 25000},       {0.00045, 4},      {0.00025, 2},     {-0.00025, -2},
      {0.00035, 4},       {1e-5, 0},         {0.00006, 1},     {900000000000000.0, 9000000000000000000},
      {-900000000000000.0, -9000000000000000000},
  };
  for (const auto& c : cases) EXPECT_EQ(Currency::fromDouble(c.in).scaled(), c.scaled) << c.in;
}

TEST(Currency, OutOfRangeIsOverflow) {
  // 1e15 scales to 1e19, past INT64_MAX of about 9.22e18, so it overflows. NaN and infinity report
  // the same error.
  EXPECT_EQ(errorOf([] { Currency::fromDouble(1e15); }), 6);
  EXPECT_EQ(errorOf([] { Currency::fromDouble(-1e15); }), 6);
  EXPECT_EQ(errorOf([] { Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()); }), 6);
  EXPECT_EQ(errorOf([] { Currency::fromDouble(std::numeric_limits<double>::infinity()); }), 6);
  // INT64_MAX / 1000 times 10000 exceeds INT64_MAX, so fromInt reports error 6.
  EXPECT_EQ(errorOf([] { Currency::fromInt(std::numeric_limits<int64_t>::max() / 1000); }), 6);
  const Currency max = Currency::fromScaled(std::numeric_limits<int64_t>::max());
  const Currency min = Currency::fromScaled(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(errorOf([&] { max + Currency::fromScaled(1); }), 6);
  EXPECT_EQ(errorOf([&] { min - Currency::fromScaled(1); }), 6);
  // Negating the minimum overflows because its magnitude is one more than the maximum.
  EXPECT_EQ(errorOf([&] { -min; }), 6);
  EXPECT_EQ(errorOf([&] { max * Currency::fromInt(2); }), 6);
}

TEST(Currency, ArithmeticIsExact) {
  // The sum that binary doubles get wrong.
  EXPECT_EQ(Currency::fromDouble(0.1) + Currency::fromDouble(0.2), Currency::fromDouble(0.3));
  EXPECT_EQ((Currency::fromDouble(10) - Currency::fromDouble(0.0001)).scaled(), 99999);
  // 1.2345 * 1.5 = 1.85175 -> 1.8518 (half to even at 1e-4 of an exact product); 0.0005*0.5 = 0.00025 -> 0.0002
  EXPECT_EQ((Currency::fromDouble(1.2345) * Currency::fromDouble(1.5)).scaled(), 18518);
  EXPECT_EQ((Currency::fromDouble(0.0005) * Currency::fromDouble(0.5)).scaled(), 2);
  EXPECT_EQ((Currency::fromDouble(0.0015) * Currency::fromDouble(0.5)).scaled(), 8);
  EXPECT_EQ((Currency::fromDouble(-0.0005) * Currency::fromDouble(0.5)).scaled(), -2);
  // A large amount times a rate: the exact product does not overflow on the way.
  EXPECT_EQ((Currency::fromInt(100000000000) * Currency::fromDouble(0.16)).scaled(), 160000000000000);
  EXPECT_EQ((Currency::fromInt(3) * 0.5).scaled(), 15000);
  // Dividing two Currencies yields a Double. A nonzero value over zero is error 11, while zero
  // over zero is 6.
  EXPECT_DOUBLE_EQ(Currency::fromInt(1) / Currency::fromInt(4), 0.25);
  EXPECT_EQ(errorOf([] { Currency::fromInt(1) / Currency(); }), 11);
  EXPECT_EQ(errorOf([] { Currency() / Currency(); }), 6);
  Currency c = Currency::fromInt(5);
  c += Currency::fromDouble(0.25);
  c -= Currency::fromInt(1);
  // 5 + 0.25 - 1 = 4.25, which is 42500 scaled.
  EXPECT_EQ(c.scaled(), 42500);
  EXPECT_LT(Currency::fromDouble(-1), Currency());
}

// A converted price rounds as amounts do: an exact half of the fourth decimal up, towards +infinity
// (a negative half too, as the amounts' rounding takes it), anything past the half to the nearest.
TEST(Currency, MultiplyHalfUpRoundsAnExactHalfUp) {
  struct Case { double a, b; int64_t scaled; };
  const Case cases[] = {
      {91.25, 20.1234, 18362603},   // 1,836.26025: half to even would give 1,836.2602
      {0.0013, 0.5, 7},             // 0.00065
      {1.2345, 1.5, 18518},         // 1.85175: up is even here
      {-0.0005, 0.5, -2},           // -0.00025
      {-0.0007, 0.5, -3},           // -0.00035
      {-91.25, 20.1234, -18362602}, // -1,836.26025
      {0.0011, 0.3, 3},             // 0.00033: not a half, to the nearest
      {0.0019, 0.3, 6},             // 0.00057
      {-0.0019, 0.3, -6},           // -0.00057
      {3, 17.25, 517500},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Currency::fromDouble(c.a).multiplyHalfUp(Currency::fromDouble(c.b)).scaled(), c.scaled)
        << c.a << " x " << c.b;
  const Currency max = Currency::fromScaled(std::numeric_limits<int64_t>::max());
  // multiplyHalfUp checks the range as operator* does, and a factor of 1 returns the maximum
  // unchanged.
  EXPECT_EQ(errorOf([&] { max.multiplyHalfUp(Currency::fromInt(2)); }), 6);
  EXPECT_EQ(max.multiplyHalfUp(Currency::fromInt(1)), max);
}

TEST(Currency, TextHasDotNoGroupingNoTrailingZeros) {
  struct Case { int64_t scaled; const char* text; };
  const Case cases[] = {
      {0, "0"}, {12345000, "1234.5"}, {-1, "-0.0001"}, {10000, "1"}, {-12340000, "-1234"}, {5, "0.0005"},
      {std::numeric_limits<int64_t>::max(), "922337203685477.5807"},
      {std::numeric_limits<int64_t>::min(), "-922337203685477.5808"},
  };
  // Amounts below one keep the leading zero, and the two extremes print all four decimals.
  for (const auto& c : cases) EXPECT_EQ(Currency::fromScaled(c.scaled).toString(), QString::fromLatin1(c.text));
}
