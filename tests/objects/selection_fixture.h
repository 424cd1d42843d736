#pragma once
// A drawing-window page on an image: a port with a window record, an object list, a selection
// record and a document, drawn through the window's device context at 1 pixel = 192 units.
#include <gtest/gtest.h>

#include <QImage>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "platform/input/input.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/hit_test.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "tests/fakes/core/fake_ports.h"

namespace pwtest {

inline constexpr int32_t kPx = 192;

inline LRect Px(int top, int left, int bottom, int right) {
  return LRect{top * kPx, left * kPx, bottom * kPx, right * kPx};
}
inline LPoint PxPt(int v, int h) { return LPoint{v * kPx, h * kPx}; }

// Answers the mouse position (client pixels) and nothing else.
inline int32_t PageWindow(int16_t message, GrafPtr, void* data) {
  if (message != kObjMsgMousePosition || !data) return 0;
  const POINT p = pwinput::GetCursorPos();
  static_cast<int16_t*>(data)[2] = int16_t(p.y);
  static_cast<int16_t*>(data)[3] = int16_t(p.x);
  return 1;
}

class PageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCanvasWindowSeams();
    ResetSelectionState();
    SetRotationCentre(LPoint{0, 0});
    savedProcs_ = GetStandardWindowProcs();
    StandardWindowProcs procs = savedProcs_;
    procs.drawing = PageWindow;
    SetStandardWindowProcs(procs);
    image_.fill(Qt::white);
    dc_ = pwgdi::CreateImageDC(&image_);
    port_ = NewPageWindow(&window_, &list_);
    ASSERT_NE(port_, nullptr);
    pwml_GetPort(&savedPort_);
    pwml_MacSetPort(port_);
  }
  void TearDown() override {
    pwml_MacSetPort(savedPort_);
    // Both slots are cleared before the disposals, which may move the record.
    WindowRecord* w = Record();
    Handle list = pwbytes::FromSlot<char*>(w->objectList);
    Handle sel = pwbytes::FromSlot<char*>(w->selectionRecord);
    w->objectList = w->selectionRecord = 0;
    if (list) DisposeObjectList(nullptr, list, 1);
    if (sel) pwml_DisposeHandle(sel);
    DeleteDC(dc_);
    SetStandardWindowProcs(savedProcs_);
    SetRotationCentre(LPoint{0, 0});
    ResetSelectionState();
    ResetCanvasWindowSeams();
  }

  // A 300 x 400 page window at 1:1 drawing into the fixture's context, with an empty object list
  // and a selection; none when either cannot be made.
  GrafPtr NewPageWindow(HWND* window, Handle* list) {
    GrafPtr port = layer_.NewPort();
    *window = layer_.NewWindow();
    layer_.Bind(port, *window);
    port->portRect = Rect{0, 0, 300, 400};
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
    w->windowProc = WindowProcId(PageWindow);
    w->zoomNumerator = w->zoomDenominator = 1;
    w->pagesDown = w->pagesAcross = 1;
    w->contentRect = Rect{0, 0, 300, 400};
    w->flags = kNoMarginFlag;
    w->currentDC = dc_;
    if (NewObjectList(list) != 1) return nullptr;
    // The list's allocation may have moved the record.
    WindowRecordOf(GetPortWindowRecord(port))->objectList = pwbytes::ToSlot(*list);
    if (!NewSelectionRecord(port, true)) return nullptr;
    return port;
  }

  WindowRecord* Record() { return WindowRecordOf(GetPortWindowRecord(port_)); }
  SelectionRecord* Selection() { return reinterpret_cast<SelectionRecord*>(*GetPortSelectionRecord(port_)); }
  ObjectRecord* At(int16_t i, Handle list = nullptr) { return ObjectRecordAt(list ? list : list_, i); }
  ObjectAttributes* AttributesOf(int16_t i, Handle list = nullptr) {
    return reinterpret_cast<ObjectAttributes*>(At(i, list)->attributes);
  }
  // A rectangle object with a fill (pattern 2) unless told otherwise.
  int16_t Add(LRect bounds, uint16_t kind = kKindRect, ObjectProc proc = RectObjectProc, Handle list = nullptr,
              uint8_t fillPattern = 2) {
    Handle l = list ? list : list_;
    const int16_t i = SetObjectKindAndProc(port_, l, kind, ObjectProcId(proc));
    ObjectRecord* r = ObjectRecordAt(l, i);
    r->bounds = r->geometry = bounds;
    reinterpret_cast<ObjectAttributes*>(r->attributes)->fillPattern = fillPattern;
    return i;
  }
  // Sends the hit-test message for a page point.
  int16_t HitAt(int16_t i, LPoint pt, Handle list = nullptr) {
    Handle l = list ? list : list_;
    ElementData e{};
    e.port = port_;
    e.list = l;
    e.record = ObjectRecordAt(l, i);
    e.proc = ObjectProcById(e.record->proc);
    e.index = i;
    SetElementPoint(&e, pt);
    return CallProcIfValid(e.proc, kObjMsgHitTest, port_, &e);
  }
  bool IsWhite(int x, int y) const { return image_.pixelColor(x, y) == QColor(Qt::white); }
  int ChangedPixels() const {
    int n = 0;
    for (int y = 0; y < image_.height(); ++y)
      for (int x = 0; x < image_.width(); ++x) n += !IsWhite(x, y);
    return n;
  }

  pwfake::FakePortLayer layer_;
  QImage image_{400, 300, QImage::Format_RGB32};
  HDC dc_ = 0;
  GrafPtr port_ = nullptr;
  GrafPtr savedPort_ = nullptr;
  HWND window_ = 0;
  Handle list_ = nullptr;
  StandardWindowProcs savedProcs_{};
};

}  // namespace pwtest
