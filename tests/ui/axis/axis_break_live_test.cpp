// The axis break page in the axis sheet over the sample's column chart, worked with real input:
// the defaults and texts it loads from the axis and break records, what its boxes, lists, edits
// and up-downs store, the break check and the dirt of Apply.
#include "ui/axis/axis_break.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <cstring>

#include "core/intl_data_mgr.h"
#include "platform/mfc/dialog_template.h"
#include "tests/ui/axis/axis_sheet_live_fixture.h"

namespace {

using pwaxistest::AxisSheetLive;
using pwaxistest::U;
using K = CAxisBreakPage;

// The axis record's and the break record's places.
constexpr int kFlags = 32, kMaximum = 40, kMinimum = 56, kBreaks = 172;
// Starts, ends, the interval and the position are 8-byte doubles, the two lengths are 32-bit
// integers, and the minor count, units and symbol are 16-bit. Each test must read and write a
// field at its own width, or it spills into the next one.
constexpr int kStart = 40, kEnd = 56, kMajor = 72, kMinor = 82, kPosition = 88, kWidth = 100, kUnits = 104,
              kSymbol = 106, kSize = 108;
// The bits that pick the kind of scale: 0x1 for powers of ten, 0x10000 for dates, 0x1000000 for a
// scale that need not include 0.
constexpr uint32_t kScaleBits = 0x1 | 0x10000 | 0x1000000;

// The copy goes through memcpy because a record is a plain byte buffer, with no promise that a
// double in it is aligned.
double DoubleAt(const uint8_t* record, int offset) {
  double v;
  std::memcpy(&v, record + offset, 8);
  return v;
}
void Put(uint8_t* record, int offset, double v) { std::memcpy(record + offset, &v, 8); }
uint32_t FlagsOf(const uint8_t* record) { return pwbytes::GetU32LE(record + kFlags); }

// An axis from min to max with the given scale bits and no break.
void Scale(ChartAttrRequest* r, double min, double max, uint32_t bits) {
  // Only the scale bits are replaced. The axis's other flags stay as the sheet read them, so a
  // case changes nothing but the kind of its scale.
  pwbytes::PutU32LE(r->axisRec + kFlags, (FlagsOf(r->axisRec) & ~kScaleBits) | bits);
  Put(r->axisRec, kMinimum, min);
  Put(r->axisRec, kMaximum, max);
  pwbytes::PutU16LE(r->axisRec + kBreaks, 0);
}
// A break from start to end, on.
void Broken(ChartAttrRequest* r, double start, double end) {
  // Scale has to come first, since it zeroes the break count that the next line sets to 1.
  Scale(r, 0, 100, 0);
  pwbytes::PutU16LE(r->axisRec + kBreaks, 1);
  Put(r->recM318, kStart, start);
  Put(r->recM318, kEnd, end);
  // Clears the break record's flags, bit 0x1 of which makes the major interval automatic and would
  // disable its edit.
  pwbytes::PutU32LE(r->recM318 + 32, 0);
}

// Builds the expected text with the same data manager calls for any code and style, so the tests
// hold no date text of their own. The limit of 255 leaves room in the zeroed buffer for the
// terminator that fromUtf16 looks for.
QString DateForm(double seconds, int code, int styles) {
  InternationalDataMgr* intl = GetIntlDataMgr();
  DateFormatRequest request{};
  request.flags = code;
  request.styles = styles;
  intl->SerialToDateTime(seconds, &request.second, &request.minute, &request.hour, &request.day, &request.month,
                         &request.year);
  char16_t out[256] = {};
  intl->FormatDateTime(request, out, 255);
  return QString::fromUtf16(out);
}

class AxisBreakLive : public AxisSheetLive {
 protected:
  void SetUp() override {
    AxisSheetLive::SetUp();
    Open(2);  // the column chart: axis 1 is its value axis
  }
  // A value sheet on axis 1 opened on its break page, the requests changed before it opens.
  void RunBreak(const std::function<void(CAxisDialogPropSheet&)>& before,
                const std::function<void(CAxisDialogPropSheet&, CAxisBreakPage&)>& work) {
    // The sheet lives on the stack for this one run, so each call starts from freshly read
    // requests and nothing typed in one case reaches the next unless it was applied.
    CAxisDialogPropSheet sheet(1, chartId_, 1, AxisSheetCaption(1), view_, 4);
    // This must happen before Run, because the page takes its texts and defaults from the requests
    // when it opens. An empty function leaves them as read.
    if (before) before(sheet);
    auto* page = dynamic_cast<CAxisBreakPage*>(sheet.GetPageOf(AxisPageClass::kBreak));
    ASSERT_NE(page, nullptr);
    Run(sheet, [&] {
      // An ASSERT inside this lambda ends only the lambda, so work is skipped if another page is
      // active, while RunBreak itself goes on.
      ASSERT_EQ(sheet.GetActivePage(), page);
      work(sheet, *page);
    });
  }
  // A missing control counts as disabled, so an EXPECT_FALSE alone does not prove that the control
  // exists.
  static bool Enabled(CDialog& page, int id) { return page.GetDlgItem(id) && page.GetDlgItem(id)->isEnabled(); }
  // Selects by keyboard: Home goes to the first entry, then Down is pressed index times. The page
  // therefore also sees the entries passed on the way, and what it stores for the last one is what
  // a test reads.
  void Choose(CDialog& page, int id, int index) {
    auto* list = qobject_cast<QComboBox*>(page.GetDlgItem(id));
    ASSERT_NE(list, nullptr);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), index);
  }
};

