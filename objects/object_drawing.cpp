/*
 * Draws a canvas window's page and object list, paints shadow and inline copies of objects, and
 * deletes objects or disposes of whole lists. Objects are reached by sending messages to their own
 * procedures, so the loops here settle order, visibility and stopping while the kinds paint.
 * PaintThroughDevice ties the two together: it can send a message again on an altered record copy,
 * before and after the main painting. The message and painting in progress sit in globals that
 * nested passes save and restore. Drawing helpers also rely on the port, origin and visible
 * rectangle of the drawing under way.
 */
#include "objects/object_drawing.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/long_step.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/output_flags.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/point_pool.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "core/screen_dpi.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "model/current_graphics.h"
#include "objects/canvas_window_seam.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/screen_device.h"
#include "objects/object_attributes.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"

using namespace pwbytes;

namespace {

AfterObjectDrawCallback gAfterObjectDraw = nullptr;
// The user is polled only while this and gFirstDraw are both non-zero; clearing either one lets a
// draw run to its end undisturbed.
int16_t gInterruptible = 1;
int16_t gFirstDraw = 1;
Handle gListBeingDrawn = nullptr;

constexpr int16_t kObjMsgDrawOverlay = 83;
constexpr uint32_t kWindowNoHandles = 0x1;
constexpr uint32_t kDocHidesPlaceholders = 0x20;
constexpr uint32_t kDocShowsPageBreaks = 0x40;
constexpr uint8_t kLayoutHasBand = 0x4;
constexpr uint32_t kDocInfoBandAtTop = 0x7000;
// The test is "more than", so a new check comes once 7 ticks have passed since the last one.
constexpr uint32_t kTicksBetweenChecks = 6;
constexpr int32_t kGuideLineEnd = 32766;

WindowRecord* RecordOf(GrafPtr port) { return WindowRecordOf(GetPortWindowRecord(port)); }
// Answers the document handle only when its block exists and is long enough for the record header,
// so callers may read header fields after a plain nil test.
Handle DocOf(const WindowRecord* w) {
  Handle doc = w ? FromSlot<char*>(w->docRecord) : nullptr;
  return doc && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize ? doc : nullptr;
}

bool DrawingForOutput() { return GetOutputFlags().printing || gRecordingMetafile; }

void StampCutShort(GrafPtr port, uint32_t now) {
  if (WindowRecord* w = RecordOf(port)) w->cutShortTicks = int32_t(now);
}

// The data arrives in two forms: the record itself when recordFlag is non-zero, or an element
// pointing at the record when it is 0.
ObjectRecord* SourceRecord(void* data, int16_t recordFlag) {
  if (!data) return nullptr;
  return recordFlag ? static_cast<ObjectRecord*>(data) : static_cast<ElementData*>(data)->record;
}

// A view onto the bytes inside the record, not a copy: writing through it changes the record it
// came from, which is why the effect routines call it on their local copy.
ObjectAttributes* AttributesOf(ObjectRecord* r) {
  return reinterpret_cast<ObjectAttributes*>(r->attributes);
}

// Offsets are in page units, 256 to the point. An arc's geometry stays where it was unless
// arcGeometryToo is set; bounds and origin move for all kinds.
void OffsetCopy(ObjectRecord* copy, int32_t dh, int32_t dv, bool arcGeometryToo) {
  OffsetLRect(&copy->bounds, dh, dv);
  if (copy->kind != kKindArc || arcGeometryToo) OffsetLRect(&copy->geometry, dh, dv);
  copy->origin.v += dv;
  copy->origin.h += dh;
}

// Calls the kind's routine with the copy in the form the caller gave the data.
void DrawCopy(GrafPtr port, void* data, EffectDrawRoutine draw, int16_t recordFlag,
              ObjectRecord* copy) {
  if (!draw) return;
  if (recordFlag) {
    draw(port, copy);
    return;
  }
  // The element keeps its identity and only its record pointer is swapped. It must be put back
  // before returning, because the copy lives on the caller's stack.
  auto* e = static_cast<ElementData*>(data);
  ObjectRecord* saved = e->record;
  e->record = copy;
  draw(port, e);
  e->record = saved;
}

// Overwrites the fill, the pen or both with the shadow's pattern and two colours, so the kind's
// ordinary painting yields the effect without knowing of it.
void TakeEffect(ObjectAttributes* a, bool fill, bool pen) {
  if (fill) {
    a->fillPattern = a->shadowPattern;
    a->fillColor = a->shadowColor;
    a->fillBackColor = a->shadowBackColor;
  }
  if (pen) {
    a->linePattern = a->shadowPattern;
    a->lineColor = a->shadowColor;
    a->lineBackColor = a->shadowBackColor;
  }
}

// Pattern value 1 stands for "paints nothing", for fills and lines alike.
constexpr uint8_t kNoPattern = 1;

// The port's own clip region, without making it current (which would change the pen and the
// drawing context of the current port).
void ClipPortTo(GrafPtr port, const Rect& r) {
  auto* clip = reinterpret_cast<RgnHandle>(FromSlot<char*>(reinterpret_cast<CGrafPort*>(port)->clipRgn));
  if (clip && *clip) pwml_RectRgn(clip, &r);
}

// Adds to the running total rather than setting it, which is what lets the function call itself
// for nested lists.
void AddListSize(Handle list, int32_t* total) {
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h || !total) return;
  *total += pwml_GetHandleSize(list);
  if (Handle pool = FromSlot<char*>(h->pointPool)) *total += pwml_GetHandleSize(pool);
  ObjectLoopData loop;
  if (!BeginObjectLoop(nullptr, list, &loop, 1, 0)) return;
  do {
    const ObjectRecord* r = loop.record();
    // A record may lead to two lists at once: one attached through link and one in data. Data that
    // is not a list counts by its block size alone.
    if ((r->flags & kObjAttachedList) && r->link) AddListSize(FromSlot<char*>(r->link), total);
    if (r->flags & kObjHasSubList)
      AddListSize(FromSlot<char*>(r->data), total);
    else if (Handle data = FromSlot<char*>(r->data))
      *total += pwml_GetHandleSize(data);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
}

}  // namespace

