/*
 * Draws styled text from its record, lays it out again on request, and shows the caret, the
 * selection highlight and paragraph bullets. Drawing, layout and caret measuring work on a copy of
 * the record in a borrowed context, which is released at the end; only the layout path and the
 * caret code write to the record itself. A line is measured, cut into segments at run ends and
 * tabs, and drawn segment by segment with a pen held in the context. Caret and highlight invert
 * pixels, so drawing one twice removes it. Blocks behind handles may move, hence the copies and
 * repeated lookups.
 */
#include "text/styled/styled_draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "draw/styled_line_height.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/input/input.h"
#include "core/font_list.h"
#include "core/pwmessages.h"
#include "objects/kinds/shape_services.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "text/fonts/font_manager.h"
#include "text/styled/bullet_levels_seam.h"
#include "text/styled/line_breaking.h"
#include "text/styled/rotate_point.h"

namespace {

constexpr uint8_t kTab = 9, kReturn = 13;
constexpr int32_t kOnePoint = 256;
constexpr int32_t kBelowBoxLimit = 384;  // one and a half points
constexpr int32_t kMaxSegmentChars = 1023;

const StyleRun* RunsOf(const StyledTextRecord& r) {
  return reinterpret_cast<const StyleRun*>(*SlotHandle(r.runs));
}
const StyledLine* LinesOf(const StyledTextRecord& r) {
  Handle lines = SlotHandle(r.lines);
  return IsValidHandle(lines) ? reinterpret_cast<const StyledLine*>(*lines) : nullptr;
}
int32_t LineEntries(const StyledTextRecord& r) {
  Handle lines = SlotHandle(r.lines);
  return IsValidHandle(lines) ? pwml_GetHandleSize(lines) / int32_t(sizeof(StyledLine)) : 0;
}
// The final run entry only marks the end of the text: a count of 3 means text runs 0 and 1. A
// count of 1 still gives run 0.
int32_t LastTextRun(const StyledTextRecord& r) { return std::max(0, r.runCount - 2); }
// Finds the last text run that starts at or before the offset. With starts 0 and 4 and an end mark
// at 9, offset 4 gives run 1, and so does 20. RunsUsable must hold first, since the runs are read
// here without a check.
int32_t RunIndexAt(const StyledTextRecord& r, int32_t offset) {
  int32_t n = 0;
  while (n < LastTextRun(r) && RunsOf(r)[n + 1].start <= offset) ++n;
  return n;
}
bool RunsUsable(const StyledTextRecord& r) {
  Handle runs = SlotHandle(r.runs);
  return IsValidHandle(runs) && r.runCount > 0 &&
         pwml_GetHandleSize(runs) >= int32_t(sizeof(StyleRun)) * r.runCount;
}

GrafPtr RecordPort(const StyledTextRecord& r) {
  if (GrafPtr port = pwbytes::FromSlot<GrafPort>(r.port)) return port;
  return GetCurrentCanvasPort();
}

// Control takes the place of the Command key; the high bit says that it is down at this moment.
bool CommandKeyHeld() { return (pwinput::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

// Holds the port current (and prepared unless the record says it is), the text locked and the
// engine busy while a record is drawn.
class DrawScope {
 public:
  DrawScope(StyledTextContext* c, bool prepare) : c_(c) {
    c->port = RecordPort(c->record);
    c->portResolution = PortResolution(c->port);
    if (c->port) pwml_GetPort(&previous_);
    if (c->port && c->port != previous_) pwml_MacSetPort(c->port);
    // prepared_ records that the preparation was begun here, so the destructor does not end one
    // that was already in force.
    if (prepare && c->port && !(c->record.flags & kStyledPortPrepared)) {
      BeginPortDrawing(c->port, 0);
      prepared_ = true;
    }
    text_ = SlotHandle(c->record.text);
    // A text block shorter than the record claims leaves textPtr null; ok() then fails and the
    // caller draws no lines.
    if (IsValidHandle(text_) && pwml_GetHandleSize(text_) >= c->record.textLength) {
      state_ = pwml_HGetState(text_);
      pwml_HLock(text_);
      c->textPtr = reinterpret_cast<uint8_t*>(*text_);
    } else {
      text_ = nullptr;
      c->textPtr = nullptr;
    }
    busy_ = SetCoreFontBusy(true);
  }
  ~DrawScope() {
    SetCoreFontBusy(busy_);
    if (text_) pwml_HSetState(text_, state_);
    c_->textPtr = nullptr;
    if (prepared_) EndPortDrawing();
    if (previous_ && previous_ != c_->port) pwml_MacSetPort(previous_);
  }
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;
  bool ok() const { return c_->textPtr != nullptr && c_->port != nullptr; }

 private:
  StyledTextContext* c_;
  GrafPtr previous_ = nullptr;
  Handle text_ = nullptr;
  SInt8 state_ = 0;
  bool busy_ = false;
  bool prepared_ = false;
};

// Measures the context's line again over the width of the text rectangle and trims it.
void MeasureForDrawing(StyledTextContext* c, int32_t lineIndex) {
  const StyledTextRecord& r = c->record;
  const StyledLine* lines = LinesOf(r);
  const StyledLine line = lines[lineIndex];
  int32_t run = RunIndexAt(r, line.start);
  FindLineEnd(c, line.start, &run, r.textRect.right - r.textRect.left);
  c->line = line;
  c->currentLine = lineIndex;
  // The measuring may allocate, which moves the lines' block: read the next line's start again.
  const int32_t next = LinesOf(r)[lineIndex + 1].start;
  // The last line is cut at the text's length: start 10, next start 25 and a text of 22 bytes give
  // 12.
  c->lineBytes = std::max(0, std::min(next, r.textLength) - line.start);
  // Trailing blanks stay in lineBytes, which carries the walk through the runs, but not in
  // visibleBytes, which limits what is drawn.
  c->visibleBytes = TrimTrailingBlanks(c, line.start, std::min(c->lineBytes, MeasuredCount(c)));
}

void SelectRunForDrawing(StyledTextContext* c, int32_t runIndex) {
  // The font selection comes first, because it brings the run's values into c->run, from which the
  // colour is read.
  SelectRunFont(c, runIndex);
  SetRunColor(c, c->run.colorIndex);
}

}  // namespace

void NotifyTextWindow(GrafPtr port) {
  if (port) CallWindowProc(port, kTextWindowMessage, nullptr);
}

void SetRunColor(StyledTextContext* context, int16_t colorIndex) {
  // The hook gets the index as it is. For the port only the low byte counts, so 0x0103 selects
  // colour 3, unless the record's flag forces colour 1.
  if (context->colorHook) reinterpret_cast<StyledColorHook>(context->colorHook)(context, colorIndex);
  ForeColorFromIndex(context->record.flags & kStyledColourOne ? int16_t(1) : int16_t(colorIndex & 0xFF));
}

// The erasing works on the current port, while the port given here only converts the coordinates;
// the caller must make it current first.
void EraseLRect(GrafPtr port, const LRect& rect) {
  Rect r{};
  LRectToRect(port, &rect, &r, Point{0, 0});
  pwml_EraseRect(&r);
}

void DrawTextSegment(const uint8_t* bytes, int32_t start, int32_t count, StyledTextContext* context) {
  StyledTextContext* c = context;
  if (!bytes || count <= 0) return;
  const char* from = reinterpret_cast<const char*>(bytes + start);
  WCHAR wide[kMaxSegmentChars + 1];
  // Shift-JIS pairs decode to fewer characters than bytes.
  int n = pwcodepage::MultiByteToWideChar(932, 0, from, count, wide, kMaxSegmentChars);
  // The count decides the code page. Two Shift-JIS pairs turn 4 bytes into 2 characters and are
  // kept; four plain letters give 4 characters, no fewer than the bytes, so they are decoded again
  // in the ANSI or Mac code page.
  if (n <= 0 || n >= count) {
    const UINT page = c->record.flags & kStyledAnsiText ? pwcodepage::GetACP()
                                                         : pwcodepage::ResolveCodePage(CP_MACCP);
    n = pwcodepage::MultiByteToWideChar(page, 0, from, count, wide, kMaxSegmentChars);
  }
  if (n <= 0) return;
  RotatedTextRun run;
  run.port = c->port;
  run.angle = int16_t(c->record.angle);
  run.word = uint16_t(c->run.charset);
  run.face = c->run.face;
  run.frame = c->record.textRect;
  run.pen = c->drawPen;
  DrawRotatedTextRun(false, reinterpret_cast<const char16_t*>(wide), 0, n, &run);
  c->penX += run.pen.h - c->drawPen.h;
  c->drawPen = run.pen;
}

// Finds the next piece to draw in one style, ending at the run's end, the line's end or just after
// a tab. segmentStart counts from the line's start, and a result of 0 ends the line. A new run is
// selected here, so the caller can use c->run right after.
int32_t NextDrawSegment(StyledTextContext* context, int32_t segmentStart, int32_t* runIndex,
                        int32_t* position) {
  StyledTextContext* c = context;
  const StyledTextRecord& r = c->record;
  const int32_t at = c->line.start + segmentStart;
  const int32_t lineEnd = c->line.start + c->lineBytes;
  if (at >= lineEnd || !RunsUsable(r)) return 0;
  int32_t n = std::clamp(*runIndex, 0, LastTextRun(r));
  if (n != *runIndex || (n < LastTextRun(r) && RunsOf(r)[n + 1].start <= at)) {
    while (n < LastTextRun(r) && RunsOf(r)[n + 1].start <= at) ++n;
    pwml_SpaceExtra(0);
    SelectRunForDrawing(c, n);
    pwml_SpaceExtra(c->justifyExtra);
    *runIndex = n;
  }
  const int32_t runEnd = n < LastTextRun(r) ? RunsOf(r)[n + 1].start : lineEnd;
  int32_t length = std::min(runEnd, lineEnd) - at;
  for (int32_t i = 0; i < length; ++i)
    if (c->textPtr[at + i] == kTab) {
      length = i + 1;
      break;
    }
  // After a tab the measured width gives the position; elsewhere the pen's own advance does. If
  // the first piece is three bytes ending in a tab, the next starts at byte 3 and takes the width
  // in entry 2. A difference between measured and drawn widths therefore does not carry past a
  // tab.
  if (position) {
    if (segmentStart == 0)
      *position = 0;
    else if (c->textPtr[at - 1] == kTab && segmentStart <= MeasuredCount(c))
      *position = MeasuredChars(c)[segmentStart - 1].width;
    else
      *position = c->penX;
  }
  return length;
}

void DrawStyledLine(StyledTextContext* context, int32_t runIndex) {
  StyledTextContext* c = context;
  const StyledTextRecord& r = c->record;
  const int32_t x0 = LineStartX(c, false);
  const int32_t baseline = c->lineRect.top + c->line.ascent + c->baselineAdjust;
  if (c->justifyExtra) DistributeJustifySpace(c);
  c->penX = 0;
  int32_t segment = 0, run = runIndex, x = 0;
  for (int32_t n; (n = NextDrawSegment(c, segment, &run, &x)) > 0; segment += n) {
    // This is 0 or negative once the trailing blanks are reached; the loop still walks through
    // them without drawing.
    int32_t count = std::min(n, c->visibleBytes - segment);
    const int32_t left = x0 + x;
    const int32_t y = baseline - c->run.baselineShift;
    // The limit is tested on the shifted baseline: with the box's bottom at 25600, a baseline at
    // 25984 or lower ends the line.
    if (y - kBelowBoxLimit >= r.boxRect.bottom) break;
    // A tab is not drawn; the gap comes from the position of the next piece.
    if (count > 0 && c->textPtr[c->line.start + segment + count - 1] == kTab) --count;
    if (count > 0) {
      if (c->run.shadowOn) {
        // The shadow goes first so that the text covers it. Its advance is taken back from penX,
        // else the next piece of the line would start one width too far along.
        const int32_t penX = c->penX;
        c->drawPen = LPoint{y + c->run.shadowDy * kOnePoint, left + c->run.shadowDx * kOnePoint};
        SetRunColor(c, c->run.shadowColorIndex);
        DrawTextSegment(c->textPtr, c->line.start + segment, count, c);
        SetRunColor(c, c->run.colorIndex);
        c->penX = penX;
      }
      c->drawPen = LPoint{y, left};
      DrawTextSegment(c->textPtr, c->line.start + segment, count, c);
    }
    if (r.flags & kStyledFirstLineOnly) break;
  }
  // Otherwise the extra space would also widen what is drawn next on the port.
  pwml_SpaceExtra(0);
  // A paragraph's first line carries its bullet; the output's text writers draw their own.
  const int32_t start = c->line.start;
  const bool paragraphStart = start == 0 || (start > 0 && c->textPtr[start - 1] == kReturn);
  BulletLevel level;
  if ((r.flags & kStyledLevelMode) && !(r.flags & (kStyledRichText | kStyledFirstLineOnly)) && paragraphStart &&
      !c->outputHook && ParagraphBulletLevel(SlotHandle(r.formats), c->line.formatIndex, &level))
    DrawParagraphBullet(c, int32_t(level.bulletSize) * kOnePoint, false);
}

// Draws the context's line as it was measured, without measuring it again; c->line, the byte
// counts and textPtr must already be set.
void DrawLaidOutLine(StyledTextContext* context, const LRect& lineRect) {
  StyledTextContext* c = context;
  if (!c->textPtr || !c->port || !RunsUsable(c->record)) return;
  if (lineRect.bottom < c->record.boxRect.top) return;
  c->lineRect = lineRect;
  SelectRunForDrawing(c, RunIndexAt(c->record, c->line.start));
  DrawStyledLine(c, c->runIndex);
}

void DrawStyledText(Handle record, const LRect* rect) {
  if (!IsValidHandle(record)) return;
  const StyledTextRecord& held = *RecordOf(record);
  if (held.textLength == 0) return;
  // A text marked not to be drawn still shows while Control is held.
  if ((held.flags & kStyledNoDraw) && !CommandKeyHeld()) return;
  StyledTextContext* c = AcquireTextContext();
  if (!c) return;
  BlockCopy(*record, &c->record, sizeof(StyledTextRecord));
  {
    // The inner block ends this scope before the highlight is drawn, so by then the text's lock
    // state and the earlier port are back.
    DrawScope scope(c, true);
    const StyledTextRecord& r = c->record;
    const LRect area = rect ? *rect : r.textRect;
    if (scope.ok() && RunsUsable(r) && SetVisibleLRect(c, area)) {
      NotifyTextWindow(c->port);
      Handle formats = SlotHandle(r.formats);
      TextFormatHeader header{};
      if (IsValidHandle(formats) && pwml_GetHandleSize(formats) >= int32_t(sizeof header))
        std::memcpy(&header, *formats, sizeof header);
      c->firstIndent = header.firstIndent;
      c->lineRect = LRect{c->visibleRect.top, r.textRect.left, c->visibleRect.top, r.textRect.right};
      const int32_t last = std::min<int32_t>(c->lastVisibleLine, LineEntries(r) - 2);
      for (int32_t i = c->firstVisibleLine; i <= last; ++i) {
        MeasureForDrawing(c, i);
        c->lineRect.bottom = c->lineRect.top + c->line.height;
        const int32_t run = RunIndexAt(r, c->line.start);
        // -1 matches no run, so the run left over from the measuring is not taken for the current
        // one.
        c->runIndex = -1;
        SelectRunForDrawing(c, run);
        DrawStyledLine(c, run);
        if (r.flags & kStyledFirstLineOnly) break;
        c->lineRect.top = c->lineRect.bottom;
      }
    }
  }
  const bool highlight = (c->record.flags & kStyledActive) && c->record.highlightOn;
  if (highlight) HighlightSelection(c, true);
  ReleaseTextContext(c);
}

// Lays the text out again and stores the result. A given rectangle is erased at once or only
// marked for a later repaint, depending on the record's flag; drawing during the layout is asked
// for unless the record forbids it.
void UpdateStyledText(Handle record, const LRect* rect) {
  if (!IsValidHandle(record)) return;
  StyledTextContext* c = AcquireTextContext();
  if (!c) return;
  BlockCopy(*record, &c->record, sizeof(StyledTextRecord));
  const StyledTextRecord& r = c->record;
  const GrafPtr port = RecordPort(r);
  const bool prepared = port && !(r.flags & kStyledPortPrepared);
  if (prepared) BeginPortDrawing(port, 0);
  const bool drawing = port && !(r.flags & kStyledNoDraw);
  if (port && (rect || drawing)) NotifyTextWindow(port);
  if (rect && port) {
    if (r.flags & kStyledEraseOnRedraw) {
      GrafPtr previous = nullptr;
      pwml_GetPort(&previous);
      if (port != previous) pwml_MacSetPort(port);
      EraseLRect(port, *rect);
      if (port != previous) pwml_MacSetPort(previous);
    } else {
      InvalLRect(port, rect);
    }
  }
  c->drawWhileLayingOut = drawing;
  LayoutStyledText(c);
  // The layout may move the caret's line; BlinkCaret measures the caret again when it finds this
  // cleared.
  c->record.caretRectValid = 0;
  // The whole record is overwritten, so anything written to it through the handle since the copy
  // above is lost.
  BlockCopy(&c->record, *record, sizeof(StyledTextRecord));
  if (drawing && c->record.highlightOn) HighlightSelection(c, true);
  if (prepared) EndPortDrawing();
  ReleaseTextContext(c);
}

void ComputeCaretRect(Handle record) {
  if (!IsValidHandle(record)) return;
  if (RecordOf(record)->selStart != RecordOf(record)->selEnd) return;
  StyledTextContext* c = AcquireTextContext();
  if (!c) return;
  BlockCopy(*record, &c->record, sizeof(StyledTextRecord));
  TextPosition p;
  OffsetToLPoint(c, c->record.selStart, &p);
  ReleaseTextContext(c);
  StyledTextRecord* r = RecordOf(record);
  // No width is stored; InvertCaret makes the caret one pixel wide.
  r->caretRect = LRect{p.rect.top, p.rect.left, p.rect.bottom, p.rect.left};
  r->caretRectValid = 1;
}

void InvertCaret(Handle record) {
  if (!IsValidHandle(record)) return;
  const StyledTextRecord r = *RecordOf(record);
  if (r.selStart != r.selEnd) return;
  GrafPtr port = RecordPort(r);
  if (!port) return;
  NotifyTextWindow(port);
  Rect caret{};
  LRectToRect(port, &r.caretRect, &caret, Point{0, 0});
  caret.right = int16_t(caret.left + 1);
  GrafPtr previous = nullptr;
  pwml_GetPort(&previous);
  if (previous != port) pwml_MacSetPort(port);
  pwml_MacInvertRect(&caret);
  if (previous != port) pwml_MacSetPort(previous);
}

void BlinkCaret(Handle record) {
  if (!IsValidHandle(record)) return;
  if (RecordOf(record)->selStart != RecordOf(record)->selEnd) return;
  if (!RecordOf(record)->caretRectValid) ComputeCaretRect(record);
  const uint32_t now = pwml_TickCount();
  // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x10 are 32
  // ticks.
  if (now - uint32_t(RecordOf(record)->caretTick) < pwml_GetCaretTime()) return;
  // For a caret, highlightOn tells whether it is showing, so it must flip with each inversion.
  RecordOf(record)->highlightOn = !RecordOf(record)->highlightOn;
  InvertCaret(record);
  RecordOf(record)->caretTick = int32_t(now);
}

// Builds the selection's pixels in newHighlight; the region stays empty when the selection lies
// outside the visible lines.
void SelectionRegion(StyledTextContext* context) {
  StyledTextContext* c = context;
  const StyledTextRecord& r = c->record;
  RgnHandle region = c->newHighlight;
  if (!region) return;
  pwml_SetEmptyRgn(region);
  const StyledLine* source = LinesOf(r);
  const int32_t entries = LineEntries(r);
  if (!source || c->lastVisibleLine + 1 >= entries) return;
  // Copied: the regions below allocate, and the line table's block may move.
  const std::vector<StyledLine> lines(source, source + entries);
  const int32_t a = lines[size_t(c->firstVisibleLine)].start, b = lines[size_t(c->lastVisibleLine) + 1].start;
  if (r.selEnd < a || r.selStart >= b) return;
  GrafPtr port = RecordPort(r);
  TextPosition p, q;
  OffsetToLPoint(c, r.selStart, &p);
  OffsetToLPoint(c, r.selEnd, &q);
  RgnHandle piece = pwml_NewRgn();
  auto add = [&](LRect rect) {
    Rect pixels{};
    LRectToRect(port, &rect, &pixels, Point{0, 0});
    // At least one pixel, so that a selection without width still shows.
    if (pixels.right <= pixels.left) pixels.right = int16_t(pixels.left + 1);
    pwml_RectRgn(piece, &pixels);
    pwml_MacUnionRgn(region, piece, region);
  };
  if (p.line == q.line) {
    add(LRect{p.rect.top, p.rect.left, q.rect.bottom, q.rect.left});
  } else {
    add(LRect{p.rect.top, p.rect.left, p.rect.bottom, r.textRect.right});
    for (int32_t n = p.line + 1; n < q.line; ++n) {
      int32_t top = r.textRect.top;
      for (int32_t i = 0; i < n; ++i) top += lines[i].height;
      add(LRect{top, r.textRect.left, top + lines[n].height, r.textRect.right});
    }
    add(LRect{q.rect.top, r.textRect.left, q.rect.bottom, q.rect.left});
  }
  pwml_DisposeRgn(piece);
}

void HighlightSelection(StyledTextContext* context, bool state) {
  StyledTextContext* c = context;
  // state goes only into the busy flag. The inversion is the same for showing and hiding, so the
  // caller has to know which of the two it is doing.
  const bool busy = SetCoreFontBusy(state);
  if (VisibleLinesOfPort(c)) {
    SelectionRegion(c);
    GrafPtr port = RecordPort(c->record);
    if (port && c->newHighlight) {
      NotifyTextWindow(port);
      GrafPtr previous = nullptr;
      pwml_GetPort(&previous);
      if (previous != port) pwml_MacSetPort(port);
      pwml_MacInvertRgn(c->newHighlight);
      if (previous != port) pwml_MacSetPort(previous);
      if (c->oldHighlight) pwml_MacCopyRgn(c->newHighlight, c->oldHighlight);
    }
  }
  SetCoreFontBusy(busy);
}

// Goes up from the line's bottom by the font's descent and external leading, converted from
// pixels. If the record is invalid or the line's height cannot be had, a fixed 5 units above the
// bottom serves instead.
int32_t BulletBaseline(Handle record, int32_t lineBottom, int32_t lineStart) {
  if (!IsValidHandle(record)) return lineBottom - 5;
  const int32_t line = FindLineIndex(record, lineStart);
  TEXTMETRICW metrics{};
  if (!StyledLineHeight(record, line, &metrics)) return lineBottom - 5;
  GrafPtr port = RecordPort(*RecordOf(record));
  return lineBottom - PixToL(port, metrics.tmDescent + metrics.tmExternalLeading);
}

namespace {

constexpr int16_t kBulletPictograph = -1, kBulletDrawing = -2, kBulletSymbolFont = -3;
constexpr uint8_t kSymbolCustom = 0x4, kSymbolOwnPictograph = 0x34;
constexpr int32_t kBulletRaise = 512;  // two points
constexpr int32_t kBulletLeft = 256, kBulletRight = 1536;

}  // namespace

void DrawParagraphBullet(StyledTextContext* context, int32_t size, bool postscript, uint32_t pdfPage) {
  StyledTextContext* c = context;
  if (!c || !(c->record.flags & kStyledLevelMode)) return;
  GrafPtr port = RecordPort(c->record);
  Handle formats = SlotHandle(c->record.formats);
  BulletLevel level;
  if (!ParagraphBulletLevel(formats, c->line.formatIndex, &level)) return;
  TextFormatHeader header{};
  if (IsValidHandle(formats) && pwml_GetHandleSize(formats) >= int32_t(sizeof header))
    std::memcpy(&header, *formats, sizeof header);
  // The baseline is measured on a record handle: a copy of the context's record.
  int32_t baseline = c->lineRect.bottom - 5;
  // Without memory for the copy, the estimate above stands.
  if (Handle copy = pwml_NewHandle(sizeof(StyledTextRecord))) {
    BlockCopy(&c->record, *copy, sizeof(StyledTextRecord));
    baseline = BulletBaseline(copy, c->lineRect.bottom, c->line.start);
    pwml_DisposeHandle(copy);
  }
  int32_t b = baseline + kBulletRaise;
  if (c->currentLine < c->record.lineCount - 1) b -= header.paragraphSpace;
  const int32_t s = int32_t(level.bulletSize) * 256;
  const int32_t left = c->lineRect.left + level.bulletIndent;
  // With a baseline of 10000, no paragraph space, a size of 3072 and a bullet size of 12, b is
  // 10512, a quarter of s is 768, and the box runs from 6672 down to 9744. Its width is 1280 units
  // whatever the size.
  LRect box{b - size - s / 4, left + kBulletLeft, b - s / 4, left + kBulletRight};
  // A turned text's words are turned about its frame's centre as they are drawn; its bullet, a
  // symbol object of its own, goes with them. The output writers turn the whole text, bullets
  // included.
  if (!postscript && c->record.angle % 360 != 0) {
    const LRect& f = c->record.textRect;
    const LPoint centre{(f.top + f.bottom) / 2, (f.left + f.right) / 2};
    LPoint middle{(box.top + box.bottom) / 2, (box.left + box.right) / 2};
    const LPoint before = middle;
    // Only the middle is turned; the box is shifted by the same amount and stays upright.
    RotatePoint(&middle, centre, 0, 0, int16_t(c->record.angle));
    box = LRect{box.top + middle.v - before.v, box.left + middle.h - before.h, box.bottom + middle.v - before.v,
                box.right + middle.h - before.h};
  }

  ObjectRecord symbol{};
  symbol.kind = kKindSymbol;
  symbol.bounds = symbol.geometry = box;
  symbol.origin = LPoint{(box.top + box.bottom) / 2, (box.left + box.right) / 2};
  TextStyle style{};
  style.font = level.bulletFont;
  style.size = int8_t(level.bulletSize);
  style.color = level.bulletAttr;
  style.styleWord8 = level.bulletChar;
  style.styleKey = int16_t(level.charset);
  Handle drawing = nullptr;
  switch (level.bulletFont) {
    case kBulletPictograph:
      style.styleFlags = kSymbolCustom;
      style.font = GetSymbolFontNumber();
      break;
    case kBulletDrawing:
      drawing = ParagraphLevelDrawing(formats, level.level, port);
      if (!drawing) return;
      style.styleFlags = kSymbolOwnPictograph;
      style.font = GetSymbolFontNumber();
      symbol.flags |= kObjAttachedList;
      // The symbol only borrows the list, which is disposed of at the end, after the procedure has
      // used it.
      symbol.link = pwbytes::ToSlot(drawing);
      break;
    case kBulletSymbolFont:
      style.font = GetSymbolFontNumber();
      break;
    default:
      break;
  }
  std::memcpy(symbol.attributes, &style, sizeof style);
  const ObjectProc proc = BulletSymbolProc();
  // postscript covers both outputs, and a page number other than 0 picks PDF. The graphics state
  // is saved and restored around the symbol, so that its settings do not reach the text that
  // follows.
  if (postscript) {
    ElementData e{};
    e.port = port;
    e.proc = proc;
    e.record = &symbol;
    e.index = -1;
    if (pdfPage) {
      e.words[0] = int32_t(pdfPage);
      ShapePdfSaveState(pdfPage);
      CallProcIfValid(proc, kObjMsgPDF, port, &e);
      ShapePdfRestoreState(pdfPage);
    } else {
      ShapePSEmit("gsave\n");
      CallProcIfValid(proc, kObjMsgPostScript, port, &e);
      ShapePSEmit("grestore\n");
    }
  } else {
    CallProcIfValid(proc, kObjMsgDraw, port, &symbol);
  }
  if (drawing) DisposeObjectList(drawing, port);
  // The symbol procedure may leave another font on the port, so no run counts as selected any
  // more.
  c->runIndex = -1;
}
