// The table chart's cell contents: each cell's text (a label, a text or a formatted number) or,
// on type 47, the plot symbol of a numeric data cell; and the format inheritance by which cells
// beyond the formatted ones take the formats of the last formatted row or column and keep them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/data_params.h"
#include "chart/types/table_chart.h"
#include "core/cell_record.h"
#include "data/value_text.h"
#include "core/document_bridge.h"
#include "objects/kinds/symbol_series.h"
#include "objects/kinds/table_record_cache.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "text/styled/flattened_text.h"
#include "text/styled/line_breaking.h"
#include "text/styled/styled_layout.h"
#include "text/styled/styled_text.h"

using namespace pwbytes;

namespace {

// These numbers must agree, sign included, with the text entries that SetZone puts in
// formatTable[2]: the two label formats are negative, the corner's is positive. ReadCellFormat
// compares them as they stand, so a dropped sign would send a label down the data path.
constexpr int16_t kCategoryLabelFormatId = -163, kNameLabelFormatId = -166, kCornerFormatId = 169;
constexpr int32_t kSymbolRecordSize = 40;
constexpr int32_t kPlaceholderInset = 1024;
constexpr int32_t kWidthCapLines = 10;
constexpr int32_t kLayoutRightAllowance = 256;
constexpr uint8_t kAlignRightByte = 4;

Handle Objects() { return CurrentChart().objectList; }

// Cells are numbered down the columns from zero, and MakeTableCells fills its arrays by this rule.
// With 4 rows, row 2 of column 3 is 2 * 4 + 1 = 9. Row and column start at 1.
int32_t CellIndex(const TableData* t, int16_t row, int16_t column) {
  return int32_t(column - 1) * t->rows + (row - 1);
}

bool IsNewTable(const TableData* t) { return t->options.flags & kTableNew; }
// While this holds, ReadCellFormat inherits nothing and reads the cell's own record.
// DrawTableSteps clears both flags at the end of a successful draw, so the next draw may inherit.
bool OwnFormatsOnly(const TableData* t) { return IsNewTable(t) || (t->options.flags2 & kTableOwnFormats); }

bool RowsReversedOnScreen(const TableData* t) {
  // Beside a chart with horizontal bars the rows count as reversed by default, and either flag,
  // rows reversed or transposed, turns that off. For other tables the reversed flag alone decides.
  const uint16_t f2 = t->options.flags2;
  if (LinkedHorizontal(t)) return !(f2 & kTableRowsReversed) && !(f2 & kTableTransposed);
  return f2 & kTableRowsReversed;
}

// Whether the label column (or row) is shown: it stays in place when the others are reversed.
bool LabelColumnShown(const TableData* t) {
  // With the points across, the series names stand in column 1 and the categories in row 1; with
  // the points down they change places. MapTableCell needs this to know which band must stay put.
  return t->pointsAcross ? t->showNames : t->showCategories;
}
bool LabelRowShown(const TableData* t) { return t->pointsAcross ? t->showCategories : t->showNames; }

PWStatus Lookup(const TableData* t, int16_t row, int16_t column, SelectorPair* out) {
  TableCell cell;
  if (PWStatus s = LookupTableCell(row, column, t, &cell)) return s;
  out->selector = cell.selector;
  out->subselector = cell.subselector;
  return kStatusOK;
}

// The cell's value: empty when its zone's parameter did not open.
PWStatus ReadCellValue(const TableCell& cell, CellRecord* value) {
  *value = CellRecord{};
  // mayBeData was settled in SetupTableData by a trial opening of the zone's parameter. Data cells
  // have it set without a trial, so for them a parameter that fails to open is an error below and
  // not an empty cell.
  if (!cell.mayBeData) return kStatusOK;
  DataParam param;
  if (OpenDataParam(&param, cell.role, cell.igcSelector) != kStatusOK) return kStatusTableCellUnreadable;
  const PWStatus s = ReadDataParamValue(&param, cell.gcSelector, value);
  // An absent value is an ordinary empty cell. The record is cleared again so that nothing the
  // read may have left in it is taken for content.
  if (s == kStatusChartRecordAbsent) {
    *value = CellRecord{};
    return kStatusOK;
  }
  return s > 0 ? kStatusTableCellUnreadable : kStatusOK;
}

bool FiniteNumber(const CellRecord& c) {
  // A value flagged both as number and as text counts as text. NaN and the infinities fail here
  // too, and MakeTableCells then gives them an empty text cell.
  return (c.flags & kCellNumber) && !(c.flags & kCellText) && std::isfinite(c.v.number.value);
}

// The number's text under the cell's own text format, stored at once with the data sheet's
// number format when it is missing.
PWStatus NumberText(const TableCell& cell, const CellRecord& value, char16_t* out) {
  uint8_t format[kCellTextFormatSize] = {};
  // Positive statuses are failures and an absent record is not one, which is why the failure test
  // can come first without hiding the absent case.
  const PWStatus s = GetTableRecord(cell.formatTable[2], cell.selector, cell.subselector, format, sizeof format);
  if (s > 0) return s;
  if (s == kStatusChartRecordAbsent) {
    // Bytes 6 and 7 hold the number format: the kind in the high byte, its detail in the low one.
    // A sheet format of kind 16 or more is not taken over, and the format then keeps what it had.
    if ((value.v.number.format >> 8) < 16) PutU16LE(format + 6, value.v.number.format);
    // Held to the end of the cell pass: ten thousand cells' formats written as they come would
    // each move the records stored behind them.
    if (PWStatus w =
            SetMissingTableChartRecord(cell.formatTable[2], cell.selector, cell.subselector, format, sizeof format);
        w > 0)
      return w;
  }
  int word = GetU16LE(format + 6);
  // A date or time whose format has kind 0 is shown with kind 0x80 and the same low byte, so
  // 0x0002 becomes 0x8002. The change applies to this text alone; the stored record keeps its
  // word.
  if ((value.flags & kCellDateTime) && (word >> 8) == 0) word = 0x8000 | (word & 0xFF);
  const double v = value.v.number.value;
  // Currency kinds take their extra value from byte 20 and a signed low byte, so 0xFF there means
  // -1. The other kinds take the whole word and the value at byte 10.
  if (IsCurrencyFormatKind(word >> 8)) FormatCurrency(&v, out, int(GetI32LE(format + 20)), int(int8_t(word & 0xFF)));
  else FormatValueText(&v, out, word, int(GetI32LE(format + 10)));
  return kStatusOK;
}

// What a cell maker hands back to MakeTableCells. Index -1 means no object was made; the ascent
// stays 0 for a symbol, which has no text line.
struct MadeText {
  int16_t index = -1;
  int32_t ascent = 0;
};

// Reads one 32-bit field of the first laid-out line, at the given offset within StyledLine.
// Without lines the answer is 0, which the callers take as no height limit and as a zero ascent.
int32_t FirstLine(Handle record, int32_t offset) {
  const StyledTextRecord* r = RecordOf(record);
  Handle lines = SlotHandle(r->lines);
  if (!lines || !*lines || r->lineCount < 1) return 0;
  return GetI32LE(*lines + offset);
}

// The text rectangle of a cell (from the origin) while its text is made.
LRect SizeCellTextRect(TableData* t, int16_t row, int16_t column, Handle record, const StyleRun& run,
                          const char16_t* text, int32_t length) {
  TextBlock block;
  block.text = text;
  block.length = length;
  block.runs = &run;
  block.runCount = 1;
  MeasureTextBlock(nullptr, &block);
  const int32_t cap = kWidthCapLines * FirstLine(record, offsetof(StyledLine, height));
  // The layout keeps a point of the rectangle free at the right and ends a line before a
  // character that would reach its width: a rectangle of the measured width alone would break
  // the text's last character onto a line of its own ("15" over two lines).
  const int32_t measured = block.width > 0 ? block.width + kLayoutRightAllowance : 0;
  // Long text is held to a width of ten line heights and wraps from there. With a line height of
  // 3072 the cap is 30720: a measured 5000 gives 5256, while 40000 gives 30720. A cap of 0 means
  // there is no line to measure by, and the text keeps its full width.
  int32_t width = cap > 0 ? std::min(measured, cap) : measured;
  int32_t height = block.height;
  const BandInfo* c = ColumnBand(t, column);
  const BandInfo* r = RowBand(t, row);
  // A band that has no size yet (a new table's) takes its cell's measure, not a rectangle of
  // nothing that would break the text after every character.
  const int32_t columnWidth = c->size > 0 ? c->size - c->leading - c->trailing : width;
  const int32_t rowHeight = r->size > 0 ? r->size - r->leading - r->trailing : height;
  const int16_t fc = t->options.formattedCols, fr = t->options.formattedRows;
  const bool headerColumn = t->hasHeaderColumn && column == 1, headerRow = t->hasHeaderRow && row == 1;
  // A table being fitted keeps the measured width and height, so the empty branch is deliberate:
  // the bands are to follow the text here, not the text the bands.
  if (t->options.flags & kTableFitAll) {
  } else if (column > fc || row > fr) {
    // A cell beyond the formatted area keeps its measure in the direction that is new and takes
    // the band's size in the other. With 5 formatted columns and 4 formatted rows, the cell in
    // column 6 of row 2 has a measured width and the height of row 2.
    if (column <= fc) width = columnWidth;
    if (row <= fr) height = rowHeight;
  } else if ((headerColumn && (t->options.flags & kTableMeasureHeaderColumn)) ||
             (headerRow && (t->options.flags & kTableMeasureHeaderRow))) {
    // Header cells under a measure flag still wrap at their column's width, but those in row 1
    // keep the measured height.
    width = columnWidth;
    if (row != 1) height = rowHeight;
  } else {
    width = columnWidth;
    height = rowHeight;
  }
  if (LinkedUpright(t) && !headerColumn) {
    // Beside an upright linked chart the columns must line up with the plotted points, so the
    // chart's frame width is divided by its point count, whatever was chosen above. A frame 7200
    // wide with 12 points gives 600 for a column, less its margins. The header column stands
    // outside the points and is left alone.
    const int32_t spacing = t->linkedPoints > 0
                                ? (t->linkedEntry.frame.right - t->linkedEntry.frame.left) / t->linkedPoints
                                : 0;
    width = spacing - c->leading - c->trailing;
  }
  // Margins wider than the band would make the width negative; it is held at 0.
  return LRect{0, 0, height, std::max(width, 0)};
}

// The first draw's preparation of a new table's text format: header-column labels to the right,
// the linked chart's tick-label font in every cell.
PWStatus PrepareNewTextFormat(TableData* t, const TableCell& cell) {
  const bool headerLabel = t->pointsAcross ? cell.role == kTableRoleNames : cell.role == kTableRoleCategories;
  // DrawTableSteps sets this flag on a new table that has no header row, before any cell is made.
  // In such a table the labels keep the alignment they have.
  const bool align = headerLabel && !(t->options.flags & kTableMeasureHeaderRow);
  if (!align && !t->linkedChart) return kStatusOK;
  uint8_t format[kCellTextFormatSize] = {};
  if (PWStatus s = GetTableRecord(cell.formatTable[2], cell.selector, cell.subselector, format, sizeof format); s > 0)
    return s;
  // The format is compared with this copy at the end, so a cell that needs no change gets no
  // record written for it.
  uint8_t before[kCellTextFormatSize];
  std::memcpy(before, format, sizeof before);
  if (align) format[4] = kAlignRightByte;
  if (t->linkedChart && t->linkedFound) {
    std::memcpy(format, t->linkedTickFormat, 4);  // font, size and face
    format[5] = t->linkedTickFormat[5];
  }
  if (!std::memcmp(before, format, sizeof format)) return kStatusOK;
  const PWStatus s = SetTableRecord(cell.formatTable[2], cell.selector, cell.subselector, format, sizeof format);
  return s > 0 ? s : kStatusOK;
}

PWStatus MakeTextCell(TableData* t, int16_t row, int16_t column, const TableCell& cell, const char16_t* text,
                      int32_t length, MadeText* made) {
  // This must come before ReadCellFormat, which for a new table reads back the very record that is
  // prepared here.
  if (IsNewTable(t))
    if (PWStatus s = PrepareNewTextFormat(t, cell)) return s;
  TextStyle style{};
  if (PWStatus s = ReadCellFormat(t, row, column, cell, cell.formatTable[2], &style, kCellTextFormatSize)) return s;
  StyleRun run{};
  uint32_t mask = 0;
  TextStyleToRun(&style, 0xFFFFFFFFu, &run, &mask);
  // The text is created with an inverted rectangle, left 1024 and right -1024, because its real
  // size depends on the run and the text. It is replaced before the text goes in.
  const LRect placeholder{0, kPlaceholderInset, 0, -kPlaceholderInset};
  const LRect rects[2] = {placeholder, placeholder};
  Handle record = NewStyledText(nullptr, rects, &run, nullptr);
  if (!record) return kStatusChartNoBlock;
  RecordOf(record)->flags |= kStyledPortPrepared;
  // The width has to be in place before the text is set, since the lines break at it. The height
  // is then taken from the lines that result, and the rectangles are set a second time with it.
  LRect rect = SizeCellTextRect(t, row, column, record, run, text, length);
  RecordOf(record)->boxRect = RecordOf(record)->textRect = rect;
  SetStyledTextWide(record, text, length);
  rect.bottom = rect.top + GetStyledTextHeight(record);
  RecordOf(record)->boxRect = RecordOf(record)->textRect = rect;
  SetTextAlignment(record, &style);
  // The ascent is read while the laid-out lines still exist, because the record is disposed of
  // just below. PlaceCellContents runs later and finds the value in the table's ascents.
  made->ascent = FirstLine(record, offsetof(StyledLine, ascent));
  Handle flat = FlattenStyledText(record);
  DisposeStyledText(record);
  if (!flat) return kStatusChartNoBlock;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindText), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, Objects(), kKindText, ObjectProcId(proc));
  // No object has taken the flattened text yet, so it must be freed here or it would leak. From
  // the assignment to the object's data on, the object holds it.
  if (index < 0) {
    pwml_DisposeHandle(flat);
    return kStatusChartNoBlock;
  }
  ObjectRecord* o = ObjectRecordAt(Objects(), index);
  o->attributes[0] = o->attributes[1] = 1;
  o->attributes[29] = 0;
  o->bounds = o->geometry = rect;
  o->data = ToSlot(flat);
  made->index = index;
  // The object is tagged with the format and selectors of its source cell, not with its place on
  // the screen, so the tag names the same data when rows or columns are reversed.
  return SetElementInfo(index, cell.formatTable[2], cell.selector, cell.subselector);
}

