/*
 * Checks the conversions between date serials, date records and date text, plus the clip bridge of
 * an offscreen port. A serial counts seconds from 1 January 1904, and a record holds the split
 * fields, with weekday 0 for Sunday. Records are filled with 0x5A before some calls, so a field
 * the code leaves unwritten fails the comparison. The text test installs its own date order and
 * drops the international data manager at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/bridges.h"

#include <cstring>
#include <string>

#include "tests/support/intl_fixture.h"
#include "core/intl_data_mgr.h"
#include "platform/gdi/gdi.h"
#include "toolbox/pwml.h"

namespace {

constexpr double kDay = 86400.0;

TEST(BridgeDates, SerialToRecord) {
  struct Case {
    double serial;
    int16_t year, month, day, hour, minute, second, dayOfWeek, pm;
  };
  // Row two is 2 * 86400 + 46861 seconds: two days after Friday 1 January gives Sunday the 3rd at
  // 13:01:01, with pm set. Row three reaches 29 February because 31 + 28 = 59 days lie before it,
  // and the negative serial steps back to the last day of 1903.
  const Case cases[] = {
      {0, 1904, 1, 1, 0, 0, 0, 5, 0},
      {2 * kDay + 13 * 3600 + 61, 1904, 1, 3, 13, 1, 1, 0, 1},
      {59 * kDay + 11 * 3600 + 3599, 1904, 2, 29, 11, 59, 59, 1, 0},
      {-kDay, 1903, 12, 31, 0, 0, 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    DateFields f;
    std::memset(&f, 0x5A, sizeof f);
    ASSERT_TRUE(DateSerialToRec(c.serial, &f));
    EXPECT_EQ(f.year, c.year);
    EXPECT_EQ(f.month, c.month);
    EXPECT_EQ(f.day, c.day);
    EXPECT_EQ(f.hour, c.hour);
    EXPECT_EQ(f.minute, c.minute);
    EXPECT_EQ(f.second, c.second);
    EXPECT_EQ(f.dayOfWeek, c.dayOfWeek);
    EXPECT_EQ(f.pm, c.pm);
    for (uint8_t b : f.reserved) EXPECT_EQ(b, 0);
    double back = -1;
    ASSERT_TRUE(DateRecToSerial(&f, &back));
    EXPECT_EQ(back, c.serial);
    EXPECT_EQ(DateRecToSerialLong(&f), int64_t(c.serial));
  }
  DateFields f{};
  EXPECT_FALSE(DateSerialToRec(std::nan(""), &f));
  EXPECT_FALSE(DateSerialToRec(INFINITY, &f));
  ASSERT_TRUE(DateSerialToRecLong(int64_t(3) * 86400, &f));
  EXPECT_EQ(f.day, 4);
}

TEST(BridgeDates, RecordsThatNameNoDate) {
  DateFields ok{};
  ok.year = 2026;
  ok.month = 12;
  ok.day = 31;
  double serial = 0;
  ASSERT_TRUE(DateRecToSerial(&ok, &serial));
  DateFields split{};
  ASSERT_TRUE(DateSerialToRec(serial, &split));
  EXPECT_EQ(split.dayOfWeek, 4) << "a Thursday";
  struct Bad {
    int16_t month, day, hour, minute, second;
  };
  // Each row breaks a single field of an otherwise valid record.
  for (const Bad& b : {Bad{0, 1, 0, 0, 0}, Bad{13, 1, 0, 0, 0}, Bad{1, 0, 0, 0, 0},
                       Bad{1, 1, 24, 0, 0}, Bad{1, 1, 0, 60, 0}, Bad{1, 1, 0, 0, -1}}) {
    DateFields f = ok;
    f.month = b.month;
    f.day = b.day;
    f.hour = b.hour;
    f.minute = b.minute;
    f.second = b.second;
    // A refused record leaves the output at 7. The long form has no failure flag: its 0 is also
    // the serial of 1 January 1904.
    double untouched = 7;
    EXPECT_FALSE(DateRecToSerial(&f, &untouched));
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(DateRecToSerialLong(&f), 0);
  }
}

TEST(BridgeClip, SetMacClipOnAnOffscreenPort) {
  GWorldPtr world = nullptr;
  const Rect bounds{0, 0, 100, 120};
  ASSERT_EQ(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0), 0);
  auto* port = reinterpret_cast<GrafPtr>(world);
  // Rect runs top, left, bottom, right, while RECT runs left, top, right, bottom, so 10, 20, 30,
  // 60 comes back as left 20, top 10, right 60, bottom 30.
  const Rect clip{10, 20, 30, 60};
  ASSERT_TRUE(SetMacClip(port, &clip));
  const HDC dc = HDC(uintptr_t(pwml_GetPortHDC(port)));
  RECT box{};
  ASSERT_NE(GetClipBox(dc, &box), ERROR);
  EXPECT_EQ(box.left, 20);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.right, 60);
  EXPECT_EQ(box.bottom, 30);
  EXPECT_FALSE(SetMacClip(nullptr, &clip));
  EXPECT_FALSE(SetMacClip(port, nullptr));
  pwml_DisposeGWorld(world);
}

}  // namespace

namespace {

TEST(BridgeDates, ParseDateText) {
  pwtest::IntlRecords intl;
  intl.Record0()->dateOrder = 2;  // year, month, day
  struct Case {
    const char16_t* text;
    int32_t length;
    bool ok;
    int16_t year, month, day, dayOfWeek;
  } cases[] = {
      {u"2026/12/31", 10, true, 2026, 12, 31, 4},
      {u" 1904-01-01 ", 12, true, 1904, 1, 1, 5},
      {u"2026/12/31xyz", 10, true, 2026, 12, 31, 4},  // only length characters count
      {u"2026/12/31\0/5", 13, true, 2026, 12, 31, 4},  // nor past a zero
      {u"2024/2/29", 9, true, 2024, 2, 29, 4},
      {u"2023/2/29", 9, false, 0, 0, 0, 0},
      {u"2026/12/31 9:00", 15, false, 0, 0, 0, 0},
      {u"2026年12月31日", 11, false, 0, 0, 0, 0},
      {u"abc", 3, false, 0, 0, 0, 0},
      {u"", 0, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::u16string(c.text, size_t(c.length)).size());
    DateFields f;
    std::memset(&f, 0x5A, sizeof f);
    // Refused text still leaves a zeroed record, not the 0x5A fill.
    EXPECT_EQ(ParseDateText(c.text, c.length, &f), c.ok);
    EXPECT_EQ(f.year, c.year);
    EXPECT_EQ(f.month, c.month);
    EXPECT_EQ(f.day, c.day);
    EXPECT_EQ(f.dayOfWeek, c.dayOfWeek);
    EXPECT_EQ(f.hour, 0);
    EXPECT_EQ(f.pm, 0);
    for (uint8_t b : f.reserved) EXPECT_EQ(b, 0);
  }
  DateFields f{};
  EXPECT_FALSE(ParseDateText(nullptr, 5, &f));
  EXPECT_FALSE(ParseDateText(u"2026/1/1", 8, nullptr));
  DisposeIntlDataMgr();
}

}  // namespace
