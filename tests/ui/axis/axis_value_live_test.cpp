// The axis value page on the sample's column chart, worked with real input in the axis sheet:
// the records it reads, what it changes and what Apply writes to the real settings store.
#include "ui/axis/axis_value.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include <cmath>

#include "tests/ui/axis/axis_sheet_live_fixture.h"

namespace {

using pwaxistest::AxisSheetLive;
using pwaxistest::U;
using V = CAxisValue;

// The tests open the sample's column chart in the axis sheet, work the value page with clicks and
// keys, and then compare raw bytes. RunValue builds a sheet, lets one callback patch the request's
// records before the page loads them, and runs a second callback while the sheet is open. What the
// page changes is read from the sheet's own request records, and messages are read from a
// recording sink. Only the first test reads the settings store back after Apply. The helpers take
// byte offsets into the axis record, where 32 holds the flags, 40 the maximum, 56 the minimum, 72
// the major interval and 82 the minor count.
constexpr QRgb kNone = 0;

// Copies the eight bytes because a double inside a byte array need not be aligned, and reading it
// through a cast pointer would be undefined.
double DoubleAt(const uint8_t* record, int offset) {
  double v;
  std::memcpy(&v, record + offset, 8);
  return v;
}
// Typed text a key event at a time, as a keyboard of any script gives it.
void KeyText(QWidget* w, const QString& text) {
  // QTest::keyClicks passes each character through Latin-1, which would lose text such as 年. Here
  // the event's text carries the character and the key code stays unknown.
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
}
void Put(uint8_t* record, int offset, double v) { std::memcpy(record + offset, &v, 8); }
// Bits the tests rely on: 0x1 logarithmic, 0x400 automatic minimum, 0xC00 both automatic ends,
// 0x1000 and 0x2000 automatic major and minor, 0x10000 date, 0x80000 reversed.
uint32_t FlagsOf(const uint8_t* record) { return pwbytes::GetU32LE(record + 32); }

class AxisValueLive : public AxisSheetLive {
 protected:
  void SetUp() override {
    AxisSheetLive::SetUp();
    Open(2);  // the column chart: axis 1 is its value axis
  }
  // A value sheet on axis 1, changed before it opens, worked by work.
  void RunValue(int32_t kind, const std::function<void(CAxisDialogPropSheet&)>& before,
                const std::function<void(CAxisDialogPropSheet&, CAxisValue&)>& work) {
    // Each call builds a new sheet, so edits left in one sheet's requests do not carry over to the
    // next call. The requests exist once the constructor returns, which is why before can patch
    // them ahead of Run.
    CAxisDialogPropSheet sheet(kind, chartId_, 1, AxisSheetCaption(kind), view_, 1);
    if (before) before(sheet);
    auto* page = dynamic_cast<CAxisValue*>(sheet.GetPageOf(AxisPageClass::kValue));
    // A failed ASSERT returns from RunValue only; the calling test goes on with whatever follows
    // the call.
    ASSERT_NE(page, nullptr);
    Run(sheet, [&] { work(sheet, *page); });
  }
  // Turns switches off in the request, not in the store. With flags 0x3C00 and bits 0x3000, 0x0C00
  // remains: both intervals become manual and both ends stay automatic.
  static void ClearFlags(CAxisDialogPropSheet& sheet, uint32_t bits) {
    uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
    pwbytes::PutU32LE(a + 32, FlagsOf(a) & ~bits);
  }
  // A control that does not exist counts as disabled, so a false result alone does not prove that
  // the control is on the page.
  static bool Enabled(CDialog& page, int id) { return page.GetDlgItem(id) && page.GetDlgItem(id)->isEnabled(); }
};

TEST_F(AxisValueLive, ATypedMinimumReachesTheStoredAxisRecordWithItsBaseValue) {
  RunValue(1, nullptr, [&](CAxisDialogPropSheet& sheet, CAxisValue& page) {
    // The box is clicked only when it is checked, since a click toggles it and would otherwise
    // turn the automatic minimum on.
    if (page.IsDlgButtonChecked(V::kIdAutoMinimum)) Click(page, V::kIdAutoMinimum);
    EXPECT_FALSE(page.IsDlgButtonChecked(V::kIdAutoMinimum));
    EXPECT_TRUE(Enabled(page, V::kIdMinimum));
    Type(page, V::kIdMinimum, "10");
    Press(sheet, ID_APPLY_NOW);
    // Apply greys out again once the sheet has nothing left to write.
    EXPECT_FALSE(sheet.GetButton(ID_APPLY_NOW)->isEnabled());
  });
  // Read after the sheet has closed, so these bytes come from the store and not from the sheet's
  // working copy.
  const ChartAttrRequest stored = Read(1, 0x1);
  const uint8_t ten[8] = {0, 0, 0, 0, 0, 0, 0x24, 0x40};
  // The typed minimum must land in all three places: the minimum at 56, its second copy at 184,
  // and 88.
  for (int offset : {56, 184, 88})
    EXPECT_EQ(std::memcmp(stored.axisRec + offset, ten, 8), 0) << offset << " " << DoubleAt(stored.axisRec, offset);
  // A minimum typed by hand must also be stored as not automatic, or the typed value would not be
  // the one in force.
  EXPECT_EQ(FlagsOf(stored.axisRec) & 0x400u, 0u);
}

TEST_F(AxisValueLive, TheFieldsAnswerTheirRulesToRealInput) {
  pwui::RecordingSink sink;
  // Both interval switches are made manual before the page loads, so that the count and interval
  // fields accept typing.
  RunValue(1, [](CAxisDialogPropSheet& sheet) { ClearFlags(sheet, 0x1000 | 0x2000); },
           [&](CAxisDialogPropSheet& sheet, CAxisValue& page) {
             ChartAttrRequest* main = sheet.GetPrimaryRequest();
             // Minor counts: 0 and 201 are refused with 3490 and clamped, 7 is stored.
             const struct {
               const char* typed;
               const char* shown;
               size_t boxes;
               // A value of -1 means that the record must keep the count it held before the
               // typing.
               int16_t stored;
             } counts[] = {{"0", "1", 1, -1}, {"201", "200", 1, -1}, {"-3", "1", 1, -1}, {"7", "7", 0, 7}};
             for (const auto& c : counts) {
               sink.boxes.clear();
               // Read again for each case, because a refusal is judged against the record as it
               // stood just before.
               const int16_t was = pwbytes::GetI16LE(main->axisRec + 82);
               Type(page, V::kIdMinor, c.typed);
               EXPECT_EQ(page.GetDlgItemText(V::kIdMinor), QString::fromLatin1(c.shown)) << c.typed;
               ASSERT_EQ(sink.boxes.size(), c.boxes) << c.typed;
               if (c.boxes) { EXPECT_EQ(sink.boxes[0].text, U("軸の一般エラーが発生しました。")); }
               // The field and the record part ways on a refusal: typing 201 shows 200, yet 200 is
               // not written. Typing 7 changes both.
               EXPECT_EQ(pwbytes::GetI16LE(main->axisRec + 82), c.stored < 0 ? was : c.stored) << c.typed;
             }
             // An interval below 0.0001 is told, keeps the record and shows the smallest one.
             const double interval = DoubleAt(main->axisRec, 72);
             sink.boxes.clear();
             Type(page, V::kIdMajor, "0");
             ASSERT_EQ(sink.boxes.size(), 1u);
             EXPECT_EQ(sink.boxes[0].text, U("軸の一般エラーが発生しました。"));
             // The refusal writes six decimals, while FormatAxisInterval gives at most five.
             EXPECT_EQ(page.GetDlgItemText(V::kIdMajor), QStringLiteral("0.000100"));
             // The smallest interval is only displayed; the record still holds the interval read
             // before the typing.
             EXPECT_EQ(DoubleAt(main->axisRec, 72), interval);
             Type(page, V::kIdMajor, "12.5");
             EXPECT_EQ(DoubleAt(main->axisRec, 72), 12.5);
             // The interval's up-down walks 1, 2, 5 times the powers of ten.
             const struct {
               const char* from;
               bool up;
               double to;
             } steps[] = {{"3", true, 5},  {"5", true, 10},   {"1", true, 2},        {"5", false, 2},
                          {"1", false, 0.5}, {"0", true, 0.0002}, {"abc", false, 0.0001}, {"20", false, 10}};
             // The text is set directly and the spin steps from it, whatever interval the record
             // holds. Text without a number steps like 0, so abc going down ends at the floor of
             // 0.0001, and 0 going up gives 0.0002.
             for (const auto& c : steps) {
               page.SetDlgItemText(V::kIdMajor, QString::fromLatin1(c.from));
               SpinClick(page, V::kIdMajorSpin, c.up);
               // Compared as numbers, since the text of a step may be padded with zeros.
               EXPECT_DOUBLE_EQ(page.GetDlgItemText(V::kIdMajor).toDouble(), c.to) << c.from << " " << c.up;
             }
             page.SetDlgItemText(V::kIdMajor, QStringLiteral("1"));
             SpinClick(page, V::kIdMajorSpin, false);
             EXPECT_EQ(page.GetDlgItemText(V::kIdMajor), QStringLiteral("0.50000")) << "a single decimal, five places";
             page.SetDlgItemText(V::kIdMajor, QStringLiteral("12.5"));
           });
}

TEST_F(AxisValueLive, ALogarithmicScaleStartsAtOneAndShowsItsAutomaticEnds) {
  RunValue(1, nullptr, [&](CAxisDialogPropSheet& sheet, CAxisValue& page) {
    ChartAttrRequest* main = sheet.GetPrimaryRequest();
    Click(page, V::kIdLogarithmic);
    // Scale type 1 is logarithmic; the date test expects 2.
    EXPECT_EQ(page.GetScaleType(), 1);
    EXPECT_TRUE(FlagsOf(main->axisRec) & 0x1);
    // 0x3C00 joins the four switches 0x400, 0x800, 0x1000 and 0x2000, so choosing this scale makes
    // both ends and both intervals automatic at once.
    EXPECT_EQ(FlagsOf(main->axisRec) & 0x3C00u, 0x3C00u) << "every switch automatic";
    EXPECT_TRUE(page.IsDlgButtonChecked(V::kIdAutoScale));
    // The data's lowest power (1, for values from 25) would start above the scale's top.
    EXPECT_EQ(DoubleAt(main->axisRec, 56), 0.0);
    EXPECT_EQ(DoubleAt(main->axisRec, 72), 1.0);
    EXPECT_FALSE(Enabled(page, V::kIdMajor));
    EXPECT_FALSE(Enabled(page, V::kIdAutoMinor));
    // Each box is clicked off and on again, which ends in the automatic state and leaves the
    // automatic ends in the fields.
    for (int box : {V::kIdAutoMinimum, V::kIdAutoMaximum}) {
      Click(page, box);
      Click(page, box);
    }
    // The record holds powers of ten while the fields show the values: a stored 0 appears as 1,
    // and a maximum of 100 is the second power.
    EXPECT_EQ(page.GetDlgItemText(V::kIdMinimum), QStringLiteral("1"));
    EXPECT_EQ(page.GetDlgItemText(V::kIdMaximum), QStringLiteral("100"));
    EXPECT_FALSE(Enabled(page, V::kIdMinimum));
    Click(page, V::kIdLinear);
    EXPECT_EQ(FlagsOf(main->axisRec) & 0x1u, 0u);
    EXPECT_TRUE(Enabled(page, V::kIdAutoMajor));
  });
}

TEST_F(AxisValueLive, AReversedRecordLoadsWithTheLargerEndAsMaximum) {
  RunValue(1,
           [](CAxisDialogPropSheet& sheet) {
             uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
             // The reversed bit is set and both automatic ends are cleared, so that the page shows
             // the stored numbers and does not work out its own.
             pwbytes::PutU32LE(a + 32, (FlagsOf(a) | 0x80000) & ~0xC00u);
             // The ends are stored swapped, 5 in the maximum's place and 80 in the minimum's. The
             // page must show 80 as the maximum and 5 as the minimum, and check the reversed box.
             Put(a, 40, 5);
             Put(a, 56, 80);
           },
           [&](CAxisDialogPropSheet&, CAxisValue& page) {
             EXPECT_EQ(page.GetDlgItemText(V::kIdMaximum), QStringLiteral("80"));
             EXPECT_EQ(page.GetDlgItemText(V::kIdMinimum), QStringLiteral("5"));
             EXPECT_TRUE(page.IsDlgButtonChecked(V::kIdReversed));
           });
}

TEST_F(AxisValueLive, AVariationWidthAxisIsLinearOnly) {
  RunValue(19, nullptr, [&](CAxisDialogPropSheet&, CAxisValue& page) {
    EXPECT_TRUE(Enabled(page, V::kIdLinear));
    EXPECT_FALSE(Enabled(page, V::kIdLogarithmic));
    EXPECT_FALSE(Enabled(page, V::kIdDate));
    // isHidden reports the control's own hidden state, whereas isVisible would also be false when
    // a parent is not shown.
    EXPECT_TRUE(page.GetDlgItem(V::kIdAxisSelector)->isHidden());
    EXPECT_FALSE(page.GetDlgItem(V::kIdShowAxis)->isHidden());
    EXPECT_EQ(page.GetDlgItemText(V::kIdShowAxis), U("変動幅軸の表示"));
    EXPECT_TRUE(page.GetDlgItem(V::kIdReversed)->isHidden());
  });
}

TEST_F(AxisValueLive, DateUnitsTooFarApartAreRefusedWith4013AndPutBack) {
  pwui::RecordingSink sink;
  RunValue(1, nullptr, [&](CAxisDialogPropSheet& sheet, CAxisValue& page) {
    ChartAttrRequest* main = sheet.GetPrimaryRequest();
    Click(page, V::kIdDate);
    EXPECT_EQ(page.GetScaleType(), 2);
    // Stops here if the date scale was not taken, since the unit lists below belong to it.
    ASSERT_TRUE(FlagsOf(main->axisRec) & 0x10000);
    // Flips both automatic switches so that the unit lists can be worked by hand.
    Click(page, V::kIdAutoMajor);
    Click(page, V::kIdAutoMinor);
    auto* major = qobject_cast<QComboBox*>(page.GetDlgItem(V::kIdMajorUnit));
    auto* minor = qobject_cast<QComboBox*>(page.GetDlgItem(V::kIdMinorUnit));
    ASSERT_TRUE(major && minor);
    ASSERT_EQ(major->count(), 10);
    EXPECT_EQ(major->itemText(7), U("年"));
    minor->setFocus();
    KeyText(minor, U("秒"));
    // The baseline is read after the minor unit became seconds, because that change is accepted.
    // The refusal must return to this state and not to the one the page opened with.
    const int16_t majorUnit = pwbytes::GetI16LE(main->axisRec + 108);
    const int16_t minorUnit = pwbytes::GetI16LE(main->axisRec + 110);
    const int majorIndex = major->currentIndex(), minorIndex = minor->currentIndex();
    EXPECT_EQ(minor->currentText(), U("秒"));
    sink.boxes.clear();
    major->setFocus();
    KeyText(major, U("年"));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, U("軸の値の範囲を変更できません。データセットを小さくするか、範囲外の値を変更してください。"));
    // Choosing years against seconds must leave both lists and both record fields as they were, so
    // the display and the data still agree.
    EXPECT_EQ(major->currentIndex(), majorIndex);
    EXPECT_EQ(minor->currentIndex(), minorIndex);
    EXPECT_EQ(pwbytes::GetI16LE(main->axisRec + 108), majorUnit);
    EXPECT_EQ(pwbytes::GetI16LE(main->axisRec + 110), minorUnit);
  });
}

