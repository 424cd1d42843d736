// The table chart's layout: column widths and row heights, the cell rectangles and backgrounds
// with the page limit, the placement of each cell's content, the rules, the table background and
// frame, and the placement of a linked table beside its chart.
#include <algorithm>
#include <cstring>

#include "chart/chart_list.h"
#include "chart/chart_object_kinds.h"
#include "chart/current_chart.h"
#include "chart/engine/engine_helpers.h"
#include "chart/types/table_chart.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/window_record.h"
#include "objects/kinds/line_shapes.h"
#include "objects/object_list.h"
#include "objects/object_moves.h"
#include "objects/selection.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

// Counts pages in each direction separately; MakeCellBackgrounds tests it against the table's
// right and bottom edges.
constexpr int16_t kPageLimit = 10;
// The alignment byte of a text format holds both directions: the vertical bits lie in 0x78 and the
// horizontal bits in 0x87, so the two masks never overlap. A vertical value other than these three
// falls to the default case of PlaceCellContents, which centres the content.
constexpr uint8_t kVerticalMask = 0x78, kCellAlignTop = 8, kCellAlignBottom = 32, kCellAlignBaseline = 64;
constexpr uint8_t kHorizontalMask = 0x87, kCellAlignLeftBits = 1, kCellAlignRightBits = 4;

Handle Objects() { return CurrentChart().objectList; }

// Rows and columns count from 1 and cells are stored column by column. With 4 rows, cell (2, 3) is
// at 2 * 4 + 1 = 9. The per-cell vectors are indexed this way, so a loop that fills or reads them
// must go through this function or keep the same order.
int32_t CellIndex(const TableData* t, int16_t row, int16_t column) {
  return int32_t(column - 1) * t->rows + (row - 1);
}

PWStatus NewTableObject(uint16_t kind, int16_t* index) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  *index = SetObjectKindAndProc(nullptr, Objects(), kind, ObjectProcId(proc));
  // A negative index means the list gave no object, and callers must stop before using it.
  return *index < 0 ? kStatusChartNoBlock : kStatusOK;
}

// No points gives a spacing of 0 instead of a division by zero. The division truncates, so 1000
// over 3 points gives 333 and the bands together may fall a little short of the linked frame.
int32_t Spacing(int32_t length, int16_t points) { return points > 0 ? length / points : 0; }
int32_t ColumnSpacing(const TableData* t) {
  return Spacing(t->linkedEntry.frame.right - t->linkedEntry.frame.left, t->linkedPoints);
}
int32_t RowSpacing(const TableData* t) {
  return Spacing(t->linkedEntry.frame.bottom - t->linkedEntry.frame.top, t->linkedPoints);
}

// A band never shrinks here, so the size already loaded from its record acts as a minimum.
void Raise(BandInfo* band, int32_t needed) { band->size = std::max(band->size, needed); }
// Unlike Raise, this replaces the size, so a band that follows the linked chart can also become
// smaller. The spacing is kept in spare as well and is stored with the record.
void Assign(BandInfo* band, int32_t spacing) { band->size = band->spare = spacing; }

LRect BoundsOf(int16_t index) {
  const ObjectRecord* r = ObjectRecordAt(Objects(), index);
  // A missing object counts as an empty rectangle, so in measuring it adds nothing beyond the
  // gutters.
  return r ? r->bounds : LRect{};
}

// The cells of column k measured into its band.
void MeasureColumn(TableData* t, int16_t column) {
  // The needed width is the content plus both gutters, and the widest cell wins. For a loaded size
  // of 900, content of 800 with gutters of 60 and 60 raises the band to 920, while content of 700
  // leaves it at 900. The cell objects must exist before this runs.
  BandInfo* band = ColumnBand(t, column);
  for (int16_t r = 1; r <= t->rows; ++r) {
    const LRect b = BoundsOf(t->cellObjects[size_t(CellIndex(t, r, column))]);
    Raise(band, b.right - b.left + band->leading + band->trailing);
  }
}
void MeasureRow(TableData* t, int16_t row) {
  BandInfo* band = RowBand(t, row);
  for (int16_t k = 1; k <= t->cols; ++k) {
    const LRect b = BoundsOf(t->cellObjects[size_t(CellIndex(t, row, k))]);
    Raise(band, b.bottom - b.top + band->leading + band->trailing);
  }
}

