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
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/axis_sheet_live.h"
#include "ui/axis/axis_appearance_3d.h"
#include "ui/axis/axis_sheet.h"
#include "ui/dialogs/chart_attr_request.h"
#include "views/drawing_wnd_chart_menu.h"

namespace {

using Axis3DLive = pwtest::AxisSheetLive;

// The callback works the sheet while it is open, and the chart's records are read after OK has
// closed it. wasSide and perUnit live outside the callback because the expected values depend on
// the page as it stood before the clicks.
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
    // A unit index outside 0 to 4 falls back to the first factor. With index 2 the typed 4 must be
    // stored as 4 * 256 = 1024.
    const int16_t units = *sheet->GetUnits();
    perUnit = kPerUnit[units >= 0 && units <= 4 ? units : 0];
    QWidget* all = p->GetDlgItem(CAxisAppearance3D::kIdAllPlaces);
    // The click lands near the left edge, on the button's mark, since the middle of a wide control
    // may lie beyond its label and miss.
    QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(4, all->height() / 2));
    ASSERT_EQ(p->GetPlace(), 5);
    wasSide = p->IsDlgButtonChecked(CAxisAppearance3D::kIdMajorSide);
    QWidget* side = p->GetDlgItem(CAxisAppearance3D::kIdMajorSide);
    // This click toggles the box, so the stored bit is compared with the opposite of wasSide and
    // the sample may start either way.
    QTest::mouseClick(side, Qt::LeftButton, {}, QPoint(4, side->height() / 2));
    Type(p, CAxisAppearance3D::kIdAxisLength, "4");
    Shot(sheet, "program_axis_3d");
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    Settle();
  }));
  ChartAttrRequest stored;
  stored.chartId = chartId;
  stored.axis = 5;
  stored.mask = 0;
  stored.mask2 = 0x1 | 0x80;  // rec55 and the major tick records of axis 5
  Wnd()->GetCanvas()->GetChartAttributes(stored.data());
  EXPECT_EQ(int32_t(pwbytes::GetU32LE(stored.rec55 + 20)), int32_t(4 * perUnit));
  // Place 5 was chosen before the toggle, so the change must show in all four records. If the box
  // began checked, bit 0x20 must now be clear in each.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ((pwbytes::GetU32LE(stored.quadA[i] + 32) & 0x20u) != 0, !wasSide) << i;
}

}  // namespace