TEST_F(AxisValueLive, TextThatIsNoDateKeepsThePageAndTheRecordWithoutAMessage) {
  pwui::RecordingSink sink;
  RunValue(1, nullptr, [&](CAxisDialogPropSheet& sheet, CAxisValue& page) {
    ChartAttrRequest* main = sheet.GetPrimaryRequest();
    Click(page, V::kIdDate);
    if (page.IsDlgButtonChecked(V::kIdAutoMinimum)) Click(page, V::kIdAutoMinimum);
    uint8_t before[216];
    // Taken after the date scale and the manual minimum are set, as those clicks change the record
    // themselves. From here on no byte may differ.
    std::memcpy(before, main->axisRec, sizeof before);
    sink.boxes.clear();
    Type(page, V::kIdMinimum, "abc");
    // Trying to leave the page is what puts the unreadable date to the test; the sheet must stay
    // on tab 0.
    ClickTab(sheet, 3);
    EXPECT_EQ(sheet.GetActiveIndex(), 0) << "the page stays";
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_EQ(std::memcmp(before, main->axisRec, sizeof before), 0);
  });
}

TEST_F(AxisValueLive, LeavingThePageUntouchedKeepsTheEndsByteForByte) {
  const struct {
    double minimum, maximum;
    bool automatic;
    bool rounded;    // the texts read back as other numbers
  } cases[] = {
      {1234567.8, 98765432.1, false, false},
      {1234567.5, 98765432.5, false, true},  // one decimal: the scientific form
      {1234567.891, 98765432.125, true, false},
  };
  for (const auto& c : cases) {
    // Declared outside both callbacks because the first one fills it and the second one compares
    // against it.
    uint8_t before[216];
    RunValue(1,
             [&](CAxisDialogPropSheet& sheet) {
               uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
               if (c.automatic) pwbytes::PutU32LE(a + 32, FlagsOf(a) | 0xC00);
               else ClearFlags(sheet, 0xC00);
               // Each end has two copies, the minimum at 56 and 184 and the maximum at 40 and 200.
               // All four are set here and compared after leaving.
               for (int at : {56, 184}) Put(a, at, c.minimum);
               for (int at : {40, 200}) Put(a, at, c.maximum);
               std::memcpy(before, a, sizeof before);
             },
             [&](CAxisDialogPropSheet& sheet, CAxisValue& page) {
               // 1234567.5 has a single decimal and is shown in scientific form, which reads back
               // as another number. Writing the field's text back on leaving would alter the
               // stored end, so this case guards against that.
               const bool differs = page.GetDlgItemText(V::kIdMinimum).toDouble() != c.minimum;
               EXPECT_EQ(differs, c.rounded) << c.minimum << " " << page.GetDlgItemText(V::kIdMinimum).toStdString();
               ClickTab(sheet, 3);
               EXPECT_EQ(sheet.GetActiveIndex(), 3);
               for (int at : {40, 56, 184, 200})
                 EXPECT_EQ(std::memcmp(before + at, sheet.GetPrimaryRequest()->axisRec + at, 8), 0) << c.minimum << " " << at;
             });
  }
}

