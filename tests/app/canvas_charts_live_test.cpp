// A page's charts through the program's own start: the Windows canvas finds their records, makes
// each current and draws the page into a bitmap for its thumbnail.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <vector>

#include "app/program_install.h"
#include "core/status.h"
#include "objects/canvas_win.h"
#include "objects/canvas_win_services.h"
#include "objects/object_list.h"
#include "platform/gdi/gdi.h"
#include "tests/app/live_page_fixture.h"
#include "tests/app/main_frame_fixture.h"

namespace {

class CanvasCharts : public pwframetest::LivePageTest {
 protected:
  // The chart ids of the page's objects, in list order, each once.
  std::vector<int16_t> ChartIds() {
    std::vector<int16_t> ids;
    const int16_t count = CountObjects(List(), false);
    for (int16_t i = 0; i < count; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->chartId > 0 &&
                                                             std::find(ids.begin(), ids.end(), r->chartId) == ids.end())
        ids.push_back(r->chartId);
    return ids;
  }
};

TEST_F(CanvasCharts, EachChartOfThePageIsMadeCurrentAndThePageDrawsIntoABitmap) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenSample({}));
  auto* canvas = dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas());
  ASSERT_NE(canvas, nullptr);
  const std::vector<int16_t> ids = ChartIds();
  ASSERT_GE(ids.size(), 2u);  // the sample's line and pie charts at least
  for (const int16_t id : ids) EXPECT_EQ(canvas->MakeChartCurrent(id), kStatusOK) << id;

  const HBITMAP bitmap = CreateCompatibleBitmap(pwgdi::ScreenDC(), 160, 120);
  ASSERT_NE(bitmap, HBITMAP(0));
  const QImage before = pwgdi::BitmapToImage(bitmap);
  const Rect target{0, 0, 120, 160};
  EXPECT_EQ(canvas->ExportToDC(bitmap, &target), 0);
  EXPECT_NE(pwgdi::BitmapToImage(bitmap), before);  // the page's charts are in it
  DeleteObject(bitmap);

  // Without the program's services the canvas does its least.
  SetCanvasWinServices(nullptr);
  EXPECT_NE(canvas->MakeChartCurrent(ids[0]), kStatusOK);
  InstallProgramProcedures();
}

}  // namespace
