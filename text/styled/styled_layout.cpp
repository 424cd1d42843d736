/*
 * Breaks a styled text into lines and answers questions about the result, such as which lines are
 * visible, where an offset sits and which offset a point hits. LayoutStyledText builds the line
 * table and closes it with an extra entry holding the text length, so a line ends where the next
 * entry starts. The position lookups measure the single line they need again through
 * MeasureLaidOutLine. These steps share a StyledTextContext, and measuring needs a MeasureScope
 * around it to lock the text and set the port. SelectRunFont reloads widths and metrics when the
 * run changes.
 */
#include "text/styled/styled_layout.h"

#include <algorithm>
#include <cstring>

#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/intl.h"
#include "core/port_links.h"
#include "draw/styled_line_height.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "text/fonts/font_manager.h"
#include "text/fonts/font_table.h"
#include "text/styled/line_breaking.h"
#include "text/styled/styled_draw.h"

namespace {

constexpr uint8_t kTab = 9, kReturn = 13, kSpace = 32;
constexpr int32_t kOnePoint = 256;
constexpr int16_t kLevelTitleSize = 11;

// Level records after the format header: paragraph count, the five level formats and the
// paragraph entries.
constexpr int32_t kLevelsOffset = int32_t(sizeof(TextFormatHeader));
// Offsets in the level block count from the end of the format header: five formats of 64 bytes
// fill 8 to 328, and the paragraph entries start at 376.
constexpr int32_t kLevelFormatOffset = 8, kLevelFormatBytes = 64;
// These count from the start of one level format, not of the block.
constexpr int32_t kLevelFirstIndent = 44, kLevelTextIndent = 48;
constexpr int32_t kLevelLineSpacing = 52, kLevelSpaceBefore = 54, kLevelSpaceAfter = 56;
constexpr int32_t kParagraphEntriesOffset = 376, kParagraphEntryBytes = 16;
constexpr int32_t kLevelCount = 5;

const StyleRun* RunsOf(const StyledTextRecord& r) {
  return reinterpret_cast<const StyleRun*>(*SlotHandle(r.runs));
}
// The final entry of the run table is not taken as text: 4 entries give index 2, and a table of
// one entry or none gives 0.
int32_t LastTextRun(const StyledTextRecord& r) { return std::max(0, r.runCount - 2); }

// Returns a copy, so no caller holds a pointer into a handle that could move. A missing or short
// formats handle gives zero indents.
TextFormatHeader HeaderOf(const StyledTextRecord& r) {
  TextFormatHeader header{};
  Handle formats = SlotHandle(r.formats);
  if (IsValidHandle(formats) && pwml_GetHandleSize(formats) >= int32_t(sizeof header))
    std::memcpy(&header, *formats, sizeof header);
  return header;
}

}  // namespace

// Falls back to 72 when there is no port, no window record or a resolution of 0, so the answer can
// be used as a scale factor.
int32_t PortResolution(GrafPtr port) {
  if (port)
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port)))
      if (w->resolution) return w->resolution;
  return 72;
}

namespace {

// The rich text flag wins: a record with both flags set is laid out with the plain header indents.
bool LevelMode(const StyledTextRecord& r) {
  return (r.flags & kStyledLevelMode) && !(r.flags & kStyledRichText);
}

const StyledLine* LinesOf(const StyledTextRecord& r) {
  Handle lines = SlotHandle(r.lines);
  return IsValidHandle(lines) ? reinterpret_cast<const StyledLine*>(*lines) : nullptr;
}
// Counted from the handle size and including the closing entry. Callers take the smaller of this
// and lineCount, so a stale count does not read past the table.
int32_t LineEntries(const StyledTextRecord& r) {
  Handle lines = SlotHandle(r.lines);
  return IsValidHandle(lines) ? pwml_GetHandleSize(lines) / int32_t(sizeof(StyledLine)) : 0;
}

// Walks runs in ascending order of start, and a run owns its first byte: with starts 0, 5 and a
// closing 9, offset 4 gives run 0 and offset 5 gives run 1. Offsets past the end stay on the last
// text run. A table of one or two entries gives 0 without being read.
int32_t RunIndexAt(const StyledTextRecord& r, int32_t offset) {
  int32_t n = 0;
  while (n < LastTextRun(r) && RunsOf(r)[n + 1].start <= offset) ++n;
  return n;
}

GrafPtr MeasurePort(const StyledTextRecord& r) {
  if (GrafPtr port = pwbytes::FromSlot<GrafPort>(r.port)) return port;
  return GetCurrentCanvasPort();
}

// Holds the text locked, the port current and the engine busy for the time of an operation.
class MeasureScope {
 public:
  // The port has to be current before any run is selected, since SelectStyleRun sets size, face
  // and font on the current port.
  explicit MeasureScope(StyledTextContext* c) : c_(c) {
    c->port = MeasurePort(c->record);
    c->portResolution = PortResolution(c->port);
    if (c->port) pwml_GetPort(&previous_);
    if (c->port && c->port != previous_) pwml_MacSetPort(c->port);
    text_ = SlotHandle(c->record.text);
    if (IsValidHandle(text_)) {
      // The earlier lock state is kept so that text already locked by a caller, or by an outer
      // scope, stays locked afterwards.
      state_ = pwml_HGetState(text_);
      pwml_HLock(text_);
      c->textPtr = reinterpret_cast<uint8_t*>(*text_);
    } else {
      text_ = nullptr;
      c->textPtr = nullptr;
    }
    // The previous busy value is kept for the same reason, so an inner scope does not end the busy
    // state of an outer one.
    busy_ = SetCoreFontBusy(true);
  }
  ~MeasureScope() {
    SetCoreFontBusy(busy_);
    if (text_) pwml_HSetState(text_, state_);
    // The raw pointer is good only while the text is locked, so it is cleared along with the lock.
    c_->textPtr = nullptr;
    if (previous_ && previous_ != c_->port) pwml_MacSetPort(previous_);
  }
  MeasureScope(const MeasureScope&) = delete;
  MeasureScope& operator=(const MeasureScope&) = delete;
  bool ok() const { return c_->textPtr != nullptr; }

