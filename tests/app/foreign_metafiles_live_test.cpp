// Metafiles of other programs on a page of the started program: each family of records that
// other programs write, made into a metafile object as the import makes it, draws in the page
// window as the metafile itself plays.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <memory>
#include <string>
#include <vector>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "core/port_links.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/kinds/metafile_object.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/dispatch.h"
#include "platform/metafile/metafile.h"
#include "platform/win32/mapmodes.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/uisink/uisink.h"
#include "tests/app/started_program.h"
#include "tests/support/wait_until.h"
#include "tests/support/metafile_byte_builder.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

namespace {

using namespace pwmetafile;
using mftest::EmfBuilder;
using mftest::F;

// One metafile in memory with the name a failure reports. The same bytes are used twice: copied
// into the page's object, and played directly to make the expected picture.
struct Fixture {
  const char* name;
  std::vector<uint8_t> bytes;
  // True for EMF bytes, false for WMF; it is passed to NewMetafileObject and also picks the player
  // for the expected picture, so it has to agree with the builder that made the bytes.
  bool enhanced;
};

// 40 x 40 pixel pictures, one a family, each drawing in colour over most of its area.
std::vector<Fixture> Fixtures() {
  std::vector<Fixture> out;
  {
    EmfBuilder b(40, 40);
    b.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, RGB(200, 0, 0), 0});
    b.Add(EMR_SELECTOBJECT, {1});
    // The matrix takes (x, y) to (40 - y, x), a quarter turn: the rectangle 4..36 by 4..16 below
    // becomes an upright bar, x 24..36 and y 4..36.
    b.Add(EMR_SETWORLDTRANSFORM, {F(0), F(1), F(-1), F(0), F(40), F(0)});
    b.Add(EMR_RECTANGLE, {4, 4, 36, 16});
    // A turn by 45 degrees applied first: the ellipse lies aslant near the right edge.
    b.Add(EMR_MODIFYWORLDTRANSFORM, {F(0.70710678f), F(0.70710678f), F(-0.70710678f), F(0.70710678f), F(20), F(0), 2});
    // Mode 2 puts the new matrix in front of the one already set: the ellipse's corner (0, 0) goes
    // to (20, 0) and then by the quarter turn to (40, 20). The other order would place it
    // elsewhere, so this record shows whether the order is kept.
    b.Add(EMR_ELLIPSE, {0, 0, 14, 6});
    out.push_back({"world transforms", b.Finish(), true});
  }
  {
    EmfBuilder b(40, 40);
    // The mode has to come before the extents, which the fixed mapping modes ignore.
    b.Add(EMR_SETMAPMODE, {uint32_t(MM_ANISOTROPIC)});
    b.Add(EMR_SETWINDOWEXTEX, {40, 40});
    b.Add(EMR_SETVIEWPORTEXTEX, {40, 40});
    // Halves the viewport to 20 x 20 against a window of 40 x 40. With the window origin at -10,
    // logical 0 lands on (0 + 10) / 2 = 5 and 50 on 30, so the black square covers 5..30 both
    // ways.
    b.Add(EMR_SCALEVIEWPORTEXTEX, {1, 2, 1, 2});
    b.Add(EMR_SETWINDOWORGEX, {uint32_t(-10), uint32_t(-10)});
    // The high bit marks a stock object, which needs no create record before it is selected.
    b.Add(EMR_SELECTOBJECT, {0x80000000u | BLACK_BRUSH});
    b.Add(EMR_RECTANGLE, {0, 0, 50, 50});
    // After four bounds values come two vertices, one rectangle and the mode. A vertex is x, y and
    // then 16-bit red, green, blue and alpha packed in two words, so the colour runs from red at
    // the left to blue at the right.
    b.Add(EMR_GRADIENTFILL, {0, 0, 0, 0, 2, 1, GRADIENT_FILL_RECT_H, 0, 0, 0x0000FF00, 0, 70, 20, 0, 0x0000FF00, 0, 1});
    out.push_back({"scaled viewport and a gradient", b.Finish(), true});
  }
  {
    EmfBuilder b(40, 40);
    std::vector<uint32_t> px(16);
    // Rows are four pixels wide, so odd and even indexes form upright stripes of two colours.
    for (int i = 0; i < 16; ++i) px[size_t(i)] = i % 2 ? 0x00FF00 : 0x0000FF;
    const std::vector<uint8_t> bm = mftest::Bits32(4, 4, px);
    // The blend word holds a constant source alpha of 0x80 and no per-pixel alpha, so about half
    // of the white page shows through.
    b.AddWithTail(EMR_ALPHABLEND, mftest::StretchLayout(0, 0, 40, 20, 0x00800000u, 4, 4, bm.size()), bm);
    // The key is pure green, so those stripes are left out and the page stays visible between the
    // others.
    b.AddWithTail(EMR_TRANSPARENTBLT, mftest::StretchLayout(0, 20, 40, 20, 0x0000FF00u, 4, 4, bm.size()), bm);
    out.push_back({"blended and keyed blits", b.Finish(), true});
  }
  {
    EmfBuilder b(40, 40);
    b.Add(EMR_CREATEPEN, {1, PS_SOLID, 3, 0, RGB(0, 0, 160)});
    b.Add(EMR_SELECTOBJECT, {1});
    b.Add(EMR_MOVETOEX, {4, 20});
    // The arc begins at 180 degrees, (6, 20), joined by a line from (4, 20), and sweeps clockwise
    // to (20, 34). ArcTo then starts from that point, so the current position must be carried over
    // from record to record.
    b.Add(EMR_ANGLEARC, {20, 20, 14, F(180), F(-270)});
    b.Add(EMR_ARCTO, {8, 8, 32, 32, 40, 20, 20, 0});
    std::vector<uint32_t> v{0, 0, 0, 0, 5};
    for (const POINT& p : {POINT{2, 38}, POINT{12, 24}, POINT{28, 40}, POINT{38, 26}, POINT{38, 38}})
      v.insert(v.end(), {uint32_t(p.x), uint32_t(p.y)});
    // One type byte follows for each of the five points. Bezier points count in threes: two
    // controls and the end (38, 26). The last line closes the figure back to (2, 38).
    b.AddWithTail(EMR_POLYDRAW, v, {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO, PT_LINETO | PT_CLOSEFIGURE});
    out.push_back({"arcs and typed points", b.Finish(), true});
  }
  {
    WmfWriter w;
    w.Add(META_SETWINDOWEXT, {40, 40});
    // An origin of -2 moves the drawing 2 units right and down, so the 36 x 36 blit below covers
    // 2..38.
    w.Add(META_OFFSETWINDOWORG, {uint16_t(-2), uint16_t(-2)});
    w.Add(META_SCALEWINDOWEXT, {1, 1, 1, 1});
    w.Add(META_CREATEREGION, {0, 6, 0, 0, 38, 1, 10, 0, 0, 30, 30, 2, 0, 30, 0, 30, 2});
    w.NoteObjects(1);
    w.Add(META_SELECTCLIPREGION, {0});
    // WMF parameters run backwards: the raster operation SRCCOPY with its low word first, then
    // source height and width, source y and x, destination height and width, destination y and x.
    // The bitmap follows directly.
    std::vector<uint16_t> stretch{0x0020, 0x00CC, 2, 2, 0, 0, 36, 36, 0, 0};
    const std::vector<uint16_t> bm = mftest::Bitmap16Of24();
    stretch.insert(stretch.end(), bm.begin(), bm.end());
    w.AddRaw(META_STRETCHBLT, stretch);
    out.push_back({"windows metafile blit under a region", w.Finish(), false});
  }
  return out;
}

