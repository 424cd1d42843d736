/*
 * Fills shapes with small object-list drawings and carries the commands that give such drawings to
 * selected objects or chart elements. DrawPictograph finds the drawing, chooses a layout and calls
 * a tile procedure for each copy; the layout passes its placement through the rectangles in the
 * port's window record, and the tile procedure sends the list to screen, PostScript or PDF under
 * that mapping. File-wide state holds the built-in drawings, one rebuilt chart picture and a stack
 * of chart contexts. Saving and restoring the chart context must be paired around a chart's
 * drawing.
 */
#include "objects/kinds/pictographs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/alerts.h"
#include "core/bridges.h"
#include "model/dirty_units.h"
#include "core/fill_handle.h"
#include "core/memory_reserves.h"
#include "core/current_records.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/resource_handles.h"
#include "core/utilities.h"
#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/canvas_win_services.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/chart_elements.h"
#include "objects/kinds/shape_services.h"
#include "objects/kinds/symbol_series.h"
#include "objects/object_attributes.h"
#include "objects/object_blocks.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/picto_fill.h"
#include "objects/private_scrap.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kFirstObjectClosed = 0x100000;
constexpr int16_t kClosedBuiltin = 'H';
constexpr int32_t kChartFlagsAt = 4;
constexpr uint32_t kChartRecordFlag4 = 0x4;
constexpr int32_t kAxisRecordsAt = 80;
constexpr int32_t kAxisRecordSize = 216;
constexpr int32_t kAxisFlagsAt = 32;
constexpr uint32_t kAxisOptionBit4 = 0x4;
constexpr uint32_t kPrefsWarnVectorPictographs = 0x40000;
constexpr int16_t kCommentPostScriptEnd = 191;
constexpr int16_t kCommentPostScriptResume = 196;
// A runaway tiling (a pictograph of a few units over a page) stops here.
constexpr int32_t kMaxTiles = 200000;

// May be null, so uses test it first. The pointer is stored, not copied: the table must outlive
// the drawing and the commands.
const PictographServices* gServices = nullptr;

// Depth of the running DrawPictograph calls, raised on entry and lowered on both ways out.
int16_t gNesting = 0;
bool gDrawingInProgress = false;
bool gVectorWarningShown = false;
// Set when a screen tile's list drawing answers 0; it stays set until SetPictoFillInterrupted or
// ResetPictographs clears it.
bool gFillInterrupted = false;
Handle gBuiltin[kPictoCacheSize] = {};

// Owns the list it holds, so a handle taken from it dies when another entry replaces it. The key
// is index and port together, because a list is rebuilt for one port's page.
struct PictureEntryCache {
  int16_t index = 0;
  Handle list = nullptr;
  GrafPtr port = nullptr;
};
PictureEntryCache gPictureEntry;

// Chart whose elements are being drawn; an id of 0 means none. The block is owned and disposed of
// when the context is restored.
struct ChartContext {
  int16_t chartId = 0;
  Handle block = nullptr;  // the chart and axis block
};
ChartContext gChart;
std::vector<ChartContext> gChartStack;

WindowRecord* RecordOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

int32_t Width(const LRect& r) { return r.right - r.left; }
int32_t Height(const LRect& r) { return r.bottom - r.top; }

// Keeps the size of r and changes only its corner, which is how the answer of AlignRectInRect
// becomes a rectangle.
LRect Moved(const LRect& r, LPoint topLeft) {
  return LRect{topLeft.v, topLeft.h, topLeft.v + Height(r), topLeft.h + Width(r)};
}

void DisposeList(Handle list) {
  if (IsValidHandle(list)) DisposeObjectList(nullptr, list, 1);
}

void ForgetPictureEntry() {
  DisposeList(gPictureEntry.list);
  gPictureEntry = PictureEntryCache{};
}

const ObjectAttributes& AttributesOf(const ObjectRecord* r) {
  return *reinterpret_cast<const ObjectAttributes*>(r->attributes);
}

// For axis 1 the flags lie at 80 + 216 + 32 = 328 bytes into the block. Without a block the answer
// is false, and the interval layouts then use one row or column over the whole bounds.
bool AxisHasOptionBit4(int axis) {
  if (!gChart.block || !*gChart.block) return false;
  // Axis n's record stands n records after the chart record (the first slot is not an axis).
  return (GetU32LE(*gChart.block + kAxisRecordsAt + axis * kAxisRecordSize + kAxisFlagsAt) & kAxisOptionBit4) != 0;
}

// ---- drawing state ----

void SaveState(GrafPtr port, PictoSavedState* s) {
  *s = PictoSavedState{};
  if (const WindowRecord* w = RecordOf(port)) {
    s->mapOn = w->mapRectsOn;
    s->mapSource = w->mapPageRect;
    s->mapDestination = w->mapDisplayRect;
    s->zoomNumerator = w->zoomNumerator;
    s->zoomDenominator = w->zoomDenominator;
  }
  s->visible = gDrawingLRect;
  s->clipRect = gDrawingClipRect;
  if (port) {
    s->hasPort = true;
    GrafPtr current = nullptr;
    pwml_GetPort(&current);
    // In QuickDraw the pen and clip calls act on the current port, so both are saved only if this
    // port is current. Otherwise the clip stays null, and RestoreState takes that as the sign to
    // leave pen and clip alone.
    if (current == port) {
      pwml_GetPenState(&s->pen);
      s->clip = pwml_NewRgn();
      if (s->clip) pwml_GetClip(s->clip);
    }
  }
}

void RestoreMapping(GrafPtr port, const PictoSavedState& s) {
  if (WindowRecord* w = RecordOf(port)) {
    w->mapRectsOn = s.mapOn;
    w->mapPageRect = s.mapSource;
    w->mapDisplayRect = s.mapDestination;
    w->zoomNumerator = s.zoomNumerator;
    w->zoomDenominator = s.zoomDenominator;
  }
}

void RestoreState(GrafPtr port, PictoSavedState* s, bool vector) {
  RestoreMapping(port, *s);
  gDrawingLRect = s->visible;
  gDrawingClipRect = s->clipRect;
  if (s->clip) {
    pwml_SetPenState(&s->pen);
    if (vector && GetOutputFlags().postScriptPrinter) {
      ShapePSEmit("grestore\r");
      // The clip is set between a gsave and a grestore of its own, so whatever PostScript clip the
      // call writes ends with that pair.
      ShapePSEmit("gsave\r");
      pwml_SetClip(s->clip);
      // GDI batches its calls; flushing sends them out before the grestore is written, which keeps
      // the two streams in order.
      GdiFlush();
      ShapePSEmit("grestore\r");
    } else {
      pwml_SetClip(s->clip);
    }
    // The saved state owns this region, and nulling the field keeps a second restore from using it
    // again.
    pwml_DisposeRgn(s->clip);
    s->clip = nullptr;
  }
}

// Sets the rectangles only. The mapping itself is switched on by AroundTile while a copy is being
// drawn.
void SetDestination(GrafPtr port, const LRect& source, const LRect& destination) {
  if (WindowRecord* w = RecordOf(port)) {
    w->mapPageRect = source;
    w->mapDisplayRect = destination;
  }
}

// Copies are dropped only where DrawPictograph set checkVisible, on plain screen output. Vector
// output gets all copies, since what is visible on screen says nothing about a printed page.
bool MeetsVisible(const PictoParams* p, const LRect& r) {
  if (!p->checkVisible || gDrawEveryObject) return true;
  return LRectsIntersect(&r, &p->visible);
}

