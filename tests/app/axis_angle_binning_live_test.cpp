// The program started as pw7 starts, with a polar chart and with a histogram: グラフ › 軸 ›
// 角度軸 opens the angle axis sheet with its 値 and 外観 pages, 軸 › the category axis of the
// histogram opens its sheet with the 区間 page, and what is typed there reaches the chart.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/axis_sheet_live.h"
#include "ui/axis/axis_angle.h"
#include "ui/axis/axis_binning.h"
#include "ui/axis/axis_sheet.h"
#include "ui/dialogs/chart_attr_request.h"
#include "views/drawing_wnd_chart_menu.h"

namespace {

using AxisAngleBinningLive = pwtest::AxisSheetLive;

// Copies the eight bytes instead of casting the pointer, because a field in a byte record need not
// be aligned for a double. There is no bounds check: offset + 8 must stay within the record.
double DoubleAt(const uint8_t* record, int offset) {
  double v;
  std::memcpy(&v, record + offset, 8);
  return v;
}

// The sheet is opened twice. The first pass types a start angle and presses OK, so the stored
// record can be checked; the second toggles a grid box and leaves by Cancel, so only the page's
// own state is checked there.
TEST_F(AxisAngleBinningLive, ThePolarChartsAngleAxisSheetStoresATypedStartAngle) {
  ASSERT_TRUE(StartWithSample(22));
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  ASSERT_TRUE(WithSheetOn(kCmdAngleAxis, QStringLiteral("値"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
    EXPECT_EQ(sheet->GetSafeWidget()->windowTitle(), QStringLiteral("角度軸"));
    EXPECT_EQ(sheet->GetTabControl()->count(), 2);
    EXPECT_EQ(sheet->GetTabControl()->tabText(1), QStringLiteral("外観"));
    ASSERT_NE(dynamic_cast<CAxisAngleValue*>(page), nullptr);
    // A click toggles the box, so it is made only when automatic start is on; an unconditional
    // click could turn it on just before the angle is typed.
    if (page->IsDlgButtonChecked(CAxisAngleValue::kIdAutoStart)) {
      QWidget* box = page->GetDlgItem(CAxisAngleValue::kIdAutoStart);
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
    Type(page, CAxisAngleValue::kIdStart, "-45");
    EXPECT_EQ(page->GetDlgItemText(CAxisAngleValue::kIdStart), QStringLiteral("-45"));
    Shot(sheet, "program_angle_axis");
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    Settle();
  }));
  const ChartAttrRequest stored = Read(chartId, 1, 0x1);
  // Exact comparison is fine here because -45 has an exact binary form. The flag bit checked next
  // must be clear as well, so the number alone does not pass the test.
  EXPECT_EQ(DoubleAt(stored.axisRec, 56), -45.0);
  EXPECT_EQ(pwbytes::GetU32LE(stored.axisRec + 32) & 0x400u, 0u);
  // The grid page of the same sheet.
  ASSERT_TRUE(WithSheetOn(kCmdAngleAxis, QStringLiteral("外観"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
    ASSERT_NE(dynamic_cast<CAxisAngleAppearance*>(page), nullptr);
    EXPECT_EQ(page->GetDlgItemText(CAxisAngleAppearance::kIdMajorGrid), QStringLiteral("主目盛(&O)"));
    QWidget* box = page->GetDlgItem(CAxisAngleAppearance::kIdMinorGrid);
    // The state is read before the click and compared afterwards, so the check holds whether the
    // sample starts with the minor grid on or off.
    const bool was = page->IsDlgButtonChecked(CAxisAngleAppearance::kIdMinorGrid);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_NE(page->IsDlgButtonChecked(CAxisAngleAppearance::kIdMinorGrid), was);
    Shot(sheet, "program_angle_appearance");
    QTest::mouseClick(sheet->GetButton(IDCANCEL), Qt::LeftButton);
    Settle();
  }));
}

// Puts the page into the state where a minimum can be given, types 5, presses OK and then looks
// for that value in the chart's axis records.
TEST_F(AxisAngleBinningLive, TheHistogramsCategoryAxisSheetHasTheBinningPage) {
  ASSERT_TRUE(StartWithSample(49));
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  ASSERT_TRUE(WithSheetOn(kCmdCategoryAxis, QStringLiteral("区間"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
    ASSERT_NE(dynamic_cast<CAxisBinningDlg*>(page), nullptr);
    // The specified bins choice is made first and the automatic minimum is switched off next, each
    // only if needed, so that the typed minimum is the one in force when OK is pressed.
    if (!page->IsDlgButtonChecked(CAxisBinningDlg::kIdSpecifyBins)) {
      QWidget* radio = page->GetDlgItem(CAxisBinningDlg::kIdSpecifyBins);
      QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(4, radio->height() / 2));
    }
    if (page->IsDlgButtonChecked(CAxisBinningDlg::kIdAutoMinimum)) {
      QWidget* box = page->GetDlgItem(CAxisBinningDlg::kIdAutoMinimum);
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
    Type(page, CAxisBinningDlg::kIdMinimum, "5");
    Shot(sheet, "program_binning");
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    Settle();
  }));
  // Confirms that the chart read back has type 49, the same number the sample was started with,
  // before its axis records are examined.
  ChartAttrRequest header = Read(chartId, 0, 0x4000);
  ASSERT_EQ(pwbytes::GetI16LE(header.chartRec), 49);
  // The histogram's category axis is the one the sheet edited.
  bool found = false;
  // Either axis may hold the result, but the value 5 and bit 0x2 must occur in the same record. A
  // 5 with that bit clear does not count.
  for (int16_t axis : {1, 3}) {
    const ChartAttrRequest stored = Read(chartId, axis, 0x40000);
    if (DoubleAt(stored.rec309, 8) == 5.0 && (pwbytes::GetU16LE(stored.rec309) & 0x2)) found = true;
  }
  EXPECT_TRUE(found) << "record 309 holds the typed minimum";
}

}  // namespace
