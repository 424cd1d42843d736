// The drawing window over a real canvas: what its paint puts in the window's image at three
// zooms, when it paints nothing, the pending rectangle and the rulers' strip; its page grid and
// zoom; the chart type name message; and the text attributes it hands to the canvas.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QWidget>

#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "model/doc_record.h"
#include "model/selection_drawing.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "tests/fakes/core/fake_ports.h"
#include "toolbox/pwml.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_item_host.h"
#include "views/mem_dc.h"
#include "views/pw_view.h"
#include "tests/views/view_fixture.h"

namespace {

const QColor kMarker(255, 0, 255);

// A canvas that records the calls the window makes of it.
class RecordingCanvas : public CPWCanvasWin {
 public:
  explicit RecordingCanvas(HWND hwnd) : CPWCanvasWin(hwnd) {}
  int32_t PaintBackground(HDC dc, const Rect* rect) override {
    painted.push_back(rect ? *rect : Rect{});
    return CPWCanvasWin::PaintBackground(dc, rect);
  }
  int16_t SetDrawingTool(int16_t tool) override {
    calls.push_back("tool " + std::to_string(tool));
    return CPWCanvasWin::SetDrawingTool(tool);
  }
  void SetSelectionFont(const char16_t* face, uint8_t charSet, uint8_t pitch) override {
    calls.push_back("font " + QString::fromUtf16(face).toStdString() + " " + std::to_string(charSet) + " " +
                    std::to_string(pitch));
  }
  void SetSelectionTextSize(int32_t size) override { calls.push_back("size " + std::to_string(size)); }
  void SetSelectionTextFace(int32_t flags, uint8_t face, int32_t extra) override {
    char text[64];
    std::snprintf(text, sizeof text, "style %08X %u %08X", uint32_t(flags), unsigned(face), uint32_t(extra));
    calls.push_back(text);
  }
  void SetSelectionTextColor(int32_t colour) override { calls.push_back("colour " + std::to_string(colour)); }
  void SetTextColor(uint8_t a, uint8_t b, uint8_t c, uint8_t d) override {
    calls.push_back("rgb " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                    std::to_string(d));
  }
  void SetSelectionTextAlignment(int32_t alignment) override {
    calls.push_back("align " + std::to_string(alignment));
  }

  void RefreshAfterActivate() override { calls.push_back("activate"); }
  void SelectAllObjects() override { calls.push_back("select all"); }
  int32_t ExportCanvas() override {
    calls.push_back("export");
    return 1;
  }
  int32_t ImportIntoCanvas() override {
    calls.push_back("import");
    return 1;
  }
  void EndEmptyTextEdit() override { calls.push_back("end text"); }
  int32_t CloseEmptyTextOfCanvas() override {
    calls.push_back("close empty text");
    return 0;
  }
  int32_t FocusTextEditor() override {
    calls.push_back("focus editor");
    return editorShown;
  }
  int32_t editorShown = 0;

  std::vector<Rect> painted;
  std::vector<std::string> calls;
};

// A drawing window whose canvas records.
class RecordingWnd : public CDrawingWnd {
 public:
  int OnCreate() override {
    if (!canvas_) canvas_ = new RecordingCanvas(m_hWnd);
    return CDrawingWnd::OnCreate();
  }
  RecordingCanvas* Recorder() const { return static_cast<RecordingCanvas*>(canvas_); }
};

// A view that says whether it shows rulers and makes recording windows.
class RulerView : public CPWView {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == PWM_VIEWRULERSSHOWN) return rulers;
    return CPWView::WindowProc(message, wParam, lParam);
  }
  CDrawingWnd* NewDrawingWnd() override { return new RecordingWnd; }
  LRESULT rulers = 1;
};

class DrawingWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCanvasState();
    savedProcs_ = GetStandardWindowProcs();
    InstallCanvasWindowProcs();
    doc_ = pwfake::NewFakeDocRecord(nullptr);
    // Two colours: 0 black, 1 red.
    palette_ = pwml_NewHandleClear(8 + 2 * 8);
    pwbytes::PutU16LE(*palette_ + 6, 1);
    pwbytes::PutU16LE(*palette_ + 8 + 8 + 2, 0xFFFF);
    DocRecordOf(doc_)->paletteTable = pwbytes::ToSlot(palette_);
    SetCurrentDocRecord(doc_);
    parent_ = pwtest::NewViewHost(1200, 900);
  }
  void TearDown() override {
    wnd_.reset();
    view_.reset();
    parent_.reset();
    pwmessages::ResetThreadQueue();
    pwresources::SetStringHook(nullptr);
    SetCurrentDocRecord(nullptr);
    DocRecordOf(doc_)->paletteTable = 0;
    pwml_DisposeHandle(palette_);
    pwml_DisposeHandle(doc_);
    SetStandardWindowProcs(savedProcs_);
    ResetCanvasState();
  }

  // A window of 1.5 x 0.75 inch pages (144 x 72 pixels at 100 % on the 96 dpi screen), its
  // canvas current.
  RecordingWnd* Make() {
    wnd_ = std::make_unique<RecordingWnd>();
    EXPECT_TRUE(wnd_->Create(parent_->Hwnd(), WS_CHILD | WS_VISIBLE, RECT{10, 10, 20, 20}, 8476, nullptr));
    Attach(wnd_.get());
    wnd_->SetPageSize(1501, 751, FALSE);
    if (wnd_->GetCanvas()) wnd_->GetCanvas()->MakeCurrent(0);
    wnd_->Recorder()->painted.clear();
    return wnd_.get();
  }
  // The page's records, as a document gives them: an empty object list, a selection record and
  // the document.
  void Attach(CDrawingWnd* wnd) {
    ASSERT_NE(wnd->GetCanvas(), nullptr);
    GrafPtr port = wnd->GetCanvas()->GetPort();
    Handle list = nullptr;
    ASSERT_EQ(NewObjectList(&list), 1);
    Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
    ASSERT_NE(w, nullptr);
    w->objectList = pwbytes::ToSlot(list);
    w->selectionRecord = pwbytes::ToSlot(selection);
    w->docRecord = pwbytes::ToSlot(doc_);
  }
  // Marks every pixel, paints the whole window and answers its image.
  QImage Paint(CDrawingWnd* wnd) {
    QImage* image = pwmessages::WindowBackBuffer(wnd->m_hWnd);
    EXPECT_NE(image, nullptr);
    if (!image) return QImage();
    image->fill(kMarker);
    pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(wnd->m_hWnd);
    return image->copy();
  }
  SIZE ClientSize(CDrawingWnd* wnd) {
    RECT r{};
    pwmessages::GetClientRect(wnd->m_hWnd, &r);
    return SIZE{r.right, r.bottom};
  }
  // A filled rectangle on the window's page, in points.
  void AddRectangle(CDrawingWnd* wnd, int left, int top, int right, int bottom) {
    GrafPtr port = wnd->GetCanvas()->GetPort();
    Handle list = GetPortObjectList(port);
    ASSERT_NE(list, nullptr);
    const int16_t i = SetObjectKindAndProc(port, list, kKindRect, ObjectProcId(RectObjectProc));
    ASSERT_GE(i, 0);
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->bounds = r->geometry = LRect{top * 256, left * 256, bottom * 256, right * 256};
    auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
    a->fillPattern = 3;
    a->fillColor = 1;
  }

  Handle doc_ = nullptr;
  Handle palette_ = nullptr;
  StandardWindowProcs savedProcs_{};
  std::unique_ptr<pwmessages::NativeWindowWidget> parent_;
  std::unique_ptr<RecordingWnd> wnd_;
  std::unique_ptr<RulerView> view_;
};

bool IsBlack(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); }
bool IsWhite(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::white); }
bool IsMarker(const QImage& image, int x, int y) { return image.pixelColor(x, y) == kMarker; }