class ForeignMetafilesLive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    oldBoxHook_ = pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) { return pwui::DefaultMessageBoxAnswer(r.type); });
  }
  // The hook is put back last, so a message box raised while the program exits is still answered.
  void TearDown() override {
    ResetDrawingWndInputState();
    pwtest::ExitProgram(app_);
    pwui::SetMessageBoxHook(oldBoxHook_);
  }
  CPWView* NewView() { return pwtest::DocumentView(dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0))); }
  // The program started as pw7 is, its frame shown, then 新規作成 on its standard bar and the new
  // page shown.
  bool StartWithNewDocument() {
    const auto shown = [this] {
      pwtest::PumpUntil([&] {
        CMainFrame* frame = pwtest::ProgramMainFrame(*app_);
        return frame && frame->Window() && frame->Window()->isVisible();
      });
    };
    const auto made = [this] {
      pwtest::PumpUntil([&] {
        CPWView* view = NewView();
        return view && view->GetCurrentCanvasWnd() && view->GetCurrentCanvasWnd()->GetWidget() &&
               view->GetCurrentCanvasWnd()->GetWidget()->isVisible();
      });
    };
    if (!pwtest::StartProgram(app_, dir_.filePath(QStringLiteral("instance")), {}, shown) ||
        !pwtest::ClickNewButton(*app_, made))
      return false;
    view_ = NewView();
    return view_ && Wnd() && Wnd()->GetWidget();
  }
  CDrawingWnd* Wnd() { return view_->GetCurrentCanvasWnd(); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() { return pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Port()))->objectList); }
  // Page coordinates are in 1/256 point and name the vertical first; the result swaps them into
  // Qt's x, y.
  QPoint At(LPoint l) {
    Point p{};
    LPtToPt(Port(), l, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }

  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  CPWView* view_ = nullptr;
  pwui::MessageBoxHook oldBoxHook_;
};