// If the port was already mapping on entry, DrawPictograph has mapped p->bounds, but the plot
// frame and the ticks are still in the outer source space. This and the two helpers below bring
// them into the space of the bounds, so that they can be compared.
LRect OuterMapped(const PictoParams* p, LRect r) {
  if (p->outerMapping) MapLRect(&r, &p->outerSource, &p->outerDestination);
  return r;
}

int32_t OuterMappedV(const PictoParams* p, int32_t v) {
  LPoint pt{v, 0};
  if (p->outerMapping) MapLPt(&pt, &p->outerSource, &p->outerDestination);
  return pt.v;
}

int32_t OuterMappedH(const PictoParams* p, int32_t h) {
  LPoint pt{0, h};
  if (p->outerMapping) MapLPt(&pt, &p->outerSource, &p->outerDestination);
  return pt.h;
}

// The tile procedure receives no rectangle: it finds its placement in the window record, so the
// rectangles must be set before each call.
int16_t CallTile(PictoParams* p, const LRect& source, const LRect& destination) {
  SetDestination(p->port, source, destination);
  return p->tile(p->port, p->pictograph, p->context, p);
}

// Ticks are four bytes each, so a 12-byte handle holds 3; a null or invalid handle counts as
// empty.
int32_t TickCount(Handle ticks) {
  return IsValidHandle(ticks) && *ticks ? int32_t(pwml_GetHandleSize(ticks) / 4) : 0;
}

int32_t TickAt(Handle ticks, int32_t i) { return int32_t(GetU32LE(*ticks + 4 * i)); }

// ---- layouts ----

void GeneralLayout(PictoParams* p) {
  LRect frame{};
  // A drawing without a readable record has no frame to scale from, so nothing is drawn.
  if (!GetPictographFrame(p, &frame)) return;
  SetDestination(p->port, frame, frame);
  // Against the plot frame, shapes of one chart share the same target and so the same placement of
  // the copies; otherwise each shape places them for itself.
  const LRect target = (p->options & kPictoInPlotFrame) ? OuterMapped(p, p->plotFrame) : p->bounds;
  uint8_t mode = p->mode;
  if (mode == kPictoSingle) {
    CallTile(p, frame, Moved(frame, AlignRectInRect(&frame, &target, p->options & kPictoAlignMask)));
    return;
  }
  if (mode == kPictoTile) {
    const int32_t w = Width(frame), h = Height(frame);
    // A step of zero would keep the loops below from advancing.
    if (w <= 0 || h <= 0) return;
    LRect start = Moved(frame, AlignRectInRect(&frame, &target, p->options & kPictoAlignMask));
    const LRect& b = p->bounds;
    // Whole steps back to the bounds' left and top edges, so that the anchor stays on the grid.
    if (start.left > b.left) OffsetLRect(&start, -int32_t((int64_t(start.left - b.left) + w - 1) / w) * w, 0);
    // With start.top 130, b.top 100 and h 20, (30 + 19) / 20 = 2 steps move the start up to 90, so
    // the first row covers the top edge. Rounding down would begin at 110 and leave a gap.
    if (start.top > b.top) OffsetLRect(&start, 0, -int32_t((int64_t(start.top - b.top) + h - 1) / h) * h);
    int32_t tiles = 0;
    for (LRect column = start; column.left < b.right; OffsetLRect(&column, w, 0)) {
      for (LRect tile = column; tile.top < b.bottom; OffsetLRect(&tile, 0, h)) {
        // Counted before the visibility test, so the limit bounds the walk itself and not just the
        // copies drawn.
        if (++tiles > kMaxTiles) return;
        if (!MeetsVisible(p, tile)) continue;
        CallTile(p, frame, tile);
      }
    }
    return;
  }
  if (mode == kPictoStretchPerInterval || mode == kPictoFitPerInterval) {
    // The first list divides the height and the second the width. If either is empty, the mode
    // falls back to plain stretch or fit below.
    const int32_t firstCount = TickCount(p->ticks[0]), thirdCount = TickCount(p->ticks[1]);
    if (firstCount > 0 && thirdCount > 0) {
      // Ticks bound intervals, so 5 ticks make 4 rows, and a lone tick makes none. Without the
      // axis option the bounds count as one row, whatever the ticks say.
      const int32_t rows = AxisHasOptionBit4(1) ? firstCount - 1 : 1;
      const int32_t columns = AxisHasOptionBit4(3) ? thirdCount - 1 : 1;
      for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < columns; ++j) {
          LRect cell = p->bounds;
          if (rows > 1) {
            const int32_t a = OuterMappedV(p, TickAt(p->ticks[0], i) + p->plotFrame.top);
            const int32_t c = OuterMappedV(p, TickAt(p->ticks[0], i + 1) + p->plotFrame.top);
            // Mapped ticks may run up or down the page; ordering each pair keeps the top above the
            // bottom.
            cell.top = std::min(a, c);
            cell.bottom = std::max(a, c);
          }
          if (columns > 1) {
            const int32_t a = OuterMappedH(p, TickAt(p->ticks[1], j) + p->plotFrame.left);
            const int32_t c = OuterMappedH(p, TickAt(p->ticks[1], j + 1) + p->plotFrame.left);
            cell.left = std::min(a, c);
            cell.right = std::max(a, c);
          }
          LRect destination = cell;
          if (mode == kPictoFitPerInterval) {
            // The cell is kept unchanged as the alignment target, while its copy shrinks to the
            // drawing's proportions and is then placed inside it.
            FitRectToAspect(&destination, &frame);
            destination = Moved(destination, AlignRectInRect(&destination, &cell, p->options & kPictoAlignMask));
          }
          // Tick cells are measured from the plot frame and can lie wholly outside this shape, so
          // the cell is tested against the bounds before the visible area.
          if (!LRectsIntersect(&cell, &p->bounds) || !MeetsVisible(p, cell)) continue;
          CallTile(p, frame, destination);
        }
      }
      return;
    }
    mode = mode == kPictoStretchPerInterval ? kPictoStretch : kPictoFit;
  }
  // Stretch, fit and anything else: one copy over the target.
  LRect destination = target;
  // Any other mode keeps the full target, so the drawing is stretched; the three-part mode also
  // ends here when the drawing has the wrong number of pieces.
  if (mode == kPictoFit) {
    FitRectToAspect(&destination, &frame);
    destination = Moved(destination, AlignRectInRect(&destination, &target, p->options & kPictoAlignMask));
  }
  CallTile(p, frame, destination);
}

// The list of the pictograph temporarily holding one object.
void DrawPieceAlone(PictoParams* p, int16_t index, const LRect& rect) {
  ObjectListHeader* h = ObjectListHeaderOf(p->pictograph);
  ObjectRecord* r = ObjectRecordAt(p->pictograph, index);
  if (!h || !r) return;
  // Head, tail and links are overwritten and not put back here: ThreePartLayout must restore them
  // after the last piece, or the drawing stays cut to one object.
  h->head = index;
  h->tail = index;
  r->next = -1;
  r->prev = -1;
  const LRect savedBounds = p->bounds;
  const uint8_t savedMode = p->mode, savedOptions = p->options;
  p->bounds = rect;
  // The frame measured by GeneralLayout is now this one object's, so plain stretching puts it
  // exactly over rect. The plot-frame option is cleared because it would replace rect as the
  // target.
  p->mode = kPictoStretch;
  p->options &= uint8_t(~kPictoInPlotFrame);
  GeneralLayout(p);
  p->bounds = savedBounds;
  p->mode = savedMode;
  p->options = savedOptions;
}

