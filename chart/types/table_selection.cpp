/*
 * Keeps the cell selection of a table chart that is being edited, draws it with the band around
 * the table, and turns clicks into selections or new row and column sizes. The state is a handle
 * in the port's selection record: a fixed part with mode and range, then running band sizes built
 * from the chart's store. Hit tests, rectangles and drawing work from those running sizes, so the
 * record has to be rebuilt after a size changes. The selection frame is drawn by inverting pixels,
 * so code that changes the range first draws the old one again to remove it. During a cell drag
 * the range lives in a file-wide variable that the tracker's callback updates, and it is copied
 * into the record afterwards.
 */
#include "chart/types/table_selection.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_engine_services.h"
#include "chart/chart_list.h"
#include "chart/chart_object_seam.h"
#include "chart/chart_objects.h"
#include "chart/types/table_chart.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "objects/chart_elements.h"
#include "objects/hit_test.h"
#include "objects/kinds/table_record_cache.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "objects/track_shape.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/window_dc.h"
#include "platform/messages/window_dc.h"
#include "platform/registry/registry.h"
#include "toolbox/drawing.h"
#include "toolbox/memory.h"
#include "toolbox/regions.h"

using pwbytes::FromSlot;
using pwbytes::ToSlot;

namespace {

// The record is one block: this fixed part, then one entry per row, then one per column.
constexpr int32_t kFixedSize = int32_t(sizeof(TableSelection));
constexpr int32_t kEntrySize = int32_t(sizeof(TableSelectionEntry));
constexpr int32_t kCellShrink = 512;  // 2 points
// Reach of a click around a tick, in device pixels. A row tick at v = 200 takes clicks from 197 to
// 205, a column tick at h = 200 from 196 to 204.
constexpr int16_t kRowTickAbove = 3, kRowTickBelow = 5, kColumnTickSide = 4;
constexpr COLORREF kBandGrey = 0x808080;
// Elements with these ids are passed over while cells are selected and are the ones taken when the
// mode is kTableSelectNone.
constexpr int16_t kElementTableBackground = -81, kElementTableFrame = -11, kElementTableCorner = -73;
constexpr int16_t kElementRowRule = -78, kElementColumnRule = -79;

// Null for a missing handle, an empty one, or one too small for the fixed part. The result points
// into the handle's block, so fetch it again after anything that may resize or replace the handle.
TableSelection* Sel(Handle h) {
  return h && *h && pwml_GetHandleSize(h) >= kFixedSize ? reinterpret_cast<TableSelection*>(*h) : nullptr;
}

// The tables are read through the record's own sizes, never past its handle.
int32_t Cumulative(Handle h, bool rows, int16_t i) {
  // Gives the distance from the frame's top or left to the far edge of the 0-based band i. Sizes
  // 100, 150 and 150 are held as 100, 250 and 400, so band 1 gives 250.
  const TableSelection* s = Sel(h);
  if (!s || i < 0) return 0;
  // The row entries start right behind the fixed part; the column entries start at the byte offset
  // the record itself holds.
  const int32_t at = rows ? kFixedSize + kEntrySize * i : s->columnTable + kEntrySize * i;
  // Both the count and the handle's real size are checked, so a bad index yields 0 instead of a
  // read past the block.
  if ((rows ? i >= s->rows : i >= s->columns) || at + kEntrySize > pwml_GetHandleSize(h)) return 0;
  // The running sum is the first field of an entry, which is why no further offset is added.
  return pwbytes::GetI32LE(*h + at);
}

// A missing record counts as a table of 0 bands, so loops over the bands simply do nothing.
int16_t CountOf(Handle h, bool rows) {
  const TableSelection* s = Sel(h);
  return s ? (rows ? s->rows : s->columns) : int16_t(0);
}

TableCellRange RangeOf(const TableSelection* s) {
  return TableCellRange{s->firstRow, s->firstColumn, s->lastRow, s->lastColumn};
}

// Range ends are inclusive. An empty table gives -1 as its last row and column, which Cumulative
// answers with 0.
TableCellRange WholeTable(Handle h) {
  return TableCellRange{0, 0, int16_t(CountOf(h, true) - 1), int16_t(CountOf(h, false) - 1)};
}

// The -1 for a port without a selection is what TableFrame tests before it asks for a frame.
int16_t ChartIdOf(GrafPtr port) {
  const SelectionRecord* s = PortSelectionOf(port);
  return s ? s->chartId : int16_t(-1);
}

// The frame is in page coordinates and may be used only when the result is true; a status other
// than kStatusOK counts as no frame.
bool TableFrame(GrafPtr port, LRect* frame) {
  const int16_t id = ChartIdOf(port);
  return id >= 0 && GetChartFrame(nullptr, id, frame) == kStatusOK;
}

// A null result means there is no window record or no context at present; callers then skip their
// drawing.
HDC OutputDC(GrafPtr port) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  return w ? HDC(w->currentDC) : HDC(0);
}