PWStatus MakeSymbolCell(TableData* t, int16_t row, int16_t column, const TableCell& cell, double value,
                        MadeText* made) {
  uint8_t symbol[kSymbolRecordSize] = {};
  // The value picks the symbol record by its whole part, cut toward zero: 3.9 gives symbol 3 and
  // -2.7 gives -2.
  const int16_t v = int16_t(std::trunc(value));
  if (PWStatus s = GetTableRecord(kTableSymbolRecordId, v, 0, symbol, sizeof symbol); s > 0) return s;
  uint8_t style[kCellTextFormatSize] = {};
  if (PWStatus s = ReadCellFormat(t, row, column, cell, cell.formatTable[2], style, sizeof style)) return s;
  // The symbol supplies bytes 0 and 1, 5, and 8 and 9. The rest stays with the cell's format, so a
  // format inherited from a neighbour still takes effect on a symbol.
  std::memcpy(style, symbol, 2);
  style[5] = symbol[5];
  std::memcpy(style + 8, symbol + 8, 2);
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindSymbol), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, Objects(), kKindSymbol, ObjectProcId(proc));
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* o = ObjectRecordAt(Objects(), index);
  std::memcpy(o->attributes, style, sizeof o->attributes);
  o->flags |= kObjHasText;
  // The bounds are worked out around the origin, so it is set first. Like text cells, the symbol
  // is made at the origin and moved into its cell later.
  o->origin = LPoint{0, 0};
  ComputeSymbolBounds(Objects(), index);
  made->index = index;
  return SetElementInfo(index, kDataTextFormatId, cell.selector, cell.subselector);
}

}  // namespace

