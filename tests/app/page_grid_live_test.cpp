// The program started as pw7 starts: the chart tool bar's grid button shows the page's grid, its
// lines the window's grid step apart on the page at every zoom, so that they fall where snapped
// objects do, and a second click takes it away.
#include <gtest/gtest.h>

#include <cmath>

#include <QImage>
#include <QMainWindow>
#include <QToolBar>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "core/port_links.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/command_actions.h"
#include "tests/app/started_program_menus.h"

namespace {

using pwtest::StartedProgramMenus;

constexpr UINT kToggleGrid = 2133;
constexpr QRgb kGridColour = 0xDCDCDC;

class PageGridLive : public StartedProgramMenus {
 protected:
  // The button clicked, then the grid's lines waited for: shown, or gone.
  bool ClickGridButton() {
    const bool shown = !Wnd()->IsGridShown();
    if (!ClickChartBarButton(kToggleGrid)) return false;
    pwtest::PumpUntil([&] {
      return bool(Wnd()->IsGridShown()) == shown && LinesOnAndOffTheSteps() == (shown ? std::make_pair(6, 0) : std::make_pair(0, 0));
    });
    return true;
  }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  // The window pixel nearest a page point (1/256 point).
  QRgb PixelAt(double v, double h) {
    double x = 0, y = 0;
    LPtToPtF(Port(), LPoint{int32_t(v), int32_t(h)}, &x, &y, Point{0, 0});
    const QPoint p(int(std::floor(x + 0.5)), int(std::floor(y + 0.5)));
    const QImage* image = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    if (!image || !image->rect().contains(p)) return 0xFFFFFFFF;
    return image->pixel(p) & 0xFFFFFF;
  }
  // Of the grid steps across the page's blank band above the charts (half way between two
  // horizontal lines): how many show a grid line on the step, and how many show one half way.
  std::pair<int, int> LinesOnAndOffTheSteps() {
    const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(Port()));
    const double step = w ? w->gridStepHF : 0;
    const double v = 2.5 * step;
    int on = 0, between = 0;
    for (int k = 1; k <= 6; ++k) {
      on += PixelAt(v, k * step) == kGridColour;
      between += PixelAt(v, (k + 0.5) * step) == kGridColour;
    }
    return {on, between};
  }
};

TEST_F(PageGridLive, TheGridButtonShowsLinesAGridStepApartAtEachZoom) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_FALSE(Wnd()->IsGridShown());
  pwtest::PumpUntil([&] { return pwmessages::WindowBackBuffer(Wnd()->m_hWnd) != nullptr; });
  EXPECT_EQ(LinesOnAndOffTheSteps(), std::make_pair(0, 0)) << "no grid before the button";
  ASSERT_TRUE(ClickGridButton());
  ASSERT_TRUE(Wnd()->IsGridShown());
  const struct {
    const char* name;
    UINT zoom;
    double factor;
  } cases[] = {{"100%", 32940, 1.0}, {"200%", 32942, 2.0}, {"75%", 32939, 0.75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Choose(QStringLiteral("表示"), c.zoom, QStringLiteral("ズーム")));
    pwtest::PumpUntil([&] { return Wnd()->GetZoom() == c.factor && LinesOnAndOffTheSteps() == std::make_pair(6, 0); });
    EXPECT_EQ(LinesOnAndOffTheSteps(), std::make_pair(6, 0));

  }
  ASSERT_TRUE(ClickGridButton());
  EXPECT_EQ(LinesOnAndOffTheSteps(), std::make_pair(0, 0)) << "the second click takes the grid away";
}

}  // namespace
