#pragma once
// A document's page window in a test frame, taking real Qt input: the sample opened from a file or
// a new document through the chart template, the waits for the loop, page points and window
// pixels. No program is started here (the frame is a test's); the steps are the started program's
// fixture's.
#include <optional>
#include <utility>

#include <QImage>
#include <QPoint>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/child_frame.h"
#include "app/child_frame_template.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "document/pw_doc.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/main_frame_fixture.h"
#include "tests/app/read_procs_fixture.h"
#include "tests/support/sample_document.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"
#include "tests/support/mouse_drag.h"

namespace pwframetest {

class LivePageTest : public MainFrameTest {
 protected:
  static constexpr int32_t kPrefsReadPending = 284;

  void SetUp() override {
    MainFrameTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    // As the core's start-up leaves them for documents read from files.
    procs_.emplace();
    SetCurrentDocRecord(nullptr);
    ResetDrawingWndInputState();
  }
  void TearDown() override {
    ResetDrawingWndInputState();
    pwtest::CloseDocumentFrame(doc_);
    procs_.reset();
    MainFrameTest::TearDown();
  }

  // The sample made with these options, saved and opened through the template, shown.
  bool OpenSample(const pwtest::SampleOptions& options) {
    const QString path = dir_.filePath(QStringLiteral("sample.pw7"));
    {
      pwtest::SampleDocument sample;
      if (!pwtest::MakeSampleDocument(sample, options) || !pwtest::SaveSampleDocument(sample, path)) return false;
    }
    SetCurrentDocRecord(nullptr);
    if (Handle prefs = GetPrefsHandle(); prefs && pwml_GetHandleSize(prefs) >= kPrefsReadPending + 4)
      pwbytes::PutU32LE(*prefs + kPrefsReadPending, 7);
    return Show(template_.OpenDocumentFile(&path, TRUE));
  }
  // A new document through the template, shown in its window.
  bool OpenNew() { return Show(template_.OpenDocumentFile(nullptr, TRUE)); }

  CDrawingWnd* Wnd() { return view_->GetCurrentCanvasWnd(); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  WindowRecord* Record() { return WindowRecordOf(GetPortWindowRecord(Port())); }
  Handle List() { return pwtest::PageObjectList(Wnd()); }
  // The window point of a page point (1/256 point).
  QPoint At(LPoint l) { return pwtest::PagePoint(Wnd(), l); }
  QPoint AtPoints(int32_t v, int32_t h) { return At(LPoint{v * 256, h * 256}); }
  QRgb Pixel(QPoint p) { return pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->pixel(p) & 0xFFFFFF; }
  // A step's end: the posted messages and the paints they cause run, until the loop is idle (see
  // pwtest::PumpUntilIdle); a check of what a timer brings waits for it with WaitFor.
  void Settle() { pwtest::PumpUntilIdle(); }
  template <class Done>
  bool WaitFor(Done&& done, int ms = pwtest::kLiveDeadlineMs) {
    return pwtest::PumpUntil(std::forward<Done>(done), ms);
  }
  // A press at from; the moves half way and to to and the release there arrive while the canvas
  // tracks the drag.
  void StartDrag(QPoint from, QPoint to) {
    QWidget* widget = Wnd()->GetWidget();
    pwtest::DragWhileTracked(widget, from, {(from + to) / 2, to});
    pwtest::PumpUntilIdle();
  }

  QTemporaryDir dir_;
  std::optional<pwtest::ReadDocumentProcs> procs_;
  CPWMainDocTemplate template_{34};
  CPWDoc* doc_ = nullptr;
  CPWView* view_ = nullptr;

 private:
  bool Show(CDocument* made) {
    doc_ = dynamic_cast<CPWDoc*>(made);
    if (!doc_) return false;
    auto* child = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame);
    view_ = child ? dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView()) : nullptr;
    if (!view_ || !Wnd() || !Wnd()->GetWidget()) return false;
    Settle();
    QWidget* window = Wnd()->GetWidget()->window();
    window->show();
    const bool shown = WaitFor([window] { return window->isVisible(); });
    Settle();
    return shown;
  }
};

}  // namespace pwframetest