// What is drawn on the window's context outside a paint reaches the screen at once.
void ShowDrawing(GrafPtr port) {
  const HDC dc = OutputDC(port);
  if (!dc) return;
  if (const HWND hwnd = pwgdi::WindowOfDC(dc)) pwmessages::ShowBackBuffer(hwnd);
}

Rect DeviceFrame(GrafPtr port, const LRect& frame) {
  Rect r{};
  LRectToRect(port, &frame, &r, gDrawingOrigin);
  return r;
}

// The band in device pixels: the frame grown by the band's width, less the frame (one pixel more
// on its right and bottom, and on every side with inset) and less the corner square.
HRGN BandRgn(const Rect& f, bool inset) {
  // The extra pixel on the right and bottom is there because a GDI rectangle region leaves out its
  // right and bottom edges: with f.right = 200 the hole must end at 201 to spare pixel 200. The
  // caller deletes the region returned.
  const int b = kTableBandWidth;
  HRGN band = CreateRectRgn(f.left - b, f.top - b, f.right + b, f.bottom + b);
  const int d = inset ? 1 : 0;
  HRGN inner = CreateRectRgn(f.left - d, f.top - d, f.right + 1 + d, f.bottom + 1 + d);
  HRGN corner = CreateRectRgn(f.left - b, f.top - b, f.left, f.top);
  CombineRgn(band, band, inner, RGN_DIFF);
  CombineRgn(band, band, corner, RGN_DIFF);
  DeleteObject(inner);
  DeleteObject(corner);
  return band;
}

// The same band as a QuickDraw region of the current port.
RgnHandle BandQDRgn(const Rect& f) {
  const int16_t b = kTableBandWidth;
  // Two regions are needed at once, so if either allocation fails the other is released and the
  // caller gets null. On success the caller disposes of the band.
  RgnHandle band = pwml_NewRgn(), cut = pwml_NewRgn();
  if (!band || !cut) {
    if (band) pwml_DisposeRgn(band);
    if (cut) pwml_DisposeRgn(cut);
    return nullptr;
  }
  // A QuickDraw Rect lists top, left, bottom, right, unlike the left, top, right, bottom of
  // CreateRectRgn above.
  const Rect outer{int16_t(f.top - b), int16_t(f.left - b), int16_t(f.bottom + b), int16_t(f.right + b)};
  pwml_RectRgn(band, &outer);
  const Rect inner{f.top, f.left, int16_t(f.bottom + 1), int16_t(f.right + 1)};
  pwml_RectRgn(cut, &inner);
  pwml_DiffRgn(band, cut, band);
  const Rect corner{int16_t(f.top - b), int16_t(f.left - b), f.top, f.left};
  pwml_RectRgn(cut, &corner);
  pwml_DiffRgn(band, cut, band);
  pwml_DisposeRgn(cut);
  return band;
}

// whole: the table inside the band too, so the next paint draws the selection afresh over the
// page, whatever a paint during a drag left of the exclusive-or frames.
void InvalidateBand(GrafPtr port, bool whole = false) {
  LRect frame{};
  if (!port || !TableFrame(port, &frame)) return;
  GrafPtr before = nullptr;
  pwml_GetPort(&before);
  // Invalidation acts on the current port, so the given one is made current for the work and the
  // earlier one put back at the end.
  if (before != port) pwml_MacSetPort(port);
  const Rect f = DeviceFrame(port, frame);
  if (RgnHandle band = BandQDRgn(f)) {
    if (whole) {
      const int16_t b = kTableBandWidth;
      const Rect outer{int16_t(f.top - b), int16_t(f.left - b), int16_t(f.bottom + b), int16_t(f.right + b)};
      // Replaces the ring by its full outer rectangle, which also takes in the corner square with
      // the icon.
      pwml_RectRgn(band, &outer);
    }
    RgnHandle area = pwml_NewRgn();
    if (area) {
      // The area is cut to the port's own rectangle before it is invalidated.
      pwml_RectRgn(area, &port->portRect);
      pwml_SectRgn(band, area, band);
      pwml_DisposeRgn(area);
    }
    pwml_InvalRgn(band);
    pwml_DisposeRgn(band);
  }
  if (before != port && before) pwml_MacSetPort(before);
}