TEST(AxisBreakNumbers, TheIntervalArrowsWalkOneTwoFiveAndLeaveNoNumberAlone) {
  // The arrows go to the next 1, 2 or 5 times a power of ten: 70 lies between 50 and 100, and 0.3
  // between 0.2 and 0.5. A value already on the ladder moves one rung, so 10 gives 5 or 20. Zero
  // and negative values come back unchanged.
  const struct {
    double from;
    bool up;
    double to;
  } cases[] = {{70, false, 50}, {70, true, 100}, {10, false, 5}, {10, true, 20}, {0.3, false, 0.2},
               {0.3, true, 0.5}, {1, true, 2}, {1, false, 0.5}, {5000, true, 10000}, {0, true, 0}, {-4, false, -4}};
  // The tolerance has an absolute part and one that grows with the value, because rungs built from
  // powers of ten need not be exact in binary.
  for (const auto& c : cases)
    EXPECT_NEAR(pwaxis::StepBreakInterval(c.from, c.up), c.to, 1e-12 + std::fabs(c.to) * 1e-12) << c.from << " " << c.up;
}

TEST(AxisBreakNumbers, LengthsHaveTheirUnitsLimitsAndSteps) {
  // Each unit has its own limit and not one length converted: code 0 stops at 2 inches, which is
  // 144 points, yet code 2 allows 192 points. The unknown code 9 gets the values of code 0.
  const struct {
    int16_t units;
    double limit, step;
  } cases[] = {{0, 2, 0.1}, {1, 5, 0.25}, {2, 192, 0.25}, {3, 15, 0.5}, {4, 10, 0.5}, {9, 2, 0.1}};
  for (const auto& c : cases) {
    EXPECT_EQ(pwaxis::BreakLengthLimit(c.units), c.limit) << c.units;
    EXPECT_EQ(pwaxis::BreakLengthStep(c.units), c.step) << c.units;
  }
}