// Writes the sizes back in the numbering LoadTableBands reads: the header has its own id with sub
// 0, and the other bands count from 1 whether or not there is a header. Only a positive status is
// a failure; it ends the loop, and bands written before it stay written.
PWStatus StoreBands(TableData* t, bool hasHeader, int16_t headerId, int16_t otherId, int16_t count, bool columns) {
  if (hasHeader) {
    const BandInfo& h = columns ? t->headerCol : t->headerRow;
    if (PWStatus s = SetTableRecord(headerId, 0, 0, &h, kBandInfoSize); s > 0) return s;
  }
  const int16_t others = int16_t(count - (hasHeader ? 1 : 0));
  for (int16_t n = 1; n <= others; ++n) {
    const BandInfo& b = columns ? t->colInfo[size_t(n)] : t->rowInfo[size_t(n)];
    if (PWStatus s = SetTableRecord(otherId, n, 0, &b, kBandInfoSize); s > 0) return s;
  }
  return kStatusOK;
}

// Shared by the columns and the rows: spaced is whether the linked chart's spacing applies.
using Measure = void (*)(TableData*, int16_t);
using BandOf = BandInfo* (*)(TableData*, int16_t);
// Chooses which bands get a new size. With the fit-all flag every band is measured or spaced.
// Otherwise the formatted bands keep their loaded sizes and those past the formatted count are
// measured: with count 5 and formatted 3, bands 4 and 5. When the linked chart's spacing applies,
// every band except the header takes it, formatted or not, so that the cells line up with the
// chart's categories.
void FitBands(TableData* t, int16_t count, int16_t formatted, bool hasHeader, uint16_t measureHeaderFlag, bool spaced,
              int32_t spacing, Measure measure, BandOf band) {
  const bool fit = t->options.flags & kTableFitAll;
  // The header band has no category in the linked chart, so it is sized from its own contents even
  // in the spaced direction.
  const auto space = [&](int16_t n) {
    if (hasHeader && n == 1) measure(t, n);
    else Assign(band(t, n), spacing);
  };
  if (fit) {
    for (int16_t n = 1; n <= count; ++n) spaced ? space(n) : measure(t, n);
    return;
  }
  // The flag lets a header be measured although it lies within the formatted bands, which would
  // otherwise keep their size.
  if (hasHeader && (t->options.flags & measureHeaderFlag)) measure(t, 1);
  if (count > formatted) {
    // The clamp keeps the first band at 1 when the formatted count is zero or negative; a lower
    // number would index before the first cell.
    for (int16_t n = int16_t(std::max<int16_t>(formatted, 0) + 1); n <= count; ++n) spaced ? space(n) : measure(t, n);
    if (spaced)
      for (int16_t n = 1; n <= std::min(formatted, count); ++n)
        if (!(hasHeader && n == 1)) Assign(band(t, n), spacing);
  } else if (spaced) {
    for (int16_t n = 1; n <= count; ++n)
      if (!(hasHeader && n == 1)) Assign(band(t, n), spacing);
  }
}

// Makes one line or rectangle and tags it with the settings record it was drawn from. The
// attributes pointer must cover the whole attributes field of an object record, since that many
// bytes are copied whatever the kind. Pass null for made when the index is not needed.
PWStatus NewShape(uint16_t kind, const uint8_t* attributes, const LRect& geometry, int16_t id, int16_t sub,
                  int16_t subsub, int16_t* made) {
  int16_t index = -1;
  if (PWStatus s = NewTableObject(kind, &index)) return s;
  Handle list = Objects();
  ObjectRecord* r = ObjectRecordAt(list, index);
  std::memcpy(r->attributes, attributes, sizeof r->attributes);
  // The geometry has to be set before the bounds, which are worked out from it in a way that
  // depends on the kind.
  r->geometry = geometry;
  if (kind == kKindLine) UpdateLineBounds(list, index);
  else ResetObjectBounds(list, index);
  if (made) *made = index;
  return SetElementInfo(index, id, sub, subsub);
}

}  // namespace

BandInfo* ColumnBand(TableData* t, int16_t column) {
  // With a header, column 1 is headerCol and the rest shift down by one: column 3 is colInfo[2].
  // Without one, column 3 is colInfo[3]. Element 0 of the vector is not used in either case.
  if (t->hasHeaderColumn) return column == 1 ? &t->headerCol : &t->colInfo[size_t(column - 1)];
  return &t->colInfo[size_t(column)];
}
BandInfo* RowBand(TableData* t, int16_t row) {
  if (t->hasHeaderRow) return row == 1 ? &t->headerRow : &t->rowInfo[size_t(row - 1)];
  return &t->rowInfo[size_t(row)];
}

