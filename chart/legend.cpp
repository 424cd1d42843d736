/*
 * Builds the legends of the current chart as objects in its object list and writes their layout
 * back to the chart's legend records. MakeLegend decides which legends the chart type needs and
 * which entries each one holds, then LayoutLegend runs the entries twice: a measuring pass finds
 * the common sample width, a building pass makes the objects around a zero point.
 * PlaceLegendEntries turns the entry sizes into a grid, and MoveLegendObjects shifts each object
 * to its cell. The passes talk to each other through the flags, buildWord and sampleColumnWidth of
 * the LegendRecord, so their order matters.
 */
#include "chart/legend.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_build.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/contour/contour_charts.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "chart/element_labels.h"
#include "chart/engine/data_params.h"
#include "chart/engine/overlay_state.h"
#include "chart/size_key.h"
#include "chart/types/stock_key.h"
#include "core/cell_record.h"
#include "core/font_services.h"
#include "core/utilities.h"
#include "data/value_text.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "core/screen_dpi.h"
#include "objects/dashed_outline.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "text/styled/styled_layout.h"
#include "platform/bytes.h"
#include "toolbox/fonts.h"
#include "toolbox/ports.h"

void RepairLegendFlags(LegendRecord* legend) {
  // One invalid bit discards the whole word, valid bits included, rather than masking the bad one
  // out.
  if (legend->flags & kLegendInvalidBits) legend->flags = kLegendRepairedFlags;
}

void RepairLegendSampleSize(LegendRecord* legend) {
  // Each side is repaired by itself, so a good width survives a bad height.
  if (legend->sampleWidth <= 0) legend->sampleWidth = kLegendDefaultSample;
  if (legend->sampleHeight <= 0) legend->sampleHeight = kLegendDefaultSample;
}

// Puts a new legend to the right of what has been drawn so far, or of the chart frame when nothing
// can be measured. The answer therefore depends on when it is called: objects made later are not
// taken into account.
void InitDefaultLegend(LegendRecord* legend) {
  *legend = {};
  const LRect frame = CurrentChart().entry.frame;
  int32_t right = frame.right;
  LRect built{};
  GrafPtr port = GetChartDrawingPort();
  if (port && CurrentChart().objectList &&
      GetSelectionBounds(port, CurrentChart().objectList, &built, 0, nullptr) >= 0)
    right = built.right;
  const int32_t top = frame.top;
  const int32_t left = right + kLegendGap;
  // The 1 by 1 size is a seed. With so little width LegendColumnCount settles on one column, and
  // PlaceLegendEntries then grows the legend to its contents.
  legend->height = 1;
  legend->width = 1;
  legend->offsetV = 0;
  // Offsets are relative to the frame and are what PlaceFromOffsets rebuilds the bounds from, so
  // they have to agree with the bounds set below.
  legend->offsetH = left - frame.left;
  legend->bounds = LRect{top, left, top + 1, left + 1};
  legend->extraGap = 0;
  legend->sampleWidth = kLegendDefaultSample;
  legend->sampleHeight = kLegendDefaultSample;
  legend->flags = kLegendDefaultFlags;
}

// Reads a legend record and falls back to a default layout when the chart has none. That case
// still returns kStatusOK; readStatus gets -1 so that the caller can tell a fresh legend from a
// stored one. On any other failure neither output is written.
PWStatus ReadLegendRecord(int16_t id, LegendRecord* legend, PWStatus* readStatus) {
  LegendRecord r{};
  PWStatus s = GetChartRecord(id, 0, 0, &r, sizeof r);
  if (s == kStatusChartNoGenericDefault || s == -1) {
    InitDefaultLegend(&r);
    s = -1;
  } else if (s != kStatusOK) {
    return s;
  }
  // The overlay legend's flags are taken as they were stored; the sample size is repaired for
  // both.
  if (id == kLegendRecordId) RepairLegendFlags(&r);
  RepairLegendSampleSize(&r);
  *legend = r;
  if (readStatus) *readStatus = s;
  return kStatusOK;
}

// Answers the entry range stored by the last legend build, or -1 and -1 with kStatusOK for a code
// that is not a legend box. For a legend box it makes chartId the current chart and leaves it
// current.
PWStatus GetLegendEntryRange(int16_t chartId, int16_t code, int16_t* first, int16_t* last) {
  *first = -1;
  *last = -1;
  int16_t id = 0;
  if (code == kLegendBoxRecordId) id = kLegendRecordId;
  else if (code == kOverlayLegendBoxRecordId) id = kOverlayLegendRecordId;
  else return kStatusOK;
  SetCurrentChart(chartId);
  LegendRecord r{};
  if (PWStatus s = ReadLegendRecord(id, &r, nullptr)) return s;
  *first = r.firstEntry;
  *last = r.lastEntry;
  return kStatusOK;
}

namespace {

// Entries in entry order fill the columns one after another; the first `full` columns hold
// `rows` entries, the others one fewer. Answers each entry's 0-based column and row.
void AssignColumns(int32_t count, int32_t columns, int32_t* rowsOut, int32_t* fullOut,
                   std::vector<int16_t>* row, std::vector<int16_t>* column) {
  // Rows are rounded up, and the shortfall of the last row is taken from the trailing columns.
  // With 7 entries in 3 columns, rows is 3 and full is 3 - (9 - 7) = 1, so the columns hold 3, 2
  // and 2. Columns must not be 0.
  const int32_t rows = (count - 1) / columns + 1;
  const int32_t full = columns - (rows * columns - count);
  row->assign(size_t(count), 0);
  column->assign(size_t(count), 0);
  int32_t c = 0, r = 0;
  for (int32_t i = 0; i < count; ++i) {
    (*row)[size_t(i)] = int16_t(r);
    (*column)[size_t(i)] = int16_t(c);
    // Columns past the full ones are left one entry early; that is what keeps the last entry
    // inside the last column.
    const int32_t held = c < full ? rows : rows - 1;
    if (++r >= held) {
      r = 0;
      ++c;
    }
  }
  *rowsOut = rows;
  *fullOut = full;
}

}  // namespace