// ---- state ----

void SetAfterObjectDrawCallback(AfterObjectDrawCallback callback) { gAfterObjectDraw = callback; }
bool AfterObjectDrawCallbackInstalled() { return gAfterObjectDraw != nullptr; }
AfterObjectDrawCallback GetAfterObjectDrawCallback() { return gAfterObjectDraw; }
// The former value is returned so that a caller can change the flag for a while and then put it
// back.
int16_t SetDrawInterruptible(int16_t on) {
  const int16_t old = gInterruptible;
  gInterruptible = on;
  return old;
}
int16_t GetDrawInterruptible() { return gInterruptible; }
int16_t SetFirstDrawFlag(int16_t on) {
  const int16_t old = gFirstDraw;
  gFirstDraw = on;
  return old;
}
int16_t GetFirstDrawFlag() { return gFirstDraw; }
Handle GetListBeingDrawn() { return gListBeingDrawn; }

void ResetObjectDrawingState() {
  gAfterObjectDraw = nullptr;
  gInterruptible = 1;
  gFirstDraw = 1;
  gListBeingDrawn = nullptr;
}

// ---- drawing ----

void DrawWindowGrid(GrafPtr port) {
  const WindowRecord* w = RecordOf(port);
  if (!w) return;
  // The ruler flags are read as a byte at a fixed offset in the window record; only the two grid
  // bits are kept, and with neither set nothing is drawn.
  const int16_t shown = reinterpret_cast<const uint8_t*>(w)[kRulerFlagsOffset] & (kGridVertical | kGridHorizontal);
  if (!shown) return;
  // Line 0 stands on the page's top left and the steps are the page's own at its zoom, so the
  // lines fall where snapped objects do.
  Point origin{};
  // The offset is zero, not gDrawingOrigin, since DrawCanvasContent calls this between
  // EndPortDrawing and the next BeginPortDrawing.
  LPtToPt(port, LPoint{0, 0}, &origin, Point{0, 0});
  // The scale handed on is pixels per page unit, measured over a length of 65536 units.
  constexpr int32_t kUnits = 1 << 16;
  // The rulers stand outside the window here: its whole content is the sub-view.
  const Rect area = w->contentRect;
  DrawWindowGrid(port, shown, origin, LToPixD(port, kUnits) / kUnits, &area);
}

// Paints from back to front: layout layers, grid, guides, objects, overlay, handles. A layer pass
// that answers 0 skips the grid, guides and objects.
int16_t DrawCanvasContent(GrafPtr port) {
  const WindowRecord* w = RecordOf(port);
  // Tested before BeginPortDrawing so that this early return leaves no drawing open; gFirstDraw is
  // left alone too.
  if (!w || !w->selectionRecord || !w->currentDC) return 0;
  BeginPortDrawing(port, 0);
  int16_t result = 0;
  if (DrawLayoutLayers(port, 1) && DrawLayoutLayers(port, 0)) {
    if (!DrawingForOutput() && !gThumbnailDrawing) {
      // The grid is drawn with the port's drawing closed. The visible rectangle is carried across
      // by hand, so that the object loop tests against the same area as before the reopening.
      const LRect visible = gDrawingLRect;
      EndPortDrawing();
      DrawWindowGrid(port);
      BeginPortDrawing(port, 0);
      gDrawingLRect = visible;
      DrawPageGuides(port);
    }
    result = DrawObjectList(port, GetPortObjectList(port));
  }
  EndPortDrawing();
  // The overlay does not depend on result: the element being edited gets its message even after a
  // stopped draw. A negative editIndex means there is none.
  Handle selection = GetPortSelectionRecord(port);
  if (selection && *selection && pwml_GetHandleSize(selection) >= kSelectionRecordSize) {
    const auto* s = reinterpret_cast<const SelectionRecord*>(*selection);
    Handle editList = FromSlot<char*>(s->editList);
    const int16_t editIndex = s->editIndex;
    if (editIndex >= 0)
      if (const ObjectRecord* r = ObjectRecordAt(editList, editIndex))
        CallProcIfValid(r->proc, kObjMsgDrawOverlay, port, nullptr);
  }
  // The window record is looked up afresh because object procedures have run since the first
  // lookup.
  w = RecordOf(port);
  // Handles belong to the interactive screen view only, so printing, metafile recording and
  // thumbnails go without them, as does a draw that answered 0.
  if (result && w && !(w->flags & kWindowNoHandles) && !DrawingForOutput() && !gThumbnailDrawing)
    HiliteSelectedObjects(port, GetPortObjectList(port));
  // Cleared even when the draw was cut short. Later draws then run without user checks until
  // SetFirstDrawFlag or ResetObjectDrawingState sets it again.
  gFirstDraw = 0;
  return result;
}