TEST_F(AxisBreakLive, AnAxisWithoutBreakShowsAndStoresTheDefaultBreak) {
  // The default break covers 45% to 55% of the scale. From 20 to 100 that is 20 + 0.45 * 80 = 56
  // and 20 + 0.55 * 80 = 64. On the power scale the exponents 0 and 3 are turned into 1 and 1000
  // first, so the start is 1 + 0.45 * 999 = 450.55.
  const struct {
    double min, max;
    uint32_t bits;
    double start, end;
  } cases[] = {
      {20, 100, 0, 45, 55},               // the scale taken from 0
      {20, 100, 0x1000000, 56, 64},       // the scale need not include 0
      {0, 3, 0x1, 450.55, 550.45},        // powers of ten, 1 to 1000
  };
  for (const auto& c : cases) {
    RunBreak([&](CAxisDialogPropSheet& sheet) { Scale(sheet.GetPrimaryRequest(), c.min, c.max, c.bits); },
             [&](CAxisDialogPropSheet& sheet, CAxisBreakPage& page) {
               // The texts are the values with their significant decimals (55.0 for the product's
               // trailing excess), the record the exact values.
               EXPECT_NEAR(page.GetDlgItemText(K::kIdStart).toDouble(), c.start, 1e-9) << c.bits;
               EXPECT_NEAR(page.GetDlgItemText(K::kIdEnd).toDouble(), c.end, 1e-9) << c.bits;
               // Nothing has been clicked or typed yet, so opening the page is enough to put the
               // default into the record.
               EXPECT_NEAR(DoubleAt(sheet.GetPrimaryRequest()->recM318, kStart), c.start, 1e-9) << c.bits;
               EXPECT_NEAR(DoubleAt(sheet.GetPrimaryRequest()->recM318, kEnd), c.end, 1e-9) << c.bits;
               if (c.bits == 0x1) {
                 EXPECT_EQ(page.GetDlgItemText(K::kIdStart), U("450.55"));
                 EXPECT_EQ(page.GetDlgItemText(K::kIdEnd), U("550.45"));
               }
               // The default is only prepared: the break itself stays off until the user switches
               // it on.
               EXPECT_FALSE(page.IsDlgButtonChecked(K::kIdUseBreak));
             });
  }
}

TEST_F(AxisBreakLive, ADateAxisShowsTheBreakAsTimesUnderADayAndKeepsItForATextThatIsNoDate) {
  const double t0 = 3.6e9;
  // One span is under a day and one well above it, and each names the format code and style its
  // texts must use. For the hour the break lies 1620 and 1980 seconds after t0.
  const struct {
    double span;
    int code, styles;
  } cases[] = {{3600, 15, 32}, {86400.0 * 40, 11, 1}};
  for (const auto& c : cases) {
    RunBreak([&](CAxisDialogPropSheet& sheet) { Scale(sheet.GetPrimaryRequest(), t0, t0 + c.span, 0x10000); },
             [&](CAxisDialogPropSheet& sheet, CAxisBreakPage& page) {
               const uint8_t* b = sheet.GetPrimaryRequest()->recM318;
               EXPECT_EQ(page.GetDlgItemText(K::kIdStart), DateForm(t0 + c.span * 0.45, c.code, c.styles));
               EXPECT_EQ(page.GetDlgItemText(K::kIdEnd), DateForm(t0 + c.span * 0.55, c.code, c.styles));
               // If both forms gave the same text, the two comparisons above could not tell
               // whether the page had picked the right one.
               EXPECT_NE(DateForm(t0, 15, 32), DateForm(t0, 11, 1)) << "the two forms differ";
               // The edits are disabled while the break is off, so it has to be on before anything
               // can be typed.
               Click(page, K::kIdUseBreak);
               // Kept for comparison, since the text that is no date must leave exactly this value
               // behind.
               const double start = DoubleAt(b, kStart);
               Type(page, K::kIdStart, "abc");
               EXPECT_EQ(DoubleAt(b, kStart), start) << "no all-zero date";
             });
  }
}