// Tries 2, 3 and more columns and stops at the first count whose widest entries together exceed
// the legend width. Widths 100, 100, 40, 40 in a legend 250 wide need 140 in two columns, 180 in
// three and 280 in four, so the answer is 3. One column is accepted without a test, even if it is
// too wide.
int16_t LegendColumnCount(const std::vector<LegendEntrySize>& entries, int32_t legendWidth) {
  const int32_t count = int32_t(entries.size());
  if (count == 0) return 0;
  std::vector<int16_t> row, column;
  for (int32_t k = 2; k <= count; ++k) {
    int32_t rows = 0, full = 0;
    AssignColumns(count, k, &rows, &full, &row, &column);
    std::vector<int32_t> widest(size_t(k), 0);
    for (int32_t i = 0; i < count; ++i)
      widest[size_t(column[size_t(i)])] = std::max(widest[size_t(column[size_t(i)])], entries[size_t(i)].width);
    // Summed in 64 bits so that many wide entries cannot wrap around and look as if they fit.
    int64_t sum = 0;
    for (int32_t w : widest) sum += w;
    if (sum > legendWidth) return int16_t(k - 1);
  }
  return int16_t(count);
}

// Fits the entries, given in display order, into rows and columns and answers the grid positions.
// It adjusts the legend's width and height but leaves its bounds alone, reading just their top
// left corner; LayoutLegend recomputes the bounds afterwards. Without entries the legend becomes 0
// high and one margin wide.
void PlaceLegendEntries(std::vector<LegendEntrySize> entries, bool fresh, LegendRecord* legend,
                        LegendGrid* grid) {
  // The vector is a copy, so the margins added here do not reach the caller's sizes.
  for (auto& e : entries) {
    e.height += kLegendEntryMargin;
    e.width += kLegendEntryMargin;
  }
  const int32_t count = int32_t(entries.size());
  *grid = LegendGrid{};
  const int32_t columns = LegendColumnCount(entries, legend->width);
  int32_t rows = 0, full = 0;
  std::vector<int16_t> row, column;
  if (columns > 0) AssignColumns(count, columns, &rows, &full, &row, &column);
  std::vector<int32_t> rowHeight(size_t(rows), 0), columnWidth(size_t(columns), 0);
  for (int32_t i = 0; i < count; ++i) {
    const size_t r = size_t(row[size_t(i)]), c = size_t(column[size_t(i)]);
    rowHeight[r] = std::max(rowHeight[r], entries[size_t(i)].height);
    columnWidth[c] = std::max(columnWidth[c], entries[size_t(i)].width);
  }
  int32_t totalHeight = 0, totalWidth = 0;
  for (int32_t h : rowHeight) totalHeight += h;
  for (int32_t w : columnWidth) totalWidth += w;

  // A stored legend that is taller than needed keeps its height, and the surplus is shared among
  // the rows. The test on rows also keeps the division below from dividing by 0.
  if (legend->height < totalHeight || rows == 0 || fresh) {
    legend->height = totalHeight;
  } else {
    // Height 1000 with 4 rows totalling 700 gives each row 75 more. A remainder of the division
    // stays unused at the bottom.
    const int32_t grow = (legend->height - totalHeight) / rows;
    for (auto& h : rowHeight) h += grow;
  }
  int32_t share = 0;
  const int32_t spare = legend->width - totalWidth - kLegendEntryMargin;
  // Too narrow a legend is widened to its contents; otherwise the spare width goes to the columns
  // in equal shares.
  if (spare < 0 || columns == 0) {
    legend->width = totalWidth + kLegendEntryMargin;
  } else {
    share = spare / columns;
    for (auto& w : columnWidth) w += share;
  }

  grid->rows = int16_t(rows);
  grid->columns = int16_t(columns);
  grid->fullColumns = int16_t(full);
  int32_t top = legend->bounds.top;
  for (int32_t h : rowHeight) {
    // Entries are built around v 0, so the row's middle, not its top, is what they are shifted by.
    grid->rowCentre.push_back(top + h / 2);
    top += h;
  }
  // Half a share goes in front of the first column, which centres each entry's column in its
  // widened space.
  int32_t left = legend->bounds.left + share / 2;
  for (int32_t w : columnWidth) {
    grid->columnLeft.push_back(left);
    left += w;
  }
  for (int32_t i = 0; i < count; ++i) {
    // Rows and columns in the grid count from 1; MoveLegendObjects subtracts the 1 again.
    grid->entryRow.push_back(int16_t(row[size_t(i)] + 1));
    grid->entryColumn.push_back(int16_t(column[size_t(i)] + 1));
  }
}

// Maps a chart type and its options to the bits that say which samples an entry shows and which
// records format them. Types without a case get no sample bits. The later steps work from these
// bits, so a new chart type starts here.
uint32_t LegendEntryKinds(const LegendKindInputs& in) {
  // Symbols are on unless flag 0x10 is set, whereas lines beside them have to be asked for with
  // 0x1000.
  const uint32_t symbols = (in.chartFlags & 0x10) ? 0 : kLegendSymbols;
  const uint32_t linesToo = (in.chartFlags & 0x1000) ? kLegendLines : 0;
  uint32_t k = 0;
  switch (in.chartType) {
    case 1: case 2: case 5: case 17: case 18: case 63: case 64: case 65: case 66:
    case 68: case 69: case 70: case 71: case 72: case 73:
      k = kLegendBoxes; break;
    case 4: case 6: case 7: k = kLegendBoxes | 0x20; break;
    case 11: case 19: case 38: k = 0xC1; break;
    case 12: case 13: k = kLegendColourBand; break;
    case 16: k = kLegendSymbols; break;
    case 3: case 14: case 56: case 57: case 58: case 59: case 60:
      k = in.lineChartBoxes ? (kLegendBoxPenFromLine | 0x20 | kLegendBoxes) : (kLegendLines | symbols);
      break;
    case 10: k = kLegendLines | 0x200; break;
    case 20: k = kLegendLines | symbols; break;
    case 21: k = kLegendLines | 0x1000; break;
    case 22: k = symbols | linesToo; break;
    case 23: k = kLegendLines | 0x2000; break;
    case 30: case 42: k = symbols; break;
    case 39: k = kLegendBoxes | kLegendEllipses; break;
    case 41:
      if (!(in.spiderFlags & 0x40)) k = kLegendBoxes | 0x20;
      else k = symbols | ((in.spiderFlags & 0x80) ? 0 : 0x4004002u);
      break;
    case 44: k = kLegendLines | 0x1000000; break;
    case 45: case 46: k = kLegendLines | 0x8000; break;
    case 55: k = kLegendLines; break;
    // With symbols switched off the entry would have no sample at all, so it falls back to a box.
    case 62: k = symbols ? symbols : kLegendBoxes; break;
    case 74: k = kLegendBoxes | 0x8000; break;
    case 75: case 76: {
      // Entries of these types look like those of type 9 plus the colour band. The reverse bit is
      // removed because the copy would take it from chartFlags, while these types take it from
      // overlayGeneralFlags below.
      LegendKindInputs as9 = in;
      as9.chartType = 9;
      k = kLegendColourBand | (LegendEntryKinds(as9) & ~kLegendReverse);
      break;
    }
    case 9: case 26: case 27: case 28: case 61: k = symbols | linesToo; break;
    default: break;
  }
  const bool density = in.chartType == 75 || in.chartType == 76;
  if (density ? (in.overlayGeneralFlags & 0x400000) : (in.chartFlags & 0x400000)) k |= kLegendReverse;
  return k;
}