// The list holds the body first, then one or two end pieces. Along the longer axis the end pieces
// keep their size and the body takes up the difference; across it, everything is scaled by k, the
// ratio of bounds to frame. Drawings with fewer than two or more than three objects go to
// GeneralLayout whole.
void ThreePartLayout(PictoParams* p) {
  ObjectListHeader* h = ObjectListHeaderOf(p->pictograph);
  if (!h) return;
  std::vector<int16_t> order;
  // Reading a fourth record is enough to know that there are too many, and it also ends the walk
  // if the links form a loop.
  for (int16_t i = h->head; i >= 0 && order.size() < 4;) {
    const ObjectRecord* r = ObjectRecordAt(p->pictograph, i);
    if (!r) break;
    order.push_back(i);
    i = r->next;
  }
  if (order.size() < 2 || order.size() > 3) {
    GeneralLayout(p);
    return;
  }
  LRect frame{};
  if (!GetPictographFrame(p, &frame) || Width(frame) <= 0 || Height(frame) <= 0) return;
  const bool three = order.size() == 3;
  auto boundsOf = [&](int16_t i) { return ObjectRecordAt(p->pictograph, i)->bounds; };
  // With two objects the body stands in for the missing third piece in the arithmetic only; it is
  // not drawn a second time.
  const LRect hb = boundsOf(order[0]), sb = boundsOf(order[1]), lb = three ? boundsOf(order[2]) : hb;
  const LRect& b = p->bounds;
  const bool horizontal = Width(frame) > Height(frame);
  LRect s{}, l{}, body{};
  if (horizontal) {
    const double k = double(Height(b)) / Height(frame);
    // Vertically an end piece is centred on its own centre mapped from the frame to the bounds.
    auto vertical = [&](const LRect& piece, int32_t* centre, int32_t* mappedCentre) {
      *centre = (piece.top + piece.bottom) / 2;
      LPoint c{*centre, (piece.left + piece.right) / 2};
      MapLPt(&c, &frame, &b);
      *mappedCentre = c.v;
    };
    int32_t sc, smc, lc, lmc;
    vertical(sb, &sc, &smc);
    vertical(lb, &lc, &lmc);
    const int32_t sHalf = int32_t(Height(sb) / 2 * k), lHalf = int32_t(Height(lb) / 2 * k);
    // The second piece hangs on the right edge: with frame.right 100, a piece from 80 to 100 and
    // b.right 300, it lands at 280 to 300, its width unchanged.
    s = LRect{smc - sHalf, b.right - (frame.right - sb.left), smc + sHalf, b.right - (frame.right - sb.right)};
    // The third piece hangs on the left edge, keeping its distance from the frame's left.
    l = LRect{lmc - lHalf, b.left + (lb.left - frame.left), lmc + lHalf, b.left + (lb.right - frame.left)};
    // The body keeps its distances from both frame edges: with both left edges at 0, frame.right
    // 100 and b.right 300, a body from 20 to 80 becomes 20 to 280. Its top is measured from the
    // third piece's mapped centre and its bottom from the second's, so it meets both ends when
    // they sit at different heights.
    body = LRect{lmc + int32_t((hb.top - lc) * k), b.left + (hb.left - frame.left), smc + int32_t((hb.bottom - sc) * k),
                 b.right - (frame.right - hb.right)};
  } else {
    const double k = double(Width(b)) / Width(frame);
    auto across = [&](const LRect& piece, int32_t* centre, int32_t* mappedCentre) {
      *centre = (piece.left + piece.right) / 2;
      LPoint c{(piece.top + piece.bottom) / 2, *centre};
      MapLPt(&c, &frame, &b);
      *mappedCentre = c.h;
    };
    int32_t sc, smc, lc, lmc;
    across(sb, &sc, &smc);
    across(lb, &lc, &lmc);
    const int32_t sHalf = int32_t(Width(sb) / 2 * k), lHalf = int32_t(Width(lb) / 2 * k);
    // In an upright drawing the second piece hangs on the top edge and the third on the bottom,
    // again at unchanged height.
    s = LRect{b.top + (sb.top - frame.top), smc - sHalf, b.top + (sb.bottom - frame.top), smc + sHalf};
    l = LRect{b.bottom - (frame.bottom - lb.top), lmc - lHalf, b.bottom - (frame.bottom - lb.bottom), lmc + lHalf};
    body = LRect{b.top + (hb.top - frame.top), smc + int32_t((hb.left - sc) * k), b.bottom - (frame.bottom - hb.bottom),
                 lmc + int32_t((hb.right - lc) * k)};
  }
  // The second piece gives way to the third along the pictograph's own axis: across it, pieces
  // side by side always share rows, and giving way there would leave the second one nothing.
  if (three) {
    // In bounds too short for both ends, a second piece from 0 to 20 and a third starting at 10
    // leave the second 0 to 10. If nothing remains, the test below skips it.
    if (!horizontal && l.top < s.bottom) s.bottom = l.top;
    else if (horizontal && s.right < l.left) s.right = l.left;
  }
  auto notEmpty = [](const LRect& r) { return r.right > r.left && r.bottom > r.top; };
  // Taken before the first piece is drawn, since DrawPieceAlone overwrites both. The header itself
  // is fetched anew afterwards instead of being held across the drawing.
  const int16_t head = h->head, tail = h->tail;
  if (notEmpty(body)) DrawPieceAlone(p, order[0], body);
  if (notEmpty(s)) DrawPieceAlone(p, order[1], s);
  if (three && notEmpty(l)) DrawPieceAlone(p, order[2], l);
  // Back to head, tail and the H -> S -> third links.
  if ((h = ObjectListHeaderOf(p->pictograph))) {
    h->head = head;
    h->tail = tail;
    for (size_t i = 0; i < order.size(); ++i) {
      ObjectRecord* r = ObjectRecordAt(p->pictograph, order[i]);
      r->prev = i == 0 ? int16_t(-1) : order[i - 1];
      r->next = i + 1 < order.size() ? order[i + 1] : int16_t(-1);
    }
  }
}

// The picture-list entry of the current chart rebuilt for the port's page, through the one-entry
// cache.
Handle PictureListEntry(GrafPtr port, int16_t index) {
  // The list stays the property of the cache, so callers must not dispose of it or keep it past
  // the next lookup.
  if (gPictureEntry.list && gPictureEntry.index == index && gPictureEntry.port == port) return gPictureEntry.list;
  if (!gServices || index <= 0) return nullptr;
  Handle stored = gServices->getChartPicture(index);
  if (!stored) return nullptr;
  Handle list = ReadObjectListBlocks(stored, port, GetPortPageId(port));
  // The stored form is needed only for the conversion and is disposed of whether or not that
  // succeeds.
  pwml_DisposeHandle(stored);
  if (!list) return nullptr;
  // The old entry goes only once the new list exists, so a failed read leaves the cache as it was.
  ForgetPictureEntry();
  gPictureEntry = PictureEntryCache{index, list, port};
  return list;
}