int16_t DrawObjectList(GrafPtr port, Handle list) {
  uint32_t lastCheck = pwml_LMGetTicks();
  const WindowRecord* w = RecordOf(port);
  // With the document's hiding flag set, kinds numbered from kKindCommonFirst upwards are passed
  // over in the loop.
  const bool layoutKinds = !(GetDocFlags(DocOf(w)) & kDocHidesPlaceholders);
  // Cut short, as an interrupted draw is; the step invalidates what it showed when it ends.
  if (pwlongstep::InWindowProcs()) return 0;
  // A check before the first object, so that a draw already unwanted costs nothing. Here a waiting
  // event answers 0, whereas inside the loop it answers 1.
  if (gInterruptible && gFirstDraw) {
    if (CommandPeriodDown()) return 0;
    if (UserEventPending(port)) {
      StampCutShort(port, pwml_LMGetTicks());
      return 0;
    }
  }
  gListBeingDrawn = list;
  bool stopped = false;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      const uint32_t now = pwml_LMGetTicks();
      // The unsigned subtraction survives the tick counter wrapping: with lastCheck 0xFFFFFFFE and
      // now 5 the difference is 7, and the check runs.
      if (now - lastCheck > kTicksBetweenChecks) {
        if (gInterruptible && gFirstDraw) {
          if (CommandPeriodDown()) {
            stopped = true;
            break;
          }
          // Unlike an abort, this leaves stopped false, so the answer is 1 and the caller goes on
          // to the handles. The time stamped in the window record is the trace of the cut.
          if (UserEventPending(port)) {
            StampCutShort(port, now);
            break;
          }
        }
        lastCheck = now;
        // Polled at the same interval whether or not the user may interrupt the draw.
        pwlongstep::Poll();
      }
      ObjectRecord* r = loop.record();
      // Objects outside the visible area are skipped unless gDrawEveryObject is set. In this
      // do-while, continue goes to the NextObjectInLoop test, so a skipped record still advances
      // the loop.
      if (!gDrawEveryObject && !LRectsIntersectMargin(&r->bounds, &gDrawingLRect)) continue;
      if (r->flags & (kObjHidden | kObjBeingDeleted)) continue;
      if (r->kind >= kKindCommonFirst && !layoutKinds) continue;
      const ObjectProc proc = ObjectProcById(r->proc);
      if (!proc) continue;
      // An answer of 0 from one object ends the whole list, not just that object. Skipped objects
      // never get here and so do not reach the callback either.
      if (CallProcIfValid(proc, kObjMsgDraw, port, r) == 0) {
        stopped = true;
        break;
      }
      if (gAfterObjectDraw && gAfterObjectDraw() != 0) {
        stopped = true;
        break;
      }
      // Resets pen and colours so that one object's settings do not carry over into the next.
      PenNormalAndColors();
    } while (NextObjectInLoop(&loop));
    // Each break above lands here, so a loop that was begun is also ended when the draw stops
    // early.
    EndObjectLoop(&loop);
  }
  gListBeingDrawn = nullptr;
  return stopped ? 0 : 1;
}

