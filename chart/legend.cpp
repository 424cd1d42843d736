#include "chart/legend.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_build.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/element_defaults.h"
#include "draw/page_coords.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"

void RepairLegendFlags(LegendRecord* legend) {
  if (legend->flags & kLegendInvalidBits) legend->flags = kLegendRepairedFlags;
}

void RepairLegendSampleSize(LegendRecord* legend) {
  if (legend->sampleWidth <= 0) legend->sampleWidth = kLegendDefaultSample;
  if (legend->sampleHeight <= 0) legend->sampleHeight = kLegendDefaultSample;
}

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
  legend->height = 1;
  legend->width = 1;
  legend->offsetV = 0;
  legend->offsetH = left - frame.left;
  legend->bounds = LRect{top, left, top + 1, left + 1};
  legend->extraGap = 0;
  legend->sampleWidth = kLegendDefaultSample;
  legend->sampleHeight = kLegendDefaultSample;
  legend->flags = kLegendDefaultFlags;
}

PWStatus ReadLegendRecord(int16_t id, LegendRecord* legend, PWStatus* readStatus) {
  LegendRecord r{};
  PWStatus s = GetChartRecord(id, 0, 0, &r, sizeof r);
  if (s == kStatusChartNoGenericDefault || s == -1) {
    InitDefaultLegend(&r);
    s = -1;
  } else if (s != kStatusOK) {
    return s;
  }
  if (id == kLegendRecordId) RepairLegendFlags(&r);
  RepairLegendSampleSize(&r);
  *legend = r;
  if (readStatus) *readStatus = s;
  return kStatusOK;
}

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
  const int32_t rows = (count - 1) / columns + 1;
  const int32_t full = columns - (rows * columns - count);
  row->assign(size_t(count), 0);
  column->assign(size_t(count), 0);
  int32_t c = 0, r = 0;
  for (int32_t i = 0; i < count; ++i) {
    (*row)[size_t(i)] = int16_t(r);
    (*column)[size_t(i)] = int16_t(c);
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
    int64_t sum = 0;
    for (int32_t w : widest) sum += w;
    if (sum > legendWidth) return int16_t(k - 1);
  }
  return int16_t(count);
}

void PlaceLegendEntries(std::vector<LegendEntrySize> entries, bool fresh, LegendRecord* legend,
                        LegendGrid* grid) {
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

  if (legend->height < totalHeight || rows == 0 || fresh) {
    legend->height = totalHeight;
  } else {
    const int32_t grow = (legend->height - totalHeight) / rows;
    for (auto& h : rowHeight) h += grow;
  }
  int32_t share = 0;
  const int32_t spare = legend->width - totalWidth - kLegendEntryMargin;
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
    grid->rowCentre.push_back(top + h / 2);
    top += h;
  }
  int32_t left = legend->bounds.left + share / 2;
  for (int32_t w : columnWidth) {
    grid->columnLeft.push_back(left);
    left += w;
  }
  for (int32_t i = 0; i < count; ++i) {
    grid->entryRow.push_back(int16_t(row[size_t(i)] + 1));
    grid->entryColumn.push_back(int16_t(column[size_t(i)] + 1));
  }
}

uint32_t LegendEntryKinds(const LegendKindInputs& in) {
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
    case 62: k = symbols ? symbols : kLegendBoxes; break;
    case 74: k = kLegendBoxes | 0x8000; break;
    case 75: case 76: {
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
  static constexpr Pick kOrder[] = {{0x200, -66},     {0x1000, -129}, {0x8000, -273},
                                    {0x1000000, -272}, {0x2000, -60}, {0x4000000, -24}};
  for (const Pick& p : kOrder)
    if (kinds & p.bit) return p.record;
  return -22;
}

int32_t LegendNameColumn(int16_t n, uint32_t chartFlags, int16_t baseType, int16_t partType,
                         bool schedule) {
  const int32_t v = n;
  if (partType == 75) return 2 * v;
  if (schedule) return 2 * v;
  if (chartFlags & 0x20000) return v + 1;
  if (chartFlags & 0x80000000u) return 5 * (v - 1) + 1;
  if (chartFlags & 0x800000) return 4 * v - 3;
  if (chartFlags & 0x100) return 3 * (v - 1) + 1;
  if (chartFlags & 0x80) return (baseType == 9 || baseType == 27) ? 2 * v : 2 * v - 1;
  return v;
}

PWStatus MakeLegendBox(const LegendRecord& legend, bool overlay, int16_t* index) {
  const int16_t id = overlay ? kOverlayLegendBoxRecordId : kLegendBoxRecordId;
  uint8_t format[32] = {};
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

int32_t LegendEntryIndex(int32_t n, int32_t first, int32_t count, bool reverse) {
  const int32_t i = n - first;
  if (i < 0 || i >= count) return -1;
  return reverse ? count - (i + 1) : i;
}

void MoveLegendObjects(const LegendRecord& legend, const LegendGrid& grid, bool overlay,
                       bool reverse, int32_t count, bool density) {
  Handle list = CurrentChart().objectList;
  ObjectListHeader* header = ObjectListHeaderOf(list);
  if (!header) return;
  const int16_t boxId = overlay ? kOverlayLegendBoxRecordId : kLegendBoxRecordId;
  for (int16_t i = header->head; i >= 0;) {
    ObjectRecord* r = ObjectRecordAt(list, i);
    if (!r) break;
    const int16_t id = int16_t(r->elementId < 0 ? -r->elementId : r->elementId);
    const bool entryObject = id == 38 || id == 39 || id == 40 || id == 46;
    const bool marked = (r->flags & kLegendObjectOverlayMark) != 0;
    if (entryObject && !(density && id == 46 && !marked)) {
      const int32_t at = LegendEntryIndex(r->chartId, legend.firstEntry, count, reverse);
      if (at >= 0 && size_t(at) < grid.entryRow.size()) {
        const size_t row = size_t(grid.entryRow[size_t(at)] - 1);
        const size_t column = size_t(grid.entryColumn[size_t(at)] - 1);
        if (row < grid.rowCentre.size() && column < grid.columnLeft.size()) {
          const int32_t dh = grid.columnLeft[column], dv = grid.rowCentre[row];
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
      r->geometry = legend.bounds;
      r->bounds = legend.bounds;
      NormalizeLRect(&r->bounds);
    }
    i = r->next;
  }
}
