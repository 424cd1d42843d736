#pragma once
// The sample's page (no line or pie chart) in a test frame for the live tests of texts on the
// page: the document's own bridge, no snapping, the arrow tool (and a click with it, unless told),
// the palette's tools and the rich text editor the canvas shows.
#include <functional>

#include <QPoint>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "objects/canvas_win.h"
#include "objects/object_list.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/live_page_fixture.h"
#include "tests/support/wait_until.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/format/palette_bar.h"

namespace pwframetest {

class LiveTextPageTest : public LivePageTest {
 protected:
  bool Open() { return OpenPage(true); }
  bool OpenPage(bool clickWithArrow) {
    pwtest::SampleOptions options;
    options.lineChart = false;
    options.pieChart = false;
    if (!OpenSample(options)) return false;
    frame->bridge = doc_->GetDocBridge();
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    Tool(kToolSelection);
    if (clickWithArrow) Click(AtPoints(700, 500), [this] { return Painted(); });
    return true;
  }
  void Tool(int tool) {
    frame->GetPaletteBar()->SetCurrentTool(tool);
    pwtest::PumpUntil([&] { return frame->GetPaletteBar()->GetCurrentTool() == tool; });
  }
  // A press and, while the canvas tracks it, the release at the same point; then the loop turned
  // until done holds (a caller that names no condition gets the loop run until idle).
  void Click(QPoint at, const std::function<bool()>& done = {}) {
    pwtest::ClickWhileTracked(Wnd()->GetWidget(), at);
    if (done)
      EXPECT_TRUE(pwtest::PumpUntil(done));
    else
      Settle();
  }
  // The page window has nothing left to paint.
  bool Painted() { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }
  int SelectedCount() { return CountObjects(List(), true); }
  // Ends the edit with a click of the arrow on the empty page.
  void CloseEdit() {
    Tool(kToolSelection);
    Click(AtPoints(700, 500), [this] { return !EditorShown(); });
  }
  CPWCanvasWin* Canvas() { return dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas()); }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  bool EditorShown() { return Editor() && Editor()->isVisible(); }
};

}  // namespace pwframetest