 private:
  StyledTextContext* c_;
  GrafPtr previous_ = nullptr;
  Handle text_ = nullptr;
  SInt8 state_ = 0;
  bool busy_ = false;
};

// The widths and indent of a line: the first line of a paragraph or a following one.
struct LineWidths {
  int32_t first = 0;
  int32_t normal = 0;
  int32_t firstIndent = 0;
};

// The format index matters only in level mode, where first and following lines are equally wide.
// Otherwise the first indent is taken off the first line: a box of 10000 with left and right
// indents of 500 and a first indent of 300 gives 8744 for following lines and 8444 for the first.
// A negative first indent widens the first line.
LineWidths WidthsFor(const StyledTextRecord& r, int32_t formatIndex) {
  const TextFormatHeader header = HeaderOf(r);
  const int32_t box = r.textRect.right - r.textRect.left;
  LineWidths w;
  ParagraphLevelFormat level;
  if (LevelMode(r) && ParagraphLevelOf(r, formatIndex, &level)) {
    w.normal = box - level.leftIndent - header.rightIndent;
    w.first = w.normal;
    w.firstIndent = level.firstIndent;
  } else {
    w.normal = box - header.leftIndent - header.rightIndent - kOnePoint;
    w.first = w.normal - header.firstIndent;
    w.firstIndent = header.firstIndent;
  }
  return w;
}

// Reads the byte before the offset, so textPtr must be set for any offset above 0.
bool StartsParagraph(const StyledTextContext* c, int32_t offset) {
  return offset == 0 || c->textPtr[offset - 1] == kReturn;
}

// Measures line n of the laid-out record again into the context, trims it and finds its start.
bool MeasureLaidOutLine(StyledTextContext* c, int32_t n, bool wholeLineForLeft, int32_t* startX) {
  const StyledTextRecord& r = c->record;
  const StyledLine* lines = LinesOf(r);
  // The entry after the line is required too, because the line's end is read from it.
  if (!lines || n < 0 || n >= r.lineCount || n + 1 >= LineEntries(r)) return false;
  const StyledLine line = lines[n];
  const int32_t next = lines[n + 1].start;
  const LineWidths widths = WidthsFor(r, line.formatIndex);
  c->firstIndent = widths.firstIndent;
  int32_t run = RunIndexAt(r, line.start);
  const int32_t width = StartsParagraph(c, line.start) ? widths.first : widths.normal;
  // Called for its measured characters as much as for the end it returns; trimming and positioning
  // below read those widths.
  int32_t end = FindLineEnd(c, line.start, &run, width);
  // The stored table wins over the fresh measurement, so the line covers the same bytes as when it
  // was laid out.
  if (next > line.start && next <= r.textLength) end = next;
  c->line = line;
  c->currentLine = n;
  c->lineBytes = end - line.start;
  c->visibleBytes = TrimTrailingBlanks(c, line.start, c->lineBytes);
  // Left-aligned lines count their trailing blanks as visible here, so that a click among those
  // blanks can find them.
  if (wholeLineForLeft && !(r.flags & kStyledAlignMask)) {
    c->visibleBytes = std::min(c->lineBytes, MeasuredCount(c));
    c->visibleWidth = c->visibleBytes > 0 ? MeasuredChars(c)[c->visibleBytes - 1].width : 0;
  }
  *startX = LineStartX(c, true);
  // Must follow LineStartX, which works out the extra from the unspread width.
  if (c->justifyExtra) DistributeJustifySpace(c);
  return true;
}

int32_t LineAtVerticalOf(const StyledTextRecord& r, int32_t v) {
  const StyledLine* lines = LinesOf(r);
  const int32_t count = std::min<int32_t>(r.lineCount, LineEntries(r));
  if (!lines || count <= 0) return 0;
  int32_t bottom = r.textRect.top;
  for (int32_t i = 0; i < count; ++i) {
    bottom += lines[i].height;
    if (bottom >= v) return i;
  }
  return count - 1;
}

// Spans the whole column between the header indents, not just the characters. An index past the
// last line gives a rectangle of no height below the text.
LRect LineRectOf(const StyledTextRecord& r, int32_t n) {
  const TextFormatHeader header = HeaderOf(r);
  const StyledLine* lines = LinesOf(r);
  const int32_t count = std::min<int32_t>(r.lineCount, LineEntries(r));
  LRect rect{r.textRect.top, r.textRect.left + header.leftIndent, r.textRect.top,
             r.textRect.right - header.rightIndent};
  if (!lines) return rect;
  for (int32_t i = 0; i < n && i < count; ++i) rect.top += lines[i].height;
  rect.bottom = rect.top + (n >= 0 && n < count ? lines[n].height : 0);
  return rect;
}

bool IsTextBlank(uint8_t byte) { return byte == kTab || byte == kReturn || byte == kSpace; }

// The tallest run of a line, for the core's line height.
bool StyledLineRunOf(Handle record, int32_t line, StyledLineRun* out) {
  if (!IsValidHandle(record) || !out) return false;
  const StyledTextRecord r = *RecordOf(record);
  Handle runs = SlotHandle(r.runs);
  const StyledLine* lines = LinesOf(r);
  if (!IsValidHandle(runs) || r.runCount <= 0 || !lines || line < 0 || line >= r.lineCount ||
      line + 1 >= LineEntries(r))
    return false;
  const int32_t start = lines[line].start, end = lines[line + 1].start;
  const StyleRun* all = RunsOf(r);
  // Starts with the run that covers the line's first byte, which may have begun on an earlier
  // line. Only a strictly larger size replaces it, so the first of equal sizes wins.
  int32_t best = RunIndexAt(r, start);
  for (int32_t n = best + 1; n <= LastTextRun(r) && all[n].start < end; ++n)
    if (all[n].size > all[best].size) best = n;
  out->port = pwbytes::FromSlot<GrafPort>(r.port);
  out->flags = r.flags;
  out->font = all[best].font;
  out->size = all[best].size;
  out->face = all[best].face;
  out->script = uint16_t(all[best].charset);
  return true;
}

}  // namespace