// Two sets of lines: blue ones at the window's page tiles, then, if the document shows page
// breaks, red dotted ones at the printable page with its hatched band. Uses gDrawingOrigin, so it
// must run while the port's drawing is open.
int16_t DrawPageGuides(GrafPtr port) {
  const WindowRecord* w = RecordOf(port);
  Handle doc = DocOf(w);
  if (!doc) return 0;
  const HDC dc = HDC(w->currentDC);
  if (!dc) return 1;
  // The window geometry: the visible area is the scroll origin plus the content less 5 pixels.
  const int32_t pageH = w->pageHeight, pageW = w->pageWidth;
  const int16_t down = w->pagesDown, across = w->pagesAcross;
  const Rect content = w->contentRect;
  const LPoint scroll = w->scrollOrigin;
  const LRect visible{scroll.v, scroll.h,
                      scroll.v + PixToL(port, content.bottom - content.top - 5),
                      scroll.h + PixToL(port, content.right - content.left - 5)};
  const Point offset = gDrawingOrigin;
  // Converts one coordinate at a time by setting the other to 0; LPoint takes v first, then h.
  auto localH = [&](int32_t h) {
    Point p{};
    LPtToPt(port, LPoint{0, h}, &p, offset);
    return int32_t(p.h);
  };
  auto localV = [&](int32_t v) {
    Point p{};
    LPtToPt(port, LPoint{v, 0}, &p, offset);
    return int32_t(p.v);
  };

  const HPEN tilePen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  const HGDIOBJ oldPen = SelectObject(dc, tilePen);
  for (int32_t i = 0; i < across; ++i) {
    // Multiplied in 64 bits before narrowing. With pages 156672 units wide (612 points), i = 2
    // gives 313344, and the line is drawn one pixel to the left of that place.
    const int32_t h = int32_t(int64_t(i) * pageW);
    if (h < visible.left || h > visible.right) continue;
    const int32_t x = localH(h) - 1;
    MoveToEx(dc, x, 0, nullptr);
    LineTo(dc, x, kGuideLineEnd);
  }
  for (int32_t i = 0; i < down; ++i) {
    const int32_t v = int32_t(int64_t(i) * pageH);
    if (v < visible.top || v > visible.bottom) continue;
    const int32_t y = localV(v) - 1;
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, kGuideLineEnd, y);
  }
  // GDI does not delete an object still selected into a device context, so the old pen goes back
  // first.
  SelectObject(dc, oldPen);
  DeleteObject(tilePen);

  const DocRecord* d = DocRecordOf(doc);
  if (!(uint32_t(d->docFlags) & kDocShowsPageBreaks)) return 1;
  // The printable page of the page settings, in screen pixels at the window's zoom.
  const PageSettings settings = d->pageSettings;
  // Falling back to 72 makes one point equal one pixel when no screen resolution is known.
  const int32_t dpi = GetScreenDpiX() > 0 ? GetScreenDpiX() : 72;
  // Edges 0 and 2 bound the width, 1 and 3 the height, in points. Multiplying before dividing
  // keeps precision: 612 points at 96 dpi give 612 * 96 / 72 = 816 pixels.
  int32_t printW = (settings.edges[2] - settings.edges[0]) * dpi / 72;
  int32_t printH = (settings.edges[3] - settings.edges[1]) * dpi / 72;
  if (settings.landscape) std::swap(printW, printH);
  // A zero denominator counts as a zoom of 1 instead of dividing by zero.
  const double zoom = w->zoomDenominator ? double(w->zoomNumerator) / w->zoomDenominator : 1.0;
  // Rect is ordered top, left, bottom, right, so the height comes before the width.
  const Rect printable{0, 0, int16_t(printH * zoom), int16_t(printW * zoom)};
  LRect page0{};
  RectToLRect(port, &printable, &page0);
  const bool band = (d->pageLayout[2] & kLayoutHasBand) != 0;
  int32_t bandTop = 0, bandBottom = 0;
  if (band) {
    // A header of 36 points at 96 dpi and zoom 1 gives 48 pixels. On a page 1056 pixels high the
    // band is 0 to 48 at the top, or 1008 to 1056 at the bottom.
    const int32_t bandHeight = int32_t(settings.headerHeight * dpi / 72 * zoom);
    Handle info = FromSlot<char*>(d->docInfo);
    // The first 32-bit word is read only if the block holds at least 4 bytes; without it the band
    // goes to the bottom.
    const bool atTop = info && *info && pwml_GetHandleSize(info) >= 4 &&
                       (GetU32LE(*info) & kDocInfoBandAtTop) != 0;
    bandTop = atTop ? 0 : printable.bottom - bandHeight;
    bandBottom = atTop ? bandHeight : printable.bottom;
  }
  // The content rectangle is shifted by the drawing origin, which also makes its bottom and right
  // the end points of the red lines below.
  Rect window = w->contentRect;
  window.bottom = int16_t(window.bottom - 5 + offset.v);
  window.right = int16_t(window.right - 5 + offset.h);
  window.top = int16_t(window.top + offset.v);
  window.left = int16_t(window.left + offset.h);
  LRect view{};
  RectToLRect(port, &window, &view);

  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const LOGBRUSH red{BS_SOLID, RGB(255, 0, 0), 0};
  // PS_ALTERNATE sets every other pixel and is available only for cosmetic pens, whose width must
  // be 1; hence ExtCreatePen.
  const HPEN breakPen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &red, 0, nullptr);
  const HGDIOBJ previousPen = SelectObject(dc, breakPen);
  // The first page's left and top edges, placed at pixel 1; the loops below draw only right and
  // bottom edges.
  MoveToEx(dc, 1, 0, nullptr);
  LineTo(dc, 1, window.bottom);
  MoveToEx(dc, 0, 1, nullptr);
  LineTo(dc, window.right, 1);
  const int32_t pageWidthL = page0.right - page0.left, pageHeightL = page0.bottom - page0.top;
  // A width of 0 or less would never move the page forward and the loop would not end. With a
  // width of 200 in a view of 500, lines fall at 200 and 400, and the loop stops at 600.
  if (pageWidthL > 0)
    for (LRect page = page0; page.right <= view.right - view.left; OffsetLRect(&page, pageWidthL, 0)) {
      const int32_t x = localH(page.right);
      MoveToEx(dc, x, 0, nullptr);
      LineTo(dc, x, window.bottom);
    }
  if (pageHeightL > 0)
    for (LRect page = page0; page.bottom <= view.bottom - view.top; OffsetLRect(&page, 0, pageHeightL)) {
      const int32_t y = localV(page.bottom);
      MoveToEx(dc, 0, y, nullptr);
      LineTo(dc, window.right, y);
      // Here continue still steps to the next page down, so the horizontal break lines go on
      // without a band.
      if (!band || pageWidthL <= 0) continue;
      // Transparent mode leaves the gaps of the hatch unpainted, so the layers and grid beneath
      // stay visible through the band.
      const int oldMode = SetBkMode(dc, TRANSPARENT);
      const HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 200, 200));
      const HGDIOBJ nullBrush = SelectObject(dc, hatch);
      const int32_t top = localV(page.top);
      for (LRect cell = page; cell.right <= view.right - view.left; OffsetLRect(&cell, pageWidthL, 0))
        Rectangle(dc, localH(cell.left), top + bandTop, localH(cell.right), top + bandBottom);
      // Brings back the stock null brush selected earlier, which frees the hatch brush for
      // deletion.
      SelectObject(dc, nullBrush);
      DeleteObject(hatch);
      SetBkMode(dc, oldMode);
    }
  SelectObject(dc, previousPen);
  DeleteObject(breakPen);
  SelectObject(dc, oldBrush);
  return 1;
}