// The range framed 3 x 3 in not-exclusive-or with black, which inverts what lies under the frame:
// a second frame removes the first.
void FrameRangeXor(GrafPtr port, const TableCellRange& range) {
  // Nothing is drawn when the context, the record or the frame is missing. Calls that are meant to
  // cancel out need the same range and the same running sizes, or traces of the first frame stay.
  const HDC dc = OutputDC(port);
  Handle h = GetTableSelection(port);
  LRect frame{};
  if (!dc || !h || !TableFrame(port, &frame)) return;
  HRGN rgn = TableCellRangeRgn(port, h, frame, range);
  if (!rgn) return;
  RECT box{};
  GetRgnBox(rgn, &box);
  // Taking a box 3 pixels smaller on each side out of the region leaves the outline: a box from 10
  // to 60 loses 13 to 57.
  HRGN inside = CreateRectRgn(box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
  CombineRgn(rgn, rgn, inside, RGN_DIFF);
  // Drawn outside an update too: never past the window's content.
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  // An empty content rectangle gives no limit, so the clipping is left out then.
  if (const Rect content = w ? w->contentRect : Rect{}; content.right > content.left && content.bottom > content.top) {
    HRGN view = CreateRectRgn(content.left, content.top, content.right, content.bottom);
    CombineRgn(rgn, rgn, view, RGN_AND);
    DeleteObject(view);
  }
  InvertRgn(dc, rgn);
  DeleteObject(inside);
  DeleteObject(rgn);
}

// Draws or removes the frame, depending on whether it is on the screen already. With
// kTableSelectAll the range comes from the current counts and not from the stored cells, so it
// follows a table that has grown or shrunk.
void DrawSelectionOnly(GrafPtr port) {
  const TableSelection* s = Sel(GetTableSelection(port));
  if (!s || s->mode <= 0) return;
  const TableCellRange range = s->mode == kTableSelectAll ? WholeTable(GetTableSelection(port)) : RangeOf(s);
  FrameRangeXor(port, range);
}

// Paints a small table picture in the corner square, one pixel in from the band's outer edge: a
// framed white box, three horizontal lines and a vertical one below the first of them.
void DrawIcon(HDC dc, const Rect& f) {
  const int left = f.left - kTableBandWidth + 1, top = f.top - kTableBandWidth + 1;
  const int right = left + kTableIconSide, bottom = top + kTableIconSide;
  HBRUSH black = CreateSolidBrush(0x000000), white = CreateSolidBrush(0xFFFFFF);
  const RECT all{left, top, right, bottom}, inside{left + 1, top + 1, right - 1, bottom - 1};
  FillRect(dc, &all, black);
  FillRect(dc, &inside, white);
  FrameRect(dc, &all, black);
  HPEN pen = CreatePen(PS_SOLID, 1, 0x000000);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int dy : {4, 7, 10}) {
    MoveToEx(dc, left, top + dy, nullptr);
    LineTo(dc, right, top + dy);
  }
  const int middle = left + kTableIconSide / 2;
  MoveToEx(dc, middle, top + 4, nullptr);
  LineTo(dc, middle, bottom);
  // The old pen goes back into the context before the new one is deleted, since GDI does not
  // delete an object that is still selected.
  SelectObject(dc, old);
  DeleteObject(pen);
  DeleteObject(black);
  DeleteObject(white);
}

// ---- the drag selection's tracker ----

struct CellDrag {
  GrafPtr port = nullptr;
  int16_t mode = 0;
  int16_t startRow = 0, startColumn = 0;
  // Runs from the start cell to the cell under the pointer, so first may lie behind last until
  // Normalised swaps them.
  TableCellRange range{};
};
// Shared by TrackTableCellSelection, which sets it up and reads the result, and CellTrackProc,
// which updates it. There is one, so only one drag can run at a time.
CellDrag gDrag;

// Rows and columns are swapped independently: a drag from row 5, column 2 to row 3, column 4
// becomes rows 3 to 5, columns 2 to 4.
TableCellRange Normalised(TableCellRange r) {
  if (r.firstRow > r.lastRow) std::swap(r.firstRow, r.lastRow);
  if (r.firstColumn > r.lastColumn) std::swap(r.firstColumn, r.lastColumn);
  return r;
}

// The tracker's callback. A draw message inverts the frame of the present range, so the same
// message serves to show and to remove it; a step message moves the range to the pointer. 1 means
// handled, 0 not.
int16_t CellTrackProc(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgDraw) {
    FrameRangeXor(port, Normalised(gDrag.range));
    return 1;
  }
  if (message != kObjMsgTrackStep || !data) return 0;
  auto* td = static_cast<TrackData*>(data);
  Handle h = GetTableSelection(port);
  LRect frame{};
  if (!h || !TableFrame(port, &frame)) return 0;
  int16_t row = 0, column = 0;
  FindTableCell(h, frame, td->current.v, td->current.h, &row, &column);
  // The range is rebuilt from the fixed start cell at each step instead of being grown, so moving
  // back towards the start shrinks it again.
  gDrag.range = TableCellRange{gDrag.startRow, gDrag.startColumn, row, column};
  ExtendForMode(h, &gDrag.range, gDrag.mode);
  return 1;
}

// Runs the chart's object procedure with the port's chart id, so that a changed band size shows in
// the table.
int16_t RegenerateTable(GrafPtr port) {
  ElementData e{};
  e.port = port;
  e.word = ChartIdOf(port);
  return ChartBaseObjectProc(kObjMsgSelectElement, port, &e);
}