// The page white inside its frame, the frame on the page's edge, five shadow lines below and to
// the right of it starting 5 pixels in, and nothing painted beyond them.
TEST_F(DrawingWndTest, PaintDrawsPageFrameAndShadowAtEveryZoom) {
  RecordingWnd* wnd = Make();
  const struct {
    double zoom;
    int width, height;  // the page in pixels
  } cases[] = {{1.0, 144, 72}, {0.5, 72, 36}, {2.0, 288, 144}};
  for (const auto& c : cases) {
    wnd->SetZoom(c.zoom);
    wnd->GetCanvas()->MakeCurrent(0);
    const SIZE size = ClientSize(wnd);
    ASSERT_EQ(size.cx, c.width + 5) << c.zoom;
    ASSERT_EQ(size.cy, c.height + 5) << c.zoom;
    const QImage image = Paint(wnd);
    const int right = size.cx - 5, bottom = size.cy - 5;  // the frame's right and bottom pixels
    EXPECT_TRUE(IsWhite(image, right / 2, bottom / 2)) << c.zoom;
    EXPECT_TRUE(IsWhite(image, right - 1, bottom - 1)) << c.zoom;
    EXPECT_TRUE(IsWhite(image, 1, 1)) << c.zoom;
    for (const QPoint p : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom),
                           QPoint(right / 2, 0), QPoint(0, bottom / 2)})
      EXPECT_TRUE(IsBlack(image, p.x(), p.y())) << c.zoom << " frame at " << p.x() << "," << p.y();
    for (int i = 1; i <= 4; ++i) {
      EXPECT_TRUE(IsBlack(image, right + i, 5)) << c.zoom << " right shadow " << i;
      EXPECT_TRUE(IsBlack(image, right + i, bottom + 4)) << c.zoom;
      EXPECT_TRUE(IsBlack(image, 5, bottom + i)) << c.zoom << " bottom shadow " << i;
      EXPECT_TRUE(IsMarker(image, right + i, 4)) << c.zoom << " above the right shadow";
      EXPECT_TRUE(IsMarker(image, 4, bottom + i)) << c.zoom << " left of the bottom shadow";
    }
    // The page's objects are drawn inside the frame only.
    ASSERT_FALSE(wnd->Recorder()->painted.empty());
    const Rect area = wnd->Recorder()->painted.back();
    EXPECT_EQ(area.right, size.cx - 5) << c.zoom;
    EXPECT_EQ(area.bottom, size.cy - 5) << c.zoom;
  }
}

TEST_F(DrawingWndTest, ThePagesObjectsAreDrawnOnTheWhitePage) {
  RecordingWnd* wnd = Make();
  AddRectangle(wnd, 36, 9, 72, 36);  // points: pixels 48 to 96 across, 12 to 48 down
  const QImage image = Paint(wnd);
  EXPECT_FALSE(IsWhite(image, 72, 30)) << "inside the rectangle";
  EXPECT_TRUE(IsWhite(image, 120, 30)) << "beside it";
  EXPECT_TRUE(IsWhite(image, 20, 60)) << "below it";
}

TEST_F(DrawingWndTest, AWindowGrownByAZoomDrawsItsObjectsBeyondItsOldSize) {
  RecordingWnd* wnd = Make();
  AddRectangle(wnd, 80, 40, 100, 50);  // beyond the window's 149 x 77 pixels at 100 %
  Paint(wnd);
  ASSERT_EQ(wnd->SetZoom(3.0), 1);
  const QImage image = Paint(wnd);
  // Points 90, 45 at 300 % on the 96-dpi screen.
  EXPECT_FALSE(IsWhite(image, 360, 180)) << "inside the rectangle";
  EXPECT_TRUE(IsWhite(image, 250, 180)) << "beside it";
}

// The page is drawn once into its picture; an area shown again (a scroll, an uncovered area) is
// copied from it without asking the canvas, and an invalidated area, a change of the page, is
// drawn again. Traces left on the window itself go with the next paint of their area.
TEST_F(DrawingWndTest, AnAreaShownAgainIsCopiedFromThePicture) {
  RecordingWnd* wnd = Make();
  AddRectangle(wnd, 36, 9, 72, 36);  // pixels 48 to 96 across, 12 to 48 down
  const QImage first = Paint(wnd);
  ASSERT_FALSE(IsWhite(first, 72, 30));
  ASSERT_EQ(wnd->Recorder()->painted.size(), 1u);
  // The object's fill changes behind the window's back: only an invalidation tells the page.
  GrafPtr port = wnd->GetCanvas()->GetPort();
  ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), 0);
  ASSERT_NE(r, nullptr);
  reinterpret_cast<ObjectAttributes*>(r->attributes)->fillColor = 0;
  QImage* buffer = pwmessages::WindowBackBuffer(wnd->m_hWnd);
  buffer->fill(kMarker);  // what a closed pop-up or a drag's outline leaves on the window
  const RECT strip{40, 0, 110, 60};
  wnd->InvalidateShown(&strip);
  pwmessages::UpdateWindow(wnd->m_hWnd);
  EXPECT_EQ(wnd->Recorder()->painted.size(), 1u) << "copied, not drawn";
  EXPECT_EQ(buffer->pixel(72, 30), first.pixel(72, 30)) << "the picture's red";
  EXPECT_TRUE(IsWhite(*buffer, 105, 30)) << "the trace is gone";
  EXPECT_TRUE(IsMarker(*buffer, 120, 30)) << "outside the strip nothing was painted";
  pwmessages::InvalidateRect(wnd->m_hWnd, &strip, true);
  pwmessages::UpdateWindow(wnd->m_hWnd);
  ASSERT_EQ(wnd->Recorder()->painted.size(), 2u) << "drawn again";
  EXPECT_TRUE(IsBlack(*buffer, 72, 30)) << "the changed fill";
  // A zoom draws the page anew at its new size.
  wnd->SetZoom(2.0);
  wnd->GetCanvas()->MakeCurrent(0);
  wnd->InvalidateShown(nullptr);
  pwmessages::UpdateWindow(wnd->m_hWnd);
  EXPECT_EQ(wnd->Recorder()->painted.size(), 3u);
  EXPECT_TRUE(IsBlack(*pwmessages::WindowBackBuffer(wnd->m_hWnd), 144, 60));
}