// ---- effect copies ----

void DrawShadowCopy(GrafPtr port, void* data, EffectDrawRoutine draw, int16_t recordFlag) {
  // A filled object casts a solid shadow without an outline; an unfilled one casts the shadow of
  // its line. The source record is not altered, only the copy on the stack.
  ObjectRecord* source = SourceRecord(data, recordFlag);
  if (!source) return;
  ObjectRecord copy;
  std::memcpy(&copy, source, sizeof(copy));
  ObjectAttributes* a = AttributesOf(&copy);
  if (a->fillPattern != kNoPattern) {
    TakeEffect(a, true, false);
    a->linePattern = kNoPattern;
  } else {
    TakeEffect(a, false, true);
  }
  a->fillMode = 0;
  // The routine may send the draw message back to the object's procedure; with the flag cleared
  // the copy does not cast a shadow of its own.
  a->shadowOn = 0;
  // Shadow distances are in points: 3 points become 768 page units. The final false keeps an arc's
  // geometry in place.
  OffsetCopy(&copy, int32_t(a->shadowDx) * 256, int32_t(a->shadowDy) * 256, false);
  DrawCopy(port, data, draw, recordFlag, &copy);
}

void DrawPenShadowCopy(GrafPtr port, void* data, EffectDrawRoutine draw, int16_t recordFlag) {
  ObjectRecord* source = SourceRecord(data, recordFlag);
  // Without a line there is no pen shadow, even if the object has a fill.
  if (!source || AttributesOf(source)->linePattern == kNoPattern) return;
  ObjectRecord copy;
  std::memcpy(&copy, source, sizeof(copy));
  ObjectAttributes* a = AttributesOf(&copy);
  // Both fill and line take the shadow's look, and the offset below moves an arc's geometry as
  // well, unlike in DrawShadowCopy.
  TakeEffect(a, true, true);
  a->fillMode = 0;
  a->shadowOn = 0;
  OffsetCopy(&copy, int32_t(a->shadowDx) * 256, int32_t(a->shadowDy) * 256, true);
  DrawCopy(port, data, draw, recordFlag, &copy);
}

void DrawInlineEffect(GrafPtr port, void* data, EffectDrawRoutine draw, int16_t recordFlag) {
  ObjectRecord* source = SourceRecord(data, recordFlag);
  if (!source || AttributesOf(source)->linePattern == kNoPattern) return;
  ObjectRecord copy;
  std::memcpy(&copy, source, sizeof(copy));
  ObjectAttributes* a = AttributesOf(&copy);
  // With no fill pattern and fillMode cleared below, only the line is left to paint.
  a->fillPattern = kNoPattern;
  TakeEffect(a, false, true);
  // No offset follows, so the thinner line lies over the one already painted. Integer division
  // applies: a width of 12 becomes 4, and 2 becomes 0.
  a->lineWidth = int16_t(a->lineWidth / 3);
  a->fillMode = 0;
  a->shadowOn = 0;
  DrawCopy(port, data, draw, recordFlag, &copy);
}

void DrawObjectShadow(GrafPtr port, void* data, EffectDrawRoutine draw, int16_t recordFlag) {
  ObjectRecord* source = SourceRecord(data, recordFlag);
  if (!source) return;
  ObjectRecord copy;
  std::memcpy(&copy, source, sizeof(copy));
  // The attribute bytes are read as a text style here, so this is only for kinds that keep one
  // there.
  auto* style = reinterpret_cast<TextStyle*>(copy.attributes);
  // Cleared so that painting the copy does not start another text shadow.
  style->textShadowOn = 0;
  style->color = style->textShadowColor;
  OffsetCopy(&copy, int32_t(style->textShadowDx) * 256, int32_t(style->textShadowDy) * 256, true);
  DrawCopy(port, data, draw, recordFlag, &copy);
}

// ---- shadowed bounds ----

void AddShadowOffset(LRect* r, int32_t dh, int32_t dv) {
  if (!r) return;
  dh *= 256;
  dv *= 256;
  // Only the side towards the shadow grows. Offsets of 4 and -2 points add 1024 units on the right
  // and take 512 from the top; zero changes nothing.
  if (dh > 0) r->right += dh; else r->left += dh;
  if (dv > 0) r->bottom += dv; else r->top += dv;
}