// Step 2 of the renderer: the drawing, the plot frame and the tick lists.
Handle FindPictograph(PictoParams* p, const ObjectRecord* object) {
  // An attached drawing comes before everything else and needs no chart, no services and no fill
  // flag. The handle still belongs to the object.
  if (object->flags & kObjAttachedList) return IsValidHandle(FromSlot<char*>(object->link)) ? FromSlot<char*>(object->link) : nullptr;
  const ObjectAttributes& a = AttributesOf(object);
  if (!(a.fillFlags & kPictoHasPictograph)) return nullptr;
  if (PictoChartIsCurrent()) {
    // This element id overrides the mode in the attributes, so its drawing keeps its proportions.
    if (object->elementId == kPictoFitElementId) p->mode = kPictoFit;
    if (gServices) {
      gServices->setCurrentChartOfPort(p->port, gChart.chartId);
      LRect frame{};
      if (gServices->getChartFrame(p->port, gChart.chartId, &frame)) p->plotFrame = frame;
    }
  }
  Handle list = nullptr;
  // The same attribute byte is a built-in drawing's number or a chart picture's index; the flag
  // decides which.
  if (a.fillFlags & kPictoBuiltIn) list = GetBuiltinPictograph(p->port, a.fillParam3);
  // A picture list is a chart's: outside a chart's drawing there is none to read.
  else if (PictoChartIsCurrent()) list = PictureListEntry(p->port, a.fillParam3);
  if (!list) return nullptr;
  // Fetched last, once a drawing is certain, so the early returns above have no tick lists to
  // release. DrawPictograph disposes of them.
  if ((p->mode == kPictoStretchPerInterval || p->mode == kPictoFitPerInterval) && gServices && PictoChartIsCurrent()) {
    p->ticks[0] = gServices->getTickPositions(1);
    p->ticks[1] = gServices->getTickPositions(3);
  }
  return list;
}

}  // namespace

void SetPictographServices(const PictographServices* services) { gServices = services; }

bool GetPictoFillInterrupted() { return gFillInterrupted; }
void SetPictoFillInterrupted(bool interrupted) { gFillInterrupted = interrupted; }

// ---- layout operations ----

LPoint AlignRectInRect(const LRect* size, const LRect* target, int16_t code) {
  const int32_t w = Width(*size), h = Height(*size);
  const int32_t centreH = (target->left + target->right) / 2 - w / 2;
  const int32_t centreV = (target->top + target->bottom) / 2 - h / 2;
  const int32_t right = target->right - w, bottom = target->bottom - h;
  // Code 0 centres, 2 to 8 name the other edges and corners, and 1 or an unknown code means top
  // left. For a width of 40 in a target from 100 to 200, the left edge is 130 centred and 160 at
  // the right. An oversized rectangle is placed by the same rule and sticks out of the target.
  switch (code) {
    case 0: return LPoint{centreV, centreH};
    case 2: return LPoint{target->top, centreH};
    case 3: return LPoint{target->top, right};
    case 4: return LPoint{centreV, target->left};
    case 5: return LPoint{centreV, right};
    case 6: return LPoint{bottom, target->left};
    case 7: return LPoint{bottom, centreH};
    case 8: return LPoint{bottom, right};
    default: return LPoint{target->top, target->left};
  }
}

// Shrinks r about its own centre to the proportions of the frame and never enlarges it. Missing
// arguments or an empty side in either rectangle leave r unchanged.
void FitRectToAspect(LRect* r, const LRect* frame) {
  if (!r || !frame) return;
  const int64_t w = Width(*r), h = Height(*r), g = Width(*frame), l = Height(*frame);
  if (w <= 0 || h <= 0 || g <= 0 || l <= 0) return;
  auto heightFirst = [&]() {
    // For a 100 by 100 rectangle and a 200 by 100 frame, half is (100 * 100 / 200) / 2 = 25,
    // giving a height of 50. Working in halves makes the result even: a wanted height of 51
    // becomes 50. The products are 64-bit because two page lengths multiplied can exceed 32 bits.
    const int64_t half = (l * w / g) / 2;
    if (h < 2 * half) return false;
    const int64_t mid = (int64_t(r->top) + r->bottom) / 2;
    r->top = int32_t(mid - half);
    r->bottom = int32_t(mid + half);
    return true;
  };
  auto widthFirst = [&]() {
    const int64_t half = (g * h / l) / 2;
    if (w < 2 * half) return false;
    const int64_t mid = (int64_t(r->left) + r->right) / 2;
    r->left = int32_t(mid - half);
    r->right = int32_t(mid + half);
    return true;
  };
  // If the preferred side would have to grow, the other one shrinks. A rectangle 200 wide and 40
  // high in a 200 by 100 frame would need a height of 100, so its width drops to 80 instead.
  if (l < g) {
    if (!heightFirst()) widthFirst();
  } else if (!widthFirst()) {
    heightFirst();
  }
}

// Unites the bounds of the listed records. The output is written only if at least one record was
// read, so callers must check the answer before using it.
bool GetPictographFrame(const PictoParams* p, LRect* out) {
  if (!p || !out) return false;
  const ObjectListHeader* h = ObjectListHeaderOf(p->pictograph);
  if (!h) return false;
  bool any = false;
  for (int16_t i = h->head; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(p->pictograph, i);
    if (!r) break;
    LRect b = r->bounds;
    // With this option shadows count towards the frame, so the drawing is scaled down enough for
    // them to fit too.
    if (p->options & kPictoMeasureShadowed) GetShadowedBounds(&b, r, &r->bounds);
    if (!any) *out = b;
    else UnionLRect(&b, out);
    any = true;
    i = r->next;
  }
  return any;
}

// ---- the renderer ----