// Turns a place on the screen into the place the zones are described in, which is what
// LookupTableCell expects. The mapping is its own inverse.
void MapTableCell(const TableData* t, int16_t row, int16_t column, int16_t* sourceRow, int16_t* sourceColumn) {
  *sourceRow = row;
  *sourceColumn = column;
  if (t->options.flags2 & kTableColumnsReversed) {
    // With 5 columns and a label column, column 1 stays and 2 to 5 become 5 to 2. Without one, 1
    // to 5 become 5 to 1.
    if (LabelColumnShown(t)) *sourceColumn = column == 1 ? int16_t(1) : int16_t(t->cols - column + 2);
    else *sourceColumn = int16_t(t->cols - column + 1);
  }
  if (t->options.flags2 & kTableRowsReversed) {
    if (LabelRowShown(t)) *sourceRow = row == 1 ? int16_t(1) : int16_t(t->rows - row + 2);
    else *sourceRow = int16_t(t->rows - row + 1);
  }
}

PWStatus MakeTableCells(TableData* t) {
  TableOptions& o = t->options;
  // Fitting a table that shows labels also turns on the rules that part the labels from the data.
  // Which flag that is follows from the side the labels stand on, and the options are stored at
  // once.
  if ((o.flags & kTableFitAll) && (t->showCategories || t->showNames)) {
    if (t->showCategories) o.flags |= t->pointsAcross ? kTableColumnRulesBelowRow1 : kTableRowRulesRightOfColumn1;
    if (t->showNames) o.flags |= t->pointsAcross ? kTableRowRulesRightOfColumn1 : kTableColumnRulesBelowRow1;
    if (PWStatus s = WriteTableOptions(t)) return s;
  }
  t->cellCount = int16_t(t->rows * t->cols);
  const size_t n = size_t(std::max<int16_t>(t->cellCount, 0));
  // The arrays start afresh for this draw. An object index of -1 marks a cell that has no content
  // object yet.
  t->cellObjects.assign(n, -1);
  t->cells.assign(n, TableCell{});
  t->ascents.assign(n, 0);
  t->symbolCells.assign(n, 0);
  // Every cell makes its content here and its background next: grown once, not a step at a time.
  ReserveObjectSlots(Objects(), 2 * int32_t(n));
  for (int16_t k = 1; k <= t->cols; ++k)
    for (int16_t r = 1; r <= t->rows; ++r) {
      // The cell's data come from the source place, but its array index, band sizes and inherited
      // formats go by the place on the screen. Mixing the two would put reversed contents in the
      // wrong cells.
      int16_t sr = r, sk = k;
      MapTableCell(t, r, k, &sr, &sk);
      TableCell cell;
      if (PWStatus s = LookupTableCell(sr, sk, t, &cell)) return s;
      const size_t i = size_t(CellIndex(t, r, k));
      t->cells[i] = cell;
      CellRecord value;
      if (PWStatus s = ReadCellValue(cell, &value)) return s;
      MadeText made;
      // Labels and the corner remain text in a symbol table, even when they are numbers, and so
      // does a data cell without a finite number.
      if (t->symbols && cell.formatTable[2] == kDataTextFormatId && FiniteNumber(value)) {
        if (PWStatus s = MakeSymbolCell(t, r, k, cell, value.v.number.value, &made)) return s;
        t->symbolCells[i] = 1;
      } else {
        // The extra zeroed element ends the text even when it fills the buffer. A cell with
        // neither number nor text still gets an object, with text of length 0.
        char16_t text[kValueTextChars + 1] = {};
        int32_t length = 0;
        if (FiniteNumber(value)) {
          if (PWStatus s = NumberText(cell, value, text)) return s;
          while (length < kValueTextChars && text[length]) ++length;
        } else if (value.flags & kCellText) {
          length = std::min(value.TextLength(), kValueTextChars);
          std::copy(value.v.text, value.v.text + length, text);
        }
        if (PWStatus s = MakeTextCell(t, r, k, cell, text, length, &made)) return s;
      }
      t->cellObjects[i] = made.index;
      t->ascents[i] = made.ascent;
      if (r == 1 && k == 1) t->firstCellObject = made.index;
    }
  // NumberText holds back the formats it adds; they are written here, after the last cell and
  // before the columns and rows are fitted.
  if (PWStatus s = FlushTableChartRecords(); s > 0) return s;
  if (PWStatus s = FitColumnWidths(t)) return s;
  return FitRowHeights(t);
}