TEST_F(AxisValueLive, TheSecondaryAxisIsEditedOnlyWhileItIsShown) {
  RunValue(1, nullptr, [&](CAxisDialogPropSheet& sheet, CAxisValue& page) {
    auto* selector = qobject_cast<QComboBox*>(page.GetDlgItem(V::kIdAxisSelector));
    ASSERT_NE(selector, nullptr);
    selector->setFocus();
    // The arrow key moves the list from the primary to the secondary axis.
    QTest::keyClick(selector, Qt::Key_Down);
    EXPECT_FALSE(sheet.IsPrimaryAxisSelected());
    EXPECT_FALSE(page.GetDlgItem(V::kIdShowSecondary)->isHidden());
    const bool shown = page.IsDlgButtonChecked(V::kIdShowSecondary);
    // With an automatic minimum the number field is disabled but its switch is not, so either one
    // being enabled shows that the axis can be edited.
    EXPECT_EQ(Enabled(page, V::kIdMinimum) || Enabled(page, V::kIdAutoMinimum), shown);
    if (!shown) {
      Click(page, V::kIdShowSecondary);
      EXPECT_TRUE(Enabled(page, V::kIdAutoMinimum));
      // Showing the axis is recorded in two requests: bit 0 of the primary's rec108 and a 1 at
      // offset 112 of the secondary's axis record.
      EXPECT_EQ(pwbytes::GetU32LE(sheet.GetPrimaryRequest()->rec108) & 0x1u, 0x1u);
      EXPECT_EQ(pwbytes::GetI16LE(sheet.GetSecondaryRequest()->axisRec + 112), 1);
    }
    // The axis is shown by now whichever way the test began, so this click hides it and must lock
    // the controls again.
    Click(page, V::kIdShowSecondary);
    EXPECT_FALSE(Enabled(page, V::kIdAutoMinimum));
    EXPECT_FALSE(Enabled(page, V::kIdLinear));
  });
}

TEST_F(AxisValueLive, ThePageShowsItsScaleColumn) {
  RunValue(1, nullptr, [&](CAxisDialogPropSheet& sheet, CAxisValue& page) {
    EXPECT_EQ(page.GetDlgItemText(V::kIdLinear), U("線型(&L)"));
    EXPECT_EQ(page.GetDlgItemText(V::kIdLogarithmic), U("対数(&O)"));
    EXPECT_EQ(page.GetDlgItemText(V::kIdDate), U("日付/時刻(&T)"));
    EXPECT_EQ(page.GetDlgItemText(V::kIdAutoHeading), U("自動"));
    EXPECT_TRUE(page.IsDlgButtonChecked(V::kIdLinear));
    Shot(sheet, "axis_value");
  });
  (void)kNone;
}

}  // namespace