// Which record holds a row's or a column's size: with a header the first band is the header's
// record and the others count from 1 after it.
void BandRecord(const TableSelection* s, bool rows, int16_t band, int16_t* id, int16_t* sub) {
  // Bands are 1-based here. With a header, row 3 is (kRowSizeId, 2) and row 1 is
  // (kHeaderRowSizeId, 0); without one, row 3 is (kRowSizeId, 3).
  const bool noHeader = (s->flags & (rows ? kTableSelNoHeaderRow : kTableSelNoHeaderColumn)) != 0;
  const int16_t headerId = rows ? kHeaderRowSizeId : kHeaderColumnSizeId;
  const int16_t otherId = rows ? kRowSizeId : kColumnSizeId;
  if (noHeader) {
    *id = otherId;
    *sub = band;
  } else if (band == 1) {
    *id = headerId;
    *sub = 0;
  } else {
    *id = otherId;
    *sub = int16_t(band - 1);
  }
}

// The table's reads reach the chart's store even before its first draw.
void UseChartStore() { SetTableRecordStore(GetChartRecord, SetChartRecord); }

// Gives 1 when the new size is stored, 0 for a null argument or a failed write, and the read's
// status when the read fails. The running sizes in the selection record are not touched;
// BuildTableSelection brings them up to date.
int16_t ChangeBandSize(TableSelection* s, const TableBandDrag* drag, bool rows, int16_t band) {
  if (!s || !drag) return 0;
  UseChartStore();
  int16_t id = 0, sub = 0;
  BandRecord(s, rows, band, &id, &sub);
  BandInfo info{};
  const PWStatus read = GetTableRecord(id, sub, 0, &info, sizeof info);
  if (read > kStatusOK) return int16_t(read);
  // The drag may be negative, so the result is held at the smallest band size; the gutters below
  // take their changes without a limit.
  info.size = std::max(info.size + drag->size, kTableSmallestBand);
  info.leading += drag->second;
  info.trailing += drag->third;
  return SetTableRecord(id, sub, 0, &info, sizeof info) <= kStatusOK ? 1 : 0;
}

// A tick under the local point: the 1-based band whose far edge it is, 0 for none.
int16_t TickAt(Handle h, const Rect& f, GrafPtr port, const LRect& frame, Point p, bool rows) {
  // Row ticks are sought only in the band left of the frame, column ticks only in the band above
  // it. Where two ticks lie within reach of the point, the lower band number wins.
  const int16_t n = CountOf(h, rows);
  for (int16_t i = 0; i < n; ++i) {
    LPoint edge{frame.top + Cumulative(h, true, i), frame.left + Cumulative(h, false, i)};
    Point d{};
    LPtToPt(port, edge, &d, gDrawingOrigin);
    if (rows) {
      if (p.h >= f.left - kTableBandWidth && p.h < f.left && p.v >= d.v - kRowTickAbove && p.v <= d.v + kRowTickBelow)
        return int16_t(i + 1);
    } else if (p.v >= f.top - kTableBandWidth && p.v < f.top && p.h >= d.h - kColumnTickSide &&
               p.h <= d.h + kColumnTickSide) {
      return int16_t(i + 1);
    }
  }
  return 0;
}

// Drags the far edge of a band along one axis. It answers 1 even when nothing changes, because the
// click has been used up.
int16_t DragTick(GrafPtr port, Handle h, const LRect& frame, Point p, bool rows, int16_t band) {
  const LPoint anchor = rows ? LPoint{frame.top + Cumulative(h, true, int16_t(band - 1)), frame.left}
                             : LPoint{frame.top, frame.left + Cumulative(h, false, int16_t(band - 1))};
  LPoint end{};
  PtToLPt(port, p, &end);
  // The other coordinate is pinned to the anchor, so the line starts out straight along the
  // dragged axis.
  if (rows) end.h = anchor.h;
  else end.v = anchor.v;
  if (!TrackLineFromPoint(port, anchor, &end)) return 1;
  // The line tracker moves only the boundary: the band's gutters stay.
  const TableBandDrag drag{rows ? end.v - anchor.v : end.h - anchor.h, 0, 0};
  // The record is looked up again, since the handle and pointer from before the tracking may no
  // longer hold.
  h = GetTableSelection(port);
  TableSelection* s = Sel(h);
  if (!s) return 1;
  // The size change is the distance moved: an anchor at v = 1000 and an end at 1300 add 300, an
  // end at 900 takes 100 away.
  const int16_t done = rows ? ChangeTableRowSize(s, &drag, band) : ChangeTableColumnSize(s, &drag, band);
  if (done == 1) RegenerateTable(port);
  return 1;
}

}  // namespace

// Null both for a port without a selection and for one whose selection holds no table cells yet.
Handle GetTableSelection(GrafPtr port) {
  const SelectionRecord* s = PortSelectionOf(port);
  return s ? FromSlot<char*>(s->tableCells) : nullptr;
}

// ---- geometry ----