// The order of the tests decides when several bits are set: ellipses win over 0x20, and 0x20 over
// 0x40.
int16_t LegendBoxFillRecord(uint32_t kinds) {
  if (kinds & kLegendEllipses) return -152;
  if (kinds & 0x20) return -24;
  if (kinds & 0x40) return -33;
  return -11;
}

int16_t LegendLineRecord(uint32_t kinds) {
  struct Pick {
    uint32_t bit;
    int16_t record;
  };
  // The first matching bit in this order wins; a line without any of them uses the plain series
  // line record.
  static constexpr Pick kOrder[] = {{0x200, -66},     {0x1000, -129}, {0x8000, -273},
                                    {0x1000000, -272}, {0x2000, -60}, {0x4000000, -24}};
  for (const Pick& p : kOrder)
    if (kinds & p.bit) return p.record;
  return -22;
}

// Finds the column of the data range that holds the name of entry n, since some chart types use
// several columns per series. The tests run from special to general and the first hit decides. For
// n = 3, flag 0x80000000 gives 5 * 2 + 1 = 11, flag 0x800000 gives 9, flag 0x100 gives 7, and no
// flag gives 3.
int32_t LegendNameColumn(int16_t n, uint32_t chartFlags, int16_t baseType, int16_t partType,
                         bool schedule) {
  const int32_t v = n;
  if (partType == 75) return 2 * v;
  if (schedule) return 2 * v;
  if (chartFlags & 0x20000) return v + 1;
  if (chartFlags & 0x80000000u) return 5 * (v - 1) + 1;
  if (chartFlags & 0x800000) return 4 * v - 3;
  if (chartFlags & 0x100) return 3 * (v - 1) + 1;
  // Two columns per series: for n = 3 the name is in column 6 with base type 9 or 27, otherwise in
  // column 5.
  if (chartFlags & 0x80) return (baseType == 9 || baseType == 27) ? 2 * v : 2 * v - 1;
  return v;
}

// Makes the legend's background rectangle from the bounds as they stand before layout. The element
// id set at the end is how MoveLegendObjects finds it again to give it the final bounds.
PWStatus MakeLegendBox(const LegendRecord& legend, bool overlay, int16_t* index) {
  const int16_t id = overlay ? kOverlayLegendBoxRecordId : kLegendBoxRecordId;
  uint8_t format[32] = {};
  // Statuses below kStatusOK are not errors here, so the format that was read is used; those above
  // it end the build.
  if (PWStatus s = GetChartRecord(id, 0, 0, format, sizeof format); s > kStatusOK) return s;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindRect), &proc);
  Handle list = CurrentChart().objectList;
  const int16_t made = SetObjectKindAndProc(nullptr, list, kKindRect, ObjectProcId(proc));
  if (made < 0) return kStatusLegendNoObject;
  ObjectRecord* r = ObjectRecordAt(list, made);
  std::memcpy(r->attributes, format, sizeof format);
  r->geometry = legend.bounds;
  r->bounds = legend.bounds;
  NormalizeLRect(&r->bounds);
  const int16_t type = CurrentChart().chartType;
  if (type == 75 || type == 76) r->flags |= kLegendObjectOverlayMark;
  if (index) *index = made;
  return SetElementInfo(made, id, 0, 0);
}

// Puts the overlay legend next to the base legend: to the right for density charts, below
// otherwise, one kLegendGap apart. Both bounds and offsets are moved, because LayoutLegend
// recomputes the bounds from the offsets and would undo a change to the bounds alone.
void PlaceOverlayLegend(const LegendRecord& base, bool density, LegendRecord* overlay) {
  LRect b = base.bounds;
  if (density) {
    const int32_t move = base.width + kLegendGap;
    overlay->bounds.top = b.top;
    overlay->bounds.bottom = b.bottom;
    overlay->bounds.left = b.left + move;
    overlay->bounds.right = b.right + move;
    overlay->offsetV = base.offsetV;
    overlay->offsetH = base.offsetH + move;
  } else {
    const int32_t move = base.height + kLegendGap;
    overlay->bounds.left = b.left;
    overlay->bounds.right = b.right;
    overlay->bounds.top = b.top + move;
    overlay->bounds.bottom = b.bottom + move;
    overlay->offsetH = base.offsetH;
    overlay->offsetV = base.offsetV + move;
  }
  if (overlay->flags & kLegendAutoSize) {
    overlay->height = 1;
    overlay->width = 1;
    overlay->bounds.bottom = overlay->bounds.top + 1;
    overlay->bounds.right = overlay->bounds.left + 1;
  }
}

// Turns entry number n into its position in the grid, or -1 when n belongs to another legend. With
// first 1 and count 5, entry 1 is at 0, or at 4 when the legend is reversed.
int32_t LegendEntryIndex(int32_t n, int32_t first, int32_t count, bool reverse) {
  const int32_t i = n - first;
  if (i < 0 || i >= count) return -1;
  return reverse ? count - (i + 1) : i;
}