// The handles of a selected object show once the window has painted, unless selection marks
// are suppressed.
TEST_F(DrawingWndTest, TheSelectionIsDrawnOverThePageUnlessSuppressed) {
  RecordingWnd* wnd = Make();
  AddRectangle(wnd, 36, 9, 72, 36);
  const QImage plain = Paint(wnd);
  Handle list = GetPortObjectList(wnd->GetCanvas()->GetPort());
  ObjectRecordAt(list, 0)->flags |= kObjSelected;
  auto changed = [&plain](const QImage& image) {
    int n = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < plain.width(); ++x) n += plain.pixel(x, y) != image.pixel(x, y);
    return n;
  };
  const QImage selected = Paint(wnd);
  EXPECT_GT(changed(selected), 8);
  GetSelectionDrawingFlags().suppressMarks = true;
  EXPECT_EQ(changed(Paint(wnd)), 0);
  GetSelectionDrawingFlags().suppressMarks = false;
}

TEST_F(DrawingWndTest, OnlyTheCurrentCanvasPaintsAndAWindowWithoutOneDrawsFrameAndShadow) {
  RecordingWnd* wnd = Make();
  SetCurrentCanvas(nullptr);
  QImage image = Paint(wnd);
  EXPECT_TRUE(wnd->Recorder()->painted.empty());
  const SIZE size = ClientSize(wnd);
  int marked = 0;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) marked += IsMarker(image, x, y);
  EXPECT_EQ(marked, size.cx * size.cy) << "not even the frame";

  wnd->DestroyCanvas();
  image = Paint(wnd);
  EXPECT_TRUE(IsMarker(image, size.cx / 2, size.cy / 2)) << "no page";
  EXPECT_TRUE(IsBlack(image, 0, 0));
  EXPECT_TRUE(IsBlack(image, size.cx - 5, size.cy - 5));
  EXPECT_TRUE(IsBlack(image, size.cx - 2, size.cy - 2));
}

// The window shows the page in the pending rectangle only, for one paint; the next paint shows
// its whole update region. (The canvas draws the page into the window's picture, which the paint
// shows from.)
TEST_F(DrawingWndTest, APendingRectangleServesExactlyOnePaint) {
  RecordingWnd* wnd = Make();
  wnd->SetPendingUpdateRect(RECT{20, 10, 60, 30});
  const QImage first = Paint(wnd);
  ASSERT_EQ(wnd->Recorder()->painted.size(), 1u);
  EXPECT_TRUE(IsWhite(first, 20, 10));
  EXPECT_TRUE(IsWhite(first, 59, 29));
  EXPECT_TRUE(IsMarker(first, 19, 20)) << "left of the pending rectangle";
  EXPECT_TRUE(IsMarker(first, 60, 20)) << "right of it";
  EXPECT_TRUE(IsMarker(first, 40, 30)) << "below it";
  EXPECT_TRUE(IsMarker(first, 40, 9)) << "above it";
  const RECT none = wnd->GetPendingUpdateRect();
  EXPECT_TRUE(none.right <= none.left);
  const QImage second = Paint(wnd);
  EXPECT_TRUE(IsWhite(second, 1, 1));
  EXPECT_TRUE(IsWhite(second, 143, 71));
  EXPECT_TRUE(IsWhite(second, 70, 50));
}