LRect* GetShadowedBounds(LRect* out, const ObjectRecord* record, const LRect* r) {
  if (!out || !r) return out;
  *out = *r;
  if (!record) return out;
  // These kinds hold a text style in their attributes, so they return before the shape fields and
  // line width are read.
  if (record->kind == kKindFixedChartText || record->kind == kKindChartText || record->kind == kKindSymbol) {
    const auto* style = reinterpret_cast<const TextStyle*>(record->attributes);
    if (style->textShadowOn) AddShadowOffset(out, style->textShadowDx, style->textShadowDy);
    return out;
  }
  const auto* a = reinterpret_cast<const ObjectAttributes*>(record->attributes);
  // Only value 1 is an offset shadow. Value 2 is the inline effect, which has no offset and needs
  // no extra room.
  if (a->shadowOn == 1) AddShadowOffset(out, a->shadowDx, a->shadowDy);
  InsetByHalfLineWidth(out, a->lineWidth);
  return out;
}

// A negative inset grows the rectangle, since half of the line lies outside its path. Odd widths
// round down: 5 adds 2 on each side.
void InsetByHalfLineWidth(LRect* r, int32_t lineWidth) {
  if (r) InsetLRect(r, -(lineWidth / 2), -(lineWidth / 2));
}

// ---- coordinates ----

void GetObjectLocalRect(const ObjectRecord* record, Point out[2]) {
  if (!record || !out) return;
  // out[0] receives the top left and out[1] the bottom right of the geometry, not of the wider
  // bounds.
  LPtToPt(gDrawingPort, LPoint{record->geometry.top, record->geometry.left}, &out[0], gDrawingOrigin);
  LPtToPt(gDrawingPort, LPoint{record->geometry.bottom, record->geometry.right}, &out[1], gDrawingOrigin);
}

void GetObjectRectF(const ObjectRecord* record, pwgdiplus::RectF* out) {
  if (record) GetLRectRectF(&record->geometry, out);
}

void GetLRectRectF(const LRect* r, pwgdiplus::RectF* out) {
  if (r && out) LRectToRectF(gDrawingPort, r, out, gDrawingOrigin);
}

// ---- invalidation and refresh ----

void InvalObject(GrafPtr port, int16_t index) {
  const ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), index);
  if (!r || r->kind == kKindFreeSlot) return;
  // Copied out first, so the call does not work through a pointer into the list's movable block.
  const LRect bounds = r->bounds;
  InvalLRectMargin(port, &bounds);
}

void RefreshWindowNow(GrafPtr port) {
  const WindowRecord* w = RecordOf(port);
  if (!w || !w->windowProc) return;
  if (Handle doc = DocOf(w))
    if (DocRecordOf(doc)->displayRecord != 0 && !(w->flags & kWindowFeedbackFlag)) return;
  // The port is made current before the window procedure is asked to update.
  pwml_MacSetPort(port);
  CallWindowProc(port, kWindowMsgUpdate, nullptr);
}

// ---- deleting and disposing ----

int16_t DeleteObjects(GrafPtr port, Handle list, int16_t selectedOnly, int16_t keepFlags) {
  ObjectListHeader* h = ObjectListHeaderOf(list);
  if (!h) return 0;
  // Bit 0x80 is the Memory Manager's lock bit. A list that came locked stays locked; otherwise the
  // lock taken here is released at the end.
  const bool locked = (pwml_HGetState(list) & 0x80) != 0;
  if (!locked) pwml_HLock(list);
  ElementData e{};
  e.port = port;
  e.list = list;
  int16_t count = 0;
  int16_t index = ObjectListHeaderOf(list)->head;
  // Bounded by the capacity so that a damaged chain cannot loop.
  for (int32_t steps = 0; index >= 0 && steps <= ObjectListHeaderOf(list)->capacity; ++steps) {
    ObjectRecord* r = ObjectRecordAt(list, index);
    if (!r || r->kind == kKindFreeSlot) break;
    // Read before the delete message, because the procedure may free the slot and its link with
    // it.
    const int16_t next = r->next;
    // When only the selection is wanted, locked objects are spared; a full delete takes them too.
    if (!selectedOnly || ((r->flags & kObjSelected) && !(r->flags & kObjLocked))) {
      // DrawObjectList skips records with this flag, so a redraw during the deletion does not show
      // them.
      if (!keepFlags) r->flags |= kObjBeingDeleted;
      e.record = r;
      e.index = index;
      e.proc = ObjectProcById(r->proc);
      if (CallProcIfValid(e.proc, kObjMsgDelete, port, &e) != 0) ++count;
    }
    index = next;
  }
  if (!locked) pwml_HUnlock(list);
  return count;
}

void DeleteObjectAt(GrafPtr port, Handle list, int16_t index, int16_t word) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r || r->kind == kKindFreeSlot) return;
  const SInt8 state = pwml_HGetState(list);
  pwml_HLock(list);
  // Fetched again after locking, since the earlier pointer was taken while the block could still
  // move.
  r = ObjectRecordAt(list, index);
  ElementData e{};
  e.port = port;
  e.list = list;
  e.proc = ObjectProcById(r->proc);
  e.record = r;
  e.index = index;
  e.word = word;
  CallProcIfValid(e.proc, kObjMsgDelete, port, &e);
  // Restores the whole saved state, so a list locked by the caller stays locked.
  pwml_HSetState(list, state);
}