TEST_F(AxisBreakLive, TheIntervalBeyondTheBreakShowsItsDecimalsStepsAndRefusesANegativeOne) {
  // The sink is never handed to the page. Constructing it is what makes it collect the message
  // boxes, so it has to outlive the run.
  pwui::RecordingSink sink;
  RunBreak([](CAxisDialogPropSheet& sheet) {
             ChartAttrRequest* r = sheet.GetPrimaryRequest();
             Broken(r, 40, 60);
             Put(r->recM318, kMajor, 0.25);
           },
           [&](CAxisDialogPropSheet& sheet, CAxisBreakPage& page) {
             uint8_t* b = sheet.GetPrimaryRequest()->recM318;
             EXPECT_EQ(page.GetDlgItemText(K::kIdMajor), U("0.25"));
             // A focus pass keeps it: 0 would mean "not set".
             Type(page, K::kIdMajor, "0.25");
             EXPECT_EQ(DoubleAt(b, kMajor), 0.25);
             // These are the rungs of StepBreakInterval again, now through the edit and its
             // up-down. Zero and text that is no number stay as they are, with no new value
             // written over them.
             const struct {
               const char* from;
               bool up;
               const char* shown;
             } steps[] = {{"70", true, "100"}, {"70", false, "50"}, {"10", false, "5"}, {"10", true, "20"},
                          {"0.3", false, "0.2"}, {"0.3", true, "0.5"}, {"0", true, "0"}, {"abc", true, "abc"}};
             for (const auto& c : steps) {
               // The text is set without typing, so the arrow has to start from what the edit
               // shows.
               page.SetDlgItemText(K::kIdMajor, U(c.from));
               SpinClick(page, K::kIdMajorSpin, c.up);
               EXPECT_EQ(page.GetDlgItemText(K::kIdMajor), U(c.shown)) << c.from << " " << c.up;
             }
             // The loop leaves "abc" in the edit, from which no arrow moves, so a number is put
             // back first.
             page.SetDlgItemText(K::kIdMajor, U("10"));
             SpinClick(page, K::kIdMajorSpin, true);
             // This 20 is also the value that the refused -5 below must fall back to, in the
             // record as well as in the edit.
             EXPECT_EQ(DoubleAt(b, kMajor), 20.0) << "what the arrows write is stored";
             // Drops earlier messages, so that the count below belongs to the negative entry
             // alone.
             sink.boxes.clear();
             Type(page, K::kIdMajor, "-5");
             ASSERT_EQ(sink.boxes.size(), 1u);
             EXPECT_EQ(sink.boxes[0].text, U("軸の一般エラーが発生しました。"));
             EXPECT_EQ(DoubleAt(b, kMajor), 20.0);
             EXPECT_EQ(page.GetDlgItemText(K::kIdMajor), U("20"));
           });
}

TEST_F(AxisBreakLive, TheMinorCountAndThePositionHoldTheirRanges) {
  pwui::RecordingSink sink;
  RunBreak([](CAxisDialogPropSheet& sheet) {
             ChartAttrRequest* r = sheet.GetPrimaryRequest();
             Broken(r, 40, 60);
             pwbytes::PutU16LE(r->recM318 + kMinor, 4);
           },
           [&](CAxisDialogPropSheet& sheet, CAxisBreakPage& page) {
             uint8_t* b = sheet.GetPrimaryRequest()->recM318;
             // The count runs from 1 to 200. An entry outside brings one message and puts the
             // nearest limit into the edit, but the record keeps its 4: after "0" the edit shows 1
             // while 4 is still stored. Only the valid 7 is written.
             const struct {
               const char* typed;
               const char* shown;
               size_t boxes;
               int16_t stored;
             } counts[] = {{"0", "1", 1, 4}, {"201", "200", 1, 4}, {"7", "7", 0, 7}};
             for (const auto& c : counts) {
               sink.boxes.clear();
               Type(page, K::kIdMinor, c.typed);
               EXPECT_EQ(page.GetDlgItemText(K::kIdMinor), U(c.shown)) << c.typed;
               EXPECT_EQ(sink.boxes.size(), c.boxes) << c.typed;
               EXPECT_EQ(pwbytes::GetI16LE(b + kMinor), c.stored) << c.typed;
             }
             // A second wrapper on the same up-down reads its position, which must follow the
             // corrected text and not stay at the 7 typed before.
             CSpinButtonCtrl spin;
             spin.Attach(&page, K::kIdMinorSpin);
             Type(page, K::kIdMinor, "0");
             EXPECT_EQ(spin.GetPos32(), 1);
             // The position is shown as a whole percentage from 1 to 99 and stored as a fraction.
             // Unlike the count, a corrected value is stored too: 150 becomes 99 and 0.99.
             // Decimals are cut off and not rounded, so 37.8 gives 37 and 0.37.
             const struct {
               const char* typed;
               const char* shown;
               double stored;
             } positions[] = {{"0", "1", 0.01}, {"150", "99", 0.99}, {"37.8", "37", 0.37}};
             for (const auto& c : positions) {
               Type(page, K::kIdPosition, c.typed);
               EXPECT_EQ(page.GetDlgItemText(K::kIdPosition), U(c.shown)) << c.typed;
               EXPECT_DOUBLE_EQ(DoubleAt(b, kPosition), c.stored) << c.typed;
             }
           });
}