int16_t ClassifyTablePoint(const LRect& frame, int32_t v, int32_t h) {
  // The result is stored as the selection mode by TrackTableCellSelection, so these numbers must
  // agree with the kTableSelect constants. A point both above and left of the frame counts as
  // above.
  if (v < frame.top) return 1;
  if (h < frame.left) return 2;
  return 3;
}

// An edge belongs to the band after it. With running sizes 100 and 250, an offset of 99 gives band
// 0, 100 gives 1, 300 gives 1 as the last band, and -20 gives 0. An empty table gives 0 as well.
// Either output pointer may be null.
void FindTableCell(Handle h, const LRect& frame, int32_t v, int32_t hh, int16_t* row, int16_t* column) {
  const auto find = [&](bool rows, int32_t at) {
    const int16_t n = CountOf(h, rows);
    for (int16_t i = 0; i < n; ++i)
      if (at < (rows ? frame.top : frame.left) + Cumulative(h, rows, i)) return i;
    return int16_t(std::max<int16_t>(n - 1, 0));
  };
  if (row) *row = find(true, v);
  if (column) *column = find(false, hh);
}

// A band's near edge is the far edge of the one before it. With running sizes 100, 250 and 400,
// rows 1 to 2 reach from 100 to 400 below the frame's top.
LRect TableCellRangeRect(Handle h, const LRect& frame, const TableCellRange& r) {
  LRect out{};
  out.top = frame.top + (r.firstRow > 0 ? Cumulative(h, true, int16_t(r.firstRow - 1)) : 0);
  out.bottom = frame.top + Cumulative(h, true, r.lastRow);
  out.left = frame.left + (r.firstColumn > 0 ? Cumulative(h, false, int16_t(r.firstColumn - 1)) : 0);
  out.right = frame.left + Cumulative(h, false, r.lastColumn);
  return out;
}

HRGN TableCellRangeRgn(GrafPtr port, Handle h, const LRect& frame, const TableCellRange& r) {
  const LRect page = TableCellRangeRect(h, frame, r);
  Rect d{};
  LRectToRect(port, &page, &d, gDrawingOrigin);
  // Starting one pixel in keeps the region off the line along the top and left edges. The caller
  // deletes it.
  return CreateRectRgn(d.left + 1, d.top + 1, d.right, d.bottom);
}

// Stretches a range over all rows or all columns for the two band modes; in other modes it stays
// as it is.
void ExtendForMode(Handle h, TableCellRange* r, int16_t mode) {
  if (!r) return;
  if (mode == kTableSelectColumns) {
    r->firstRow = 0;
    r->lastRow = int16_t(CountOf(h, true) - 1);
  } else if (mode == kTableSelectRows) {
    r->firstColumn = 0;
    r->lastColumn = int16_t(CountOf(h, false) - 1);
  }
}

// ---- the record ----

int16_t BuildTableSelection(GrafPtr port, Handle h, int16_t creating) {
  (void)creating;
  // Refills the sizes and counts from the chart's store and leaves mode and range alone, so a
  // caller whose table may have shrunk must clamp the range. 0 is success, but also the answer to
  // a null handle.
  if (!h) return 0;
  const int16_t chartId = ChartIdOf(port);
  // The chart is made current first, because the table records read below are asked for without
  // naming a chart.
  if (PWStatus s = SetCurrentChart(chartId); s > kStatusOK) return int16_t(s);
  UseChartStore();
  TableOptions o{};
  if (PWStatus s = GetTableRecord(kTableOptionsId, 0, 0, &o, sizeof o); s > kStatusOK) return int16_t(s);
  const int16_t rows = std::max<int16_t>(o.lastRows, 0), columns = std::max<int16_t>(o.lastCols, 0);
  const int16_t flags = int16_t(((o.flags2 & kTableNoHeaderColumn) ? kTableSelNoHeaderColumn : 0) |
                                ((o.flags2 & kTableNoHeaderRow) ? kTableSelNoHeaderRow : 0));
  // The tables are read first, so a failing record leaves the selection as it was.
  const auto read = [&](bool rowsTable, int16_t n, std::vector<TableSelectionEntry>* out) -> PWStatus {
    // BandRecord looks only at the flags, so an otherwise empty record is enough to ask it for the
    // record ids.
    TableSelection probe{};
    probe.flags = flags;
    int32_t running = 0;
    for (int16_t i = 1; i <= n; ++i) {
      int16_t id = 0, sub = 0;
      BandRecord(&probe, rowsTable, i, &id, &sub);
      BandInfo info{};
      const PWStatus s = GetTableRecord(id, sub, 0, &info, sizeof info);
      if (s > kStatusOK) return s;
      // Entries hold the sum up to and including their own band, while the gutters are stored per
      // band.
      running += info.size;
      out->push_back(TableSelectionEntry{running, info.leading, info.trailing, 0});
    }
    return kStatusOK;
  };
  std::vector<TableSelectionEntry> rowTable, columnTable;
  if (PWStatus s = read(true, rows, &rowTable)) return int16_t(s);
  if (PWStatus s = read(false, columns, &columnTable)) return int16_t(s);
  // The pointer into the block is taken only after the resize, which may move it.
  pwml_SetHandleSize(h, kFixedSize + kEntrySize * (rows + columns));
  if (pwml_MemError() != noErr) return int16_t(pwml_MemError());
  TableSelection* s = reinterpret_cast<TableSelection*>(*h);
  s->port = ToSlot(port);
  s->flags = flags;
  s->rows = rows;
  s->columns = columns;
  s->built1 = s->built2 = 1;
  // With 4 rows the column entries start four entries behind the fixed part. Cumulative relies on
  // this offset.
  s->columnTable = kFixedSize + kEntrySize * rows;
  if (rows) std::memcpy(*h + kFixedSize, rowTable.data(), size_t(kEntrySize) * rows);
  if (columns) std::memcpy(*h + s->columnTable, columnTable.data(), size_t(kEntrySize) * columns);
  return 0;
}