int16_t FormattedRows(const TableData* t) {
  return (t->options.flags2 & kTableTransposed) ? t->options.savedFormattedRows : t->options.formattedRows;
}
int16_t FormattedCols(const TableData* t) {
  return (t->options.flags2 & kTableTransposed) ? t->options.savedFormattedCols : t->options.formattedCols;
}

PWStatus LoadTableBands(TableData* t) {
  // One extra element makes room for numbering from 1, and a negative count is treated as zero.
  t->colInfo.assign(size_t(std::max<int16_t>(t->cols, 0) + 1), BandInfo{});
  t->rowInfo.assign(size_t(std::max<int16_t>(t->rows, 0) + 1), BandInfo{});
  const auto load = [](int16_t id, int16_t sub, BandInfo* band) {
    // Statuses of zero or below, such as that of an absent record, count as success here, so a
    // band without a stored record does not stop the draw.
    const PWStatus s = GetTableRecord(id, sub, 0, band, kBandInfoSize);
    return s > 0 ? s : kStatusOK;
  };
  if (t->hasHeaderColumn)
    if (PWStatus s = load(kHeaderColumnSizeId, 0, &t->headerCol)) return s;
  // The header takes one of the columns, so a table of 4 columns with a header reads column
  // records 1 to 3.
  for (int16_t n = 1; n <= t->cols - (t->hasHeaderColumn ? 1 : 0); ++n)
    if (PWStatus s = load(kColumnSizeId, n, &t->colInfo[size_t(n)])) return s;
  if (t->hasHeaderRow)
    if (PWStatus s = load(kHeaderRowSizeId, 0, &t->headerRow)) return s;
  for (int16_t n = 1; n <= t->rows - (t->hasHeaderRow ? 1 : 0); ++n)
    if (PWStatus s = load(kRowSizeId, n, &t->rowInfo[size_t(n)])) return s;
  return kStatusOK;
}

PWStatus FitColumnWidths(TableData* t) {
  // Needs the bands loaded and the cell objects made. Columns follow the linked chart's spacing
  // when LinkedUpright holds; FitRowHeights does the same for rows with LinkedHorizontal.
  FitBands(t, t->cols, t->options.formattedCols, t->hasHeaderColumn, kTableMeasureHeaderColumn, LinkedUpright(t),
           ColumnSpacing(t), MeasureColumn, ColumnBand);
  // The fitted sizes are written back even if nothing changed, so the stored records match what is
  // drawn.
  return StoreBands(t, t->hasHeaderColumn, kHeaderColumnSizeId, kColumnSizeId, t->cols, true);
}

PWStatus FitRowHeights(TableData* t) {
  FitBands(t, t->rows, t->options.formattedRows, t->hasHeaderRow, kTableMeasureHeaderRow, LinkedHorizontal(t),
           RowSpacing(t), MeasureRow, RowBand);
  return StoreBands(t, t->hasHeaderRow, kHeaderRowSizeId, kRowSizeId, t->rows, false);
}

// Builds the grid from the fitted sizes, so both fitting steps must have run. The rectangles made
// here are what PlaceCellContents places the contents in, and the final running position gives the
// later steps the table's extent.
PWStatus MakeCellBackgrounds(TableData* t) {
  const LRect frame = CurrentChart().entry.frame;
  // A new table or one with its own formats reads each cell's record directly; any other table
  // goes through ReadCellFormat.
  const bool own = (t->options.flags & kTableNew) || (t->options.flags2 & kTableOwnFormats);
  t->backgroundObjects.assign(size_t(t->cellCount), -1);
  int32_t x = frame.left, y = frame.top;
  for (int16_t k = 1; k <= t->cols; ++k) {
    const int32_t width = ColumnBand(t, k)->size;
    for (int16_t r = 1; r <= t->rows; ++r) {
      const int32_t height = RowBand(t, r)->size;
      t->runningX = x;
      t->runningY = y;
      const TableCell& cell = t->cells[size_t(CellIndex(t, r, k))];
      uint8_t format[kCellBackgroundSize] = {};
      PWStatus s = own ? GetTableRecord(cell.formatTable[0], cell.selector, cell.subselector, format, sizeof format)
                       : ReadCellFormat(t, r, k, cell, cell.formatTable[0], format, sizeof format);
      if (s > 0) return s;
      format[1] = 1;
      // The rectangle is given as top, left, bottom, right, so y comes before x.
      const LRect rect{y, x, y + height, x + width};
      int16_t index = -1;
      if ((s = NewShape(kKindRect, format, rect, cell.formatTable[0], cell.selector, cell.subselector, &index)))
        return s;
      t->backgroundObjects[size_t(CellIndex(t, r, k))] = index;
      y += height;
    }
    x += width;
    // The reset is skipped after the last column, which leaves y at the bottom of the table rather
    // than at its top.
    if (k < t->cols) y = frame.top;
  }
  // From here on these hold the table's right and bottom edges. The rules, the background, the
  // frame and PlaceLinkedTable all use them, so those steps must come after this one.
  t->runningX = x;
  t->runningY = y;
  // A port without a canvas window record has no pages to count.
  GrafPtr port = GetCurrentCanvasPort();
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  if (w && w->pageWidth > 0 && w->pageHeight > 0) {
    // The page number of the far edge is tested, counting from the canvas origin and not from the
    // table's own corner. With pages 600 wide, a right edge at 5999 is on page 10 and passes, and
    // one at 6000 is on page 11 and ends the draw.
    if (x / w->pageWidth + 1 > kPageLimit || y / w->pageHeight + 1 > kPageLimit) return kStatusTableTooManyPages;
  }
  return kStatusOK;
}