bool ParagraphLevelOf(const StyledTextRecord& record, int32_t formatIndex, ParagraphLevelFormat* out) {
  Handle formats = SlotHandle(record.formats);
  if (!IsValidHandle(formats) || !out) return false;
  const int32_t size = pwml_GetHandleSize(formats);
  const int32_t entry = kLevelsOffset + kParagraphEntriesOffset + kParagraphEntryBytes * formatIndex;
  // Paragraph entries lie behind the level formats, so a handle long enough for the entry also
  // holds all five formats read below.
  if (formatIndex < 0 || size < entry + kParagraphEntryBytes) return false;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*formats);
  // A stored level outside 0 to 4 is pulled to the nearest end, which keeps the format offset
  // inside the table.
  const int32_t level = std::clamp<int32_t>(pwbytes::GetI16LE(bytes + entry), 0, kLevelCount - 1);
  const uint8_t* format = bytes + kLevelsOffset + kLevelFormatOffset + kLevelFormatBytes * level;
  out->firstIndent = pwbytes::GetI32LE(format + kLevelFirstIndent);
  out->leftIndent = pwbytes::GetI32LE(format + kLevelTextIndent);
  out->lineSpacing = pwbytes::GetI16LE(format + kLevelLineSpacing);
  out->spaceBefore = pwbytes::GetI16LE(format + kLevelSpaceBefore);
  out->spaceAfter = pwbytes::GetI16LE(format + kLevelSpaceAfter);
  return true;
}

// The count is a single byte, so it never exceeds 255. A handle with nothing after the header has
// no paragraphs.
int32_t ParagraphCountOf(const StyledTextRecord& record) {
  Handle formats = SlotHandle(record.formats);
  if (!IsValidHandle(formats) || pwml_GetHandleSize(formats) <= kLevelsOffset) return 0;
  return reinterpret_cast<const uint8_t*>(*formats)[kLevelsOffset];
}