// Three cases: without a record, one is made with the whole table selected; with redraw set, the
// frame is inverted; otherwise the record is rebuilt from the store. The band is invalidated in
// all three.
int16_t UpdateTableSelection(GrafPtr port, int16_t redraw) {
  SelectionRecord* rec = PortSelectionOf(port);
  if (!rec) return 0;
  Handle h = FromSlot<char*>(rec->tableCells);
  if (!h) {
    h = pwml_NewHandleClear(kFixedSize);
    if (!h) return 0;
    // The selection record is fetched again after the allocation instead of keeping the pointer
    // from before it.
    rec = PortSelectionOf(port);
    rec->tableCells = ToSlot(h);
    BuildTableSelection(port, h, 1);
    if (TableSelection* s = Sel(h)) {
      s->mode = kTableSelectAll;
      const TableCellRange all = WholeTable(h);
      s->firstRow = all.firstRow;
      s->firstColumn = all.firstColumn;
      s->lastRow = all.lastRow;
      s->lastColumn = all.lastColumn;
    }
    DrawSelectionOnly(port);
    ShowDrawing(port);
  } else if (redraw) {
    DrawSelectionOnly(port);
    ShowDrawing(port);
  } else {
    BuildTableSelection(port, h, 0);
    // Rows or columns may have gone since the range was set: a last row of 7 in a table now 5 rows
    // long becomes 4. The whole-table mode needs no clamping, as its range is worked out when
    // drawn.
    if (TableSelection* s = Sel(h); s && s->mode >= kTableSelectColumns && s->mode <= kTableSelectCells) {
      const auto clamp = [](int16_t v, int16_t n) { return std::clamp<int16_t>(v, 0, std::max<int16_t>(n - 1, 0)); };
      s->firstRow = clamp(s->firstRow, s->rows);
      s->lastRow = clamp(s->lastRow, s->rows);
      s->firstColumn = clamp(s->firstColumn, s->columns);
      s->lastColumn = clamp(s->lastColumn, s->columns);
    }
  }
  InvalidateBand(port);
  return 0;
}

// Expects a freshly painted page below it: the selection is inverted in, so running this twice
// over the same pixels would take the frame away again.
void DrawTableEditFrame(GrafPtr port) {
  Handle h = GetTableSelection(port);
  LRect frame{};
  const HDC dc = OutputDC(port);
  if (!h || !dc || !TableFrame(port, &frame)) return;
  const Rect f = DeviceFrame(port, frame);
  // 1. the band
  HRGN band = BandRgn(f, false);
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, kBandGrey);
  HBRUSH black = CreateSolidBrush(0x000000);
  FillRgn(dc, band, hatch);
  FrameRgn(dc, band, black, 1, 1);
  DeleteObject(hatch);
  DeleteObject(band);
  // 2. the ticks
  HPEN pen = CreatePen(PS_SOLID, 1, 0x000000);
  HGDIOBJ old = SelectObject(dc, pen);
  const auto rowTick = [&](int v) {
    MoveToEx(dc, f.left - kTableBandWidth, v, nullptr);
    LineTo(dc, f.left, v);
  };
  const auto columnTick = [&](int x) {
    MoveToEx(dc, x, f.top - kTableBandWidth, nullptr);
    LineTo(dc, x, f.top);
  };
  // The loops below draw far edges only, so the near edge of the first row and column gets its
  // tick here.
  rowTick(f.top);
  columnTick(f.left);
  for (int16_t i = 0; i < CountOf(h, true); ++i) {
    Point d{};
    LPtToPt(port, LPoint{frame.top + Cumulative(h, true, i), frame.left}, &d, gDrawingOrigin);
    rowTick(d.v);
  }
  for (int16_t i = 0; i < CountOf(h, false); ++i) {
    Point d{};
    LPtToPt(port, LPoint{frame.top, frame.left + Cumulative(h, false, i)}, &d, gDrawingOrigin);
    columnTick(d.h);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
  DeleteObject(black);
  // 3. the selection, 4. the icon
  DrawSelectionOnly(port);
  DrawIcon(dc, f);
}