TEST_F(DrawingWndTest, WithRulersNoPaintStartsAboveOrLeftOfTheScrollPosition) {
  view_ = std::make_unique<RulerView>();
  view_->Create(parent_->Hwnd(), RECT{0, 0, 300, 200}, 59648);
  view_->OnInitialUpdate();
  auto* wnd = static_cast<RecordingWnd*>(view_->GetCurrentCanvasWnd());
  ASSERT_NE(wnd, nullptr);
  wnd->GetCanvas()->MakeCurrent(0);
  view_->SetScrollPosition(kScrollBarVert, 120, FALSE);
  view_->SetScrollPosition(kScrollBarHorz, 40, FALSE);
  const POINT scroll = view_->GetScrollPos();
  ASSERT_GT(scroll.y, 0);
  ASSERT_GT(scroll.x, 0);
  for (LRESULT rulers : {1, 0}) {
    SCOPED_TRACE(rulers);
    view_->rulers = rulers;
    const QImage image = Paint(wnd);
    // The window is painted from the scroll position on, the strips under the rulers left alone.
    EXPECT_TRUE(IsWhite(image, scroll.x + 2, scroll.y + 2));
    EXPECT_EQ(IsMarker(image, scroll.x - 1, scroll.y + 2), rulers != 0) << "left of the scroll position";
    EXPECT_EQ(IsMarker(image, scroll.x + 2, scroll.y - 1), rulers != 0) << "above it";
    if (!rulers) { EXPECT_TRUE(IsWhite(image, 2, 2)); }
  }
}

TEST_F(DrawingWndTest, ZoomIsClampedAndTheWindowTakesTheZoomedPage) {
  RecordingWnd* wnd = Make();
  const struct {
    double asked, stored;
  } cases[] = {{0.1, 0.25}, {8, 4.0}, {0.25, 0.25}, {4.0, 4.0}, {1.5, 1.5}};
  for (const auto& c : cases) {
    EXPECT_EQ(wnd->SetZoom(c.asked), 1);
    EXPECT_DOUBLE_EQ(wnd->GetZoom(), c.stored) << c.asked;
    const SIZE size = ClientSize(wnd);
    EXPECT_EQ(size.cx, std::lround(144 * c.stored) + 5) << c.asked;
    const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(wnd->GetCanvas()->GetPort()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->zoomNumerator, int16_t(std::lround(c.stored * 100))) << c.asked;
  }
}

TEST_F(DrawingWndTest, ThreeDimensionalChartTypes) {
  const std::vector<int> three = {5, 6, 7, 8, 16, 23, 25, 29, 34, 35};
  for (int type = -2; type <= 80; ++type)
    EXPECT_EQ(IsThreeDChartType(type), std::find(three.begin(), three.end(), type) != three.end()) << type;
}

TEST_F(DrawingWndTest, PageGridSizesTheWindowAndRefusesBadOrUnchangedGrids) {
  RecordingWnd* wnd = Make();
  // 500 x 400 pixels at 96 pixels an inch.
  wnd->SetPageSize(5209, 4167, FALSE);
  SIZE before = wnd->SetPageGrid(2, 1);
  EXPECT_EQ(before.cx, 1);
  EXPECT_EQ(ClientSize(wnd).cx, 1005);
  EXPECT_EQ(ClientSize(wnd).cy, 405);
  EXPECT_EQ(wnd->GetPageGrid().cx, 2);
  EXPECT_EQ(wnd->GetTotalSize().cx, 2 * 5209);
  const struct {
    int columns, rows;
  } refused[] = {{11, 1}, {1, 11}, {0, 1}, {1, 0}, {2, 1}};
  for (const auto& r : refused) {
    before = wnd->SetPageGrid(r.columns, r.rows);
    EXPECT_EQ(before.cx, 2) << r.columns << "x" << r.rows;
    EXPECT_EQ(wnd->GetPageGrid().cx, 2);
    EXPECT_EQ(wnd->GetPageGrid().cy, 1);
    EXPECT_EQ(ClientSize(wnd).cx, 1005);
  }
}

TEST_F(DrawingWndTest, FitGrowsTheGridToTheObjectsAtMostTenAndEndsForAnEmptyPage) {
  RecordingWnd* wnd = Make();
  // 2 x 1 inch pages; an object reaching 5.5 inches across and 2.5 down.
  AddRectangle(wnd, 10, 10, 396, 180);
  wnd->SetPageSize(2000, 1000, TRUE);
  EXPECT_EQ(wnd->GetPageGrid().cx, 3);
  EXPECT_EQ(wnd->GetPageGrid().cy, 3);
  EXPECT_EQ(ClientSize(wnd).cx, 3 * 192 + 5);

  // Pages so small that eleven would be needed: the grid stays as it was.
  wnd->SetPageSize(500, 200, TRUE);
  EXPECT_EQ(wnd->GetPageGrid().cx, 3);
  wnd->SetPageSize(600, 300, TRUE);
  EXPECT_EQ(wnd->GetPageGrid().cx, 10);  // 5.5 inches in 0.6 inch pages
  EXPECT_EQ(wnd->GetPageGrid().cy, 9);

  // No width (margins as wide as the paper): no counting along that axis, and it ends.
  wnd->SetPageSize(0, 1000, TRUE);
  EXPECT_EQ(wnd->GetPageGrid().cx, 10);
  EXPECT_EQ(wnd->GetPageGrid().cy, 9);
  EXPECT_EQ(ClientSize(wnd).cx, 5);
  wnd->SetPageSize(-100, -100, TRUE);
  EXPECT_EQ(wnd->GetPageGrid().cx, 10);
}

