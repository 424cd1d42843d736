// The picture and size a document gives of itself as an item: the part of the page its first
// view shows, from the view's scrolled place, the size of the view's client area in HIMETRIC,
// and a cross with a hint over a document whose data still waits in its container.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QTemporaryDir>
#include <QWidget>

#include "app/pw_app.h"
#include "chart/series_fill.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "platform/gdi/gdi.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "text/fonts/font_map.h"
#include "views/pw_srvr_item.h"
#include "views/pw_view.h"
#include "ui/controls/scroll_manager.h"

namespace {

// A white memory picture of the visible part, drawn by the item.
class Picture {
 public:
  // The bitmap is made compatible with the screen, not with dc_: a new memory DC holds a one-pixel
  // monochrome bitmap, and a bitmap made to match it would have no colours. The white fill gives
  // the tests a known ground, so a pixel that is not 0xFFFFFF was drawn by the item.
  Picture(int width, int height) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(pwgdi::ScreenDC());
    bitmap_ = CreateCompatibleBitmap(pwgdi::ScreenDC(), width, height);
    old_ = SelectObject(dc_, HGDIOBJ(bitmap_));
    const RECT all{0, 0, width, height};
    const HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc_, &all, white);
    DeleteObject(HGDIOBJ(white));
  }
  // The first bitmap goes back into the DC before the delete, since GDI does not delete a bitmap
  // that is still selected.
  ~Picture() {
    SelectObject(dc_, old_);
    DeleteObject(HGDIOBJ(bitmap_));
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // The mask leaves the three colour bytes. GetPixel's CLR_INVALID for a point outside the picture
  // therefore reads as white, not as ink.
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y) & 0xFFFFFF; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  HDC dc_ = 0;
  HBITMAP bitmap_ = 0;
  HGDIOBJ old_ = 0;
};

class ServerItem : public ::testing::Test {
 protected:
  // Both values are process-wide and are noted before a test starts the program, so TearDown can
  // put them back for the tests that follow.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    fontsWereLoaded_ = !ProcessFontMap().empty();
    seriesFill_ = GetSeriesFillPreference();
  }
  // The program ends first, while the fonts are still there. The font map is emptied only if it
  // was empty at SetUp; fonts loaded earlier stay. app_ is still null here when a test started no
  // program.
  void TearDown() override {
    pwtest::ExitProgram(app_);
    if (!fontsWereLoaded_) FreeFontMapHolders(ProcessFontMap());
    SetSeriesFillPreference(seriesFill_);
  }
  // Returns null when the program does not start, so callers assert on it before making an item.
  CPWDoc* StartWithSample() {
    if (!pwtest::StartProgramWithColumnSample(app_, dir_.path())) return nullptr;
    return pwtest::FirstProgramDocument(*app_);
  }

  // Members are destroyed in reverse order: app_ goes before the directory it was started with,
  // and start_ goes last.
  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  bool fontsWereLoaded_ = false;
  int16_t seriesFill_ = 0;
};

TEST_F(ServerItem, WithoutAViewTheItemIsEightByFiveCentimetresAndDrawsNothing) {
  CPWDoc doc;
  CPWSrvrItem item(&doc);
  SIZE size{};
  EXPECT_TRUE(item.OnGetExtent(kSrvrItemContent, size));
  // HIMETRIC counts hundredths of a millimetre, so 8000 is 80 mm.
  EXPECT_EQ(size.cx, 8000);
  EXPECT_EQ(size.cy, 5000);
  EXPECT_FALSE(item.OnGetExtent(4, size)) << "another kind of picture is not the item's";
  Picture picture(50, 50);
  // A size other than zero shows that a refused draw leaves the caller's value alone.
  SIZE drawn{1, 1};
  EXPECT_FALSE(item.OnDraw(picture.dc(), drawn));
  EXPECT_EQ(drawn.cx, 1);
  EXPECT_EQ(picture.At(25, 25), 0xFFFFFFu);
}

TEST_F(ServerItem, TheViewsClientSizeInHimetricIsTheExtentAndTheSizeDrawn) {
  CPWDoc* doc = StartWithSample();
  ASSERT_NE(doc, nullptr);
  CPWSrvrItem item(doc);
  CPWView* view = item.GetFirstView();
  ASSERT_NE(view, nullptr);
  const QWidget* client = view->GetClientWidget();
  ASSERT_NE(client, nullptr);
  SIZE size{};
  ASSERT_TRUE(item.OnGetExtent(kSrvrItemContent, size));
  // 2540 HIMETRIC make an inch and 96 pixels are taken to the inch; adding 48, half the divisor,
  // rounds to nearest. A width of 100 gives 254048 / 96 = 2646, where plain division would give
  // 2645.
  EXPECT_EQ(size.cx, (client->width() * 2540 + 48) / 96);
  EXPECT_EQ(size.cy, (client->height() * 2540 + 48) / 96);
  // Cleared so that the size checked below cannot be one left in this member.
  item.m_sizeExtent = SIZE{0, 0};
  Picture picture(client->width(), client->height());
  SIZE drawn{};
  EXPECT_TRUE(item.OnDraw(picture.dc(), drawn));
  EXPECT_EQ(drawn.cx, size.cx) << "the extent, not the pixels drawn";
  EXPECT_EQ(drawn.cy, size.cy);
}