// Works in two passes because a baseline position depends on other cells: the first reads every
// alignment and finds the shared ascent, the second places the contents within the background
// rectangles less the gutters.
PWStatus PlaceCellContents(TableData* t) {
  Handle list = Objects();
  // Read once: the text formats' alignment bytes, in cell order.
  std::vector<uint8_t> align(size_t(t->cellCount), 0);
  int32_t tallestAscent = 0;
  for (int16_t k = 1; k <= t->cols; ++k)
    for (int16_t r = 1; r <= t->rows; ++r) {
      const size_t i = size_t(CellIndex(t, r, k));
      const TableCell& cell = t->cells[i];
      uint8_t format[kCellTextFormatSize] = {};
      if (PWStatus s = GetTableRecord(cell.formatTable[2], cell.selector, cell.subselector, format, sizeof format);
          s > 0)
        return s;
      align[i] = format[4];
      const uint8_t v = format[4] & kVerticalMask;
      // Top and bottom cells do not affect the shared ascent. Centred cells do, although their own
      // placement does not use it.
      if (v == kCellAlignTop || v == kCellAlignBottom) continue;
      if (t->symbolCells[i]) {
        const LRect b = BoundsOf(t->cellObjects[i]);
        if (b.bottom > b.top) tallestAscent = b.bottom - b.top;
      } else {
        tallestAscent = std::max(tallestAscent, t->ascents[i]);
      }
    }
  for (int16_t k = 1; k <= t->cols; ++k) {
    const BandInfo column = *ColumnBand(t, k);
    for (int16_t r = 1; r <= t->rows; ++r) {
      const size_t i = size_t(CellIndex(t, r, k));
      const BandInfo row = *RowBand(t, r);
      ObjectRecord* bg = ObjectRecordAt(list, t->backgroundObjects[i]);
      ObjectRecord* o = ObjectRecordAt(list, t->cellObjects[i]);
      // A cell that lacks its background or content record is left as it is and the rest are still
      // placed.
      if (!bg || !o) continue;
      const LRect cellRect = bg->geometry;
      const int32_t h = o->bounds.bottom - o->bounds.top, w = o->bounds.right - o->bounds.left;
      const bool symbol = t->symbolCells[i];
      // A symbol has no text baseline, so its full height serves as its ascent and its lower edge
      // sits on the baseline.
      const int32_t ascent = symbol ? h : t->ascents[i];
      const int32_t innerTop = cellRect.top + row.leading, innerBottom = cellRect.bottom - row.trailing;
      LRect placed{};
      switch (align[i] & kVerticalMask) {
        case kCellAlignTop:
          placed.top = innerTop, placed.bottom = innerBottom;
          break;
        case kCellAlignBottom:
          placed.bottom = innerBottom;
          // Content taller than the cell's inner height starts at the inner top instead of rising
          // above it.
          placed.top = std::max(innerBottom - h, innerTop);
          break;
        case kCellAlignBaseline:
          // Pushes each content down by what its ascent lacks. With an inner top of 100 and a
          // shared ascent of 30, text with an ascent of 20 starts at 110, and its baseline falls
          // at 130, as it does for the tallest text.
          placed.top = tallestAscent ? innerTop + tallestAscent - ascent : innerTop;
          placed.bottom = innerBottom;
          break;
        default: {
          // Between 100 and 200 the middle is 150, so a height of 40 gives 130 to 170. A height of
          // 140 would give 80 to 220 and is cut back to 100 to 200.
          const int32_t middle = (innerTop + innerBottom) / 2;
          placed.top = std::max(middle - h / 2, innerTop);
          placed.bottom = std::min(middle + h / 2, innerBottom);
          break;
        }
      }
      // Text gets the full width between the gutters, and its horizontal alignment bits are not
      // used here.
      placed.left = cellRect.left + column.leading;
      placed.right = cellRect.right - column.trailing;
      // A left or right symbol is narrowed to its own width at that side. With other alignments it
      // keeps the full inner width, so the centre taken below is the middle of the cell.
      if (symbol) {
        const uint8_t across = align[i] & kHorizontalMask;
        if (across == kCellAlignLeftBits) placed.right = placed.left + w;
        else if (across == kCellAlignRightBits) placed.left = placed.right - w;
      }
      o->bounds = o->geometry = placed;
      if (symbol) {
        // The origin is the centre of the placed rectangle. The sum is made in 64 bits because two
        // large 32-bit coordinates could overflow.
        o->origin.v = int32_t((int64_t(placed.top) + placed.bottom) / 2);
        o->origin.h = int32_t((int64_t(placed.left) + placed.right) / 2);
      }
    }
  }
  return kStatusOK;
}