TEST_F(AxisBreakLive, LengthsAreHeldToTheirUnitsLimitAndShownInTheSheetsUnit) {
  // An inch is stored as 18432 and a point as 256. So 3 inches are held to 2 and stored as 36864,
  // 500 points are held to 192, and a negative length becomes 0.
  const struct {
    int16_t units;
    const char* typed;
    const char* shown;
    int32_t stored;
    const char* name;
  } cases[] = {{0, "3", "2", 36864, "インチ"}, {2, "500", "192", 192 * 256, "ポイント"}, {2, "-1", "0", 0, "ポイント"}};
  for (const auto& c : cases) {
    RunBreak(
        [&](CAxisDialogPropSheet& sheet) {
          ChartAttrRequest* r = sheet.GetPrimaryRequest();
          Broken(r, 40, 60);
          *sheet.GetUnits() = c.units;
          // The record gets another unit than the sheet, so the check below passes only if the
          // page writes the sheet's unit into it.
          pwbytes::PutU16LE(r->recM318 + kUnits, uint16_t(c.units == 0 ? 2 : 0));
          // This is one inch whatever the unit field says, hence 1.00 or 72.00 in the edit. Only
          // the display depends on the unit.
          pwbytes::PutU32LE(r->recM318 + kWidth, 18432);
        },
        [&](CAxisDialogPropSheet& sheet, CAxisBreakPage& page) {
          uint8_t* b = sheet.GetPrimaryRequest()->recM318;
          EXPECT_EQ(pwbytes::GetI16LE(b + kUnits), c.units) << "the new unit is stored";
          EXPECT_EQ(page.GetDlgItemText(K::kIdWidthUnit), U(c.name));
          EXPECT_EQ(page.GetDlgItemText(K::kIdWidth), c.units == 0 ? U("1.00") : U("72.00"));
          Type(page, K::kIdWidth, c.typed);
          EXPECT_EQ(page.GetDlgItemText(K::kIdWidth), U(c.shown)) << c.typed;
          EXPECT_EQ(pwbytes::GetI32LE(b + kWidth), c.stored) << c.typed;
          // The symbol's size obeys the same limits as the width, but its shown text is not
          // checked here.
          Type(page, K::kIdSize, c.typed);
          EXPECT_EQ(pwbytes::GetI32LE(b + kSize), c.stored) << c.typed;
          // The up arrow adds the unit's step and stores it.
          page.SetDlgItemText(K::kIdSize, U("1"));
          SpinClick(page, K::kIdSizeSpin, true);
          EXPECT_EQ(page.GetDlgItemText(K::kIdSize), c.units == 0 ? U("1.1") : U("1.25"));
          // The inch value is truncated: 1.1 * 18432 = 20275.2 is stored as 20275. The point value
          // is exact, 1.25 * 256 = 320.
          EXPECT_EQ(pwbytes::GetI32LE(b + kSize), c.units == 0 ? int32_t(1.1 * 18432) : 320);
        });
  }
}

TEST_F(AxisBreakLive, TheSymbolsStoreTheirCodesAndAStoredCodeSelectsItsSymbol) {
  RunBreak([](CAxisDialogPropSheet& sheet) {
             ChartAttrRequest* r = sheet.GetPrimaryRequest();
             Broken(r, 40, 60);
             pwbytes::PutU16LE(r->recM318 + kSymbol, 2);
           },
           [&](CAxisDialogPropSheet& sheet, CAxisBreakPage& page) {
             uint8_t* b = sheet.GetPrimaryRequest()->recM318;
             auto* list = qobject_cast<QComboBox*>(page.GetDlgItem(K::kIdSymbol));
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->currentIndex(), 1);
             ASSERT_EQ(list->count(), 4);
             const char* names[] = {"なし", "斜線", "波線", "直線"};
             // The codes do not follow the order of the list: code 2 is the second entry and code
             // 1 the last. The page has to map in both directions and must not store the index.
             const int16_t codes[] = {0, 2, 3, 1};
             for (int i : {3, 2, 0, 1}) {
               EXPECT_EQ(list->itemText(i), U(names[i]));
               Choose(page, K::kIdSymbol, i);
               EXPECT_EQ(pwbytes::GetI16LE(b + kSymbol), codes[i]) << i;
             }
           });
}