int16_t DisposeObjectList(GrafPtr port, Handle list, int16_t keepClip) {
  if (!list || !*list) return 1;
  // A block too short for the records its header counts is no list to walk.
  const ObjectListHeader* head = ObjectListHeaderOf(list);
  // A negative capacity counts as zero records in this size test. A block that fails it is
  // released as it stands, with no object messages sent.
  if (!head || pwml_GetHandleSize(list) < Size(sizeof(ObjectListHeader)) ||
      pwml_GetHandleSize(list) < Size(sizeof(ObjectListHeader) +
                                      size_t(std::max<int16_t>(head->capacity, 0)) *
                                          sizeof(ObjectRecord))) {
    DisposeHandleChecked(list);
    return 1;
  }
  // An empty clip keeps whatever the deletes draw in the port from showing.
  if (!keepClip && port) ClipPortTo(port, Rect{0, 0, 0, 0});
  // keepClip is passed on as keepFlags, so with it set the chained records are not marked as being
  // deleted.
  DeleteObjects(port, list, 0, keepClip);
  // Records outside the chain, without a procedure or whose delete did not free them still hold
  // their data: the default delete frees it without invalidating.
  std::vector<int16_t> left;
  // Slots are gathered first and tested again in the next loop, because discarding one record may
  // already have freed another.
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = 0; i < h->capacity; ++i)
    if (const ObjectRecord* r = ObjectRecordAt(list, i); r && r->kind != kKindFreeSlot) left.push_back(i);
  for (int16_t i : left) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r || r->kind == kKindFreeSlot) continue;
    r->flags |= kObjBeingDeleted;
    ElementData e{};
    e.port = port;
    e.list = list;
    e.record = r;
    e.index = i;
    BaseObjectProc(kObjMsgDiscard, port, &e);
  }
  // The stores go last: an object's delete may still read them.
  h = ObjectListHeaderOf(list);
  // Both handles are read out before the list's block goes, as they live in its header.
  Handle store = FromSlot<char*>(h->store);
  Handle pool = FromSlot<char*>(h->pointPool);
  // The pool being filled may be this list's: it is forgotten before it goes.
  if (pool && pool == CurrentPointListPool()) (void)ReleasePointListPool();
  DisposeHandleChecked(pool);
  DisposeHandleChecked(store);
  pwml_DisposeHandle(list);
  if (!keepClip && port) ClipPortTo(port, Rect{-32767, -32767, 32767, 32767});
  return 1;
}

int16_t DisposeTrackList(const void* block) {
  if (!block) return 1;
  // The slot is the little-endian word at byte 4, so the block must hold at least 8 bytes. With no
  // port given, no clip is touched.
  Handle list = FromSlot<char*>(GetU32LE(static_cast<const char*>(block) + 4));
  return DisposeObjectList(nullptr, list, 0);
}

void GetObjectListMemorySize(GrafPtr, Handle list, int32_t* total) { AddListSize(list, total); }

// ---- painting through a page device ----