// Clears everything first, so a run without a port or font info is left with zero widths, ascent
// and height instead of those of the run before.
void LoadRunMetrics(StyledTextContext* context) {
  StyledTextContext* c = context;
  c->fontInfo = FontInfoRecord{};
  c->runAscent = c->runHeight = 0;
  c->fontScale = 0x10000;
  if (c->widths) std::memset(c->widths, 0, kWidthBufferBytes);
  c->runCodePage = pwfonts::CodePageOfCharset(uint8_t(c->run.charset));
  c->runIsDoubleByte = IsDBCSCharset(c->run.charset);
  if (!c->port || !GetFontInfoForPort(&c->fontInfo, uint16_t(c->run.charset), c->port)) return;
  Handle table = pwbytes::FromSlot<char*>(c->fontInfo.widthTable);
  if (IsValidHandle(table) && pwml_GetHandleSize(table) >= kWidthBufferBytes && c->widths) {
    // An output of 0 falls back to 0x10000, the same scale that an output of 256 gives.
    const int32_t output = pwbytes::GetU16LE(*table + kWidthTableHOutput);
    c->fontScale = output ? output * 256 : 0x10000;
    std::memcpy(c->widths, *table, kWidthBufferBytes);
  }
  // The font info is in 1/256 units and the run metrics in whole ones: an ascent of 3072 becomes
  // 12.
  c->runAscent = c->fontInfo.ascent / 256;
  c->runHeight = (c->fontInfo.ascent + c->fontInfo.descent) / 256;
  if (c->runIsDoubleByte) {
    // The double-byte leading is added before the resolution scaling, so it is scaled with the
    // rest.
    c->runAscent = DBCSExtraLeading(c, c->runAscent);
    c->runHeight = DBCSExtraLeading(c, c->runHeight);
  }
  const int32_t resolution = c->portResolution ? c->portResolution : PortResolution(c->port);
  const int32_t dpi = std::max(1, GetScreenDpiX());
  if (resolution == dpi) return;
  // Screen metrics are brought to the port's resolution: at 72 on a 96 dpi screen a height of 16
  // becomes 12. The 64-bit product keeps large values from overflowing.
  c->runAscent = int32_t(int64_t(c->runAscent) * resolution / dpi);
  c->runHeight = int32_t(int64_t(c->runHeight) * resolution / dpi);
  if (c->widths) {
    for (int i = 0; i < 256; ++i) {
      uint8_t* at = reinterpret_cast<uint8_t*>(c->widths) + 4 * i;
      // The buffer's first 256 entries are four-byte widths, one for each byte value, and are
      // scaled in place.
      pwbytes::PutU32LE(at, uint32_t(int32_t(int64_t(pwbytes::GetI32LE(at)) * resolution / dpi)));
    }
  }
}

// Superscript and subscript are measured at three quarters of the run size, so 12 becomes 9, while
// context->run keeps 12. The port is set up before LoadRunMetrics because the font info is asked
// of that port.
void SelectStyleRun(StyledTextContext* context, const StyleRun& run) {
  context->run = run;
  if (context->port) {
    int16_t size = run.size;
    if (run.scriptFlags & (kScriptSuper | kScriptSub)) size = int16_t(size * 3 / 4);
    pwml_TextSize(size);
    pwml_TextFace(run.face);
    pwml_TextFont(run.font);
  }
  LoadRunMetrics(context);
}

int32_t SelectRunFont(StyledTextContext* context, int32_t n) {
  // The hook runs on every call, even when the run is already selected and nothing is reloaded.
  if (context->outputHook) reinterpret_cast<StyledOutputHook>(context->outputHook)(context, n);
  if (n == context->runIndex) return 0;
  const StyledTextRecord& r = context->record;
  if (n < 0 || n >= r.runCount || !IsValidHandle(SlotHandle(r.runs))) return 0;
  const StyleRun run = RunsOf(r)[n];
  // This index is what lets the next call skip the reload, so it must match the font set on the
  // port.
  context->runIndex = n;
  SelectStyleRun(context, run);
  return 1;
}

// Drops tabs, returns and spaces from the end: "ab", two spaces and a return count 5 in and 2 out.
// The widths are cumulative, so the last kept character holds the visible width. They must come
// from measuring this same line; a count beyond the measured characters gives width 0.
int32_t TrimTrailingBlanks(StyledTextContext* context, int32_t lineStart, int32_t visibleCount) {
  const uint8_t* text = context->textPtr;
  int32_t n = visibleCount;
  while (n > 0 && IsTextBlank(text[lineStart + n - 1])) --n;
  const int32_t measured = MeasuredCount(context);
  context->visibleWidth = n > 0 && n <= measured ? MeasuredChars(context)[n - 1].width : 0;
  return n;
}