TEST_F(AxisBreakLive, TheBreakSwitchEnablesEveryBreakControlAndMarksTheTicksAtValues) {
  RunBreak([](CAxisDialogPropSheet& sheet) {
             Scale(sheet.GetPrimaryRequest(), 0, 100, 0);
             // With these flags clear no interval is automatic, so every control in the list below
             // can become enabled.
             pwbytes::PutU32LE(sheet.GetPrimaryRequest()->recM318 + 32, 0);
           },
           [&](CAxisDialogPropSheet& sheet, CAxisBreakPage& page) {
             uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
             const int controls[] = {K::kIdStart, K::kIdEnd, K::kIdMajor, K::kIdMajorSpin, K::kIdMinor,
                                     K::kIdMinorSpin, K::kIdAutoMajor, K::kIdAutoMinor, K::kIdPosition,
                                     K::kIdPositionSpin, K::kIdWidth, K::kIdWidthSpin, K::kIdSymbol, K::kIdSize,
                                     K::kIdSizeSpin, K::kIdStartLabel, K::kIdDrawingTitle, K::kIdSizeUnit};
             for (int id : controls) EXPECT_FALSE(Enabled(page, id)) << id;
             EXPECT_TRUE(Enabled(page, K::kIdUseBreak));
             Click(page, K::kIdUseBreak);
             EXPECT_EQ(pwbytes::GetI16LE(a + kBreaks), 1);
             // Switching the break on also sets this axis flag, which stays set when the break
             // goes off again.
             EXPECT_TRUE(FlagsOf(a) & 0x8000000u);
             for (int id : controls) EXPECT_TRUE(Enabled(page, id)) << id;
             // An automatic interval holds its edit, not its up-down.
             Click(page, K::kIdAutoMajor);
             EXPECT_FALSE(Enabled(page, K::kIdMajor));
             EXPECT_TRUE(pwbytes::GetU32LE(sheet.GetPrimaryRequest()->recM318 + 32) & 0x1u);
             Click(page, K::kIdUseBreak);
             EXPECT_EQ(pwbytes::GetI16LE(a + kBreaks), 0);
             EXPECT_TRUE(FlagsOf(a) & 0x8000000u) << "never cleared";
             for (int id : controls) EXPECT_FALSE(Enabled(page, id)) << id;
             // Switching on again must not simply enable everything: the automatic flag is still
             // in the break record, so the major edit stays disabled while the minor one returns.
             Click(page, K::kIdUseBreak);
             EXPECT_FALSE(Enabled(page, K::kIdMajor)) << "still automatic";
             EXPECT_TRUE(Enabled(page, K::kIdMinor));
           });
}

TEST_F(AxisBreakLive, ABreakThatDoesNotStartBelowItsEndIsRefusedOnTheShownAxis) {
  pwui::RecordingSink sink;
  // The main break is wrong while the secondary axis is shown with a sound one.
  RunBreak(
      [](CAxisDialogPropSheet& sheet) {
        Broken(sheet.GetPrimaryRequest(), 40, 60);
        Broken(sheet.GetSecondaryRequest(), 10, 20);
        ChartAttrRequest* main = sheet.GetPrimaryRequest();
        // The bit that shows the twin axis depends on which axis is the main one: 0x1 if that is
        // axis 1, otherwise 0x2.
        pwbytes::PutU32LE(main->rec108, pwbytes::GetU32LE(main->rec108) | (main->axis == 1 ? 0x1 : 0x2));
      },
      [&](CAxisDialogPropSheet& sheet, CAxisBreakPage& page) {
        EXPECT_TRUE(page.IsDlgButtonChecked(K::kIdShowSecondary));
        // Equal values are the edge case: 60 to 60 is refused because the start must lie strictly
        // below the end.
        Type(page, K::kIdStart, "60");
        Type(page, K::kIdEnd, "60");
        sink.boxes.clear();
        EXPECT_FALSE(page.OnKillActive());
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].text,
                  U("ブレークの開始値は終了値より小さくなければなりません。別の値を入力してください。"));
        // The refusal moves the focus to the end value, the one the user is expected to change.
        EXPECT_EQ(page.GetDlgItem(K::kIdEnd), QApplication::focusWidget());
        EXPECT_FALSE(page.OnApply());
        // A click on another tab leaves the page where it is.
        ClickTab(sheet, 0);
        EXPECT_EQ(sheet.GetActivePage(), &page);
        Type(page, K::kIdEnd, "70");
        sink.boxes.clear();
        EXPECT_TRUE(page.OnKillActive());
        EXPECT_TRUE(sink.boxes.empty());
        // Applying flags the break groups of both axes.
        *sheet.GetDirtFlags(sheet.GetPrimaryRequest()->axis) = 0;
        *sheet.GetDirtFlags(sheet.GetSecondaryRequest()->axis) = 0;
        EXPECT_TRUE(page.OnApply());
        // Both flags were zeroed just before, so what is read here comes from Apply alone. The
        // main axis gets 0x4 on top of the 0x3 that both receive.
        EXPECT_EQ(*sheet.GetDirtFlags(sheet.GetPrimaryRequest()->axis), 0x7u);
        EXPECT_EQ(*sheet.GetDirtFlags(sheet.GetSecondaryRequest()->axis), 0x3u);
      });
}

