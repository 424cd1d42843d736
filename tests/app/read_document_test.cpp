// A document made by the program's own code, saved, and opened again through the chart template:
// its pages are attached to the view's canvases and the read document is finished.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QTemporaryDir>
#include <QWidget>

#include "app/child_frame.h"
#include "app/child_frame_template.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "model/canvas_win.h"
#include "model/doc_record.h"
#include "model/window_record.h"
#include "platform/bytes.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "tests/app/main_frame_fixture.h"
#include "tests/support/sample_document.h"
#include "text/fonts/font_map.h"
#include "ui/layout/bk_drawing_wnd_seam.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"

namespace pwframetest {
namespace {

constexpr int32_t kPrefsReadPending = 284;

class ReadDocumentTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("sample.pw7"));
    {
      pwtest::SampleDocument sample;
      pwtest::SampleOptions options;
      options.lineChart = false;
      options.pieChart = false;
      options.rectanglePage = true;
      ASSERT_TRUE(pwtest::MakeSampleDocument(sample, options));
      ASSERT_EQ(sample.pageCount(), 2);
      pageIds_ = {sample.pageId(0), sample.pageId(1)};
      ASSERT_TRUE(pwtest::SaveSampleDocument(sample, path_));
    }
    SetCurrentDocRecord(nullptr);
    FontHolderMap* fonts = nullptr;
    GetFontMap(&fonts, true);
    if (Handle prefs = GetPrefsHandle(); prefs && pwml_GetHandleSize(prefs) >= kPrefsReadPending + 4)
      pwbytes::PutU32LE(*prefs + kPrefsReadPending, 7);
  }
  void TearDown() override {
    if (doc_) {
      if (auto* child = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame)) {
        child->m_bAutoDelete = FALSE;
        pwmessages::SendMessage(child->m_hWnd, WM_CLOSE, 0, 0);
        delete child;
      }
    }
    MainFrameTest::TearDown();
  }

  // Runs what was posted, noting the zoom changes sent to the frame.
  void Pump() {
    MSG msg{};
    for (int i = 0; i < 1000 && pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i) {
      if (msg.message == PWM_ZOOMCHANGE) zoomChanges_.push_back({int(msg.wParam), int(msg.lParam)});
      pwmessages::DispatchMessage(&msg);
    }
  }
  bool Open() {
    CDocument* made = template_.OpenDocumentFile(&path_, TRUE);
    doc_ = dynamic_cast<CPWDoc*>(made);
    if (!doc_) return false;
    auto* child = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame);
    view_ = child ? dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView()) : nullptr;
    return view_ != nullptr;
  }
  WindowRecord* Record(CDrawingWnd* wnd) {
    return wnd && wnd->GetCanvas() ? WindowRecordOf(GetPortWindowRecord(wnd->GetCanvas()->GetPort())) : nullptr;
  }
  bool Visible(CDrawingWnd* wnd) const { return wnd && wnd->GetWidget() && !wnd->GetWidget()->isHidden(); }

  QTemporaryDir dir_;
  QString path_;
  std::vector<int16_t> pageIds_;
  CPWMainDocTemplate template_{34};
  CPWDoc* doc_ = nullptr;
  CPWView* view_ = nullptr;
  std::vector<std::pair<int, int>> zoomChanges_;
};

TEST_F(ReadDocumentTest, BothPagesAreAttachedAndTheDocumentIsFinished) {
  ASSERT_TRUE(Open());
  // Attached at once after the view's first update, the first page current.
  ASSERT_EQ(view_->GetListLength(), 2);
  CDrawingWnd* first = view_->GetCanvasWndAt(0);
  CDrawingWnd* second = view_->GetCanvasWndAt(1);
  ASSERT_NE(Record(first), nullptr);
  ASSERT_NE(Record(second), nullptr);
  EXPECT_EQ(Record(first)->pageId, pageIds_[0]);
  EXPECT_EQ(Record(second)->pageId, pageIds_[1]);
  EXPECT_EQ(view_->GetCanvasBag(0)->pageId, pageIds_[0]);
  EXPECT_EQ(view_->GetCanvasBag(1)->pageId, pageIds_[1]);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 0);

  // The finish posted by the first canvas waits for the attached pages, then acts once.
  Pump();
  EXPECT_FALSE(GetDocReadFlag());
  EXPECT_FALSE(GetCanvasReadFlag());
  EXPECT_TRUE(Visible(first));
  EXPECT_FALSE(Visible(second));
  EXPECT_FALSE(doc_->IsModified());
  // Each window takes the zoom and units of its record; the frame hears the current one's.
  EXPECT_EQ(first->GetZoom(), 1.0);
  EXPECT_EQ(second->GetZoom(), 1.0);
  EXPECT_EQ(second->GetUnits(), first->GetUnits());
  EXPECT_EQ(zoomChanges_, (std::vector<std::pair<int, int>>{{100, 100}}));
  ASSERT_NE(view_->GetBackgroundWnd(), nullptr);
  EXPECT_EQ(view_->GetBackgroundWnd()->GetUnits(), first->GetUnits());
  if (Handle prefs = GetPrefsHandle(); prefs && pwml_GetHandleSize(prefs) >= kPrefsReadPending + 4) {
    EXPECT_EQ(pwbytes::GetU32LE(*prefs + kPrefsReadPending), 0u);
  }
  // The page entries now show through the canvases.
  Handle record = doc_->GetDocBridge()->GetDocRecord();
  for (int i = 0; i < 2; ++i) {
    PageEntry* entry = nullptr;
    ASSERT_TRUE(FindPage(record, pageIds_[size_t(i)], &entry));
    CDrawingWnd* wnd = view_->GetCanvasWndAt(i);
    EXPECT_EQ(entry->port, pwbytes::ToSlot(wnd->GetCanvas()->GetPort()));
  }

  // The second page is selected.
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0), 1);
  EXPECT_TRUE(Visible(second));
  EXPECT_FALSE(Visible(first));
}

}  // namespace
}  // namespace pwframetest
