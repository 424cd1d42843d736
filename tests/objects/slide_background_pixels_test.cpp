// A slide drawn by the object engine shows its background behind its own objects on every page
// tile, on pixels: the background layer as the program's start installs it.
#include <gtest/gtest.h>

#include <QImage>

#include "app/program_install.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "tests/fakes/core/fake_ports.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;

// An inch is 72 points or 96 pixels, and 96 * 192 = 72 * 256, so bounds are kept in 256ths of a
// point.
constexpr int32_t kPx = 192;  // one pixel at 96 dpi on a 72-unit page

COLORREF ColourOf(uint8_t index) { return RGB(index, 100, 200); }

// Paints the object's bounds in one flat colour, so a single pixel tells which object was drawn
// there last. Messages other than the draw go to BaseObjectProc. The device context comes from the
// port's window record, so currentDC has to be set before drawing.
int16_t PaintingProc(int16_t message, GrafPtr port, void* data) {
  if (message != kObjMsgDraw) return BaseObjectProc(message, port, data);
  const auto* r = static_cast<const ObjectRecord*>(data);
  const auto* a = reinterpret_cast<const ObjectAttributes*>(r->attributes);
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  Rect px{};
  LRectToRect(port, &r->bounds, &px, Point{0, 0});
  const RECT rc{px.left, px.top, px.right, px.bottom};
  const HBRUSH brush = CreateSolidBrush(ColourOf(a->fillColor));
  FillRect(HDC(w->currentDC), &rc, brush);
  // A brush is made for each draw, so each draw has to delete its own.
  DeleteObject(brush);
  return 1;
}

class SlideBackgroundPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resets come before the install, so that they cannot take away what the program's start
    // puts in place.
    ResetObjectDrawingState();
    ResetCanvasWindowSeams();
    ResetPollingThrottles();
    InstallProgramProcedures();
    SetFirstDrawFlag(0);
    // The hiliter does nothing here, so no selection marks can cover the pixels under test.
    SetSelectionHiliter([](GrafPtr, Handle) {});
    image_.fill(Qt::white);
    dc_ = pwgdi::CreateImageDC(&image_);
    port_ = layer_.NewPort();
    window_ = layer_.NewWindow();
    layer_.Bind(port_, window_);
    port_->portRect = Rect{0, 0, 300, 400};
    WindowRecord* w = Record();
    w->zoomNumerator = w->zoomDenominator = 1;
    // Two by two pages of 200 by 150 pixels fill the 400 by 300 image exactly, with page corners
    // at columns 0 and 200 and rows 0 and 150.
    w->pagesDown = w->pagesAcross = 2;
    w->pageHeight = 150 * kPx;
    w->pageWidth = 200 * kPx;
    w->contentRect = Rect{0, 0, 300, 400};
    w->flags = kNoMarginFlag;
    w->currentDC = dc_;
    ASSERT_EQ(NewObjectList(&list_), 1);
    Record()->objectList = ToSlot(list_);
    ASSERT_NE(NewSelectionRecord(port_, true), nullptr);
    doc_ = pwfake::NewFakeDocRecord(nullptr);
    Record()->docRecord = ToSlot(doc_);
    // The background is a zeroed window record that holds nothing but its own object list. The
    // page reaches it through the slot written into the selection record below.
    background_ = pwml_NewHandleClear(int32_t(sizeof(WindowRecord)));
    ASSERT_EQ(NewObjectList(&backgroundList_), 1);
    WindowRecordOf(background_)->objectList = ToSlot(backgroundList_);
    Handle link = GetPortSelectionRecord(port_);
    pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, ToSlot(background_));
  }
  // The slots are set to 0 so that the window record, still held by the port layer, refers to no
  // disposed handle. The device context is deleted while the image it draws on, a member, still
  // exists.
  void TearDown() override {
    if (Handle list = FromSlot<char*>(Record()->objectList)) DisposeObjectList(nullptr, list, 1);
    if (Handle sel = FromSlot<char*>(Record()->selectionRecord)) pwml_DisposeHandle(sel);
    Record()->objectList = Record()->selectionRecord = Record()->docRecord = 0;
    DisposeObjectList(nullptr, backgroundList_, 1);
    pwml_DisposeHandle(background_);
    pwml_DisposeHandle(doc_);
    DeleteDC(dc_);
    ResetObjectDrawingState();
    ResetCanvasWindowSeams();
    ResetPollingThrottles();
    pwmessages::ResetThreadQueue();
  }
  WindowRecord* Record() { return WindowRecordOf(GetPortWindowRecord(port_)); }
  static void Add(Handle list, LRect bounds, uint8_t colour) {
    const int16_t i = SetObjectKindAndProc(nullptr, list, kKindRect, ObjectProcId(PaintingProc));
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->bounds = r->geometry = bounds;
    reinterpret_cast<ObjectAttributes*>(r->attributes)->fillColor = colour;
  }
  static LRect Px(int top, int left, int bottom, int right) {
    return LRect{top * kPx, left * kPx, bottom * kPx, right * kPx};
  }
  bool PixelIs(int x, int y, COLORREF colour) const {
    const QColor c = image_.pixelColor(x, y);
    return c.red() == GetRValue(colour) && c.green() == GetGValue(colour) && c.blue() == GetBValue(colour);
  }

  pwfake::FakePortLayer layer_;
  QImage image_{400, 300, QImage::Format_RGB32};
  HDC dc_ = 0;
  GrafPtr port_ = nullptr;
  HWND window_ = 0;
  Handle list_ = nullptr;
  Handle doc_ = nullptr;
  Handle background_ = nullptr;
  Handle backgroundList_ = nullptr;
};

TEST_F(SlideBackgroundPixels, TheBackgroundShowsOnEveryPageBehindTheSlide) {
  ASSERT_TRUE(LayoutLayerDrawerInstalled());
  // The background object covers 30 by 20 pixels of its page. The points tested are (20, 15) moved
  // by 200 across, 150 down or both, one on each page. At (240, 15) the pixel is 40 into the
  // second page, past the object's 30, and stays white. The slide's own object lies inside the
  // background one, so (7, 7) also tells which was drawn last.
  Add(backgroundList_, Px(0, 0, 20, 30), 10);
  Add(list_, Px(5, 5, 10, 10), 60);
  EXPECT_EQ(DrawCanvasContent(port_), 1);
  for (const auto& [x, y] : {std::pair{20, 15}, std::pair{220, 15}, std::pair{20, 165}, std::pair{220, 165}})
    EXPECT_TRUE(PixelIs(x, y, ColourOf(10))) << x << "," << y;
  EXPECT_TRUE(PixelIs(7, 7, ColourOf(60))) << "the slide's own object in front";
  EXPECT_TRUE(PixelIs(100, 100, RGB(255, 255, 255)));
  EXPECT_TRUE(PixelIs(240, 15, RGB(255, 255, 255)));
  // Hidden by the document, no tile shows.
  pwbytes::PutU32LE(*doc_ + kDocFlags, pwbytes::GetU32LE(*doc_ + kDocFlags) | 0x04);
  // The image keeps the first drawing, so without a fresh fill the old background would still be
  // found at (20, 15).
  image_.fill(Qt::white);
  EXPECT_EQ(DrawCanvasContent(port_), 1);
  EXPECT_TRUE(PixelIs(20, 15, RGB(255, 255, 255)));
  EXPECT_TRUE(PixelIs(7, 7, ColourOf(60)));
}

}  // namespace