void TrackTableCellSelection(GrafPtr port, int32_t v, int32_t hh) {
  Handle h = GetTableSelection(port);
  LRect frame{};
  if (!h || !Sel(h) || !TableFrame(port, &frame)) return;
  // Takes the old frame off the screen while the record still describes it.
  DrawSelectionOnly(port);
  int16_t row = 0, column = 0;
  FindTableCell(h, frame, v, hh, &row, &column);
  gDrag = CellDrag{};
  gDrag.port = port;
  gDrag.mode = ClassifyTablePoint(frame, v, hh);
  gDrag.startRow = row;
  gDrag.startColumn = column;
  // Starting with the cell under the press lets a click without movement select that one cell, or
  // its full row or column.
  gDrag.range = TableCellRange{row, column, row, column};
  ExtendForMode(h, &gDrag.range, gDrag.mode);
  // Marks the record as being dragged; the mode chosen by the press replaces it once the tracker
  // returns.
  Sel(h)->mode = kTableSelectTracking;
  TrackData td;
  InitTrackData(&td);
  td.element.proc = ObjectProcId(CellTrackProc);
  td.anchor = td.current = td.startPoint = LPoint{v, hh};
  td.noSnap = 1;
  td.drawAtStart = 1;
  TrackShape(port, &td);
  h = GetTableSelection(port);
  TableSelection* s = Sel(h);
  if (!s) return;
  const TableCellRange r = Normalised(gDrag.range);
  s->mode = gDrag.mode;
  s->firstRow = r.firstRow;
  s->firstColumn = r.firstColumn;
  s->lastRow = r.lastRow;
  s->lastColumn = r.lastColumn;
  DrawSelectionOnly(port);
  LRect unused{};
  // The rectangle fetched here is not used: the call only checks that the chart still has a frame,
  // and the icon goes where the frame was at the press.
  if (const HDC dc = OutputDC(port); dc && TableFrame(port, &unused)) DrawIcon(dc, DeviceFrame(port, frame));
  ShowDrawing(port);
  InvalidateBand(port, true);
}

// A click the table's band does not keep goes to the object under it, when there is one other
// than the table chart itself: it is selected. 1 when an object took it.
static int16_t OfferClickToObjectUnder(GrafPtr port, Point p) {
  Handle list = GetPortObjectList(port);
  LPoint at{};
  PtToLPt(port, p, &at);
  // Without an object list the index is -1, which ends in 0 like a click on empty page.
  const int16_t index = list ? FindObjectAt(port, list, at) : -1;
  const ObjectRecord* r = index >= 0 ? ObjectRecordAt(list, index) : nullptr;
  if (!r || (IsChartObjectKind(int16_t(r->kind)) && r->chartId == GetCurrentChartId(port))) return 0;
  return SelectSingleObject(port, list, index);
}

int16_t TableEditClick(GrafPtr port, Point* where) {
  Handle h = GetTableSelection(port);
  LRect frame{};
  if (!where || !h || !TableFrame(port, &frame)) return 0;
  const Point p = *where;
  const Rect f = DeviceFrame(port, frame);
  // The corner square is left out of the band's region, but its clicks are the icon's.
  const int b = kTableBandWidth;
  const bool inCorner = p.h >= f.left - b && p.h < f.left && p.v >= f.top - b && p.v < f.top;
  HRGN band = BandRgn(f, false);
  const bool inBand = PtInRegion(band, p.h, p.v);
  DeleteObject(band);
  // 1.
  if (!inBand && !inCorner) return 0;
  // 2. the ticks
  if (const int16_t row = TickAt(h, f, port, frame, p, true)) return DragTick(port, h, frame, p, true, row);
  // Ticks are tried before the icon and the cell drag, rows ahead of columns, because they lie
  // within the same band and would otherwise not be reached.
  if (const int16_t column = TickAt(h, f, port, frame, p, false)) return DragTick(port, h, frame, p, false, column);
  // 3. the icon toggles the whole table
  if (inCorner) {
    if (OfferClickToObjectUnder(port, p)) return 1;
    TableSelection* s = Sel(h);
    // Inverts the old selection away before the mode changes; the second call after the change
    // draws the new one.
    DrawSelectionOnly(port);
    s = Sel(GetTableSelection(port));
    // Any mode other than the whole table turns into the whole table, so a partial selection needs
    // two clicks to be cleared.
    if (s) s->mode = s->mode == kTableSelectAll ? kTableSelectNone : kTableSelectAll;
    DrawSelectionOnly(port);
    if (const HDC dc = OutputDC(port)) DrawIcon(dc, f);
    ShowDrawing(port);
    InvalidateBand(port, true);
    return 1;
  }
  // 4.
  if (p.v > f.bottom || p.h > f.right) return OfferClickToObjectUnder(port, p);
  // What is left is the band above or to the left of the table, so the drag selects whole columns
  // or whole rows.
  LPoint at{};
  PtToLPt(port, p, &at);
  TrackTableCellSelection(port, at.v, at.h);
  return 1;
}