// Moves the objects of one legend from the zero point they were built around to their grid cells.
// The shift is added to the current position, so it may run once per built object. Entries of the
// base legend are not moved again by the overlay legend's turn, because their numbers lie outside
// its range.
void MoveLegendObjects(const LegendRecord& legend, const LegendGrid& grid, bool overlay,
                       bool reverse, int32_t count, bool density) {
  Handle list = CurrentChart().objectList;
  ObjectListHeader* header = ObjectListHeaderOf(list);
  if (!header) return;
  const int16_t boxId = overlay ? kOverlayLegendBoxRecordId : kLegendBoxRecordId;
  for (int16_t i = header->head; i >= 0;) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    // The entry parts carry negative element ids, so they are compared without the sign; the box
    // below is compared with it.
    const int16_t id = int16_t(r->elementId < 0 ? -r->elementId : r->elementId);
    const bool entryObject = id == 38 || id == 39 || id == 40 || id == 46;
    const bool marked = (r->flags & kLegendObjectOverlayMark) != 0;
    // In a density chart an entry text without the overlay mark is not one that MakeEntryText made
    // for this legend, so it stays where it is.
    if (entryObject && !(density && id == 46 && !marked)) {
      const int32_t at = LegendEntryIndex(r->chartId, legend.firstEntry, count, reverse);
      if (at >= 0 && size_t(at) < grid.entryRow.size()) {
        const size_t row = size_t(grid.entryRow[size_t(at)] - 1);
        const size_t column = size_t(grid.entryColumn[size_t(at)] - 1);
        if (row < grid.rowCentre.size() && column < grid.columnLeft.size()) {
          const int32_t dh = grid.columnLeft[column], dv = grid.rowCentre[row];
          // A symbol is positioned by its origin and has an empty geometry; the other parts are
          // positioned by their geometry.
          if (id == 39) {
            r->origin.h += dh;
            r->origin.v += dv;
          } else {
            OffsetLRect(&r->geometry, dh, dv);
          }
          OffsetLRect(&r->bounds, dh, dv);
        }
      }
    } else if (r->elementId == boxId) {
      // The box was made with the size from before layout and gets the final one here.
      r->geometry = legend.bounds;
      r->bounds = legend.bounds;
      NormalizeLRect(&r->bounds);
    }
    i = r->next;
  }
}

namespace {

using pwbytes::GetI16LE;
using pwbytes::GetU16LE;
using pwbytes::GetU32LE;

// MoveLegendObjects looks for these four ids as the literal numbers 46, 38, 39 and 40, so a change
// here has to be made there as well.
constexpr int16_t kLegendEntryTextId = -46;
constexpr int16_t kLegendBoxSampleId = -38;
constexpr int16_t kLegendSymbolSampleId = -39;
constexpr int16_t kLegendLineSampleId = -40;
constexpr int16_t kSymbolFormatId = -21;
constexpr int16_t kSeriesLineId = -22;
constexpr int32_t kEntryTextFormatSize = 48;
constexpr int32_t kBoxFillSize = 40;
constexpr int32_t kFormatSize = 32;
constexpr int32_t kOverlayGeneralSize = 80;
constexpr uint32_t kOverlayGeneralNoLegend = 0x2000;
constexpr uint32_t kOverlayOwnLegendFlag = 0x8;
// Keeps the base legend from being laid out; MakeLegend still writes its record.
constexpr uint32_t kChartFlagNoLegendLayout = 0x2000;
constexpr uint32_t kFillDrawGradientEngine = 0x10;
// Added to the room for an entry's name, so a name that is too long by up to this much is not
// wrapped.
constexpr int32_t kWrapSlack = 256;

bool IsDensityType(int16_t type) { return type == 75 || type == 76; }
bool IsLineChartType(int16_t type) { return type == 3 || type == 14 || (type >= 56 && type <= 60); }

// The base part's type while the overlay part is active for some entries.
int16_t gBaseTypeWhileOverlay = 0;
// While the overlay part is active the current chart type is the overlay's, so the base type comes
// from the copy that MakeLegendEntries takes just before it begins that part.
int16_t BaseType() { return InOverlayPart() ? gBaseTypeWhileOverlay : CurrentChart().chartType; }

LRect Normalized(LRect r) {
  NormalizeLRect(&r);
  return r;
}

// Just r is normalized, so united must already have its sides in order.
void Unite(const LRect& r, LRect* united) {
  const LRect n = Normalized(r);
  united->top = std::min(united->top, n.top);
  united->left = std::min(united->left, n.left);
  united->bottom = std::max(united->bottom, n.bottom);
  united->right = std::max(united->right, n.right);
}

// The first rectangle replaces the extent instead of joining it; otherwise the initial empty
// rectangle at 0, 0 would count as content.
void Include(LRect* extent, bool* any, const LRect& r) {
  if (*any) {
    Unite(r, extent);
  } else {
    *extent = Normalized(r);
    *any = true;
  }
}

// One legend object keyed (id, n, 0); density charts mark it as the overlay legend's.
PWStatus NewLegendObject(uint16_t kind, int16_t id, int16_t n, const uint8_t* attributes,
                         const LRect& geometry, uint32_t flags, int16_t* made) {
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kind, ObjectProcId(proc));
  if (index < 0) return kStatusLegendNoObject;
  ObjectRecord* r = ObjectRecordAt(list, index);
  // The copy takes the size of the record's attributes, so the caller's buffer must be at least
  // that long.
  std::memcpy(r->attributes, attributes, sizeof r->attributes);
  r->geometry = geometry;
  r->bounds = Normalized(geometry);
  r->flags |= flags;
  // Tested on the base type, because during the overlay part the current type need not be a
  // density type.
  if (IsDensityType(BaseType())) r->flags |= kLegendObjectOverlayMark;
  if (made) *made = index;
  return SetElementInfo(index, id, n, 0);
}

// A symbol's drawn bounds: a square as large as its size, around its origin.
LRect SymbolBounds(const uint8_t* format, LPoint origin) {
  // One point is 256 units: size 12 gives half = 1536, a square 3072 on each side.
  const int32_t half = int32_t(int8_t(format[offsetof(TextStyle, size)])) * 256 / 2;
  return LRect{origin.v - half, origin.h - half, origin.v + half, origin.h + half};
}

PWStatus MakeSymbolSample(int16_t n, const uint8_t* format, LPoint origin, LRect* extent, bool* any) {
  int16_t index = -1;
  if (PWStatus s = NewLegendObject(kKindSymbol, kLegendSymbolSampleId, n, format, LRect{}, kObjHasText, &index))
    return s;
  ObjectRecord* r = ObjectRecordAt(CurrentChart().objectList, index);
  if (!r) return kStatusLegendNoObject;
  r->origin = origin;
  // NewLegendObject derived the bounds from an empty geometry, so they are set again from the
  // origin.
  r->bounds = SymbolBounds(format, origin);
  Include(extent, any, LRect(r->bounds));
  return kStatusOK;
}

