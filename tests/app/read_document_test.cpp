// A document made by the program's own code, saved, and opened again through the chart template:
// its pages are attached to the view's canvases and the read document is finished.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "app/child_frame.h"
#include "app/child_frame_template.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "document/pw_doc.h"
#include "document/restore_list_procs.h"
#include "document/stream_object_seam.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "platform/bytes.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "tests/app/main_frame_fixture.h"
#include "tests/app/program_sample_file.h"
#include "tests/app/read_procs_fixture.h"
#include "tests/support/sample_document.h"
#include "text/fonts/font_map.h"
#include "ui/layout/bk_drawing_wnd.h"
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
      pwtest::SampleOptions options;
      options.lineChart = false;
      options.pieChart = false;
      options.rectanglePage = true;
      options.titles = false;
      // Made as the program makes it, so that the copy kept below shows its texts too.
      ASSERT_TRUE(pwtest::MakeProgramSampleFile(path_, options, &pageIds_));
      ASSERT_EQ(pageIds_.size(), 2u);
    }
    // A copy to look at in the program, when asked for.
    if (const QString keep = qEnvironmentVariable("PW_READ_DOCUMENT_OUT"); !keep.isEmpty()) {
      QFile::remove(QDir(keep).filePath(QStringLiteral("sample.pw7")));
      QFile::copy(path_, QDir(keep).filePath(QStringLiteral("sample.pw7")));
    }
    SetCurrentDocRecord(nullptr);
    // As the core's start-up leaves them for documents read from files.
    procs_.emplace();
    if (Handle prefs = GetPrefsHandle(); prefs && pwml_GetHandleSize(prefs) >= kPrefsReadPending + 4)
      pwbytes::PutU32LE(*prefs + kPrefsReadPending, 7);
  }
  void TearDown() override {
    pwtest::CloseDocumentFrame(doc_);
    procs_.reset();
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
  // The window painted whole, as it shows.
  QImage Paint(CDrawingWnd* wnd) {
    QImage* image = pwmessages::WindowBackBuffer(wnd->m_hWnd);
    if (!image) return QImage();
    pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(wnd->m_hWnd);
    return image->copy();
  }
  // A page rectangle (1/256 point) in the window's pixels.
  QRect Pixels(CDrawingWnd* wnd, const LRect& r) {
    Point a{}, b{};
    LPtToPt(wnd->GetCanvas()->GetPort(), LPoint{r.top, r.left}, &a, Point{0, 0});
    LPtToPt(wnd->GetCanvas()->GetPort(), LPoint{r.bottom, r.right}, &b, Point{0, 0});
    return QRect(QPoint(a.h, a.v), QPoint(b.h - 1, b.v - 1));
  }
  bool Visible(CDrawingWnd* wnd) const { return wnd && wnd->GetWidget() && !wnd->GetWidget()->isHidden(); }

  std::optional<pwtest::ReadDocumentProcs> procs_;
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
    // The canvas shows the page's own objects.
    EXPECT_NE(entry->objectList, 0u);
    EXPECT_EQ(Record(wnd)->objectList, entry->objectList);
    EXPECT_EQ(Record(wnd)->selectionRecord, entry->selectionRecord);
    EXPECT_EQ(Record(wnd)->docRecord, pwbytes::ToSlot(record));
  }

  // The second page is selected.
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0), 1);
  EXPECT_TRUE(Visible(second));
  EXPECT_FALSE(Visible(first));
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), 1);
  EXPECT_EQ(GetCurrentCanvas(), second->GetCanvas());
}

TEST_F(ReadDocumentTest, TheWindowsShowTheBarsAndTheRectangle) {
  ASSERT_TRUE(Open());
  Pump();
  ASSERT_EQ(view_->GetListLength(), 2);
  CDrawingWnd* first = view_->GetCanvasWndAt(0);
  CDrawingWnd* second = view_->GetCanvasWndAt(1);
  // The main window is shown, as the program shows it.
  first->GetWidget()->window()->show();
  Pump();
  const pwtest::SampleLayout layout;
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0), 1);
  const QImage page2 = Paint(second);
  ASSERT_FALSE(page2.isNull());
  const QRect rect = Pixels(second, layout.rectangle);
  EXPECT_NE(page2.pixelColor(rect.center()), QColor(Qt::white));
  EXPECT_EQ(page2.pixelColor(rect.left() - 10, rect.center().y()), QColor(Qt::white));
  EXPECT_EQ(page2.pixelColor(rect.center().x(), rect.bottom() + 10), QColor(Qt::white));

  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 0, 0), 0);
  // The first page shows its bars: two series colours inside the chart's frame, and nothing
  // coloured above or below it.
  const QImage page1 = Paint(first);
  ASSERT_FALSE(page1.isNull());
  const QRect frame = Pixels(first, layout.barFrame);
  std::map<QRgb, int> inside;
  int outside = 0;
  for (int y = 0; y < page1.height() - 8; ++y)
    for (int x = 0; x < page1.width() - 8; ++x) {
      const QColor c = page1.pixelColor(x, y);
      const bool coloured = c.saturation() > 60;
      if (!coloured) continue;
      if (frame.contains(x, y)) ++inside[c.rgb()];
      else if (y < frame.top() - 1 || y > frame.bottom() + 1) ++outside;
    }
  int seriesColours = 0;
  for (const auto& [rgb, count] : inside)
    if (count > 40) ++seriesColours;
  EXPECT_GE(seriesColours, 2);
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace pwframetest