int16_t DrawPictograph(GrafPtr port, const ObjectRecord* object, PictoTileProc tile, void* context, int16_t keep) {
  ++gNesting;
  // This return must undo the increment as well, or the depth would never get back to zero.
  if (!object || !tile) return --gNesting;
  const bool vector = GetOutputFlags().postScriptPrinter || tile == PictoPostScriptTile;
  // The record may lie in a list that the drawing moves: work from a copy.
  ObjectRecord r;
  std::memcpy(&r, object, sizeof r);
  PictoParams p;
  PictoSavedState saved;
  // Saved before anything touches the port. RestoreState further down is the single point that
  // undoes the mapping, the clip and the pen.
  SaveState(port, &saved);
  p.port = port;
  p.tile = tile;
  p.context = context;
  p.saved = &saved;
  p.keep = keep;
  // The attribute byte can carry more than the mode, so it is masked before the layouts compare
  // it.
  p.mode = AttributesOf(&r).fillMode & kPictoModeMask;
  p.options = AttributesOf(&r).fillParam2;
  p.bounds = r.bounds;
  p.warn = (GetPrefsWord(1) & kPrefsWarnVectorPictographs) ? 1 : 0;
  p.visible = saved.visible;
  p.checkVisible = tile == PictoScreenTile && !vector;
  if (saved.mapOn) {
    p.outerMapping = true;
    p.outerSource = saved.mapSource;
    p.outerDestination = saved.mapDestination;
    // From here p.bounds is in the outer destination space, while r.bounds stays as the object has
    // it.
    MapLRect(&p.bounds, &p.outerSource, &p.outerDestination);
  }
  bool picSave = false;
  // A fill inside a fill leaves the outer one's flag as it found it.
  const bool wasDrawing = gDrawingInProgress;
  p.pictograph = FindPictograph(&p, &r);
  if (p.pictograph) {
    int16_t firstKind = -1;
    if (const ObjectListHeader* h = ObjectListHeaderOf(p.pictograph))
      if (const ObjectRecord* first = ObjectRecordAt(p.pictograph, h->head)) firstKind = int16_t(first->kind);
    if (tile == PictoScreenTile) {
      if (vector) {
        ShapePSEmit("gsave\r");
      } else if (const Rect* clip = static_cast<const Rect*>(context); clip && saved.clip) {
        RgnHandle region = pwml_NewRgn();
        if (region) {
          pwml_RectRgn(region, clip);
          // Cutting the new clip with the saved one keeps the fill from painting where the port
          // was not allowed to paint before.
          pwml_SectRgn(region, saved.clip, region);
          pwml_SetClip(region);
          pwml_DisposeRgn(region);
        }
      }
    } else if (tile == PictoPostScriptTile) {
      gDrawingInProgress = true;
      if (r.kind == kKindRect && firstKind == kKindImage) {
        // The PostScript save object covers the whole drawing, and picSave remembers that it has
        // to be restored afterwards.
        ShapePSEmit("/PICSAVE save def newpath 32000 32000 moveto\r");
        picSave = true;
        pwml_PicComment(kCommentPostScriptEnd, 0, nullptr);
        Rect box{};
        LRectToRect(port, &r.bounds, &box, gDrawingOrigin);
        pwml_ClipRect(&box);
        pwml_PicComment(kCommentPostScriptResume, 0, nullptr);
      }
      if (ObjectListHeader* h = ObjectListHeaderOf(p.pictograph)) h->outputContext = 0;
      p.vectorOutput = 1;
      // Shown at most once until ResetPictographs clears the flag, since a page may hold many such
      // fills.
      if (p.warn && p.mode != kPictoFit && !gVectorWarningShown) {
        gVectorWarningShown = true;
        ErrorAlert(kPictoAlertVectorOutput);
      }
    } else if (tile == PictoPdfTile) {
      gDrawingInProgress = true;
      p.vectorOutput = 1;
      // The caller put the PDF page into the record's track word; here it is passed on through the
      // list header to the drawing's own objects.
      if (ObjectListHeader* h = ObjectListHeaderOf(p.pictograph)) h->outputContext = uint32_t(r.trackState);
    }
    if (p.mode == kPictoThreePart) ThreePartLayout(&p);
    else GeneralLayout(&p);
  }
  // Given back before RestoreState writes its own grestore, because PostScript's save levels and
  // graphics states nest.
  if (picSave) ShapePSEmit("PICSAVE restore\r");
  RestoreState(port, &saved, vector);
  for (Handle& t : p.ticks) {
    if (t) pwml_DisposeHandle(t);
    t = nullptr;
  }
  // Put back to the value on entry, not to false, as this call may have been made from inside
  // another fill.
  gDrawingInProgress = wasDrawing;
  if (tile == PictoPostScriptTile) GdiFlush();
  // Returns the remaining depth: 0 for the outermost call, more for a nested one. It does not tell
  // whether anything was drawn.
  return --gNesting;
}

int16_t ScreenPictoFill(GrafPtr port, const ObjectRecord* object, const Rect* clip) {
  // The GDI+ road has clipped to the shape's path already; the rectangle clips the QuickDraw road.
  return DrawPictograph(port, object, PictoScreenTile, const_cast<Rect*>(clip), 0);
}

namespace {
void ApplyFromDialog(GrafPtr port, Handle target, const uint8_t* record, int16_t flags, bool chartElement) {
  ObjectAttributes a{};
  // The dialog's record arrives as bytes and is copied into a real structure, so it must be at
  // least as long as ObjectAttributes.
  std::memcpy(&a, record, sizeof a);
  ApplyPictographOptions(port, nullptr, target, &a, chartElement, flags);
}
}  // namespace

// Connects the drawing code and the dialog to this renderer; it must run before pictograph fills
// or dialog results can reach it.
void InstallPictographRenderer() {
  SetPictoFillProc(ScreenPictoFill);
  SetPictographApplier(ApplyFromDialog);
}

namespace {

// What every tile does around the drawing: the mapping on, the visible area opened, then all
// back.
template <class Draw>
int16_t AroundTile(GrafPtr port, Draw draw) {
  WindowRecord* w = RecordOf(port);
  if (!w) return 0;
  const int16_t mapOn = w->mapRectsOn;
  w->mapRectsOn = 1;
  const LRect visible = gDrawingLRect, walk = gWalkLRect;
  const LRect wide{-kPictoWideOpen, -kPictoWideOpen, kPictoWideOpen, kPictoWideOpen};
  // The list's records are in the drawing's own coordinates, so testing them against the page's
  // visible rectangle would drop the wrong objects. The wide rectangle lets them all through.
  gDrawingLRect = wide;
  const int16_t result = draw(wide);
  gDrawingLRect = visible;
  gWalkLRect = walk;
  // The window record is looked up again because the drawing ran in between; if it is gone, there
  // is nothing to restore.
  if ((w = RecordOf(port))) w->mapRectsOn = mapOn;
  return result;
}

}  // namespace

int16_t PictoScreenTile(GrafPtr port, Handle pictograph, void*, PictoParams*) {
  return AroundTile(port, [&](const LRect&) {
    const int16_t drawn = DrawObjectList(port, pictograph);
    // An answer of 0 from the list drawing means that it did not finish, which the caller can ask
    // for later.
    if (!drawn) gFillInterrupted = true;
    return drawn;
  });
}

int16_t PictoPostScriptTile(GrafPtr port, Handle pictograph, void*, PictoParams*) {
  return AroundTile(port, [&](const LRect& wide) {
    return int16_t(CanvasSendToObjects(port, &wide, pictograph, kObjMsgPostScript, 0, 0) != 0);
  });
}

int16_t PictoPdfTile(GrafPtr port, Handle pictograph, void*, PictoParams* params) {
  // DrawPictograph sets vectorOutput after it has prepared the list for PDF; a call without that
  // draws nothing.
  if (!params || !params->vectorOutput) return 0;
  return AroundTile(port, [&](const LRect& wide) {
    return int16_t(CanvasSendToObjects(port, &wide, pictograph, kObjMsgPDF, 0, 0) != 0);
  });
}

void PSPictoFill(PSElement* e) {
  if (!e || !e->objectRecord) return;
  ShapePSEmit("% Picto\r");
  // The clip is taken from the current path by the even-odd rule, so the shape's path must already
  // be there. The newpath then clears it, or the drawing's first path would be added to it.
  ShapePSEmit("savestate gsave eoclip newpath\r");
  DrawPictograph(e->port, e->objectRecord, PictoPostScriptTile, e, 0);
  ShapePSEmit("grestore restorestate\r");
  ShapePSEmit("false setoverprint\r");
}

// For callers that have arranged the clip themselves: it writes no graphics state of its own and
// passes 1 as keep.
void PSPictoFillNoClip(PSElement* e) {
  if (!e || !e->objectRecord) return;
  ShapePSEmit("% Picto\r");
  DrawPictograph(e->port, e->objectRecord, PictoPostScriptTile, e, 1);
}

int16_t PdfPictoFill(PSElement* e) {
  if (!e || !e->objectRecord) return 0;
  const uint32_t page = uint32_t(e->objectRecord->trackState);
  ShapePdfEmitComment(page, "Picto");
  // A failed save returns before the drawing, so there is no state to restore.
  if (int16_t s = ShapePdfSaveState(page)) return s;
  DrawPictograph(e->port, e->objectRecord, PictoPdfTile, e, 0);
  // The status covers saving and restoring only; the return value of DrawPictograph is a depth and
  // is not a status.
  return ShapePdfRestoreState(page);
}

// ---- the built-in cache and the chart context ----