TEST_F(DrawingWndTest, ChartTypeNameWritesWithinTheBufferOnly) {
  RecordingWnd* wnd = Make();
  pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
    if (id == kChartTypeNameBase + 5) return QStringLiteral("3-D Bars");
    return std::nullopt;
  });
  const struct {
    int type, length;
    bool buffer;
    LRESULT result;
    std::u16string after;
  } cases[] = {
      {5, 1, true, 1, std::u16string(u"\0xxxxxxxxxxx", 12)},
      {5, 4, true, 1, std::u16string(u"3-D\0xxxxxxxx", 12)},
      {5, 12, true, 1, std::u16string(u"3-D Bars\0xx\0", 12)},
      {5, 0, true, 0, u"xxxxxxxxxxxx"},
      {5, 4, false, 0, u"xxxxxxxxxxxx"},
      {12, 4, true, 0, u"xxxxxxxxxxxx"},  // a type without a name
  };
  for (const auto& c : cases) {
    char16_t buffer[14];
    std::fill(buffer, buffer + 14, u'x');
    const WPARAM wParam = WPARAM(uint32_t(c.length) << 16 | uint32_t(c.type));
    EXPECT_EQ(pwmessages::SendMessage(wnd->m_hWnd, PWM_SHOWCOORDINATES, wParam,
                                      c.buffer ? LPARAM(buffer) : 0),
              c.result)
        << c.type << " " << c.length;
    EXPECT_EQ(std::u16string(buffer, 12), c.after) << c.type << " " << c.length;
    EXPECT_EQ(buffer[12], u'x');
  }
}

TEST_F(DrawingWndTest, ParagraphAlignmentsToCanvasCodes) {
  RecordingWnd* wnd = Make();
  const struct {
    int alignment, code;
  } cases[] = {{1, 1}, {2, 4}, {3, 2}, {4, 128}, {0, 0}, {5, 0}};
  for (const auto& c : cases) {
    wnd->Recorder()->calls.clear();
    DrawingWndParagraphRequest request{};
    request.dwMask = PFM_ALIGNMENT;
    request.wAlignment = WORD(c.alignment);
    EXPECT_EQ(wnd->ApplyTextStyle(1, &request), 1);
    EXPECT_EQ(wnd->Recorder()->calls,
              (std::vector<std::string>{"tool 17", "align " + std::to_string(c.code)}))
        << c.alignment;
  }
  wnd->Recorder()->calls.clear();
  DrawingWndParagraphRequest other{};
  other.dwMask = PFM_STARTINDENT;
  other.wAlignment = 2;
  wnd->ApplyParagraphAlignment(&other);
  EXPECT_EQ(wnd->Recorder()->calls, std::vector<std::string>{"tool 17"});
}

