#pragma once
// The sample's page (no line or pie chart) in a test frame for the live tests of texts on the
// page: the document's own bridge, no snapping, the arrow tool (and a click with it, unless told),
// the palette's tools and the rich text editor the canvas shows.
#include <QPoint>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "model/canvas_win.h"
#include "platform/messages/dispatch.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/live_page_fixture.h"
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
    if (clickWithArrow) Click(AtPoints(700, 500));
    return true;
  }
  void Tool(int tool) {
    frame->GetPaletteBar()->SetCurrentTool(tool);
    Settle();
  }
  // A press and, while the canvas tracks it, the release at the same point.
  void Click(QPoint at) {
    pwtest::ClickWhileTracked(Wnd()->GetWidget(), at);
    Settle();
  }
  CPWCanvasWin* Canvas() { return dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas()); }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  bool EditorShown() { return Editor() && Editor()->isVisible(); }
};

}  // namespace pwframetest