Handle GetBuiltinPictograph(GrafPtr port, int16_t index) {
  if (index < 0 || index >= kPictoCacheSize) return nullptr;
  // A slot is tested before use, and one whose handle is no longer valid is emptied and loaded
  // again.
  if (IsValidHandle(gBuiltin[index])) return gBuiltin[index];
  gBuiltin[index] = nullptr;
  Handle resource = LoadResourceHandle("PICTOS", int16_t(kPictoResourceBase + index));
  if (!resource) return nullptr;
  // The resource holds the stored form, so without services that can convert it no built-in
  // drawing is available, and the slot stays empty for a later try.
  Handle converted = gServices && gServices->elementsFromStored ? gServices->elementsFromStored(resource) : nullptr;
  DisposeResourceHandle(resource);
  if (!converted) return nullptr;
  Handle list = ReadObjectListBlocks(converted, port, GetPortPageId(port));
  pwml_DisposeHandle(converted);
  if (!list) return nullptr;
  // The flag is set on the rebuilt list before it is cached or handed out, so all uses of this
  // drawing see it.
  if (index == kClosedBuiltin)
    if (const ObjectListHeader* h = ObjectListHeaderOf(list))
      if (ObjectRecord* first = ObjectRecordAt(list, h->head)) first->flags |= kFirstObjectClosed;
  if (PictoChartIsCurrent()) {
    // Not cached: the caller's one use. The picture-entry cache holds it until the chart ends.
    ForgetPictureEntry();
    // The negative key keeps built-in drawings apart from chart pictures, whose indices start at
    // 1: built-in 5 is stored as -6. The next entry stored here frees this list.
    gPictureEntry = PictureEntryCache{int16_t(-1 - index), list, port};
    return list;
  }
  gBuiltin[index] = list;
  return list;
}

// Lists handed out earlier by GetBuiltinPictograph are dead after this, so it must not run while
// one is being drawn.
void ClearPictoCache() {
  for (Handle& h : gBuiltin) {
    DisposeList(h);
    h = nullptr;
  }
}

bool PictoChartIsCurrent() { return gChart.chartId > 0; }
int16_t PictoCurrentChartId() { return gChart.chartId; }

void SaveChartPictoContext() {
  // Pushed even when no chart turns out to be current, so each save needs exactly one restore.
  gChartStack.push_back(gChart);
  gChart = ChartContext{};
  const int16_t chartId = GetCurrentChartId();
  if (chartId <= 0) return;
  gChart.chartId = chartId;
  gChart.block = pwml_NewHandleClear(kChartAndAxisBlockBytes);
  if (gChart.block && gServices) {
    // The service writes through a raw pointer, so the block is locked against moving while it
    // does.
    pwml_HLock(gChart.block);
    // After a failed read the block is zeroed, so the axis options read as off instead of as
    // half-filled data.
    if (!gServices->getChartAndAxisRecords(*gChart.block, chartId)) std::memset(*gChart.block, 0, kChartAndAxisBlockBytes);
    pwml_HUnlock(gChart.block);
  }
}

void RestoreChartPictoContext() {
  // The entry's key holds no chart id, so it is dropped together with the chart it was read for.
  ForgetPictureEntry();
  if (gChart.block) pwml_DisposeHandle(gChart.block);
  gChart = ChartContext{};
  // With an empty stack the context simply stays cleared, so an extra restore does no damage.
  if (!gChartStack.empty()) {
    gChart = gChartStack.back();
    gChartStack.pop_back();
  }
}

void ResetPictographs() {
  ClearPictoCache();
  ForgetPictureEntry();
  while (gChart.block || !gChartStack.empty()) RestoreChartPictoContext();
  // Covers a chart whose block could not be allocated, which the loop above does not see when the
  // stack is empty.
  gChart = ChartContext{};
  gNesting = 0;
  gDrawingInProgress = false;
  gVectorWarningShown = false;
  gFillInterrupted = false;
}

// ---- commands ----

namespace {

constexpr uint16_t kKindBulletTextCommon = 102;
constexpr uint16_t kKindLayoutGraphic = 125;
constexpr int16_t kTargetFrameFlag = 2;    // flags bit 2: a frame placeholder, patterns cleared
constexpr int16_t kTargetFormatOnly = 1;   // flags bit 1
constexpr uint32_t kChartPatternMask = 0x20001000, kChartPatternMaskFrame = 0x20001003;
constexpr uint32_t kChartSecondMask = 0x40200000;
constexpr uint32_t kChartNoRegenerate = 0x20000000;
constexpr int32_t kPictureBufferBlock = 2048;

// The pointer leads into a handle and holds only until memory moves. Callers copy what they need
// or call again after work that may move it. A missing or too small record gives null.
const SelectionRecord* SelectionOf(GrafPtr port) {
  Handle h = GetPortSelectionRecord(port);
  return h && *h && pwml_GetHandleSize(h) >= kSelectionRecordSize ? reinterpret_cast<const SelectionRecord*>(*h) : nullptr;
}

bool ChartElementCurrent(const SelectionRecord* s) { return s && s->chartId != -1 && s->elementIndex != -1; }

// The range relies on the numeric order of the kinds from bezier to polygon; lines and polylines
// fall inside it but have no area to fill.
bool IsFillableKind(uint16_t kind) { return kind >= kKindBezier && kind <= kKindPolygon && kind != kKindLine && kind != kKindPolyline; }

// Reads the block afresh, because a command runs outside a chart's drawing, where gChart is empty.
bool ChartRecordFlag4(int16_t chartId) {
  if (!gServices) return false;
  std::vector<uint8_t> block(kChartAndAxisBlockBytes);
  if (!gServices->getChartAndAxisRecords(block.data(), chartId)) return false;
  return (GetU32LE(block.data() + kChartFlagsAt) & kChartRecordFlag4) != 0;
}

// The chart object of the current element and its element record, copied.
bool CurrentElement(GrafPtr port, const SelectionRecord* s, ObjectRecord* chart, ObjectRecord* element) {
  // Goes down two levels: the chart's record in the port's list, then the element in the list
  // which that record refers to. Both are copied out, so the results survive later moves. On
  // false, the chart copy may already have been overwritten.
  if (!ChartElementCurrent(s)) return false;
  const ObjectRecord* c = ObjectRecordAt(GetPortObjectList(port), s->chartIndex);
  if (!c) return false;
  *chart = *c;
  const ObjectRecord* e = ObjectRecordAt(FromSlot<char*>(c->data), s->elementIndex);
  if (!e) return false;
  *element = *e;
  return true;
}

// Collects indices first and ends the loop, because the callers then change the list, and indices
// stay good when its memory moves.
std::vector<int16_t> SelectedIndices(GrafPtr port, Handle list) {
  std::vector<int16_t> out;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      if (loop.record()->flags & kObjSelected) out.push_back(loop.index);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  return out;
}

// Equal means that the head records match byte for byte; later records are not looked at, and an
// empty list matches nothing.
bool SameFirstRecord(Handle a, Handle b) {
  const ObjectListHeader* ha = ObjectListHeaderOf(a);
  const ObjectListHeader* hb = ObjectListHeaderOf(b);
  if (!ha || !hb) return false;
  const ObjectRecord* ra = ObjectRecordAt(a, ha->head);
  const ObjectRecord* rb = ObjectRecordAt(b, hb->head);
  return ra && rb && std::memcmp(ra, rb, sizeof *ra) == 0;
}

}  // namespace