// Notes the selectors of the cells whose formats others may inherit. The formats themselves are
// read later by ReadCellFormat, so changes made to those records in between are seen.
PWStatus CollectLastGoodCells(TableData* t) {
  const int16_t R = t->rows, M = t->cols;
  const int16_t fr = std::min(FormattedRows(t), R), fc = std::min(FormattedCols(t), M);
  // Places are counted from 1, hence the extra element; index 0 stays empty.
  t->lastGoodOfColumn.assign(size_t(std::max<int16_t>(M, 0) + 1), SelectorPair{});
  t->lastGoodOfRow.assign(size_t(std::max<int16_t>(R, 0) + 1), SelectorPair{});
  t->headerColumnCell = t->headerRowCell = SelectorPair{};
  t->collected = true;
  // With no formatted row or column the sources stay empty. The table still counts as collected,
  // and ReadCellFormat puts in its fallback cell.
  if (fr < 1 || fc < 1) return kStatusOK;
  const bool bottomUp = LinkedHorizontal(t) && !(t->options.flags2 & kTableTransposed);
  for (int16_t k = t->hasHeaderColumn ? 2 : 1; k <= M; ++k)
    if (PWStatus s = Lookup(t, fr, std::min(k, fc), &t->lastGoodOfColumn[size_t(k)])) return s;
  for (int16_t r = t->hasHeaderRow ? 2 : 1; r <= R; ++r) {
    // For a horizontal linked chart the rows are counted from the bottom: of 6 rows, row 2 notes
    // the cell of row 5, or of the last formatted row if that comes first.
    const int16_t from = bottomUp ? int16_t(std::max(R + 1 - r, 1)) : r;
    if (PWStatus s = Lookup(t, std::min(from, fr), fc, &t->lastGoodOfRow[size_t(r)])) return s;
  }
  if (t->hasHeaderColumn)
    if (PWStatus s = Lookup(t, fr, 1, &t->headerColumnCell)) return s;
  if (t->hasHeaderRow)
    if (PWStatus s = Lookup(t, 1, fc, &t->headerRowCell)) return s;
  return kStatusOK;
}

