// The program started as pw7 starts, with a 3D column chart: グラフ › 軸 › the value axis opens
// the 3D value axis sheet on its 値の外観 page, and the length typed there reaches the chart.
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
#include "model/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/started_program_menus.h"
#include "ui/axis/axis_appearance_3d.h"
#include "ui/axis/axis_sheet.h"
#include "ui/dialogs/chart_attr_request.h"
#include "views/drawing_wnd_chart_menu.h"

namespace {

class Axis3DLive : public pwtest::StartedProgramMenus {
 protected:
  Handle List() {
    GrafPtr port = Wnd()->GetCanvas()->GetPort();
    WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  QPoint At(LPoint l) {
    Point p{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(), l, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  // A click on the empty page, then on the first chart: the chart the axis commands edit.
  int16_t SelectFirstChart() {
    const ObjectRecord* chart = ObjectRecordAt(List(), 0);
    if (!chart) return 0;
    const LRect b = chart->bounds;
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {}, At(LPoint{700 * 256, 300 * 256}));
    Pump();
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, {},
                      At(LPoint{b.top + (b.bottom - b.top) / 3, (b.left + b.right) / 2}));
    Pump();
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
      Pump();
      QTabWidget* tabs = sheet->GetTabControl();
      int index = -1;
      for (int i = 0; tabs && i < tabs->count(); ++i)
        if (tabs->tabText(i) == tab) index = i;
      if (index < 0) return IDCANCEL;
      if (tabs->currentIndex() != index) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        Pump();
      }
      ran = true;
      work(sheet, sheet->GetActivePage());
      return IDOK;
    };
    const bool chosen = Choose(QStringLiteral("グラフ"), command, QStringLiteral("軸"));
    modal_ = nullptr;
    Pump();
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
  void Shot(CAxisDialogPropSheet* sheet, const char* name) {
    if (!qEnvironmentVariableIsSet("PW_SHOT_DIR")) return;
    sheet->GetSafeWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/" + name + ".png");
    if (const int wait = qEnvironmentVariableIntValue("PW_SHOT_WAIT_MS"); wait > 0) QTest::qWait(wait);
  }
};

TEST_F(Axis3DLive, TheValueAxisSheetOfA3DColumnChartStoresItsLengthAndTicks) {
  ASSERT_TRUE(StartWithSample(5));
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  bool wasSide = false;
  double perUnit = 0;
  ASSERT_TRUE(WithSheetOn(kCmdValueAxis, QStringLiteral("値の外観"), [&](CAxisDialogPropSheet* sheet, CPropertyPage* page) {
    auto* p = dynamic_cast<CAxisAppearance3D*>(page);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(sheet->GetPrimaryRequest()->axis, 5);
    EXPECT_EQ(p->GetMode(), 1);
    static constexpr double kPerUnit[] = {18432, 7257, 256, 3072, 3273.5};
    const int16_t units = *sheet->GetUnits();
    perUnit = kPerUnit[units >= 0 && units <= 4 ? units : 0];
    QWidget* all = p->GetDlgItem(CAxisAppearance3D::kIdAllPlaces);
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(4, all->height() / 2));
    ASSERT_EQ(p->GetPlace(), 5);
    wasSide = p->IsDlgButtonChecked(CAxisAppearance3D::kIdMajorSide);
    QWidget* side = p->GetDlgItem(CAxisAppearance3D::kIdMajorSide);
    QTest::mouseClick(side, Qt::LeftButton, {}, QPoint(4, side->height() / 2));
    Type(p, CAxisAppearance3D::kIdAxisLength, "4");
    Shot(sheet, "program_axis_3d");
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    Pump();
  }));
  ChartAttrRequest stored;
  stored.chartId = chartId;
  stored.axis = 5;
  stored.mask = 0;
  stored.mask2 = 0x1 | 0x80;  // rec55 and the major tick records of axis 5
  Wnd()->GetCanvas()->GetChartAttributes(stored.data());
  EXPECT_EQ(int32_t(pwbytes::GetU32LE(stored.rec55 + 20)), int32_t(4 * perUnit));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ((pwbytes::GetU32LE(stored.quadA[i] + 32) & 0x20u) != 0, !wasSide) << i;
}

}  // namespace