TEST_F(DrawingWndTest, CharacterStyleMasksToCanvasCalls) {
  RecordingWnd* wnd = Make();
  auto format = [](DWORD mask, DWORD effects) {
    CHARFORMAT2W f{};
    f.cbSize = sizeof f;
    f.dwMask = mask;
    f.dwEffects = effects;
    f.yHeight = -240;
    f.bCharSet = 128;
    f.bPitchAndFamily = 49;
    const char16_t face[] = u"Arial";
    std::memcpy(f.szFaceName, face, sizeof face);
    const uint8_t cookie[4] = {10, 20, 30, 40};
    std::memcpy(reinterpret_cast<uint8_t*>(&f) + 104, cookie, 4);
    return f;
  };
  const struct {
    DWORD mask, effects;
    std::vector<std::string> calls;
  } cases[] = {
      {CFM_FACE, 0, {"tool 17", "font Arial 1 0"}},
      {CFM_FACE | CFM_CHARSET, 0, {"tool 17", "font Arial 128 49"}},
      {CFM_SIZE, 0, {"tool 17", "size 12"}},
      {CFM_BOLD | CFM_UNDERLINE, CFE_BOLD | CFE_ITALIC, {"tool 17", "style 40002800 3 00000000"}},
      {CFM_ITALIC | CFM_STRIKEOUT, CFE_ITALIC | CFE_STRIKEOUT, {"tool 17", "style 40021000 66 00000000"}},
      {CFM_SUBSCRIPT, CFE_SUBSCRIPT, {"tool 17", "style 40040000 0 40040000"}},
      {CFM_COLOR, 0, {"tool 17", "colour 7"}},
      {kCharFormatCookieColour, 0, {"tool 17", "rgb 30 10 20 40"}},
      {CFM_FACE | CFM_SIZE | CFM_COLOR, 0, {"tool 17", "font Arial 1 0", "size 12", "colour 7"}},
      {0, 0, {"tool 17"}},
  };
  for (const auto& c : cases) {
    wnd->Recorder()->calls.clear();
    const CHARFORMAT2W f = format(c.mask, c.effects);
    // The colour index rides in the selector's high word.
    EXPECT_EQ(wnd->ApplyTextStyle(LPARAM(0x0107) << 16, const_cast<CHARFORMAT2W*>(&f)), 1);
    EXPECT_EQ(wnd->Recorder()->calls, c.calls) << std::hex << c.mask;
  }
}

TEST_F(DrawingWndTest, WithoutACanvasTheOperationsAnswerTheirDefaults) {
  RecordingWnd* wnd = Make();
  wnd->DestroyCanvas();
  EXPECT_EQ(wnd->GetPageGrid().cx, 1);
  EXPECT_EQ(wnd->GetGridSpacing(), 1.0);
  EXPECT_EQ(wnd->GroupSelection(), 0);
  EXPECT_EQ(wnd->ShadowCommand(), 0);
  EXPECT_EQ(wnd->ApplyTextStyle(0, nullptr), 0);
  EXPECT_FALSE(wnd->IsGridShown());
  EXPECT_EQ(wnd->SetPageGrid(2, 2).cx, 1);
  EXPECT_EQ(wnd->GetPageGrid().cx, 1);
  POINT out{};
  EXPECT_FALSE(wnd->PageToWindow(LPoint{0, 0}, &out));
  // No OLE item is ever active: the item requests find none.
  for (UINT m = PWM_DATAREQUEST_FIRST; m <= PWM_DATAREQUEST_LAST; ++m)
    EXPECT_EQ(pwmessages::SendMessage(wnd->m_hWnd, m, 1, 0), 0) << m;
  EXPECT_EQ(pwmessages::SendMessage(wnd->m_hWnd, WM_ERASEBKGND, 0, 0), 0);
  EXPECT_EQ(pwmessages::SendMessage(wnd->m_hWnd, WM_DISPLAYCHANGE, 0, 0), 1);
}