// Needs the line, its byte counts, visibleWidth and currentLine set beforehand. As a side effect
// it sets justifyExtra, which stays 0 unless the line is to be justified.
int32_t LineStartX(StyledTextContext* context, bool positioning) {
  StyledTextContext* c = context;
  const StyledTextRecord& r = c->record;
  const TextFormatHeader header = HeaderOf(r);
  const int32_t right = r.textRect.right - header.rightIndent;
  const int32_t width = c->visibleWidth;
  const uint16_t align = r.flags & kStyledAlignMask;
  c->justifyExtra = 0;
  int32_t x;
  if (align == kStyledAlignRight) {
    x = right - width;
  } else {
    int32_t left = header.leftIndent;
    ParagraphLevelFormat level;
    const bool levelMode = LevelMode(r) && ParagraphLevelOf(r, c->line.formatIndex, &level);
    if (levelMode) left = level.leftIndent;
    x = r.textRect.left + left;
    if (align == kStyledAlignCentre) {
      // Half the spare room goes on the left: with x 200, right 1000 and width 400 the line starts
      // at 400. The first indent is not added to centred lines.
      x += (right - x - width) / 2;
    } else {
      if (!levelMode && c->textPtr && StartsParagraph(c, c->line.start)) x += header.firstIndent;
      if (align == kStyledAlignMask) {
        const uint8_t* bytes = c->textPtr + c->line.start;
        // Only spaces in the visible part share the spare room, and a line with a return, or the
        // last line, is not stretched. The extra is in 1/256 units: 600 to spare over 4 spaces
        // gives 38400, or 150 for each.
        const int32_t spaces = int32_t(std::count(bytes, bytes + c->visibleBytes, kSpace));
        const bool hasReturn = std::find(bytes, bytes + c->lineBytes, kReturn) != bytes + c->lineBytes;
        if (spaces > 0 && !hasReturn && c->currentLine < r.lineCount - 1)
          c->justifyExtra = int32_t(int64_t(right - x - width) * 256 / spaces);
      }
    }
  }
  // Callers that only want a position leave the port's space setting alone.
  if (!positioning) pwml_SpaceExtra(c->justifyExtra);
  return x;
}

// Widths are cumulative, so each character moves by all the spaces up to and including itself:
// with an extra of 38400, everything from the second space on moves by 300. Multiplying before the
// shift stops rounding errors from adding up. The change is made in place, so it may run only once
// after each measurement.
void DistributeJustifySpace(StyledTextContext* context) {
  StyledTextContext* c = context;
  const int32_t count = std::min(c->lineBytes, MeasuredCount(c));
  MeasuredChar* chars = MeasuredChars(c);
  const uint8_t* bytes = c->textPtr + c->line.start;
  int64_t spaces = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (bytes[i] == kSpace) ++spaces;
    chars[i].width += int32_t((spaces * c->justifyExtra) >> 8);
  }
}

void ApplyParagraphSpacing(StyledTextContext* context, int32_t paragraphStart, int32_t formatIndex,
                           int32_t lineEnd) {
  StyledTextContext* c = context;
  const StyledTextRecord& r = c->record;
  ParagraphLevelFormat level;
  if (!LevelMode(r) || !ParagraphLevelOf(r, formatIndex, &level)) return;
  // A line spacing of 0 is read as 100 percent and written back to the level format, so other
  // paragraphs of that level then find 100 there too.
  if (level.lineSpacing == 0) {
    level.lineSpacing = 100;
    Handle formats = SlotHandle(r.formats);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*formats);
    const int32_t entry = kLevelsOffset + kParagraphEntriesOffset + kParagraphEntryBytes * formatIndex;
    const int32_t index = std::clamp<int32_t>(pwbytes::GetI16LE(bytes + entry), 0, kLevelCount - 1);
    pwbytes::PutU16LE(reinterpret_cast<uint8_t*>(*formats) + kLevelsOffset + kLevelFormatOffset +
                          kLevelFormatBytes * index + kLevelLineSpacing,
                      100);
  }
  const int32_t h = c->line.height;
  const int32_t before = c->line.start == paragraphStart ? h * level.spaceBefore / 100 : 0;
  const int32_t after =
      lineEnd > 0 && c->textPtr[lineEnd - 1] == kReturn ? h * level.spaceAfter / 100 : 0;
  const int32_t spaced = h * level.lineSpacing / 100;
  c->line.height = before + after + spaced;
  c->line.ascent = c->line.ascent + before + spaced - h;
}