PWStatus ReadCellFormat(TableData* t, int16_t row, int16_t column, const TableCell& cell, int16_t formatId,
                        void* buffer, int32_t length) {
  const auto own = [&] {
    const PWStatus s = GetTableRecord(formatId, cell.selector, cell.subselector, buffer, length);
    return s > 0 ? s : kStatusOK;
  };
  // Before CollectLastGoodCells has run there is nothing to inherit from, and the corner has no
  // neighbour of its own kind.
  if (OwnFormatsOnly(t) || !t->collected || cell.formatTable[2] == kCornerFormatId) return own();
  const int16_t R = t->rows, M = t->cols;
  const int16_t fr = FormattedRows(t), fc = FormattedCols(t);
  const int16_t nc = int16_t(std::max(M - fc, 0)), nr = int16_t(std::max(R - fr, 0));
  const bool colsReversed = t->options.flags2 & kTableColumnsReversed;
  const bool rowsReversed = RowsReversedOnScreen(t);
  const int16_t hc = t->hasHeaderColumn ? 1 : 0, hr = t->hasHeaderRow ? 1 : 0;
  const bool headerColumn = hc && column == 1, headerRow = hr && row == 1;
  bool ofRow = false, ofColumn = false;  // the last formatted cell of its row, of its column
  // Reversed columns bring the added ones to the left, just after the header. With 6 columns, 4 of
  // them formatted, and a header column, columns 2 and 3 are the added ones and take the last
  // formatted cell of their row. Reversed rows work alike at the top.
  if (colsReversed && nc > 0 && !headerColumn && column - hc <= nc) ofRow = true;
  else if (rowsReversed && nr > 0 && !headerRow && row - hr <= nr) ofColumn = true;
  else if (column > fc) {
    // In reversed order a column past the formatted count is an old one that has moved, so it
    // inherits only if its row is past the count as well.
    if (!colsReversed) ofRow = true;
    else if (row > fr) ofColumn = true;
  }
  if (!ofRow && !ofColumn && row > fr) {
    if (!rowsReversed) ofColumn = true;
    else if (column > fc) ofRow = true;
  }
  if (!ofRow && !ofColumn) return own();
  SelectorPair source;
  const bool label = cell.formatTable[2] == kCategoryLabelFormatId || cell.formatTable[2] == kNameLabelFormatId;
  // The zone is judged by the cell's text format even when formatId asks for another record.
  // Labels inherit from labels: row 1 from the last formatted one in the header row, the others
  // from the one in the header column.
  if (label) {
    source = headerRow ? t->headerRowCell : t->headerColumnCell;
  } else {
    if (ofRow) {
      // The list is indexed by source row, so a reversed screen row is turned back first: of 6
      // rows, screen row 2 reads entry 5.
      int16_t at = rowsReversed ? int16_t(std::min<int>(R + 1 - row, R)) : row;
      source = at >= 0 && size_t(at) < t->lastGoodOfRow.size() ? t->lastGoodOfRow[size_t(at)] : SelectorPair{};
    } else {
      int16_t at = colsReversed ? int16_t(std::min<int>(M + 1 - column, M)) : column;
      source = at >= 0 && size_t(at) < t->lastGoodOfColumn.size() ? t->lastGoodOfColumn[size_t(at)] : SelectorPair{};
    }
    // An empty source falls back to selector -1 and subselector 1, the data cell of the first
    // series and first point.
    if (source.selector == 0) source.selector = -1;
    if (source.subselector == 0) source.subselector = 1;
  }
  const PWStatus s = GetTableRecord(formatId, source.selector, source.subselector, buffer, length);
  if (s > 0) return s;
  // The inherited format is stored as the cell's own, so it stays with the cell when the formatted
  // area later grows to take it in.
  const PWStatus w = SetTableRecord(formatId, cell.selector, cell.subselector, buffer, length);
  return w > 0 ? w : kStatusOK;
}