// The width of the symbol's character in its font and size, in page units. The width table holds
// device pixels at the font's size (the core's CharWidthInFont scales them by the size once more,
// which suits its own callers, not a column width), so the entry is taken as the text engine
// takes it: to points by the port's resolution over the screen's.
int32_t SymbolCharWidth(const uint8_t* format) {
  GrafPtr port = GetChartDrawingPort();
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  // Falls back to the port that is current; without either nothing has been changed yet and the
  // width is 0.
  if (!port) port = saved;
  if (!port) return 0;
  pwml_MacSetPort(port);
  // The font settings are saved because the port is shared with other drawing; they go back before
  // the earlier port does.
  const int16_t font = port->txFont, size = port->txSize;
  const uint8_t face = port->txFace;
  pwml_TextFont(GetI16LE(format + offsetof(TextStyle, font)));
  pwml_TextSize(int8_t(format[offsetof(TextStyle, size)]));
  pwml_TextFace(format[offsetof(TextStyle, face)]);
  const uint8_t ch = uint8_t(GetU16LE(format + offsetof(TextStyle, styleWord8)) & 0xFF);
  int32_t width = 0;
  FontInfoRecord info{};
  if (GetFontInfoForPort(&info, GetU16LE(format + offsetof(TextStyle, styleKey)), port)) {
    Handle table = pwbytes::FromSlot<char*>(info.widthTable);
    // The table needs one 4-byte width for each of the 256 character codes, as ch may be any byte.
    if (IsValidHandle(table) && pwml_GetHandleSize(table) >= 4 * 256) {
      const int64_t pixels = pwbytes::GetI32LE(*table + 4 * ch);  // 16.16
      const int32_t dpi = std::max(1, GetScreenDpiX());
      // Shifting 16.16 by 8 leaves 256ths of a pixel. A width of 10 pixels is 2560; at port
      // resolution 72 and 96 dpi that gives 1920, or 7.5 points.
      width = int32_t((pixels >> 8) * PortResolution(port) / dpi);
    }
  }
  pwml_TextFont(font);
  pwml_TextSize(size);
  pwml_TextFace(face);
  if (saved) pwml_MacSetPort(saved);
  return width;
}

// The name of entry n from the series names or, for point entries, the categories; false when
// its cell holds no value.
bool EntryName(int16_t n, const LegendRecord& legend, uint32_t kinds, char16_t* text) {
  const int16_t role = (kinds & kLegendPointEntries) ? kRoleCategories : kRoleGroupNames;
  DataParam param;
  if (OpenDataParam(&param, role, 0) != kStatusOK) return false;
  const int16_t base = BaseType();
  int32_t column = LegendNameColumn(n, CurrentChartFlagsWord(), base, CurrentChart().chartType,
                                    (kinds & 0x1000) != 0);
  // The lines of these charts have their names further along, by the number of series before the
  // overlay: with the first overlay series 4 the column moves by 3.
  if ((kinds & kLegendLines) && (base == 70 || base == 71) && legend.overlayChartType == 3)
    column += legend.firstOverlaySeries - 1;
  CellRecord cell;
  if (ReadDataParamValue(&param, column, &cell) != kStatusOK) return false;
  // A numeric name is turned into text in the cell itself, which is why the text flag is tested
  // again afterwards.
  if ((cell.flags & kCellNumber) && !(cell.flags & kCellText)) {
    if (!HasFiniteValue(&cell)) return false;
    NumberRecToText(&cell);
  }
  if (!(cell.flags & kCellText)) return false;
  const int32_t length = cell.TextLength();
  if (length <= 0) return false;
  // The buffer needs room for the text and a closing zero; MakeLegendEntry passes kCellTextMax + 1
  // characters.
  std::memcpy(text, cell.v.text, size_t(length) * sizeof(char16_t));
  text[length] = 0;
  return true;
}

// The entry's name at h, centred on the line; wrapped to the room when the record is not new and
// wrapping is allowed in this build.
PWStatus MakeEntryText(int16_t n, LegendRecord* legend, PWStatus status, const uint8_t* format,
                       const char16_t* text, int32_t h, int32_t room, LRect* extent, bool* any) {
  Handle list = CurrentChart().objectList;
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
  if (index < 0) return kStatusLegendNoObject;
  std::memcpy(ObjectRecordAt(list, index)->attributes, format, kFormatSize);
  // The object exists before its text does, so a failure here takes it out of the list again
  // rather than leaving an empty one.
  if (PWStatus s = SetObjectText(list, text, index, 0)) {
    FreeObjectRecord(list, index);
    return s;
  }
  const ObjectRecord* measured = ObjectRecordAt(list, index);
  const int32_t width = measured->geometry.right - measured->geometry.left;
  // Wrapping needs three things: a name wider than the room, a legend that was stored before, and
  // no kLegendNoWrap. A fresh legend grows to its names instead.
  if (room < width && status != kStatusChartRecordAbsent && !(legend->flags & kLegendNoWrap)) {
    // The wrapped width is kept to at least twice the font size, so a tiny or negative room still
    // yields a usable column: 10 points give 5120.
    const int32_t twiceFont = 2 * int32_t(int8_t(format[offsetof(TextStyle, size)])) * 256;
    if (PWStatus s = RebuildObjectText(list, index, std::max(room, twiceFont))) return s;
    // Stored with the record, so the next build knows in LayoutLegend that names were wrapped.
    legend->flags |= kLegendWrapped;
  }
  if (PWStatus s = SetElementInfo(index, kLegendEntryTextId, n, 0)) return s;
  if (PWStatus s = ApplyChartTextStyle(index, format, 1)) return s;
  ObjectRecord* r = ObjectRecordAt(list, index);
  // The height is read after wrapping and styling, since both can change it; half of it is then
  // taken off to centre the name on v 0.
  const int32_t height = r->geometry.bottom - r->geometry.top;
  OffsetLRect(&r->geometry, h, -height / 2);
  r->bounds = Normalized(r->geometry);
  if (IsDensityType(BaseType())) r->flags |= kLegendObjectOverlayMark;
  Include(extent, any, LRect(r->bounds));
  return kStatusOK;
}

// Lets statuses below kStatusOK pass as success, so callers see just real failures.
PWStatus ReadFormat(int16_t id, int16_t n, void* buffer, int32_t length) {
  const PWStatus s = GetChartRecord(id, n, 0, buffer, length);
  return s > kStatusOK ? s : kStatusOK;
}

}  // namespace