// Finds whether the selection can take a pictograph and with which starting attributes. direct
// means that the drawing is applied at once instead of through the dialog. If a selection record
// exists, the outputs are written even when the answer is false.
bool GetPictographTarget(GrafPtr port, ObjectAttributes* attributes, int16_t* flags, int16_t* direct) {
  const SelectionRecord* s = SelectionOf(port);
  if (!s || !attributes || !flags || !direct) return false;
  *attributes = s->currentAttributes;
  *flags = 0;
  *direct = 0;
  const bool element = ChartElementCurrent(s);
  const int16_t chartId = s->chartId;
  if (attributes->fillMode == 0) {
    attributes->fillParam2 = 0;
    // Mode 0 means that no fill mode has been chosen yet. A plain object and an element of a chart
    // with record flag 4 get the general default, other chart elements the chart default.
    attributes->fillMode = !element || ChartRecordFlag4(chartId) ? kPictoDefaultFill : kPictoDefaultChartFill;
  }
  bool target = false;
  Handle list = GetPortObjectList(port);
  for (int16_t index : SelectedIndices(port, list)) {
    const ObjectRecord* r = ObjectRecordAt(list, index);
    if (!r) continue;
    if (r->kind == kKindBulletTextCommon) {
      *direct = 1;
      target = true;
      break;
    }
    if (r->kind == kKindLayoutGraphic || (r->kind == kKindRect && (r->flags & kObjFromLayout))) {
      *direct = 1;
      *flags |= kTargetFrameFlag;
      target = true;
      break;
    }
    // The walk goes on after a fillable shape, because a later text or layout frame still has to
    // set direct.
    if (IsFillableKind(r->kind)) target = true;
  }
  ObjectRecord chart{}, current{};
  if (CurrentElement(port, SelectionOf(port), &chart, &current)) {
    target = true;
    if (current.kind == kKindSymbol) {
      *direct = 1;
      // A symbol drops whatever mode and options were current and is applied directly.
      attributes->fillMode = kPictoDefaultFill;
      attributes->fillParam2 = 0;
    }
  }
  return target;
}

bool HasPictographFill(GrafPtr port) {
  const SelectionRecord* s = SelectionOf(port);
  if (!s) return false;
  ObjectRecord chart{}, r{};
  if (!CurrentElement(port, s, &chart, &r)) {
    // Without a current chart element the single selected object is asked instead.
    const ObjectRecord* single = ObjectRecordAt(GetPortObjectList(port), s->singleIndex);
    if (!single) return false;
    r = *single;
  }
  // Modes from 50 up are the pictograph modes; an object with text answers false whatever its
  // mode.
  return (AttributesOf(&r).fillMode & kPictoModeMask) > 49 && !(r.flags & kObjHasText);
}

int16_t ApplyPictographToObjects(GrafPtr port, Handle pictograph, const ObjectAttributes* attributes, int16_t flags) {
  if (!attributes) return 0;
  Handle list = GetPortObjectList(port);
  int16_t changed = 0;
  for (int16_t index : SelectedIndices(port, list)) {
    ObjectRecord* r = ObjectRecordAt(list, index);
    if (!r) continue;
    if (r->kind == kKindLayoutGraphic) {
      AttributeChangeBlock block{};
      block.invalidate = 1;
      block.record = r;
      block.mask = kAttrFillGroup;
      std::memcpy(block.block, attributes, sizeof block.block);
      // This kind changes its attributes through its own procedure, so the record is not edited
      // here.
      CallProcIfValid(r->proc, kObjMsgSetAttributes, port, &block);
      ++changed;
      continue;
    }
    // A bullet text takes the drawing as its level's bullet in the text layer, which is not
    // reachable from here: the walk ends as it would.
    if (r->kind == kKindBulletTextCommon) break;
    if (!IsFillableKind(r->kind)) continue;
    auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
    a->fillMode = attributes->fillMode;
    a->fillParam2 = attributes->fillParam2;
    if (flags & kTargetFrameFlag) a->linePattern = a->fillPattern = 1;
    Handle own = (r->flags & kObjAttachedList) ? FromSlot<char*>(r->link) : nullptr;
    if (pictograph) {
      // A drawing that matches the one already attached is not copied again; only the attributes
      // above change.
      if (!own || !SameFirstRecord(own, pictograph)) {
        Handle copy = nullptr;
        // The copy is made before the old list goes, so a failed copy leaves the object with the
        // drawing it had.
        if (CopyObjectList(port, pictograph, &copy, false, 0) == 1 && copy) {
          if (own) DisposeList(own);
          // Copying may move the list's memory, so the record is found again by its index before
          // it is written.
          r = ObjectRecordAt(list, index);
          PutSlot(&r->link, copy);
          r->flags |= kObjAttachedList;
        }
      }
    } else if (attributes->fillMode == 0 && own) {
      // No drawing together with mode 0 removes the pictograph. No drawing with another mode
      // changes the options and keeps the attached list.
      DisposeList(own);
      r = ObjectRecordAt(list, index);
      r->link = 0;
      r->flags &= ~kObjAttachedList;
    }
    r = ObjectRecordAt(list, index);
    const LRect bounds = r->bounds;
    InvalLRectMargin(port, &bounds);
    ++changed;
  }
  return changed;
}

// Stores the drawing with the chart, then formats the selected element to refer to it. Returns 0,
// or the number of the alert that describes the failure.
int16_t ApplyPictographToChartElement(GrafPtr port, Handle pictograph, const ObjectAttributes* attributes, int16_t flags) {
  const SelectionRecord* s = SelectionOf(port);
  if (!s || !attributes || !gServices) return kPictoAlertNoTarget;
  // Copied at once, because s points into a handle and the calls below may move it.
  const int16_t chartId = s->chartId, chartIndex = s->chartIndex;
  gServices->setCurrentChartOfPort(port, chartId);
  ObjectAttributes a = *attributes;
  if (pictograph) {
    FillHandleControl fill;
    int16_t index = 0;
    if (NewFillHandle(&fill, kPictureBufferBlock) && WriteObjectListBlocks(pictograph, &fill)) {
      if (Handle stored = TrimFillHandle(&fill)) {
        index = gServices->addChartPicture(stored);
        pwml_DisposeHandle(stored);
      }
    } else {
      DisposeFillHandle(&fill);
    }
    // The index is still 0 if writing, trimming or storing failed, so one test covers all three,
    // and the element is left unchanged.
    if (index <= 0) {
      ErrorAlert(kPictoAlertLowMemory);
      return kPictoAlertLowMemory;
    }
    a.fillParam3 = uint8_t(index);
  }
  if (a.fillMode != 0) {
    a.fillFlags |= kPictoHasPictograph;
    a.fillPattern = 1;
  } else {
    a.fillPattern = 3;
  }
  const ObjectRecord* chart = ObjectRecordAt(GetPortObjectList(port), chartIndex);
  if (!chart) return kPictoAlertNoTarget;
  // The block refers to a copy of the chart's record, which stays in place while the formatting
  // works on the list.
  ObjectRecord chartCopy = *chart;
  AttributeChangeBlock block{};
  block.record = &chartCopy;
  std::memcpy(block.block, &a, sizeof block.block);
  block.mask = ((flags & kTargetFrameFlag) ? kChartPatternMaskFrame : kChartPatternMask) |
               ((flags & kTargetFormatOnly) ? kChartNoRegenerate : 0);
  ApplyFormatToChartElements(port, &block, 0);
  // The same attributes go out a second time under another mask, so the two groups are applied one
  // after the other. The format-only flag has to be added to both.
  block.mask = kChartSecondMask | ((flags & kTargetFormatOnly) ? kChartNoRegenerate : 0);
  ApplyFormatToChartElements(port, &block, 0);
  return 0;
}