namespace {

// The message the shadow routines send again, to the kind's own procedure: a kind may choose its
// road by the copy's record.
int16_t gDevicePassMessage = 0;

void DevicePassRoutine(GrafPtr port, void* data) {
  // The draw message carries a bare record, the output messages an element; this follows the same
  // split as recordFlag in the effect routines.
  const ObjectRecord* r = gDevicePassMessage == kObjMsgDraw ? static_cast<const ObjectRecord*>(data)
                                                            : static_cast<const ElementData*>(data)->record;
  if (r) CallProcIfValid(r->proc, gDevicePassMessage, port, data);
}

// Neither fill nor frame: the output writes nothing for it.
bool NothingToWrite(const ObjectAttributes* a, bool lowBits) {
  // With lowBits set, a fillMode of 0x80 is reduced to 0 and counts as no fill.
  const uint8_t fillMode = lowBits ? uint8_t(a->fillMode & 0x7F) : a->fillMode;
  return a->fillPattern == 1 && fillMode == 0 && (a->linePattern == 1 || a->lineWidth == 0);
}

// The text shadow's pass paints the copy through a device of its own with the painting that
// asked for it: the copy's procedure may be a series' that draws its points through this kind.
DevicePaint gDevicePassPaint = nullptr;

void DevicePaintRoutine(GrafPtr port, void* data) {
  const auto* e = static_cast<const ElementData*>(data);
  if (!e || !e->record || !gDevicePassPaint) return;
  // The element's first word is handed to the output device along with the message.
  std::unique_ptr<pwkinds::PageDevice> device = pwkinds::MakeOutputDevice(gDevicePassMessage, port, uint32_t(e->words[0]));
  if (device) gDevicePassPaint(*device, port, e->record);
}

// The text shadow's pass on the screen.
void DeviceScreenPaintRoutine(GrafPtr port, void* data) {
  const auto* r = static_cast<const ObjectRecord*>(data);
  if (!r || !gDevicePassPaint) return;
  pwkinds::ScreenDevice device(port, gCurrentGraphics);
  gDevicePassPaint(device, port, r);
}

// A port is not asked for: a symbol series of a read document is drawn with none.
int16_t PaintOnScreen(GrafPtr port, const ObjectRecord* source, DevicePaint paint, DeviceForm form) {
  if (!source) return 0;
  // A copy: the shadow passes and the painting may allocate and move the record's list.
  ObjectRecord self;
  std::memcpy(&self, source, sizeof self);
  ObjectRecord* const r = &self;
  // Zero here turns off both the offset shadow and the inline effect for forms that do without
  // them.
  const uint8_t shadow = form.withoutEffects || form.textShadow ? 0 : AttributesOf(r)->shadowOn;
  if (form.textShadow && reinterpret_cast<const TextStyle*>(r->attributes)->textShadowOn) {
    // Kept and put back because the copy's painting may itself start a text shadow of another
    // object.
    const DevicePaint keptPaint = gDevicePassPaint;
    gDevicePassPaint = paint;
    DrawObjectShadow(port, r, DeviceScreenPaintRoutine, 1);
    gDevicePassPaint = keptPaint;
  }
  // Painted before the object so that it lies beneath. The recordFlag of 1 matches the bare record
  // used on screen.
  if (shadow == 1) (form.penShadow ? DrawPenShadowCopy : DrawShadowCopy)(port, r, DevicePassRoutine, 1);
  int16_t status = 0;
  {
    // The inner block ends the device before the inline effect, whose pass sends the message again
    // and paints through another device.
    pwkinds::ScreenDevice device(port, gCurrentGraphics);
    paint(device, port, r);
    status = device.Status();
  }
  if (shadow == 2 && !(form.screenFailureEndsInline && status)) DrawInlineEffect(port, r, DevicePassRoutine, 1);
  return form.screenAnswersStatus && status ? status : 1;
}

int16_t WriteOutput(int16_t message, GrafPtr port, ElementData* e, DevicePaint paint, DeviceForm form) {
  const ObjectRecord* r = e->record;
  // A local copy, so that shadowOn can be cleared below without touching the record.
  ObjectAttributes a;
  std::memcpy(&a, r->attributes, sizeof a);
  const bool pdf = message == kObjMsgPDF;
  const bool always = pdf ? form.pdfAlways : form.postScriptAlways;
  if (!pdf && form.postScriptSkipsHidden && (r->flags & kObjHidden)) return 1;
  // Two degrees: opens only gets past the test for nothing to write, while always also lets an
  // unpainted object go on to the inline effect and answer 1.
  const bool opens = always || (pdf && form.pdfOpensUnpainted);
  if (!opens && NothingToWrite(&a, pdf && form.pdfFillModeLowBits)) return 1;
  if (form.withoutEffects || form.textShadow) a.shadowOn = 0;
  if (form.textShadow && reinterpret_cast<const TextStyle*>(r->attributes)->textShadowOn) {
    const DevicePaint keptPaint = gDevicePassPaint;
    gDevicePassPaint = paint;
    DrawObjectShadow(port, e, DevicePaintRoutine, 0);
    gDevicePassPaint = keptPaint;
  }
  const bool penShadow = form.penShadow || (!pdf && form.postScriptPenShadow);
  if (a.shadowOn == 1) (penShadow ? DrawPenShadowCopy : DrawShadowCopy)(port, e, DevicePassRoutine, 0);
  // Read again from the element, whose record pointer was swapped and restored during the shadow
  // passes.
  r = e->record;
  std::unique_ptr<pwkinds::PageDevice> device = pwkinds::MakeOutputDevice(message, port, uint32_t(e->words[0]));
  const bool painted = device && paint(*device, port, r);
  // A device failure takes precedence over the other answers and also ends the work before the
  // inline effect.
  if (device && device->Status()) return device->Status();
  if (!painted && !always) return pdf ? 0 : 1;
  if (a.shadowOn == 2 && (pdf || !form.postScriptWithoutInline)) DrawInlineEffect(port, e, DevicePassRoutine, 0);
  return 1;
}

}  // namespace

int16_t PaintThroughDevice(int16_t message, GrafPtr port, void* data, DevicePaint paint, DeviceForm form) {
  if (!data || !paint) return 0;
  // Saved because a painting may lead to another object's procedure and back into this function
  // with a different message.
  const int16_t kept = gDevicePassMessage;
  gDevicePassMessage = message;
  int16_t result = 0;
  if (message == kObjMsgDraw) {
    result = PaintOnScreen(port, static_cast<ObjectRecord*>(data), paint, form);
  } else if (message == kObjMsgPostScript || message == kObjMsgPDF) {
    auto* e = static_cast<ElementData*>(data);
    // WriteOutput sees the element with its record replaced by a stack copy, so the pointer holds
    // even if the list moves. Other messages fall through and answer 0.
    result = OnRecordCopy(e, [&](ObjectRecord*) { return WriteOutput(message, port, e, paint, form); });
  }
  gDevicePassMessage = kept;
  return result;
}

int16_t OutlineThroughDevice(GrafPtr port, const ObjectRecord* record, DevicePaint paint) {
  if (!record || !port || !paint) return 0;
  // Unlike painting on the screen, an outline needs a port whose window has a device context.
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (!w || !w->currentDC) return 0;
  ObjectRecord self;
  std::memcpy(&self, record, sizeof self);
  // The feedback flag is set on the copy alone, so the list's record does not keep it after the
  // drag outline.
  self.flags |= kObjFeedbackFlag;
  pwkinds::ScreenDevice device(port, gCurrentGraphics);
  paint(device, port, &self);
  return 1;
}