// Collects the options LegendEntryKinds needs and reads the extra records just for the types that
// use them. It looks at the chart part that is current, so for overlay entries it has to run after
// BeginOverlayPart. A record that cannot be read leaves its options at their defaults.
uint32_t CurrentLegendKinds() {
  LegendKindInputs in;
  in.chartType = CurrentChart().chartType;
  in.chartFlags = CurrentChartFlagsWord();
  if (IsLineChartType(in.chartType)) {
    uint8_t record297[4] = {};
    if (GetChartRecord(297, 0, 0, record297, sizeof record297) <= kStatusOK)
      in.lineChartBoxes = (GetU32LE(record297) & 1) != 0;
  }
  if (in.chartType == 41) {
    uint8_t spider[32] = {};
    if (GetChartRecord(172, 0, 0, spider, sizeof spider) <= kStatusOK) in.spiderFlags = GetU16LE(spider);
  }
  if (IsDensityType(in.chartType)) {
    uint8_t general[kOverlayGeneralSize] = {};
    if (GetChartRecord(kOverlayChartRecordId, 0, 0, general, sizeof general) <= kStatusOK)
      in.overlayGeneralFlags = GetU32LE(general + 4);
  }
  return LegendEntryKinds(in);
}

// Handles one entry in either of the two passes. While kLegendMeasuring is set it makes no
// objects, reports size 0 by 0 and just widens sampleColumnWidth. Otherwise it makes the samples
// and the name with the row's middle at v 0 and the column's left at h 0, relying on the width the
// first pass found.
PWStatus MakeLegendEntry(int16_t n, LegendRecord* legend, PWStatus status, LegendEntrySize* size) {
  const bool measuring = (legend->buildWord & kLegendMeasuring) != 0;
  const uint32_t kinds = legend->flags;
  uint8_t textFormat[kEntryTextFormatSize] = {};
  if (PWStatus s = ReadFormat(kLegendEntryTextId, n, textFormat, sizeof textFormat)) return s;

  // Taken once at the start: in the measuring pass widen changes the record's value, but this copy
  // stays as it was.
  const int32_t column = legend->sampleColumnWidth;
  const int32_t gap = legend->extraGap;
  const int32_t sampleWidth = legend->sampleWidth, sampleHeight = legend->sampleHeight;
  const int32_t right = legend->width - kLegendEntryMargin;
  int32_t left = kLegendEntryMargin;
  LRect extent{};
  bool any = false;
  auto widen = [&](int32_t need) {
    const int32_t widest = legend->sampleColumnWidth;
    legend->sampleColumnWidth = std::max(widest, need);
  };

  if (kinds & kLegendBoxes) {
    uint8_t fill[kBoxFillSize] = {};
    if (PWStatus s = ReadFormat(LegendBoxFillRecord(kinds), n, fill, sizeof fill)) return s;
    if (kinds & kLegendBoxPenFromLine) {
      uint8_t line[kFormatSize] = {};
      if (PWStatus s = ReadFormat(kSeriesLineId, n, line, sizeof line)) return s;
      // The pen: pattern, colours, the whole 16-bit width and the dash style.
      for (int at : {1, 3, 5, 6, 7, 9}) fill[at] = line[at];
    }
    if (measuring) {
      widen(sampleWidth);
    } else {
      const FillSpec spec{fill[0], fill[2], fill[4], fill[8], 0, 0, 0};
      // The same bit is tested in the answer and cleared in byte 11, so the small sample is not
      // drawn with a gradient.
      if (GetFillDrawKind(&spec, 0) & kFillDrawGradientEngine) fill[11] &= uint8_t(~kFillDrawGradientEngine);
      // The box is centred in the shared sample column: with a column of 1000 and a sample of 600
      // it starts 200 in.
      const int32_t top = -sampleHeight / 2, boxLeft = left + (column - sampleWidth) / 2;
      // The bottom is derived from the top, so an odd height keeps its full size: 7 gives -3 to 4.
      const LRect box{top, boxLeft, top + sampleHeight, boxLeft + sampleWidth};
      const uint16_t kind = (kinds & kLegendEllipses) ? kKindOval : kKindRect;
      if (PWStatus s = NewLegendObject(kind, kLegendBoxSampleId, n, fill, box, 0, nullptr)) return s;
      Include(&extent, &any, box);
    }
    left += sampleWidth + kLegendEntryMargin + gap;
  }

  uint8_t symbol[kFormatSize] = {};
  bool hasSymbol = false;
  if (kinds & kLegendSymbols) {
    if (PWStatus s = ReadFormat(kSymbolFormatId, n, symbol, sizeof symbol)) return s;
    // A value of -1 in this word means the series has no symbol.
    hasSymbol = GetI16LE(symbol + 8) != -1;
    if (IsDensityType(BaseType())) symbol[5] = 1;
  }
  if (kinds & kLegendLines) {
    uint8_t line[kFormatSize] = {};
    if (PWStatus s = ReadFormat(LegendLineRecord(kinds), n, line, sizeof line)) return s;
    // The stroke has to show at least one whole dash pattern, whatever the sample width.
    int32_t need = std::max(sampleWidth, GetDashPatternLength(line[9]));
    // Twice the symbol's size, so that the line stays visible on both sides of it: size 8 asks for
    // 4096.
    if (hasSymbol) need = std::max(need, int32_t(int8_t(symbol[offsetof(TextStyle, size)])) * 512);
    if (measuring) {
      widen(need);
    } else {
      const int32_t length = std::max(column, need);
      const LRect stroke{0, left, 0, left + length};
      if (PWStatus s = NewLegendObject(kKindLine, kLegendLineSampleId, n, line, stroke, 0, nullptr)) return s;
      Include(&extent, &any, stroke);
      // The symbol sits on the middle of the stroke and is made after it.
      if (hasSymbol)
        if (PWStatus s = MakeSymbolSample(n, symbol, LPoint{0, left + length / 2}, &extent, &any)) return s;
    }
    left += column + kLegendEntryMargin + gap;
  } else if (hasSymbol) {
    if (measuring) {
      // Without a line the symbol's own character width decides the column, not the sample width.
      widen(SymbolCharWidth(symbol));
    } else if (PWStatus s = MakeSymbolSample(n, symbol, LPoint{0, left + column / 2}, &extent, &any)) {
      return s;
    }
    left += column + kLegendEntryMargin + gap;
  }

  if (!measuring) {
    char16_t text[kCellTextMax + 1] = {};
    if (EntryName(n, *legend, kinds, text)) {
      // Names start at the shared column width, not at the end of this entry's own sample, so they
      // line up down the legend.
      const int32_t h = column + 2 * kLegendEntryMargin + 2 * gap;
      if (PWStatus s = MakeEntryText(n, legend, status, textFormat, text, h, right - left + kWrapSlack,
                                     &extent, &any))
        return s;
    }
  }
  // The width is counted from h 0, so the margin before the sample is part of it. An entry that
  // made nothing is 0 by 0 but still takes a place in the grid.
  if (size) *size = any ? LegendEntrySize{extent.bottom - extent.top, std::max(extent.right, 0)}
                        : LegendEntrySize{0, 0};
  return kStatusOK;
}