// Lines are collected in the context's own buffer and copied to the record's handle at the end.
// Until then the record keeps its earlier table.
void LayoutStyledText(StyledTextContext* context) {
  StyledTextContext* c = context;
  StyledTextRecord& r = c->record;
  r.relayoutLine = -1;
  Handle linesHandle = SlotHandle(r.lines);
  if (!IsValidHandle(linesHandle)) return;
  MeasureScope scope(c);
  ResetFillHandle(&c->lines);
  const bool levelMode = LevelMode(r);
  int32_t formatIndex = 0;
  LineWidths widths = WidthsFor(r, formatIndex);
  c->firstIndent = widths.firstIndent;
  const bool drawing = c->drawWhileLayingOut && !(r.flags & kStyledNoDraw);
  if (drawing) c->lineRect = r.textRect;
  const int32_t paragraphs = levelMode ? ParagraphCountOf(r) : 0;
  int32_t offset = 0;
  int32_t run = 0;
  int32_t lineIndex = 0;
  int32_t paragraphStart = 0;
  bool beginsParagraph = true;
  // Without text or runs the loop is skipped, and the table holds just the closing entry with a
  // line count of 0.
  if (scope.ok() && IsValidHandle(SlotHandle(r.runs)) && r.runCount > 0) {
    while (offset < r.textLength) {
      const int32_t available = beginsParagraph ? widths.first : widths.normal;
      // The loop relies on this returning an end past offset; the code below also reads the byte
      // at end - 1.
      const int32_t end = FindLineEnd(c, offset, &run, available);
      c->lineBytes = end - offset;
      c->visibleBytes = TrimTrailingBlanks(c, offset, c->lineBytes);
      int32_t ascent = c->lineAscent, height = c->lineHeight;
      // In level mode the first line gives up one point of ascent and height when the run at its
      // last byte is larger than 11.
      if (levelMode && lineIndex == 0 && RunsOf(r)[RunIndexAt(r, end - 1)].size > kLevelTitleSize) {
        ascent -= kOnePoint;
        height -= kOnePoint;
      }
      c->line = StyledLine{offset, ascent, height, 0, uint8_t(formatIndex), {0, 0}};
      c->currentLine = lineIndex;
      // Has to come before the append and the drawing, which both use the spaced height.
      if (levelMode) ApplyParagraphSpacing(c, paragraphStart, formatIndex, end);
      // Appended from the stack: the copy checks its source, and the stack is known readable.
      const StyledLine made = c->line;
      if (AppendFillHandle(&c->lines, &made, sizeof made) != 0) break;
      beginsParagraph = c->textPtr[end - 1] == kReturn;
      if (drawing) {
        c->lineRect.bottom = c->lineRect.top + c->line.height;
        DrawLaidOutLine(c, c->lineRect);
        c->lineRect.top = c->lineRect.bottom;
      }
      if (levelMode && beginsParagraph) {
        // Text with more paragraphs than entries keeps using the last entry.
        if (formatIndex + 1 < paragraphs) ++formatIndex;
        widths = WidthsFor(r, formatIndex);
        c->firstIndent = widths.firstIndent;
      }
      if (beginsParagraph) paragraphStart = end;
      offset = end;
      ++lineIndex;
    }
  }
  const StyledLine closing{r.textLength, 0, 0, 0, 0, {0, 0}};
  AppendFillHandle(&c->lines, &closing, sizeof closing);
  const int32_t bytes = FillHandleBytes(&c->lines);
  pwml_SetHandleSize(linesHandle, bytes);
  // When the handle cannot be resized, the record's line count is left as it was.
  if (pwml_MemError() != noErr) return;
  pwml_BlockMove(*GetFillHandle(&c->lines) + c->lines.head, *linesHandle, bytes);
  // The closing entry is not counted: 3 lines make 4 entries.
  r.lineCount = int16_t(bytes / int32_t(sizeof(StyledLine)) - 1);
}

LRect LineRectOfIndex(Handle record, int32_t n) {
  if (!IsValidHandle(record)) return LRect{};
  return LineRectOf(*RecordOf(record), n);
}

int32_t FindVisibleLines(StyledTextContext* context, const LRect& rect) {
  StyledTextContext* c = context;
  const StyledTextRecord& r = c->record;
  // A length of 1 is the closing space alone, which shows nothing except in level mode.
  if (r.textLength <= 1 && !LevelMode(r)) return 0;
  const StyledLine* lines = LinesOf(r);
  const int32_t count = std::min<int32_t>(r.lineCount, LineEntries(r));
  if (!lines || count <= 0) return 0;
  int32_t top = r.textRect.top;
  int32_t first = -1;
  int32_t firstTop = top;
  for (int32_t i = 0; i < count; ++i) {
    if (top + lines[i].height >= rect.top) {
      first = i;
      firstTop = top;
      break;
    }
    top += lines[i].height;
  }
  if (first < 0) return 0;
  int32_t last = count - 1;
  int32_t bottom = firstTop;
  int32_t lastBottom = -1;
  for (int32_t i = first; i < count; ++i) {
    bottom += lines[i].height;
    if (bottom >= rect.bottom) {
      last = i;
      lastBottom = bottom;
      break;
    }
  }
  // The rectangle reaches below the text, so the last line's bottom is used.
  if (lastBottom < 0) lastBottom = bottom;
  c->visibleRect = LRect{firstTop, rect.left, lastBottom, rect.right};
  c->firstVisibleLine = first;
  c->lastVisibleLine = last;
  c->line = lines[first];
  c->currentLine = first;
  return 1;
}