namespace {

constexpr Size kPasteMemory = 102400;
constexpr int16_t kScrapKindDrawing = 3;

// The dialog's mode argument: 1 in a chart, one more with the chart's record flag 4, two more
// past the chart's first elements.
int16_t DialogMode(const SelectionRecord* s) {
  // Element 5 of a chart with record flag 4 gives 1 + 1 + 2 = 4; element 2 of a chart without it
  // gives 1.
  if (!ChartElementCurrent(s)) return 0;
  return int16_t(1 + (ChartRecordFlag4(s->chartId) ? 1 : 0) + (s->elementIndex > 2 ? 2 : 0));
}

}  // namespace

bool CanPastePictograph(GrafPtr port) {
  if (!port || !SelectionOf(port)) return false;
  ObjectAttributes a{};
  int16_t flags = 0, direct = 0;
  // Runs the same search as PastePictograph with throwaway outputs, so both agree on what is a
  // target.
  return GetPictographTarget(port, &a, &flags, &direct);
}

void PastePictograph(GrafPtr port, Handle pictures) {
  // Tested before anything is changed, so a shortage of memory ends the command with the document
  // untouched.
  if (MemoryIsLow() || pwml_CompactMem(kPasteMemory) < kPasteMemory) {
    ErrorAlert(kPictoAlertLowMemory);
    return;
  }
  ObjectAttributes a{};
  int16_t flags = 0, direct = 0;
  if (!GetPictographTarget(port, &a, &flags, &direct)) {
    ErrorAlert(kPictoAlertNoTarget);
    return;
  }
  Handle list = pictures;
  if (!list) {
    // The program's own drawing on the clipboard; a picture there waits for the picture kind's
    // scrap reader, and any other kind ends the command.
    if (GetScrapKind() != kScrapKindDrawing) return;
    // The clipboard keeps its list: objects receive copies and charts a stored form, so it is not
    // disposed of here.
    list = GetPrivateScrap().handle;
    if (!ObjectListHeaderOf(list)) return;
  }
  const SelectionRecord* s = SelectionOf(port);
  const bool element = ChartElementCurrent(s);
  if (direct) {
    if (element) ApplyPictographToChartElement(port, list, &a, flags);
    else ApplyPictographToObjects(port, list, &a, flags);
  } else {
    CanvasWindowTrack(port, DialogMode(s), list, &a);
  }
  // Reached on the direct road and the dialog's alike, whatever those calls answered.
  SetDocDirty(1);
}

void ApplyPictographOptions(GrafPtr port, ObjectAttributes* object, Handle list, const ObjectAttributes* attributes,
                            bool chart, int16_t flags) {
  if (!attributes) return;
  if (chart) {
    ObjectAttributes a = *attributes;
    if (a.fillMode == 0) a.fillParam3 = 0;
    // An empty list or a format-only change counts as no drawing, so the picture index in the
    // attributes is kept and no new picture is stored.
    const bool withList = list && CountObjects(list, false) > 0 && !(flags & kTargetFormatOnly);
    ApplyPictographToChartElement(port, withList ? list : nullptr, &a, flags);
    return;
  }
  ApplyPictographToObjects(port, list, attributes, flags);
  // Updated on the plain object road only; the chart branch has returned before this.
  if (object) *object = *attributes;
}

int32_t CopyPictographToDialog(GrafPtr port) {
  const SelectionRecord* s = SelectionOf(port);
  if (!s) return 0;
  const int16_t mode = DialogMode(s);
  ObjectRecord chart{}, r{};
  Handle list = nullptr;
  // True only for a list rebuilt here from the chart's stored picture. A list taken from an
  // object's link belongs to that object and must survive the call.
  bool owned = false;
  if (CurrentElement(port, s, &chart, &r)) {
    const ObjectAttributes& a = AttributesOf(&r);
    // A built-in drawing is not sent as a list; the dialog gets its number through the attributes.
    if (gServices && (a.fillFlags & kPictoHasPictograph) && !(a.fillFlags & kPictoBuiltIn)) {
      gServices->setCurrentChartOfPort(port, chart.chartId);
      if (Handle stored = gServices->getChartPicture(a.fillParam3)) {
        list = ReadObjectListBlocks(stored, port, GetPortPageId(port));
        pwml_DisposeHandle(stored);
        owned = list != nullptr;
      }
    }
  } else if (const ObjectRecord* single = ObjectRecordAt(GetPortObjectList(port), SelectionOf(port)->singleIndex)) {
    r = *single;
    if (r.flags & kObjAttachedList) list = FromSlot<char*>(r.link);
  } else {
    return 0;
  }
  ObjectAttributes attributes = AttributesOf(&r);
  const int32_t answer = CanvasWindowTrack(port, mode, list, &attributes);
  // Disposed of only after the call has returned, since the canvas works with the list until then.
  if (owned) DisposeList(list);
  return answer;
}

// ---- swatches ----

namespace {

constexpr int16_t kSwatchPictureCode = -2;
constexpr int16_t kSwatchNumberedCode = -1;
constexpr uint8_t kSymbolCustom = 0x4, kSymbolOwnPictograph = 0x10;

// Draws a symbol through the normal symbol procedure, using a temporary record that belongs to no
// list. The pictures are borrowed for the call and stay with the caller.
void DrawSwatch(GrafPtr port, const Rect* rect, Handle pictures, int16_t symbol, int16_t size, const uint8_t colours[2]) {
  if (!rect) return;
  ObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.kind = kKindSymbol;
  RectToLRect(port, rect, &r.bounds);
  r.geometry = r.bounds;
  r.origin = LPoint{(r.bounds.top + r.bounds.bottom) / 2, (r.bounds.left + r.bounds.right) / 2};
  TextStyle style{};
  style.size = int8_t(size);
  style.color = colours ? colours[0] : 0;
  style.styleFlags = kSymbolCustom;
  if (pictures) {
    r.elementId = kSwatchPictureCode;
    style.styleFlags |= kSymbolOwnPictograph;
    r.flags |= kObjAttachedList;
    PutSlot(&r.link, pictures);
  } else {
    r.elementId = kSwatchNumberedCode;
    style.styleWord8 = symbol;
  }
  // A symbol's attribute bytes are read as a text style, so the style is laid over their start and
  // the rest stays zero.
  std::memcpy(r.attributes, &style, sizeof style);
  // No chart is current for a swatch.
  gChartStack.push_back(gChart);
  // With a chart left current, the symbol could pick up that chart's frame, ticks or pictures. The
  // stacked copy keeps the block's handle, so nothing is released in between.
  gChart = ChartContext{};
  SymbolObjectProc(kObjMsgDraw, port, &r);
  gChart = gChartStack.back();
  gChartStack.pop_back();
}

}  // namespace

void DrawPictureSymbolSwatch(GrafPtr port, const Rect* rect, Handle pictures, int16_t size, const uint8_t colours[2]) {
  // Without pictures nothing is drawn; passing null on would produce a numbered symbol instead.
  if (pictures) DrawSwatch(port, rect, pictures, 0, size, colours);
}

void DrawSymbolSwatch(GrafPtr port, const Rect* rect, int16_t symbol, int16_t size, const uint8_t colours[2]) {
  DrawSwatch(port, rect, nullptr, symbol, size, colours);
}