PWStatus MakeTableRules(TableData* t) {
  const LRect frame = CurrentChart().entry.frame;
  uint8_t format[kCellBackgroundSize] = {};
  if (t->options.flags & kTableColumnRules) {
    // The rules start at the table's top or, with the flag, at the lower edge of row 1, which
    // leaves the first row without column rules.
    const int32_t top = (t->options.flags & kTableColumnRulesBelowRow1) ? frame.top + RowBand(t, 1)->size : frame.top;
    int32_t x = frame.left;
    // Rules stand between columns, so 4 columns give rules 1 to 3, each at the right edge of the
    // column with its number and with its own format record. The outer edges get none.
    for (int16_t n = 1; n < t->cols; ++n) {
      x += ColumnBand(t, n)->size;
      if (PWStatus s = GetTableRecord(kColumnRuleId, n, 0, format, sizeof format); s > 0) return s;
      if (PWStatus s = NewShape(kKindLine, format, LRect{top, x, t->runningY, x}, kColumnRuleId, n, 0, nullptr))
        return s;
    }
  }
  if (t->options.flags & kTableRowRules) {
    const int32_t left =
        (t->options.flags & kTableRowRulesRightOfColumn1) ? frame.left + ColumnBand(t, 1)->size : frame.left;
    int32_t y = frame.top;
    // Row rules work the same way: rule n lies at the lower edge of row n, and the last row has
    // none.
    for (int16_t n = 1; n < t->rows; ++n) {
      y += RowBand(t, n)->size;
      if (PWStatus s = GetTableRecord(kRowRuleId, n, 0, format, sizeof format); s > 0) return s;
      if (PWStatus s = NewShape(kKindLine, format, LRect{y, left, y, t->runningX}, kRowRuleId, n, 0, nullptr))
        return s;
    }
  }
  return kStatusOK;
}

namespace {

// The background and the frame cover the same area, from the chart frame's top left to the running
// position, and differ in their record id and in the fill byte.
PWStatus TableRectangle(TableData* t, int16_t id, bool noFill) {
  const LRect frame = CurrentChart().entry.frame;
  uint8_t format[kCellBackgroundSize] = {};
  if (PWStatus s = GetTableRecord(id, 1, 0, format, 32); s > 0) return s;
  // Overrides the stored byte for the frame, whatever its record holds.
  if (noFill) format[0] = 1;
  return NewShape(kKindRect, format, LRect{frame.top, frame.left, t->runningY, t->runningX}, id, 1, 0, nullptr);
}

}  // namespace

PWStatus MakeTableBackground(TableData* t) { return TableRectangle(t, kTableBackgroundId, false); }
PWStatus MakeTableFrame(TableData* t) { return TableRectangle(t, kTableFrameId, true); }