int32_t SetVisibleLRect(StyledTextContext* context, const LRect& rect) {
  return FindVisibleLines(context, rect);
}

int32_t VisibleLinesOfPort(StyledTextContext* context) {
  GrafPtr port = MeasurePort(context->record);
  Rect area{};
  if (!port || !GetSubViewRect(port, &area, true)) return 0;
  LRect page{};
  RectToLRect(port, &area, &page);
  LRect visible{};
  if (!SectLRect(&page, &context->record.textRect, &visible)) return 0;
  return FindVisibleLines(context, visible);
}

void OffsetToLPoint(StyledTextContext* context, int32_t offset, TextPosition* result) {
  StyledTextContext* c = context;
  if (!result) return;
  *result = TextPosition{};
  MeasureScope scope(c);
  if (!scope.ok()) return;
  const StyledLine* lines = LinesOf(c->record);
  const int32_t count = std::min<int32_t>(c->record.lineCount, LineEntries(c->record));
  if (!lines || count <= 0) return;
  int32_t n = 0;
  while (n + 1 < count && lines[n + 1].start <= offset) ++n;
  int32_t x = 0;
  if (!MeasureLaidOutLine(c, n, false, &x)) return;
  const LRect rect = LineRectOf(c->record, n);
  // Offsets past the measured characters are placed at the last one.
  const int32_t within = std::clamp(offset - c->line.start, 0, std::max(0, MeasuredCount(c) - 1));
  const MeasuredChar* chars = MeasuredChars(c);
  result->rect.top = rect.top;
  result->rect.bottom = rect.bottom;
  result->rect.left = x + (within > 0 ? chars[within - 1].width : 0);
  result->rect.right = MeasuredCount(c) > 0 ? x + chars[within].width : x;
  result->line = n;
  // Relative to the line's start, whereas LPointToOffset stores an offset into the whole text.
  result->offset = offset - c->line.start;
}

int32_t LPointToOffset(StyledTextContext* context, int32_t h, int32_t v, TextPosition* result) {
  StyledTextContext* c = context;
  TextPosition position;
  MeasureScope scope(c);
  const int32_t n = LineAtVerticalOf(c->record, v);
  int32_t x = 0;
  if (!scope.ok() || !MeasureLaidOutLine(c, n, true, &x)) {
    if (result) *result = position;
    return 0;
  }
  const int32_t start = c->line.start;
  const int32_t last = c->lineBytes - 1;
  // Left-aligned text searches the whole line, other alignments its visible part.
  const int32_t count = std::min(c->visibleBytes, MeasuredCount(c));
  const MeasuredChar* chars = MeasuredChars(c);
  int32_t found = -1;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t left = x + (i > 0 ? chars[i - 1].width : 0);
    const int32_t right = x + chars[i].width;
    // The middle of a character decides: for one from 100 to 200, a point at 150 falls before it
    // and 151 goes on to the next.
    if ((left + right) / 2 >= h) {
      found = i;
      break;
    }
  }
  int32_t offset;
  if (last < 0) {
    offset = start;
  } else if (found < 0) {
    // Right of everything searched, the answer is the line's last byte, so the caret stays on this
    // line instead of moving to the start of the next.
    offset = start + last;
  } else {
    // On the second byte of a double-byte character: the next byte, or the previous at the end.
    if (SystemIsDoubleByte() && found > 0 && chars[found].width == chars[found - 1].width)
      found = found + 1 < count ? found + 1 : found - 1;
    offset = start + found;
  }
  // This is the rectangle of the whole line, not of the character found; HitTaggedRun tests its
  // point against it.
  position.rect = LineRectOf(c->record, n);
  position.line = n;
  position.offset = offset;
  if (result) *result = position;
  return offset;
}

bool HitTaggedRun(Handle record, LPoint point, int32_t* runIndex) {
  if (!IsValidHandle(record)) return false;
  StyledTextContext* c = AcquireTextContext();
  if (!c) return false;
  BlockCopy(*record, &c->record, sizeof(StyledTextRecord));
  TextPosition position;
  const int32_t offset = LPointToOffset(c, point.h, point.v, &position);
  const StyledTextRecord& r = c->record;
  const int32_t n = RunIndexAt(r, offset);
  // LPointToOffset pulls outside points to the nearest line, so the rectangle test is what rejects
  // them. The closing space never counts as tagged.
  const bool tagged = IsValidHandle(SlotHandle(r.runs)) && (RunsOf(r)[n].scriptFlags & kScriptTagged) &&
                      offset < r.textLength - 1 && point.v >= position.rect.top &&
                      point.v <= position.rect.bottom && point.h >= position.rect.left &&
                      point.h <= position.rect.right;
  // The record reference points into the context, so everything is read from it before the
  // release.
  ReleaseTextContext(c);
  // The run index is reported even when the run is not tagged.
  if (runIndex) *runIndex = n;
  return tagged;
}