// When a horizontal linked table has gained rows, or columns if transposed, the formats are turned
// end for end so that they follow the cells. Nothing happens unless bands were added.
PWStatus MirrorLinkedFormats(TableData* t) {
  if (!LinkedHorizontal(t)) return kStatusOK;
  const int16_t R = t->rows, M = t->cols;
  const int16_t fr = std::min(FormattedRows(t), R), fc = std::min(FormattedCols(t), M);
  const bool transposed = t->options.flags2 & kTableTransposed;
  const int16_t added = transposed ? int16_t(std::max(M - fc, 0)) : int16_t(std::max(R - fr, 0));
  if (added <= 0) return kStatusOK;
  struct Copy {
    TableCell target;
    uint8_t text[kCellTextFormatSize];
    uint8_t background[kCellBackgroundSize];
  };
  // Every source is read before anything is written, so a target that is also a source gives its
  // own format, not the one copied into it.
  std::vector<Copy> copies;
  // Looks up target and source and reads the source's text and background formats, without
  // writing. The third format of the zone, formatTable[1], is not carried over.
  const auto take = [&](int16_t row, int16_t column, int16_t sourceRow, int16_t sourceColumn) {
    Copy c{};
    TableCell source;
    if (PWStatus s = LookupTableCell(row, column, t, &c.target)) return s;
    if (PWStatus s = LookupTableCell(sourceRow, sourceColumn, t, &source)) return s;
    if (PWStatus s = GetTableRecord(source.formatTable[2], source.selector, source.subselector, c.text, sizeof c.text);
        s > 0)
      return s;
    if (PWStatus s = GetTableRecord(source.formatTable[0], source.selector, source.subselector, c.background,
                                    sizeof c.background);
        s > 0)
      return s;
    copies.push_back(c);
    return kStatusOK;
  };
  if (transposed) {
    for (int16_t r = 1; r <= fr; ++r)
      for (int16_t k = t->hasHeaderColumn ? 2 : 1, from = M; k <= M - added; ++k, --from)
        if (PWStatus s = take(r, k, r, from)) return s;
  } else {
    // Targets run from the first data row to the last formatted one, while sources run back from
    // the last row. With 6 rows, 4 of them formatted, and no header, rows 1 to 4 take from 6, 5, 4
    // and 3; rows 3 and 4 thus trade formats.
    for (int16_t k = 1; k <= fc; ++k)
      for (int16_t r = t->hasHeaderRow ? 2 : 1, from = R; r <= R - added; ++r, --from)
        if (PWStatus s = take(r, k, from, k)) return s;
  }
  for (const Copy& c : copies) {
    const TableCell& d = c.target;
    if (PWStatus s = SetTableRecord(d.formatTable[2], d.selector, d.subselector, c.text, sizeof c.text); s > 0)
      return s;
    if (PWStatus s = SetTableRecord(d.formatTable[0], d.selector, d.subselector, c.background, sizeof c.background);
        s > 0)
      return s;
  }
  return kStatusOK;
}