TEST_F(DrawingWndTest, WindowMessagesAndCommandsReachTheCanvas) {
  RecordingWnd* wnd = Make();
  AddRectangle(wnd, 36, 9, 72, 36);
  Handle list = GetPortObjectList(wnd->GetCanvas()->GetPort());
  const struct {
    UINT message;
    WPARAM wParam;
    std::vector<std::string> calls;
    bool deselected;
  } cases[] = {
      {WM_ACTIVATE, WA_ACTIVE, {"activate"}, false},
      {WM_ACTIVATE, WA_CLICKACTIVE, {"activate"}, false},
      {WM_ACTIVATE, WA_INACTIVE, {}, true},
      {WM_COMMAND, kCmdSelectAll, {"select all"}, false},
      {WM_COMMAND, kCmdExportCanvasImage, {"export"}, false},
      {WM_COMMAND, kCmdImportImage, {"import"}, true},
      {WM_SHOWWINDOW, FALSE, {"close empty text"}, false},
  };
  for (const auto& c : cases) {
    wnd->Recorder()->calls.clear();
    ObjectRecordAt(list, 0)->flags |= kObjSelected;
    pwmessages::SendMessage(wnd->m_hWnd, c.message, c.wParam, 0);
    EXPECT_EQ(wnd->Recorder()->calls, c.calls) << c.message << " " << c.wParam;
    EXPECT_EQ((ObjectRecordAt(list, 0)->flags & kObjSelected) == 0, c.deselected) << c.message << " " << c.wParam;
  }
  // After the application recorded a failure in a window procedure, activation is left alone.
  static BOOL failed = FALSE;
  CDrawingWnd::SetFailureQuery([]() -> BOOL { return failed; });
  failed = TRUE;
  wnd->Recorder()->calls.clear();
  pwmessages::SendMessage(wnd->m_hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
  pwmessages::SendMessage(wnd->m_hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(wnd->Recorder()->calls.empty());
  EXPECT_NE(ObjectRecordAt(list, 0)->flags & kObjSelected, 0u);
  failed = FALSE;
  CDrawingWnd::SetFailureQuery(nullptr);
}

TEST_F(DrawingWndTest, TheWindowsFocusIsOfferedToTheTextEditorFirst) {
  RecordingWnd* wnd = Make();
  for (int32_t shown : {1, 0}) {
    wnd->Recorder()->editorShown = shown;
    wnd->Recorder()->calls.clear();
    pwmessages::SendMessage(wnd->m_hWnd, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(wnd->Recorder()->calls, std::vector<std::string>{"focus editor"}) << shown;
  }
}

TEST_F(DrawingWndTest, NavigatorTitleFromTheChartTypeNameAndOnToTheView) {
  view_ = std::make_unique<RulerView>();
  view_->Create(parent_->Hwnd(), RECT{0, 0, 300, 200}, 59648);
  view_->OnInitialUpdate();
  CDrawingWnd* wnd = view_->GetCurrentCanvasWnd();
  ASSERT_NE(wnd, nullptr);
  pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
    if (id == kChartTypeNameBase + 7) return QStringLiteral("3-D Area");
    return std::nullopt;
  });
  ChartOptionsRequest record{};
  record.value = 7;
  record.titleChanged = 1;
  pwmessages::SendMessage(wnd->m_hWnd, PWM_CHARTOPTIONS, 0, LPARAM(&record));
  EXPECT_EQ(QString::fromUtf16(record.title), QStringLiteral("3-D Area"));
  EXPECT_EQ(record.titleChanged, 0);
  // A title of its own is kept.
  record.titleChanged = 1;
  record.title[0] = u'Q';
  record.title[1] = 0;
  pwmessages::SendMessage(wnd->m_hWnd, PWM_CHARTOPTIONS, 0, LPARAM(&record));
  EXPECT_EQ(QString::fromUtf16(record.title), QStringLiteral("Q"));
  EXPECT_EQ(record.titleChanged, 1);
}

}  // namespace

namespace {

// The offscreen context draws nothing on its target until it goes; then its area, which started
// in the target's background colour, lands where it belongs and nothing beyond it.
TEST(MemDCTest, DrawsOffscreenAndCopiesItsAreaBackOnce) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::black);
  const HDC dc = pwgdi::CreateImageDC(&image);
  SetBkColor(dc, RGB(255, 255, 255));
  CDC target;
  target.m_hDC = target.m_hAttribDC = dc;
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  {
    const RECT area{5, 5, 25, 20};
    CMemDC mem(&target, &area);
    ASSERT_TRUE(mem.IsOffscreen());
    EXPECT_NE(mem.m_hDC, dc);
    const RECT part{5, 5, 15, 20};
    FillRect(mem.m_hDC, &part, red);
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::black)) << "nothing on the target yet";
  }
  EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::white)) << "the background colour";
  EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(30, 25), QColor(Qt::black));
  EXPECT_EQ(target.m_hDC, dc);
  DeleteObject(red);
  DeleteDC(dc);
}

}  // namespace

namespace {

// An item keeps its host after the window goes: the host then names no window, and the port
// finds no host.
TEST_F(DrawingWndTest, AnItemHostOutlivesItsWindowAndThenNamesNone) {
  CDrawingWnd* wnd = Make();
  GrafPtr port = wnd->GetCanvas()->GetPort();
  PWItemHostWindow* host = DrawingWndItemHostOfPort(port);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host, ItemHostOfDrawingWnd(wnd)) << "one host per window";
  EXPECT_EQ(host->GetItemHostHwnd(), wnd->m_hWnd);
  EXPECT_DOUBLE_EQ(host->GetZoomFactor(), wnd->GetZoom());
  EXPECT_EQ(DrawingWndItemHostOfPort(nullptr), nullptr);
  wnd->DestroyWindow();
  EXPECT_EQ(host->GetItemHostHwnd(), 0u);
  EXPECT_DOUBLE_EQ(host->GetZoomFactor(), 1.0);
  host->SetActiveItem(nullptr);
  host->ItemMoved(nullptr);
  EXPECT_EQ(ItemHostOfDrawingWnd(wnd), nullptr);
}

}  // namespace
