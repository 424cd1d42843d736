#pragma once
// The program started as pw7 starts, with its first chart selected by clicks and an axis sheet
// opened through グラフ › 軸 on one of its tabs: what the axis sheets' live tests begin with.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "ui/axis/axis_sheet.h"
#include "ui/dialogs/chart_attr_request.h"
#include "views/drawing_wnd_chart_menu.h"

namespace pwtest {

class AxisSheetLive : public StartedProgramMenus {
 protected:
  // A click on the empty page, then on the first chart: the chart the axis commands edit.
  int16_t SelectFirstChart() {
    const ObjectRecord* chart = ObjectRecordAt(List(), 0);
    if (!chart) return 0;
    const LRect b = chart->bounds;
    ClickChartAt(chart->chartId, LPoint{b.top + (b.bottom - b.top) / 3, (b.left + b.right) / 2});
    return Wnd()->GetCanvas()->GetSelectedChartId();
  }
  ChartAttrRequest Read(int16_t chartId, int16_t axis, uint64_t mask) {
    ChartAttrRequest r;
    r.chartId = chartId;
    r.axis = axis;
    r.mask = mask;
    r.mask2 = 0;
    Wnd()->GetCanvas()->GetChartAttributes(r.data());
    return r;
  }
  // The double the axis record holds at offset.
  static double RecordDouble(const ChartAttrRequest& r, int offset) {
    double v;
    std::memcpy(&v, r.axisRec + offset, 8);
    return v;
  }
  // The axis record without the page scale and offset each generation derives from the plot's size.
  static std::vector<uint8_t> Scale(const ChartAttrRequest& r) {
    uint8_t record[sizeof r.axisRec];
    std::memcpy(record, r.axisRec, sizeof record);
    std::memset(record + 120, 0, 144 - 120);
    return std::vector<uint8_t>(record, record + sizeof record);
  }
  // The steps 元に戻す can take back in the document.
  int UndoSteps() {
    const CPWWinUndoMgr* manager = doc_ ? doc_->GetUndoManager() : nullptr;
    const CPWEventMgr* history = manager ? manager->FindTarget(reinterpret_cast<intptr_t>(doc_)) : nullptr;
    return history ? history->GetActionCount(kUndoStack) : 0;
  }
  // The command chosen under グラフ › 軸 with its sheet, shown on the tab captioned `tab`, handed
  // to work; false when the sheet did not open there.
  bool WithSheetOn(UINT command, const QString& tab, const std::function<void(CAxisDialogPropSheet*, CPropertyPage*)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* sheet = r.name == QLatin1String("CAxisDialogPropSheet")
                        ? dynamic_cast<CAxisDialogPropSheet*>(static_cast<CDialog*>(r.dialog))
                        : nullptr;
      if (!sheet) return IDCANCEL;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
      Settle();
      QTabWidget* tabs = sheet->GetTabControl();
      int index = -1;
      for (int i = 0; tabs && i < tabs->count(); ++i)
        if (tabs->tabText(i) == tab) index = i;
      if (index < 0) return IDCANCEL;
      if (tabs->currentIndex() != index) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        WaitFor([tabs, index] { return tabs->currentIndex() == index; });
        Settle();
      }
      ran = true;
      work(sheet, sheet->GetActivePage());
      return IDOK;
    };
    const bool chosen = Choose(QStringLiteral("グラフ"), command, QStringLiteral("軸"));
    modal_ = nullptr;
    Settle();
    return chosen && ran;
  }
  void Type(CPropertyPage* page, int id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  // The check box clicked off where it is on.
  void Uncheck(CPropertyPage* page, int id) {
    auto* box = qobject_cast<QCheckBox*>(page->GetDlgItem(id));
    ASSERT_NE(box, nullptr) << id;
    if (!box->isChecked()) return;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    Settle();
    EXPECT_FALSE(box->isChecked()) << id;
  }
  // The sheet's button of that id clicked.
  void Press(CAxisDialogPropSheet* sheet, int id) {
    QPushButton* button = sheet->GetButton(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
  }
  void Shot(CAxisDialogPropSheet* sheet, const char* name) {
    if (!qEnvironmentVariableIsSet("PW_SHOT_DIR")) return;
    sheet->GetSafeWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/" + name + ".png");
    // Time for a person to look at the screen; nothing reads state after it.
    if (const int wait = qEnvironmentVariableIntValue("PW_SHOT_WAIT_MS"); wait > 0) QTest::qWait(wait);
  }
};

}  // namespace pwtest