// Runs MakeLegendEntry over the entry range and switches to the overlay's chart part on reaching
// its first series. sizes gets one element per entry in series order. After an error the loop
// stops, but the overlay part is still ended.
PWStatus MakeLegendEntries(LegendRecord* legend, PWStatus status, std::vector<LegendEntrySize>* sizes) {
  sizes->clear();
  const int32_t first = legend->firstEntry;
  // Legends that list points instead of series run up to the point count and ignore the stored
  // last entry.
  const int32_t last = (legend->flags & kLegendPointEntries) ? CurrentChart().pointCount : legend->lastEntry;
  const uint32_t baseKinds = legend->flags & kLegendKindMask;
  const bool overlayLegend = (legend->buildWord & kLegendIsOverlay) != 0;
  bool began = false;
  PWStatus result = kStatusOK;
  for (int32_t n = first; n <= last; ++n) {
    if ((legend->buildWord & kLegendHasOverlay) && n == legend->firstOverlaySeries && !began) {
      if (!InOverlayPart()) {
        // Has to be saved before BeginOverlayPart, after which the current type is no longer the
        // base one.
        gBaseTypeWhileOverlay = CurrentChart().chartType;
        BeginOverlayPart();
        // Remembers that this call began the part, so that one begun by a caller is not ended
        // here.
        began = InOverlayPart();
      }
      legend->buildWord |= kLegendOverlayActive;
      // The remaining entries are drawn by the overlay type's rules, so just the kind bits are
      // exchanged.
      legend->flags = (legend->flags & ~kLegendKindMask) | CurrentLegendKinds();
    }
    LegendEntrySize size{};
    if ((result = MakeLegendEntry(int16_t(n), legend, status, &size))) break;
    sizes->push_back(size);
  }
  if (began) EndOverlayPart();
  // The base legend gets its own kinds back, or the second pass would start with the overlay's
  // samples. An overlay legend keeps them, and LayoutLegend reads its reverse bit from there.
  if (!overlayLegend) {
    legend->flags = (legend->flags & ~kLegendKindMask) | baseKinds;
    legend->buildWord &= uint16_t(~kLegendOverlayActive);
  }
  return result;
}

namespace {

// Offsets and size are the lasting values and the bounds follow from them, so a legend moves along
// with the chart frame.
void PlaceFromOffsets(LegendRecord* legend) {
  const LRect frame = CurrentChart().entry.frame;
  legend->bounds.top = frame.top + legend->offsetV;
  legend->bounds.left = frame.left + legend->offsetH;
  legend->bounds.bottom = legend->bounds.top + legend->height;
  legend->bounds.right = legend->bounds.left + legend->width;
}

}  // namespace

// Carries one legend from its record to placed objects. The box comes first, then the measuring
// pass, the building pass, the grid and the final move. buildWord and the entry range have to be
// set by the caller; the size in the record may grow.
PWStatus LayoutLegend(LegendRecord* legend, PWStatus status) {
  legend->flags = (legend->flags & ~kLegendKindMask) | CurrentLegendKinds();
  PlaceFromOffsets(legend);
  const bool overlay = (legend->buildWord & kLegendIsOverlay) != 0;
  if (PWStatus s = MakeLegendBox(*legend, overlay, nullptr)) return s;

  std::vector<LegendEntrySize> sizes;
  // Starts from 0 so that the column follows this build's entries: samples needing 300, 800 and
  // 500 give all of them 800.
  legend->sampleColumnWidth = 0;
  legend->buildWord |= kLegendMeasuring;
  const PWStatus measured = MakeLegendEntries(legend, status, &sizes);
  legend->buildWord &= uint16_t(~kLegendMeasuring);
  if (measured) return measured;
  // The measuring pass makes no text, so kLegendWrapped still tells what the last build did. An
  // auto-size legend that did not wrap then must not wrap now: it starts out 1 wide, and nearly
  // any name would seem too long.
  if ((legend->flags & kLegendAutoSize) && !(legend->flags & kLegendWrapped)) legend->flags |= kLegendNoWrap;
  else legend->flags &= ~kLegendNoWrap;
  // Cleared so that the building pass records afresh whether it wrapped a name.
  legend->flags &= ~kLegendWrapped;

  if (PWStatus s = MakeLegendEntries(legend, status, &sizes)) return s;
  const bool reverse = (legend->flags & kLegendReverse) != 0;
  // The grid is filled in display order. MoveLegendObjects gets the same flag, so each entry meets
  // the cell made for its size.
  if (reverse) std::reverse(sizes.begin(), sizes.end());
  LegendGrid grid;
  PlaceLegendEntries(sizes, status == kStatusChartRecordAbsent, legend, &grid);
  // The size may have changed, and MoveLegendObjects copies these bounds to the box, so they are
  // renewed in between.
  PlaceFromOffsets(legend);
  MoveLegendObjects(*legend, grid, overlay, reverse, int32_t(sizes.size()), IsDensityType(CurrentChart().chartType));
  return kStatusOK;
}

namespace {

PWStatus WriteLegend(int16_t id, const LegendRecord& legend) {
  const PWStatus s = SetChartRecord(id, 0, 0, &legend, sizeof legend);
  return s > kStatusOK ? s : kStatusOK;
}

// Drops the old size so that layout starts again from one column and grows to what the entries
// need.
void ResetToOneByOne(LegendRecord* legend) {
  legend->height = 1;
  legend->width = 1;
  legend->bounds.bottom = legend->bounds.top + 1;
  legend->bounds.right = legend->bounds.left + 1;
}

bool HasPriceBarKey(int16_t type) { return type == 45 || type == 46 || type == 74; }

}  // namespace