// The picture of a scrolled view is the unscrolled one moved by the scroll.
TEST_F(ServerItem, AScrolledViewDrawsFromItsScrolledPlace) {
  CPWDoc* doc = StartWithSample();
  ASSERT_NE(doc, nullptr);
  CPWSrvrItem item(doc);
  CPWView* view = item.GetFirstView();
  ASSERT_NE(view, nullptr);
  RECT r{};
  ASSERT_TRUE(item.GetVisibleRect(&r));
  const POINT offset = view->GetCanvasOffset();
  EXPECT_EQ(r.left, -offset.x);
  EXPECT_EQ(r.top, -offset.y);
  const int w = r.right - r.left, h = r.bottom - r.top;
  Picture still(w, h);
  SIZE size{};
  ASSERT_TRUE(item.OnDraw(still.dc(), size));

  constexpr int dx = 40, dy = 30;
  view->SetScrollPosition(kScrollBarHorz, dx, FALSE);
  view->SetScrollPosition(kScrollBarVert, dy, FALSE);
  ASSERT_TRUE(item.GetVisibleRect(&r));
  // With an offset of 10 the left edge is -10 unscrolled and 30 after scrolling by 40.
  EXPECT_EQ(r.left, dx - offset.x);
  EXPECT_EQ(r.top, dy - offset.y);
  Picture scrolled(w, h);
  ASSERT_TRUE(item.OnDraw(scrolled.dc(), size));
  view->SetScrollPosition(kScrollBarHorz, 0, FALSE);
  view->SetScrollPosition(kScrollBarVert, 0, FALSE);

  int inked = 0, differ = 0;
  // The bounds keep x + dx and y + dy inside the unscrolled picture. Every third pixel each way is
  // enough and keeps the GetPixel calls few.
  for (int y = 0; y + dy < h; y += 3)
    for (int x = 0; x + dx < w; x += 3) {
      // What stood at (43, 33) before the scroll must now stand at (3, 3).
      const COLORREF a = still.At(x + dx, y + dy);
      inked += a != 0xFFFFFFu;
      differ += a != scrolled.At(x, y);
    }
  EXPECT_GT(inked, 50) << "the page draws something";
  // One sample may differ for each 50 inked, by whole division: 120 inked allow 2. Two blank
  // pictures would pass this line, which is why the ink is checked first.
  EXPECT_LE(differ, inked / 50) << "the scrolled picture is the page moved by the scroll";
}

TEST_F(ServerItem, ADocumentWaitingForItsDataShowsACrossAndTheHint) {
  CPWDoc* doc = StartWithSample();
  ASSERT_NE(doc, nullptr);
  CPWSrvrItem item(doc);
  RECT r{};
  ASSERT_TRUE(item.GetVisibleRect(&r));
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Points of the two diagonals, in the picture's pixels (one canvas unit each).
  const std::vector<POINT> cross = {{r.left + w / 2, r.top + h / 2}, {r.left + w / 4, r.top + h / 4},
                                    {r.right - w / 4, r.top + h / 4}};
  // Looks at the pixel and its eight neighbours, because the quarter points are rounded down and a
  // line may pass one pixel beside them. Only pure black counts, and neighbours outside the
  // picture are skipped.
  auto blackNear = [](const Picture& p, POINT at) {
    for (int y = at.y - 1; y <= at.y + 1; ++y)
      for (int x = at.x - 1; x <= at.x + 1; ++x)
        if (x >= 0 && y >= 0 && x < p.width() && y < p.height() && p.At(x, y) == 0) return true;
    return false;
  };
  // The pass with 0 is the control: it shows that the page's own drawing does not blacken all
  // three points, so three hits with 1 come from the cross.
  for (int pending : {0, 1}) {
    SCOPED_TRACE(pending);
    doc->deferredDataPending = pending;
    Picture picture(w, h);
    SIZE size{};
    ASSERT_TRUE(item.OnDraw(picture.dc(), size));
    int crossed = 0;
    for (const POINT& at : cross) crossed += blackNear(picture, at);
    if (pending)
      EXPECT_EQ(crossed, 3);
    else
      EXPECT_LT(crossed, 3);
  }
  // Cleared before TearDown ends the program, which still holds this document.
  doc->deferredDataPending = 0;
}

}  // namespace
