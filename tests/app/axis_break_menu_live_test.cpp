// The axis break page in the program started as pw7 starts: グラフ › 軸 › 値軸 on the sample's
// column chart opens the axis sheet, the break page is worked with the mouse and the keyboard, and
// OK leaves the break in the chart's settings.
#include <gtest/gtest.h>

#include <cstring>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "chart/chart_settings_store.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/chart_request_services.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "ui/axis/axis_break.h"
#include "ui/axis/axis_sheet.h"
#include "views/drawing_wnd_chart_menu.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
const QString kAxes = QStringLiteral("軸");

// The bytes are copied because the offset may not suit a double's alignment. The caller must keep
// offset + 8 within the record.
double DoubleAt(const uint8_t* record, int offset) {
  double v;
  std::memcpy(&v, record + offset, 8);
  return v;
}

class AxisBreakMenuLive : public pwtest::StartedProgramMenus {
 protected:
  // Reads one record of a chart into out, which must have room for length bytes. The canvas is
  // made current first, then the chart within it, because the record call itself names no chart.
  // The asserts leave only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
  // test too.
  void Record(int16_t chartId, int16_t id, int16_t sub, uint8_t* out, int32_t length) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    canvas->MakeCurrent(0);
    ASSERT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId), 0);
    ASSERT_EQ(GetChartRecord(id, sub, 0, out, length), 0);
  }
};

// Selecting everything makes the first key replace the old text, so text must not be empty or the
// old value would stay. Tab moves the focus on, which ends the edit.
void Type(QLineEdit* edit, const QString& text) {
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}

TEST_F(AxisBreakMenuLive, TheBreakSetOnThePageOfTheAxisMenuStaysWithTheChart) {
  ASSERT_TRUE(StartWithSample());
  const int16_t column = ClickChartOfType(2);
  ASSERT_GT(column, 0);
  bool worked = false;
  // Set before the menu command, because the sheet is worked from inside this handler while the
  // command runs. Any other dialog is answered with Cancel.
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    auto* sheet = r.name == QLatin1String("CAxisDialogPropSheet")
                      ? dynamic_cast<CAxisDialogPropSheet*>(static_cast<CDialog*>(r.dialog))
                      : nullptr;
    if (!sheet) return IDCANCEL;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
    QTabBar* tabs = sheet->GetTabControl()->tabBar();
    // The tab is found by its label and the page by its class, so the test does not depend on the
    // tab order. If either is missing, worked stays false and the test stops before reading
    // records.
    int at = -1;
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == QStringLiteral("軸ブレーク")) at = i;
    auto* page = dynamic_cast<CAxisBreakPage*>(sheet->GetPageOf(AxisPageClass::kBreak));
    if (at < 0 || !page) {
      ADD_FAILURE() << "no break page";
      return IDCANCEL;
    }
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(at).center());
    for (int i = 0; i < 5; ++i) Settle();
    EXPECT_EQ(sheet->GetActivePage(), page);
    QWidget* use = page->GetDlgItem(CAxisBreakPage::kIdUseBreak);
    // The click toggles, so the check after it also relies on the sample's axis starting without a
    // break.
    QTest::mouseClick(use, Qt::LeftButton, {}, QPoint(4, use->height() / 2));
    EXPECT_TRUE(page->IsDlgButtonChecked(CAxisBreakPage::kIdUseBreak));
    Type(qobject_cast<QLineEdit*>(page->GetDlgItem(CAxisBreakPage::kIdStart)), QStringLiteral("31"));
    Type(qobject_cast<QLineEdit*>(page->GetDlgItem(CAxisBreakPage::kIdEnd)), QStringLiteral("37.5"));
    auto* major = qobject_cast<QLineEdit*>(page->GetDlgItem(CAxisBreakPage::kIdMajor));
    if (page->IsDlgButtonChecked(CAxisBreakPage::kIdAutoMajor)) {
      QWidget* box = page->GetDlgItem(CAxisBreakPage::kIdAutoMajor);
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
    Type(major, QStringLiteral("10"));
    QWidget* spin = page->GetDlgItem(CAxisBreakPage::kIdMajorSpin);
    // A point one pixel below the top edge hits the upper arrow. One step takes the typed 10 to
    // 20, and 20 is the value expected in the record later.
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 1));
    EXPECT_EQ(major->text(), QStringLiteral("20"));
    if (const QString shot = qEnvironmentVariable("PW_AXIS_BREAK_SHOT"); !shot.isEmpty())
      sheet->GetSafeWidget()->window()->grab().save(shot);
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    for (int i = 0; i < 5; ++i) Settle();
    worked = true;
    return IDOK;
  };
  ASSERT_TRUE(Choose(kChart, kCmdValueAxis, kAxes));
  // The handler holds references to locals of this test, so it is removed before they go out of
  // scope.
  modal_ = nullptr;
  for (int i = 0; i < 10; ++i) Settle();
  ASSERT_TRUE(worked);
  uint8_t axis[216] = {}, brk[120] = {};
  ASSERT_NO_FATAL_FAILURE(Record(column, -2, 1, axis, sizeof axis));
  ASSERT_NO_FATAL_FAILURE(Record(column, -318, 1, brk, sizeof brk));
  EXPECT_EQ(pwbytes::GetI16LE(axis + 172), 1);
  EXPECT_TRUE(pwbytes::GetU32LE(axis + 32) & 0x8000000u);
  // 31, 37.5 and 20 are exact in binary, so plain equality is enough.
  EXPECT_EQ(DoubleAt(brk, 40), 31.0);
  EXPECT_EQ(DoubleAt(brk, 56), 37.5);
  EXPECT_EQ(DoubleAt(brk, 72), 20.0);
}

}  // namespace