TEST_F(AxisBreakLive, TheSelectorSwitchesToTheTwinAxisBehindItsShowBox) {
  RunBreak(
      [](CAxisDialogPropSheet& sheet) {
        Broken(sheet.GetPrimaryRequest(), 40, 60);
        Broken(sheet.GetSecondaryRequest(), 10, 20);
        ChartAttrRequest* main = sheet.GetPrimaryRequest();
        // Clears the bit that shows the twin axis, so its controls start out disabled although its
        // request holds a break.
        pwbytes::PutU32LE(main->rec108, pwbytes::GetU32LE(main->rec108) & ~(main->axis == 1 ? 0x1u : 0x2u));
      },
      [&](CAxisDialogPropSheet& sheet, CAxisBreakPage& page) {
        QWidget* show = page.GetDlgItem(K::kIdShowSecondary);
        ASSERT_NE(show, nullptr);
        // The show box belongs to the twin axis and stays hidden while the main axis is selected.
        EXPECT_FALSE(show->isVisible());
        EXPECT_EQ(page.GetDlgItemText(K::kIdStart), U("40"));
        Choose(page, K::kIdAxisSelector, 1);
        EXPECT_TRUE(show->isVisible());
        EXPECT_EQ(page.GetDlgItemText(K::kIdStart), U("10"));
        // The twin's break is on in its record, but a hidden axis cannot be edited until its show
        // box is ticked.
        EXPECT_FALSE(Enabled(page, K::kIdUseBreak));
        Click(page, K::kIdShowSecondary);
        EXPECT_TRUE(Enabled(page, K::kIdUseBreak));
        EXPECT_TRUE(Enabled(page, K::kIdStart));
        EXPECT_EQ(pwbytes::GetI16LE(sheet.GetSecondaryRequest()->axisRec + 112), 1);
        Type(page, K::kIdStart, "12.5");
        // Edits go to the request of the selected axis only: the twin takes 12.5 while the main
        // axis keeps its 40.
        EXPECT_EQ(DoubleAt(sheet.GetSecondaryRequest()->recM318, kStart), 12.5);
        EXPECT_EQ(DoubleAt(sheet.GetPrimaryRequest()->recM318, kStart), 40.0);
        Shot(sheet, "axis_break");
        Choose(page, K::kIdAxisSelector, 0);
        EXPECT_EQ(page.GetDlgItemText(K::kIdStart), U("40"));
        EXPECT_FALSE(show->isVisible());
      });
}

TEST_F(AxisBreakLive, AppliedBreakReachesTheStore) {
  RunBreak([](CAxisDialogPropSheet& sheet) { Scale(sheet.GetPrimaryRequest(), 0, 100, 0); },
           [&](CAxisDialogPropSheet& sheet, CAxisBreakPage& page) {
             Click(page, K::kIdUseBreak);
             // Both values differ from the default of 45 to 55, so an untouched default could not
             // pass the checks below.
             Type(page, K::kIdStart, "30");
             Type(page, K::kIdEnd, "35");
             Press(sheet, ID_APPLY_NOW);
           });
  // Reads the axis back once the sheet is gone, so the values come from the store and not from the
  // sheet's own requests.
  const ChartAttrRequest stored = Read(1, 0x3);
  EXPECT_EQ(pwbytes::GetI16LE(stored.axisRec + kBreaks), 1);
  EXPECT_EQ(DoubleAt(stored.recM318, kStart), 30.0);
  EXPECT_EQ(DoubleAt(stored.recM318, kEnd), 35.0);
}

}  // namespace