void WordBoundsAt(StyledTextContext* context, int32_t offset, int32_t* start, int32_t* end) {
  const StyledTextRecord& r = context->record;
  Handle text = SlotHandle(r.text);
  const int32_t last = r.textLength - 1;  // the trailing space
  int32_t s = std::clamp(offset, 0, std::max(0, last));
  int32_t e = s;
  if (IsValidHandle(text) && r.textLength > 0) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*text);
    // A blank is selected alone and a word up to its blanks: in "ab cd " offset 2 gives 2 to 3,
    // offset 4 gives 3 to 5, and the closing space at 5 gives an empty range.
    if (IsTextBlank(bytes[s])) {
      e = std::min(s + 1, std::max(last, s));
      if (s == last) e = s;
    } else {
      while (s > 0 && !IsTextBlank(bytes[s - 1])) --s;
      while (e < last && !IsTextBlank(bytes[e])) ++e;
    }
  }
  if (start) *start = s;
  if (end) *end = e;
}

int32_t CountByteInRange(StyledTextContext* context, int32_t start, int32_t count, uint8_t value) {
  Handle text = SlotHandle(context->record.text);
  if (!IsValidHandle(text) || start < 0 || count <= 0) return 0;
  const int32_t end = std::min(start + count, pwml_GetHandleSize(text));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*text);
  // A start beyond the text is pulled back to the end, which leaves an empty range and a count of
  // 0.
  return int32_t(std::count(bytes + std::min(start, end), bytes + end, value));
}

// The tab is part of the segment: "ab", a tab and "c" give 3. With no tab the given count comes
// back unchanged.
int32_t SegmentToTab(StyledTextContext* context, int32_t start, int32_t count) {
  Handle text = SlotHandle(context->record.text);
  if (!IsValidHandle(text) || start < 0) return count;
  const int32_t end = std::min(start + count, pwml_GetHandleSize(text));
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*text);
  for (int32_t i = start; i < end; ++i)
    if (bytes[i] == kTab) return i - start + 1;
  return count;
}

int32_t GetStyledTextHeight(Handle record) {
  if (!IsValidHandle(record)) return 0;
  const StyledTextRecord r = *RecordOf(record);
  if (r.flags & kStyledRichText) return r.boxRect.bottom - r.boxRect.top;
  const StyledLine* lines = LinesOf(r);
  const int32_t count = std::min<int32_t>(r.lineCount, LineEntries(r));
  if (!lines || count <= 0) return 0;
  int32_t extra = 0;
  bool doubleByte = false;
  if (IsValidHandle(SlotHandle(r.runs)) && r.runCount > 0) {
    // The run at the selection start decides whether every line gets double-byte leading.
    const int32_t n = RunIndexAt(r, r.selStart);
    if (IsDBCSCharset(RunsOf(r)[n].charset)) {
      doubleByte = true;
      StyledTextContext* c = AcquireTextContext();
      if (c) {
        BlockCopy(&r, &c->record, sizeof r);
        {
          // The inner block ends the scope before the context is released, since its destructor
          // still writes to the context.
          MeasureScope scope(c);
          SelectRunFont(c, n);
          extra = DBCSExtraLeading(c, 0);
        }
        ReleaseTextContext(c);
      }
    }
  }
  // Fetched again because measuring may have moved the line table.
  lines = LinesOf(r);
  int32_t height = 0;
  for (int32_t i = 0; i + 1 < count; ++i) height += lines[i].height + extra;
  const StyledLine& last = lines[count - 1];
  Handle text = SlotHandle(r.text);
  bool countLast = true;
  // A last line holding just the closing space counts only after a return, where it is a new empty
  // paragraph; if the space merely wrapped, its height is left out. Double-byte text counts it in
  // both cases.
  if (last.start == r.textLength - 1 && r.textLength > 1 && !doubleByte && IsValidHandle(text))
    countLast = reinterpret_cast<const uint8_t*>(*text)[r.textLength - 2] == kReturn;
  if (countLast) height += last.height + extra;
  return height;
}

// Hands the core the tallest-run lookup, which reads the record's stored line table and so needs a
// finished layout.
void InstallStyledTextServices() { SetStyledLineRunProc(StyledLineRunOf); }