// Entry point of the legend build for the current chart, which must have series and points, or
// nothing is made. Depending on the type it makes a colour band, a base legend, an overlay legend
// and a size or price key, each placed relative to the one before.
PWStatus MakeLegend() {
  CurrentChartState& cc = CurrentChart();
  // 1
  if (cc.seriesCount <= 0 || cc.pointCount <= 0) return kStatusOK;
  const int16_t partType = cc.chartType;
  const bool density = IsDensityType(partType);
  int32_t count = cc.seriesCount;
  // 2
  switch (partType) {
    case 12: case 13: case 29: case 32: case 35: case 36:
      return MakeBandLegend();
    case 24: case 25: case 33: case 34:
      return kStatusOK;
    case 8: {
      uint8_t wireframe[8] = {};
      if (PWStatus s = GetChartRecord(92, 0, 0, wireframe, sizeof wireframe); s > kStatusOK) return s;
      return (GetU16LE(wireframe) & 0x2000) ? MakeBandLegend() : kStatusOK;
    }
    case 72: case 73:
      // The first series of these types has no entry. With 5 series count is 4, and the range
      // below becomes 2 to 5.
      --count;
      break;
    case 75: case 76:
      // Unlike the band types above these go on, since they get an ordinary legend beside the
      // band.
      if (PWStatus s = MakeBandLegend()) return s;
      break;
    default:
      break;
  }
  // 3
  uint8_t general[kOverlayGeneralSize] = {};
  if (PWStatus s = GetChartRecord(kOverlayChartRecordId, 0, 0, general, sizeof general); s > kStatusOK) return s;
  const uint32_t generalFlags = GetU32LE(general + 4);
  const int16_t overlayType = GetOverlayChartType();
  uint16_t word = 0;
  int16_t firstOverlay = 0;
  if (overlayType != 0) {
    uint8_t overlay[kOverlayRecordSize] = {};
    if (PWStatus s = GetChartRecord(kOverlayRecordId, 0, 0, overlay, sizeof overlay); s > kStatusOK) return s;
    word |= kLegendHasOverlay;
    if (GetU32LE(overlay) & kOverlayOwnLegendFlag) word |= kLegendOverlayOwnLegend;
    firstOverlay = GetI16LE(overlay + 6);
  }
  // 4
  LegendRecord base{}, over{};
  PWStatus baseRead = kStatusOK, overRead = kStatusOK;
  if (PWStatus s = ReadLegendRecord(kLegendRecordId, &base, &baseRead)) return s;
  if (PWStatus s = ReadLegendRecord(kOverlayLegendRecordId, &over, &overRead)) return s;
  const uint32_t chartFlags = CurrentChartFlagsWord();
  bool ownOverlay = (word & kLegendOverlayOwnLegend) != 0;

  if (!density) {
    // 5
    base.buildWord = word;
    base.firstEntry = 1;
    int32_t series = count;
    // Reads the overlay values as stored, before they are replaced below. Each overlay series has
    // two entries here: 5 series with the overlay from series 3 give 10 - 2 = 8 entries, 2 for the
    // base and 6 for the overlay.
    if ((partType == 70 || partType == 71) && base.overlayChartType == 3 && !ownOverlay)
      series = 2 * series - (base.firstOverlaySeries - 1);
    int32_t last = ownOverlay ? firstOverlay - 1 : series;
    if (partType == 72 || partType == 73) {
      base.firstEntry = 2;
      // Makes up for the series taken off count, as numbering starts at 2. With a separate overlay
      // legend the range already ends before the first overlay series.
      if (!ownOverlay) ++last;
    }
    base.lastEntry = int16_t(last);
    if (overlayType != 0) {
      base.firstOverlaySeries = firstOverlay;
      base.overlayChartType = overlayType;
    }
    // 6
    if (base.flags & kLegendAutoSize) {
      ResetToOneByOne(&base);
    } else if (overRead == kStatusChartRecordAbsent && ownOverlay && count > 0) {
      // For types 72 and 73 with one series count is 0, which is why it is tested before this
      // division.
      const int32_t shrink = (base.height / count) * (firstOverlay - 1);
      base.height -= shrink;
      base.bounds.bottom -= shrink;
    }
    if (!(chartFlags & kChartFlagNoLegendLayout))
      if (PWStatus s = LayoutLegend(&base, baseRead)) return s;
    // Written even when no layout took place, so that GetLegendEntryRange finds the current range.
    if (PWStatus s = WriteLegend(kLegendRecordId, base)) return s;
  } else {
    // Density charts have no base entries; all their series are listed in the overlay legend,
    // which is set up here from scratch.
    over.buildWord = kLegendHasOverlay | kLegendOverlayOwnLegend;
    over.flags = 6;
    over.firstEntry = 1;
    over.lastEntry = int16_t(count);
    over.firstOverlaySeries = 1;
    over.overlayChartType = partType;
    ownOverlay = true;
  }

  // 7
  LRect united = Normalized(base.bounds);
  bool overlayLaidOut = false;
  if (!(generalFlags & kOverlayGeneralNoLegend) && ownOverlay) {
    // An overlay legend is put beside the base when it is new or when both are placed
    // automatically. If either was placed by the user, it keeps its stored offsets.
    if (overRead == kStatusChartRecordAbsent ||
        ((base.flags & kLegendAutoPlace) && (over.flags & kLegendAutoPlace)))
      PlaceOverlayLegend(base, density, &over);
    if (over.flags & kLegendAutoSize) ResetToOneByOne(&over);
    // The density case keeps the word it was given above.
    if (!density) over.buildWord = word;
    over.buildWord |= kLegendIsOverlay | kLegendOverlayActive;
    if (overlayType != 0) {
      over.firstEntry = firstOverlay;
      over.lastEntry = int16_t(count);
      over.firstOverlaySeries = firstOverlay;
      over.overlayChartType = overlayType;
    }
    // The same doubling as for a shared legend: 5 series with the overlay from 3 end at 10 - 3 + 1
    // = 8, so this legend holds entries 3 to 8.
    if ((partType == 70 || partType == 71) && overlayType == 3)
      over.lastEntry = int16_t(2 * over.lastEntry - firstOverlay + 1);
    // Restores the series taken off count, so the range ends at the real last series.
    if (partType == 72 || partType == 73) ++over.lastEntry;
    if (PWStatus s = LayoutLegend(&over, overRead)) return s;
    if (PWStatus s = WriteLegend(kOverlayLegendRecordId, over)) return s;
    const LRect overlayBounds = over.bounds;
    // The keys below are placed under both legends, so the overlay's bounds count too.
    Unite(overlayBounds, &united);
    overlayLaidOut = true;
  }

  // 8
  const LPoint reference{(!(chartFlags & kChartFlagNoLegendLayout) || overlayLaidOut) ? united.bottom + kLegendGap
                                                                                     : united.top,
                         united.left};
  // The reference point lies one gap below the legends, or at the top of the legend's place when
  // none was laid out, since there is nothing to keep clear of.
  const bool userPlaced = !(base.flags & kLegendAutoPlace);
  if (HasSizeKey(partType)) return MakeSizeKey(reference, userPlaced);
  if (HasPriceBarKey(partType)) return MakeStockKey(reference, userPlaced ? 1 : 0);
  return kStatusOK;
}