PWStatus PlaceLinkedTable(TableData* t) {
  // The chart's frame is first set to the size the table was really drawn at. A table that stands
  // alone is finished after that.
  LRect frame = CurrentChart().entry.frame;
  frame.right = t->runningX;
  frame.bottom = t->runningY;
  if (PWStatus s = SetCurrentChartFrame(&frame)) return s;
  if (!t->linkedChart || !t->linkedFound) return kStatusOK;
  GrafPtr port = GetCurrentCanvasPort();
  ChartObjectLocation where{};
  // Without a canvas port, or when the linked chart is not found there, the table stays where it
  // was drawn and this counts as success.
  if (!port || !FindChartObjectById(port, t->linkedChart, &where) || !where.found) return kStatusOK;
  Handle pageList = FromSlot<char*>(where.list);
  const ObjectRecord* chart = ObjectRecordAt(pageList, where.index);
  Handle linkedObjects = chart ? FromSlot<char*>(chart->data) : nullptr;
  LRect drawn{};
  // Takes the extent of the linked chart's objects, which can differ from its frame, so that the
  // gap is measured from what is drawn.
  if (!linkedObjects || GetSelectionBounds(port, linkedObjects, &drawn, 0, nullptr) < 0) return kStatusOK;
  const LRect& linked = t->linkedEntry.frame;
  const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
  // Beside a horizontal chart the table goes to the left with the bottoms level; otherwise it goes
  // below with the right edges level. This keeps the rows or columns opposite the chart's
  // categories. With the drawing's left edge at 10000 and a table 4000 wide, the right edge is
  // 8464 and the left 4464.
  if (LinkedHorizontal(t)) {
    frame.bottom = linked.bottom;
    frame.right = drawn.left - 1536;
  } else {
    frame.right = linked.right;
    frame.top = drawn.bottom + 1536;
  }
  // One edge in each direction was fixed above, and the other follows from the saved size, so the
  // table moves without being resized.
  if (LinkedHorizontal(t)) frame.top = frame.bottom - height;
  else frame.bottom = frame.top + height;
  frame.left = frame.right - width;
  if (PWStatus s = SetCurrentChartFrame(&frame)) return s;
  // The objects were made at the old position, so they have to be moved to match the new frame.
  TrackMoveSelection(port, Objects(), 0, frame.top, frame.left);
  return kStatusOK;
}

PWStatus ScaleTableRowsAndColumns(const LRect* oldFrame, const LRect* newFrame) {
  if (!oldFrame || !newFrame) return kStatusOK;
  TableOptions o{};
  if (PWStatus s = GetChartRecord(kTableOptionsId, 0, 0, &o, sizeof o); s > kStatusOK) return s;
  const auto scale = [](int16_t id, int16_t sub, double ratio) -> PWStatus {
    BandInfo band{};
    const PWStatus read = GetChartRecord(id, sub, 0, &band, sizeof band);
    if (read > kStatusOK) return read;
    // A defaulted record written back would count as a formatted band at the next draw.
    if (read == kStatusChartRecordAbsent) return kStatusOK;
    // The size alone is scaled and the gutters stay as stored. A size of 333 at a ratio of 1.5 is
    // 499.5 and becomes 499.
    band.size = TruncToInt32(band.size * ratio);
    const PWStatus write = SetChartRecord(id, sub, 0, &band, sizeof band);
    return write > kStatusOK ? write : kStatusOK;
  };
  // The first row or column is the header record unless the table has no header there.
  const auto scaleBands = [&](int16_t count, bool noHeader, int16_t headerId, int16_t otherId, double oldSide,
                              double newSide) -> PWStatus {
    // A frame of no side in a direction leaves that direction as it is.
    if (oldSide == 0) return kStatusOK;
    for (int16_t n = 1; n <= count; ++n) {
      const bool header = !noHeader && n == 1;
      const int16_t id = header ? headerId : otherId;
      // Turns a position into a record number. With a header, position 1 is the header record with
      // sub 0 and position 3 is record 2; without one, position 3 is record 3.
      const int16_t sub = header ? 0 : int16_t(noHeader ? n : n - 1);
      if (PWStatus s = scale(id, sub, newSide / oldSide)) return s;
    }
    return kStatusOK;
  };
  // Rows are scaled before columns, so a failure among the rows leaves the columns untouched while
  // rows already written keep their new size. The sides are subtracted as doubles, which avoids
  // integer overflow.
  if (PWStatus s = scaleBands(o.lastRows, o.flags2 & kTableNoHeaderRow, kHeaderRowSizeId, kRowSizeId,
                              double(oldFrame->bottom) - oldFrame->top, double(newFrame->bottom) - newFrame->top))
    return s;
  return scaleBands(o.lastCols, o.flags2 & kTableNoHeaderColumn, kHeaderColumnSizeId, kColumnSizeId,
                    double(oldFrame->right) - oldFrame->left, double(newFrame->right) - newFrame->left);
}