// Marks the chart's elements that belong to the selected cells and, given a block, applies its
// format to them. With kindSwitch set, symbols and text are taken, otherwise rectangles.
int16_t SelectTableCellsInRect(GrafPtr port, ObjectRecord* chart, AttributeChangeBlock* block, int16_t kindSwitch) {
  Handle h = GetTableSelection(port);
  const TableSelection* s = Sel(h);
  LRect frame{};
  if (!chart || !s || !TableFrame(port, &frame)) return 0;
  const int16_t mode = s->mode;
  // 1.
  LRect area = TableCellRangeRect(h, frame, mode == kTableSelectAll ? WholeTable(h) : RangeOf(s));
  // Neighbouring cells share an edge, so the area is drawn in by 2 points to keep them from
  // counting as touched.
  InsetLRect(&area, kCellShrink, kCellShrink);
  Handle sub = FromSlot<char*>(chart->data);
  if (sub) {
    ObjectLoopData loop;
    if (BeginObjectLoop(port, sub, &loop, 1, 0)) {
      do {
        ObjectRecord* r = loop.record();
        const int16_t id = r->elementId;
        const bool special = id == kElementTableBackground || id == kElementTableFrame || id == kElementTableCorner;
        bool take = false;
        if (mode != kTableSelectNone) {
          // 2.
          const bool kindFits = kindSwitch ? (r->kind == kKindSymbol || r->kind == kKindText) : r->kind == kKindRect;
          take = kindFits && !special && LRectsIntersect(&r->bounds, &area);
          // 3.
          if (r->kind == kKindLine && (mode == kTableSelectRows || mode == kTableSelectAll) && id == kElementRowRule)
            take = take || (r->bounds.top + kCellShrink >= area.top && r->bounds.top + kCellShrink <= area.bottom);
          // The added 512 makes up for the shrinking at the near edge only. For a selection from
          // 1000 to 5000 the area is 1512 to 4488: a rule at 1000 is tested as 1512 and taken, one
          // at 5000 as 5512 and left out. Row rules work the same way downwards.
          if (r->kind == kKindLine && (mode == kTableSelectColumns || mode == kTableSelectAll) &&
              id == kElementColumnRule)
            take = take || (r->bounds.left + kCellShrink >= area.left && r->bounds.left + kCellShrink <= area.right);
        } else {
          // With no cells selected, the table's own background, frame and corner elements are what
          // a format change reaches.
          take = special;
        }
        // The flag is set or cleared on every element visited, so marks from an earlier selection
        // do not linger.
        if (take) r->flags |= kObjSelected;
        else r->flags &= ~kObjSelected;
      } while (NextObjectInLoop(&loop));
      EndObjectLoop(&loop);
    }
  }
  // 4.
  if (block) {
    // The index is set before the format is applied: -1 for the whole table, 0 for a part of it or
    // none.
    if (SelectionRecord* rec = PortSelectionOf(port)) rec->elementIndex = mode == kTableSelectAll ? -1 : 0;
    ApplyFormatToChartElements(port, block, kindSwitch);
  }
  return 1;
}

// The row is 1-based and counts the header row, as BandRecord expects.
int16_t ChangeTableRowSize(TableSelection* s, const TableBandDrag* drag, int16_t row) {
  return ChangeBandSize(s, drag, true, row);
}

int16_t ChangeTableColumnSize(TableSelection* s, const TableBandDrag* drag, int16_t column) {
  return ChangeBandSize(s, drag, false, column);
}

// ---- what the chart objects reach ----

// The band's clicks, and a press inside the table, which starts a cell drag there: while the
// table is being edited, a press on it selects cells instead of moving the chart.
int16_t TableChartClick(GrafPtr port, LPoint p) {
  // The band is tested first in device coordinates; only a press it does not take is compared with
  // the frame in page coordinates.
  Point local{};
  LPtToPt(port, p, &local, gDrawingOrigin);
  if (TableEditClick(port, &local)) return 1;
  LRect frame{};
  if (!GetTableSelection(port) || !TableFrame(port, &frame) || !LPtInLRect(&frame, p)) return 0;
  TrackTableCellSelection(port, p.v, p.h);
  return 1;
}

int16_t TableSelectionPointTest(GrafPtr port, void* clickBlock) {
  if (!clickBlock) return 0;
  LPoint p{};
  // The block must begin with the point in page coordinates; its bytes are copied, so the block
  // needs no particular alignment.
  std::memcpy(&p, clickBlock, sizeof p);
  return TableChartClick(port, p);
}

int16_t RedrawTableSelection(GrafPtr port) {
  DrawTableEditFrame(port);
  return 1;
}