TEST_F(ForeignMetafilesLive, EachFamilyDrawsOnThePageAsItsMetafilePlays) {
  ASSERT_TRUE(StartWithNewDocument());
  const std::vector<Fixture> fixtures = Fixtures();
  std::vector<int16_t> objects;
  for (size_t i = 0; i < fixtures.size(); ++i) {
    const Fixture& f = fixtures[i];
    Handle h = pwml_NewHandle(Size(f.bytes.size()));
    ASSERT_NE(h, nullptr);
    std::memcpy(*h, f.bytes.data(), f.bytes.size());
    const Rect pixels{0, 0, 40, 40};
    const int16_t made = NewMetafileObject(Port(), h, &pixels, f.enhanced);
    ASSERT_GT(made, 0) << f.name;
    // The result is one-based, with the list index one below it.
    const int16_t index = int16_t(made - 1);
    // Side by side, 50 points apart, clear of one another.
    ObjectRecord* r = ObjectRecordAt(List(), index);
    const int32_t left = int32_t(36 + 50 * i) * 256, top = 72 * 256;
    // The order is top, left, bottom, right. For i = 1 the left edge is 86 points and the right
    // 126, ten short of the next object at 136.
    r->bounds = LRect{top, left, top + 40 * 256, left + 40 * 256};
    r->geometry = r->bounds;
    objects.push_back(index);
  }
  Wnd()->GetWidget()->update();
  pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, FALSE);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); })) << "the page painted";
  const QImage* window = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  ASSERT_NE(window, nullptr);
  // The window's own picture of the page, kept for a look.
  window->save(dir_.filePath(QStringLiteral("page.png")));
  // page.png goes away with the temporary directory; a path in this variable gives a copy that
  // stays.
  if (qEnvironmentVariableIsSet("PW_KEEP_SHOT")) {
    window->save(qEnvironmentVariable("PW_KEEP_SHOT"));
    // Under a display server, the screen as a person sees it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
      screen->grabWindow(0).save(qEnvironmentVariable("PW_KEEP_SHOT") + QStringLiteral(".screen.png"));
  }
  for (size_t i = 0; i < fixtures.size(); ++i) {
    const Fixture& f = fixtures[i];
    SCOPED_TRACE(f.name);
    const ObjectRecord* r = ObjectRecordAt(List(), objects[i]);
    const QPoint a = At(LPoint{r->bounds.top, r->bounds.left}), b = At(LPoint{r->bounds.bottom, r->bounds.right});
    // QRect takes an inclusive lower right corner, while b is the first pixel past the object.
    const QRect box(a, b - QPoint(1, 1));
    ASSERT_TRUE(window->rect().contains(box));
    // The fixture played on its own into white at the same place.
    QImage expected(window->size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    const HDC dc = pwgdi::CreateImageDC(&expected);
    if (f.enhanced) {
      ASSERT_EQ(PlayEmfBytes(dc, f.bytes.data(), f.bytes.size(), RECT{a.x(), a.y(), b.x(), b.y()}), MetafileStatus::Ok);
    } else {
      // A WMF sets its window but here no viewport, so the caller supplies one: the file's 40 x 40
      // window then fills the object's box.
      SetMapMode(dc, MM_ANISOTROPIC);
      SetViewportOrgEx(dc, a.x(), a.y(), nullptr);
      SetViewportExtEx(dc, b.x() - a.x(), b.y() - a.y(), nullptr);
      ASSERT_EQ(PlayWmfBytes(dc, f.bytes.data(), f.bytes.size()), MetafileStatus::Ok);
    }
    DeleteDC(dc);
    int differ = 0, coloured = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        // The top byte is dropped so that only colour is compared, whatever alpha the two image
        // formats give.
        const QRgb want = expected.pixel(x, y) & 0xFFFFFF, got = window->pixel(x, y) & 0xFFFFFF;
        differ += want != got;
        coloured += want != 0xFFFFFF;
      }
    EXPECT_EQ(differ, 0);
    // Two blank pictures would also match; a 40 x 40 box therefore needs more than 200 pixels that
    // are not white.
    EXPECT_GT(coloured, box.width() * box.height() / 8) << "the fixture draws";
  }
}

}  // namespace
