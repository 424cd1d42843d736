/*
 * Edits a styled text record: typing, deleting, caret moves, mouse selection and the exchange of
 * text and styles with the scrap. An edit changes the text bytes and the style runs together, then
 * has the text laid out and drawn again through RelayoutAfterEdit; the insert and delete routines
 * themselves draw nothing. The text ends in one closing byte and the run array in one closing run,
 * and neither counts as editable content. Offsets are byte offsets, so the caret moves and clicks
 * step off the second byte of a double-byte pair.
 */
#include "text/styled/styled_edit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "objects/private_scrap.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "text/fonts/font_table.h"
#include "text/styled/bullet_text.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_layout.h"
#include "text/styled/styled_text.h"

namespace {

constexpr uint8_t kBackspace = 8, kTab = 9, kLineFeed = 10, kReturn = 13;
constexpr int32_t kPageLines = 10;
// Run arrays are copied as raw bytes, in the record's handle and in the scrap block alike, so the
// layout of StyleRun is also the layout of the runs scrap.
constexpr int32_t kRunBytes = int32_t(sizeof(StyleRun));
// The runs block opens with a zero word and a count word, the style scrap with a count word alone;
// their entries follow directly.
constexpr int32_t kFrmtHeader = 4, kStylHeader = 2;
constexpr int16_t kScrapCharset = 1;  // the style scrap carries no character set

// While this is null, switching the highlight on or off does nothing.
TextHighlightSink gHighlightSink = nullptr;
StyledScrapRoutines gScrap;
// The lead byte of a pair typed in two keys, and whether a key is being taken.
uint8_t gPendingLead = 0;
bool gKeyBusy = false;

// An installed routine takes precedence over the Toolbox call. Callers treat a negative result as
// no such data.
int32_t GetScrap(Handle dest, ScrapType type, int32_t* offset) {
  return gScrap.get ? gScrap.get(dest, type, offset) : pwml_GetScrap(dest, type, offset);
}
int32_t PutScrap(int32_t length, ScrapType type, const void* source) {
  return gScrap.put ? gScrap.put(length, type, source) : pwml_PutScrap(length, type, source);
}

// The pointer leads into a resizable block. Fetch it again after a call that may resize or move
// the text, as the insert code does.
uint8_t* TextOf(Handle record) { return reinterpret_cast<uint8_t*>(*SlotHandle(RecordOf(record)->text)); }
// As with TextOf, the pointer goes stale once the run handle is resized, which is why the loops
// here call this again or work on a vector copy.
StyleRun* RunsOf(Handle record) { return reinterpret_cast<StyleRun*>(*SlotHandle(RecordOf(record)->runs)); }
const StyledLine* LinesOf(Handle record) {
  Handle lines = SlotHandle(RecordOf(record)->lines);
  const int32_t count = RecordOf(record)->lineCount;
  // One entry more than lineCount is required, because the end of line i is read as the start of
  // line i + 1, for the last line too. Without a complete table the callers get null and do
  // without line positions.
  if (!IsValidHandle(lines) || count <= 0 || pwml_GetHandleSize(lines) < (count + 1) * int32_t(sizeof(StyledLine)))
    return nullptr;
  return reinterpret_cast<const StyledLine*>(*lines);
}

GrafPtr PortOf(Handle record) {
  // A record with no port of its own uses the current canvas port, which may be null too; callers
  // test the result before they set it.
  if (GrafPtr port = pwbytes::FromSlot<GrafPort>(RecordOf(record)->port)) return port;
  return GetCurrentCanvasPort();
}

// The last place the caret may stand, just before the closing byte. With a textLength of 6 it is
// 5; an empty record gives 0 instead of -1.
int32_t LastOffset(Handle record) { return std::max(0, RecordOf(record)->textLength - 1); }

int32_t TextLengthToNul(const uint8_t* bytes, int32_t n) {
  int32_t i = 0;
  while (i < n && bytes[i] != 0) ++i;
  return i;
}

int32_t RunIndexAt(Handle record, int32_t offset) {
  // The last entry is the closing run, which styles no text, so the highest index given is
  // runCount - 2. With 4 entries the result lies in 0 to 2.
  return std::clamp(FindStyleRunIndex(record, offset), 0, std::max(0, RecordOf(record)->runCount - 2));
}

// The code page whose pairs the byte at offset belongs to: the run's when it is double-byte,
// else the system's when that one is (its pairs are measured whole in single-byte runs too); 0
// when the text there has no pairs.
UINT PairCodePage(Handle record, int32_t offset) {
  const int16_t charset = RunsOf(record)[RunIndexAt(record, offset)].charset;
  if (IsDBCSCharset(charset)) return pwfonts::CodePageOfCharset(uint8_t(charset));
  const UINT system = pwcodepage::GetACP();
  return IsDBCSCodePage(system) ? system : 0;
}

// Whether offset is the second byte of a pair; lines never start inside one.
bool IsTrailAt(Handle record, int32_t offset) {
  // Offset 0 and the end of the text are boundaries by definition and need no walk.
  if (offset <= 0 || offset >= RecordOf(record)->textLength) return false;
  int32_t i = 0;
  // A byte's value alone can't tell a trail from a lead, so the walk starts at a known boundary:
  // the line's start, or the start of the text when there is no line table. The min keeps it from
  // starting beyond offset.
  if (const StyledLine* lines = LinesOf(record)) i = std::min(lines[FindLineIndex(record, offset)].start, offset);
  const uint8_t* text = TextOf(record);
  while (i < offset) {
    const UINT page = PairCodePage(record, i);
    // A lead byte directly before the closing byte counts as a single byte, so a pair can't
    // swallow the end of the text.
    i += page && pwcodepage::IsDBCSLeadByteEx(page, text[i]) && i + 1 < RecordOf(record)->textLength - 1 ? 2 : 1;
  }
  // Stepping over a pair overshoots its second byte. With a pair at 4 and 5, asking for 5 takes i
  // from 4 to 6, which is greater, so 5 is a trail; asking for 6 ends exactly on 6.
  return i > offset;
}

// A position on the second byte of a pair moves on by one in the direction of travel.
int32_t OffPairTrail(Handle record, int32_t offset, int32_t direction) {
  if (!IsTrailAt(record, offset)) return offset;
  // Going left lands on the pair's first byte, going right just after the pair, so the caret can't
  // get stuck inside it.
  return std::clamp(offset + (direction < 0 ? -1 : 1), 0, LastOffset(record));
}

// The offset lines away from offset, keeping its column within the first and last lines and the
// end of the target line.
int32_t VerticalMove(Handle record, int32_t offset, int32_t lines) {
  const StyledLine* l = LinesOf(record);
  if (!l || lines == 0) return offset;
  const int32_t count = RecordOf(record)->lineCount;
  const int32_t line = std::clamp(FindLineIndex(record, offset), 0, count - 1);
  // The column is a count of bytes from the line's start, not a distance in pixels.
  const int32_t column = offset - l[line].start;
  const int32_t target = std::clamp(line + lines, 0, count - 1);
  // The end is the place before the line's last byte, so the caret stays on that line. With lines
  // starting at 0, 10 and 14, moving down from offset 7 asks for 17 and gets 13. The max covers a
  // line without bytes.
  const int32_t end = std::max(l[target].start, l[target + 1].start - 1);
  return std::min(l[target].start + column, end);
}

void SetFlags(Handle record, uint16_t set, uint16_t clear) {
  // Bits are set first and cleared second, so a bit named in both masks ends up clear.
  RecordOf(record)->flags = uint16_t((RecordOf(record)->flags | set) & ~clear);
}

void AfterEdit(Handle record) {
  // The typing style belongs to the caret position before the edit, and the stored caret rectangle
  // is stale once the text has changed.
  SetFlags(record, 0, kStyledTypingStyle);
  RecordOf(record)->caretRectValid = 0;
  RecordOf(record)->highlightOn = 1;
}

// Pasted runs after the run that holds offset; with the pasted length known the rest of that
// run keeps its own style after them.
void PasteStylesAt(Handle record, int32_t offset, int32_t length) {
  Handle frmt = pwml_NewHandle(0);
  if (!frmt) return;
  const int32_t got = GetScrap(frmt, kScrapTypeRuns, nullptr);
  // The runs block is used only if it has its full header and its first word is zero, as
  // SelectionRunsBlock writes it. Otherwise the style scrap is converted into the same form.
  if (got < kFrmtHeader || pwml_GetHandleSize(frmt) < kFrmtHeader || pwbytes::GetI16LE(*frmt) != 0) {
    Handle styl = pwml_NewHandle(0);
    pwml_SetHandleSize(frmt, 0);
    if (styl && GetScrap(styl, kScrapTypeStyles, nullptr) >= kStylHeader) StylScrapToRuns(styl, frmt);
    if (styl) pwml_DisposeHandle(styl);
  }
  const int32_t size = pwml_GetHandleSize(frmt);
  // The count in the scrap is limited to the whole runs that fit in the block, so a wrong count
  // can't make the copy read beyond its end.
  const int32_t count =
      size < kFrmtHeader ? 0 : std::clamp<int32_t>(pwbytes::GetI16LE(*frmt + 2), 0, (size - kFrmtHeader) / kRunBytes);
  std::vector<StyleRun> pasted(size_t(std::max(count, 0)));
  if (count > 0) std::memcpy(pasted.data(), *frmt + kFrmtHeader, size_t(count) * kRunBytes);
  pwml_DisposeHandle(frmt);
  if (pasted.empty()) return;
  // The pasted text must already be in the record at this point, so that run k covers it and the
  // starts after it have been shifted.
  const int32_t k = RunIndexAt(record, offset);
  const int32_t runCount = RecordOf(record)->runCount;
  std::vector<StyleRun> runs(RunsOf(record), RunsOf(record) + runCount);
  std::vector<StyleRun> made(runs.begin(), runs.begin() + k + 1);
  const int32_t limit = length >= 0 ? offset + length : RecordOf(record)->textLength;
  for (StyleRun run : pasted) {
    // Starts in the scrap count from the start of the pasted text. They are moved to offset and
    // kept within the pasted stretch, so the array stays in ascending order.
    run.start = std::clamp(run.start + offset, offset, limit);
    made.push_back(run);
  }
  // Example: run k starts at 0, the next at 20, and 4 bytes were pasted at 5 with runs at 0 and 2.
  // The result is 0, 5, 7, 9 and 20, where 9 repeats run k's style for the text after the paste.
  // If the paste reaches the next run there is nothing left to restyle.
  if (length >= 0 && k + 1 < runCount && limit < runs[size_t(k) + 1].start) {
    StyleRun rest = runs[size_t(k)];
    rest.start = limit;
    made.push_back(rest);
  }
  made.insert(made.end(), runs.begin() + k + 1, runs.end());
  Handle runsHandle = SlotHandle(RecordOf(record)->runs);
  // The new array is complete before the handle is resized, so a refusal here leaves the old runs
  // and runCount as they were.
  pwml_SetHandleSize(runsHandle, int32_t(made.size()) * kRunBytes);
  if (pwml_MemError() != noErr) return;
  std::memcpy(*runsHandle, made.data(), made.size() * kRunBytes);
  RecordOf(record)->runCount = int16_t(made.size());
  // Clamping can leave two runs with the same start, and a paste at the start of run k leaves that
  // run without text.
  MergeEmptyRuns(nullptr, record);
}

// After "TEXT" is read: a line feed after a return goes, any other becomes a return.
void NormalizeScrapText(Handle text) {
  // Works in place, since out can't overtake i. The bytes a, return, line feed, b, line feed, line
  // feed, c become a, return, b, return, return, c.
  const int32_t size = pwml_GetHandleSize(text);
  auto* b = reinterpret_cast<uint8_t*>(*text);
  int32_t out = 0;
  uint8_t previous = 0;
  for (int32_t i = 0; i < size; ++i) {
    const uint8_t byte = b[i];
    if (byte != kLineFeed) b[out++] = byte;
    else if (previous != kReturn) b[out++] = kReturn;
    // This keeps the byte read, not the byte written. Otherwise the second of two line feeds would
    // look as if it followed a return, and a blank line would vanish.
    previous = byte;
  }
  pwml_SetHandleSize(text, out);
}

RGBColor DocColorOf(int16_t index) {
  RGBColor rgb{0, 0, 0};
  CTabHandle table = CurrentDocColorTable();
  if (!table || !*table) return rgb;
  const ColorTable* t = *table;
  const int32_t i = index & 0xFF;
  // A colour table's ctSize is the index of its last entry, hence the <=. An index beyond it gives
  // black.
  if (i <= t->ctSize) rgb = t->ctTable[i].rgb;
  return rgb;
}

// Inverts what differs between the old and the new highlight, after telling the window.
void InvertDifference(GrafPtr port, RgnHandle oldRegion, RgnHandle newRegion) {
  if (!port || !oldRegion || !newRegion) return;
  RgnHandle diff = pwml_NewRgn();
  if (!diff) return;
  // Inverting twice restores the pixels, so what lies in both regions must be left alone. If the
  // highlight grows from 3 characters to 5, just the 2 new ones flip.
  pwml_MacXorRgn(oldRegion, newRegion, diff);
  NotifyTextWindow(port);
  GrafPtr previous = nullptr;
  pwml_GetPort(&previous);
  if (previous != port) pwml_MacSetPort(port);
  pwml_MacInvertRgn(diff);
  if (previous != port) pwml_MacSetPort(previous);
  pwml_DisposeRgn(diff);
}

}  // namespace

bool IsDBCSLeadByteForCharset(uint8_t byte, int16_t charset) {
  return pwcodepage::IsDBCSLeadByteEx(pwfonts::CodePageOfCharset(uint8_t(charset)), byte);
}

// Returns the routines in use before, so the caller can put them back. A null member selects the
// Toolbox call for that direction.
StyledScrapRoutines SetStyledScrapRoutines(const StyledScrapRoutines& routines) {
  const StyledScrapRoutines previous = gScrap;
  gScrap = routines;
  return previous;
}

// Puts the bytes at selStart without deleting a selection or moving the caret; callers do both.
// The input is cut at its first zero byte. Returns 0 when memory or the paragraph entries refuse,
// and 1 when there was nothing to insert.
int16_t InsertStyledBytes(Handle record, const uint8_t* bytes, int32_t n) {
  if (!IsValidHandle(record) || !bytes) return 0;
  n = TextLengthToNul(bytes, n);
  if (n <= 0) return 1;
  // This copy keeps the old lengths and counts, which the steps below still need after the record
  // itself has been changed.
  const StyledTextRecord r = *RecordOf(record);
  const int32_t caret = std::clamp(r.selStart, 0, LastOffset(record));
  const bool levelMode = r.flags & kStyledLevelMode;
  const bool pending = r.flags & kStyledTypingStyle;
  Handle text = SlotHandle(r.text);
  Handle runs = SlotHandle(r.runs);
  // Room for the typing style's runs first, so that a refusal leaves the record as it was.
  if (pending) {
    pwml_SetHandleSize(runs, (r.runCount + 2) * kRunBytes);
    const bool room = pwml_MemError() == noErr;
    pwml_SetHandleSize(runs, r.runCount * kRunBytes);
    if (!room) return 0;
  }
  std::vector<uint8_t> copy(bytes, bytes + n);  // the bytes may lie in a block that moves
  pwml_SetHandleSize(text, r.textLength + n);
  if (pwml_MemError() != noErr) return 0;
  if (levelMode && InsertParagraphEntries(record, copy.data(), n) != 1) {
    // The text handle goes back to its old size, so that the handle and the unchanged textLength
    // agree again.
    pwml_SetHandleSize(text, r.textLength);
    return 0;
  }
  uint8_t* t = TextOf(record);
  // Read before the bytes move: the caret stands right after a return, with another return or the
  // closing byte following.
  const bool emptyParagraph = levelMode && !pending && caret > 0 && t[caret - 1] == kReturn &&
                              (caret >= r.textLength - 1 || t[caret] == kReturn);
  // The tail moved here includes the closing byte, which therefore stays last.
  std::memmove(t + caret + n, t + caret, size_t(r.textLength - caret));
  std::memcpy(t + caret, copy.data(), size_t(n));
  RecordOf(record)->textLength = r.textLength + n;
  // An empty paragraph's own run starts at the caret and takes the bytes typed into it.
  const int32_t from = emptyParagraph ? caret + 1 : caret;
  // A run that starts at the caret moves right, so new bytes take the style of the text before
  // them: with runs at 0 and 5, inserting 3 bytes at 5 gives 0 and 8. In an empty paragraph from
  // is 6 instead, and the run at 5 stays. Run 0 keeps its start, so the text begins in a run.
  for (int32_t i = 1; i < r.runCount; ++i)
    if (RunsOf(record)[i].start >= from) RunsOf(record)[i].start += n;
  if (pending) {
    int32_t d = 0;
    while (d + 1 < RecordOf(record)->runCount - 1 && RunsOf(record)[d + 1].start <= caret) ++d;
    // When the new bytes reach the closing byte no older text follows them, so one slot is enough
    // and no run is needed for the rest.
    const bool atEnd = caret + n >= RecordOf(record)->textLength - 1;
    if (InsertRunSlot(record, d) && (atEnd || InsertRunSlot(record, d))) {
      // The closing run is where the typing style is kept until something is typed. It is copied
      // by value, because made points into the same array.
      const StyleRun closing = RunsOf(record)[RecordOf(record)->runCount - 1];
      StyleRun* made = &RunsOf(record)[d + 1];
      ApplyRunStyle(made, &closing, kApplyAllButShadow);
      made->start = caret;
      // Example: one run at 0, the caret at 4 and one byte typed give runs at 0, 4 and 5, where 4
      // has the typing style and 5 covers the text that followed.
      if (!atEnd) RunsOf(record)[d + 2].start = caret + n;
    }
    SetFlags(record, 0, kStyledTypingStyle);
    // Typing at the very start of a run leaves that run without text, so runs made empty are
    // merged away.
    MergeEmptyRuns(nullptr, record);
  }
  return 1;
}

int16_t InsertTypedByte(Handle record, uint8_t byte) {
  // Both ends move only after a successful insert, so the caret stays put when memory is refused.
  if (!InsertStyledBytes(record, &byte, 1)) return 0;
  RecordOf(record)->selStart += 1;
  RecordOf(record)->selEnd += 1;
  return 1;
}

// Removes the one byte before selStart and returns 0 at the start of the text or when just the
// closing byte is left. It knows nothing of pairs; StyledTextKey calls it twice for those.
int16_t DeleteBackward(Handle record) {
  if (!IsValidHandle(record)) return 0;
  const StyledTextRecord r = *RecordOf(record);
  if (r.textLength <= 1 || r.selStart <= 0) return 0;
  // Called while the text and the selection are still as they were before the deletion.
  if (r.flags & kStyledLevelMode) RemoveParagraphEntries(record);
  const int32_t at = std::min(r.selStart, r.textLength - 1) - 1;
  // The run has to be looked up before the starts shift, while at still refers to the old text.
  const int32_t k = RunIndexAt(record, at);
  uint8_t* t = TextOf(record);
  std::memmove(t + at, t + at + 1, size_t(r.textLength - at - 1));
  pwml_SetHandleSize(SlotHandle(r.text), r.textLength - 1);
  StyledTextRecord* w = RecordOf(record);
  w->textLength -= 1;
  w->selStart -= 1;
  w->selEnd = std::max(w->selStart, w->selEnd - 1);
  // The closing run stays where it was.
  for (int32_t i = 1; i + 1 < r.runCount; ++i)
    if (RunsOf(record)[i].start > at) RunsOf(record)[i].start -= 1;
  // Example: with runs at 0, 5 and 6, removing byte 5 pulls the third start to 5. Run 1 now has no
  // text and goes. Run 0 is kept even when empty.
  if (k > 0 && RecordOf(record)->runCount > 2 && RunsOf(record)[k].start == RunsOf(record)[k + 1].start)
    RemoveRunSlot(record, k);
  return 1;
}

// Changes the text, runs and selection but neither lays out nor draws; the caller does that
// afterwards. On return the selection is a caret at its former start.
void DeleteSelection(Handle record) {
  if (!IsValidHandle(record)) return;
  StyledTextRecord r = *RecordOf(record);
  const int32_t s = std::clamp(r.selStart, 0, LastOffset(record));
  const int32_t e = std::clamp(r.selEnd, s, LastOffset(record));
  if (s >= e) {
    RecordOf(record)->selEnd = RecordOf(record)->selStart;
    return;
  }
  if (r.flags & kStyledLevelMode) RemoveParagraphEntries(record);
  const int32_t length = e - s;
  uint8_t* t = TextOf(record);
  std::memmove(t + s, t + e, size_t(r.textLength - e));
  pwml_SetHandleSize(SlotHandle(r.text), r.textLength - length);
  const std::vector<StyleRun> old(RunsOf(record), RunsOf(record) + r.runCount);
  std::vector<StyleRun> kept;
  const int32_t closing = r.runCount - 1;
  for (int32_t i = 0; i < closing; ++i) {
    StyleRun run = old[size_t(i)];
    // The last real run reaches at least to textLength, while e is at most textLength - 1. That
    // run therefore can't be dropped, and the text keeps a style even when everything is deleted.
    const int32_t end = i + 1 < closing ? old[size_t(i) + 1].start : std::max(old[size_t(closing)].start, r.textLength);
    // Example: runs at 0, 4 and 8 with bytes 3 to 8 deleted, so s is 3 and e is 9. Run 0 stays,
    // run 4 ends at 8 and is dropped, and run 8 loses its first byte and now starts at 3.
    if (run.start >= s && run.start < e) {
      if (end <= e) continue;  // wholly inside
      run.start = s;
    } else if (run.start >= e) {
      run.start -= length;
    }
    kept.push_back(run);
  }
  kept.push_back(old[size_t(closing)]);
  // The kept runs are no more than the old ones, so they fit before the handle is shrunk.
  std::memcpy(*SlotHandle(r.runs), kept.data(), kept.size() * kRunBytes);
  pwml_SetHandleSize(SlotHandle(r.runs), int32_t(kept.size()) * kRunBytes);
  StyledTextRecord* w = RecordOf(record);
  w->runCount = int16_t(kept.size());
  w->textLength = r.textLength - length;
  w->selStart = w->selEnd = s;
}

void RelayoutAfterEdit(Handle record, int32_t line, int32_t) {
  if (!IsValidHandle(record)) return;
  // Tells the layout from which line on the text has changed; it must be set before the update.
  RecordOf(record)->relayoutLine = int16_t(line);
  RecordOf(record)->highlightOn = 1;
  UpdateStyledText(record, nullptr);
  // Set again after the update, because the new layout may have moved the caret and the drawing
  // may have touched these fields.
  RecordOf(record)->caretRectValid = 0;
  RecordOf(record)->highlightOn = 1;
}

// Does nothing for a mere caret. Otherwise the text's port, if it has one, is made current and
// stays current on return.
void ClearSelection(Handle record) {
  if (!IsValidHandle(record) || RecordOf(record)->selStart == RecordOf(record)->selEnd) return;
  DeleteSelection(record);
  if (GrafPtr port = PortOf(record)) pwml_MacSetPort(port);
  AfterEdit(record);
  RelayoutAfterEdit(record, FindLineIndex(record, RecordOf(record)->selStart), 0);
}

// Returns 0 just when the byte was kept as the first half of a pair and a second key is awaited. A
// record that isn't valid gives 1, as a finished key does.
int16_t StyledTextKey(Handle record, uint8_t byte) {
  if (!IsValidHandle(record)) return 1;
  gKeyBusy = true;
  const StyledTextRecord r = *RecordOf(record);
  const int16_t charset = RunsOf(record)[RunIndexAt(record, r.selStart)].charset;
  uint8_t pair[2] = {0, byte};
  bool isPair = false;
  if (IsDBCSCharset(charset)) {
    // With a lead byte waiting, the next byte completes the pair whatever its value, so a trail
    // byte equal to backspace or tab isn't taken as a command.
    if (gPendingLead) {
      pair[0] = gPendingLead;
      gPendingLead = 0;
      isPair = true;
    } else if (IsDBCSLeadByteForCharset(byte, charset)) {
      gPendingLead = byte;
      gKeyBusy = false;
      return 0;
    }
  }
  bool changed = false, deleted = false;
  if (r.selStart != r.selEnd) {
    DeleteSelection(record);
    changed = deleted = true;
  }
  if (isPair) {
    if (InsertStyledBytes(record, pair, 2)) {
      RecordOf(record)->selStart += 2;
      RecordOf(record)->selEnd += 2;
      changed = true;
    }
  } else if (byte == kBackspace) {
    // With a selection, backspace has done its work by deleting it; going on would also take the
    // character before it.
    if (!deleted) {
      const int32_t caret = RecordOf(record)->selStart;
      // Asked before the first byte goes, since afterwards the pair can no longer be recognised.
      // The byte before the caret being a trail means two bytes have to go.
      const bool twoBytes = caret >= 2 && IsTrailAt(record, caret - 1);
      if (DeleteBackward(record)) changed = true;
      if (twoBytes) DeleteBackward(record);
    }
  } else if (byte == kTab && (r.flags & kStyledLevelMode)) {
    changed = true;  // the levels are the bullet text's; the text is laid out again
  } else if (InsertTypedByte(record, byte)) {
    changed = true;
  }
  AfterEdit(record);
  // The line is looked up from the caret as it stands after the edit.
  if (changed) RelayoutAfterEdit(record, FindLineIndex(record, RecordOf(record)->selStart), 0);
  gKeyBusy = false;
  return 1;
}

// Moves by characters first, then by lines, and drops the selection. A negative count starts from
// the selection's start, zero or more from its end.
void MoveCaretByLines(Handle record, int32_t characters, int32_t lines) {
  if (!IsValidHandle(record)) return;
  const StyledTextRecord r = *RecordOf(record);
  int32_t offset = characters < 0 ? r.selStart + characters : r.selEnd + characters;
  offset = std::clamp(offset, 0, LastOffset(record));
  offset = VerticalMove(record, offset, lines);
  const int32_t direction = characters < 0 || lines < 0 ? -1 : 1;
  offset = OffPairTrail(record, offset, direction);
  SetStyledSelection(record, offset, offset);
}

int16_t StyledArrowKey(Handle record, int16_t key, bool extend) {
  if (!IsValidHandle(record)) return 0;
  const StyledTextRecord r = *RecordOf(record);
  const StyledLine* lines = LinesOf(record);
  int32_t pos = 0, direction = 1;
  switch (key) {
    case kStyledKeyLeft: pos = r.selStart - 1; direction = -1; break;
    case kStyledKeyRight: pos = r.selEnd + 1; break;
    case kStyledKeyHome:
      // Without a line table Home goes to the start of the text, and End below to its last caret
      // place.
      pos = lines ? lines[FindLineIndex(record, r.selStart)].start : 0;
      direction = -1;
      break;
    case kStyledKeyEnd:
      // The place before the line's last byte, since the next line's start already belongs to that
      // line. The extra table entry makes this work on the last line.
      pos = lines ? lines[FindLineIndex(record, r.selEnd) + 1].start - 1 : LastOffset(record);
      break;
    case kStyledKeyUp: pos = VerticalMove(record, r.selEnd, -1); direction = -1; break;
    case kStyledKeyDown: pos = VerticalMove(record, r.selEnd, 1); break;
    case kStyledKeyPageUp: pos = VerticalMove(record, r.selEnd, -kPageLines); direction = -1; break;
    case kStyledKeyPageDown: pos = VerticalMove(record, r.selEnd, kPageLines); break;
    default: return 0;
  }
  pos = OffPairTrail(record, std::clamp(pos, 0, LastOffset(record)), direction);
  if (!extend) SetStyledSelection(record, pos, pos);
  else if (pos < r.selStart) SetStyledSelection(record, pos, r.selEnd);
  else SetStyledSelection(record, r.selStart, pos);
  return 1;
}

// Follows the mouse until the button comes up, updating the selection and its highlight as it
// goes. With extend the existing selection grows or shrinks; otherwise the click sets a new
// anchor. Returns 0 if no text context can be had.
int16_t TrackTextClick(Handle record, LPoint point, bool extend) {
  if (!IsValidHandle(record)) return 0;
  GrafPtr port = PortOf(record);
  // Port drawing is begun only if the flag says nobody has done so, and ended under the same
  // condition, so that the calls stay paired.
  const bool prepare = port && !(RecordOf(record)->flags & kStyledPortPrepared);
  if (prepare) BeginPortDrawing(port, 0);
  const bool busy = SetCoreFontBusy(true);
  StyledTextContext* c = AcquireTextContext();
  if (!c) {
    SetCoreFontBusy(busy);
    if (prepare) EndPortDrawing();
    return 0;
  }
  BlockCopy(*record, &c->record, sizeof(StyledTextRecord));
  c->port = port;
  VisibleLinesOfPort(c);
  TextPosition p;
  const auto offsetAt = [&](LPoint at) {
    // The context works on a copy of the record, which is refreshed before each hit test so that
    // it sees the current state.
    BlockCopy(*record, &c->record, sizeof(StyledTextRecord));
    return OffPairTrail(record, std::clamp(LPointToOffset(c, at.h, at.v, &p), 0, LastOffset(record)), 1);
  };
  int32_t offset = offsetAt(point);
  const StyledTextRecord r = *RecordOf(record);
  const bool shown = r.highlightOn != 0;
  int32_t anchor = offset;
  RgnHandle oldRegion = c->oldHighlight, newRegion = c->newHighlight;
  // From here on oldRegion stands for what is inverted on the screen. It starts empty, as for a
  // caret or a hidden highlight.
  if (oldRegion) pwml_SetEmptyRgn(oldRegion);
  if (r.selStart == r.selEnd) {
    // Drawing the caret is an inversion, so inverting the shown one removes it.
    if (shown) InvertCaret(record);
  } else if (shown) {
    // The highlight shown now is the old region: kept with a shift-click, taken off without.
    SelectionRegion(c);
    if (extend) {
      if (oldRegion && newRegion) pwml_MacCopyRgn(newRegion, oldRegion);
    } else {
      InvertDifference(port, oldRegion, newRegion);
    }
  }
  RecordOf(record)->highlightOn = 0;
  // The far end of the old selection stays fixed. With 10 to 20 selected, a shift-click at 5
  // anchors at 20 and one at 25 anchors at 10.
  if (extend) anchor = offset < r.selStart ? r.selEnd : r.selStart;
  // No offset is negative, so the first pass runs in any case. A plain click thus sets the
  // selection even if the button is already up.
  int32_t last = -1;
  for (;;) {
    if (offset != last) {
      // The anchor may end up on either side: anchored at 10, a drag to 4 selects 4 to 10 and a
      // drag on to 15 selects 10 to 15.
      RecordOf(record)->selStart = std::min(anchor, offset);
      RecordOf(record)->selEnd = std::max(anchor, offset);
      BlockCopy(*record, &c->record, sizeof(StyledTextRecord));
      if (c->record.selStart != c->record.selEnd) {
        SelectionRegion(c);
      } else if (newRegion) {
        pwml_SetEmptyRgn(newRegion);
      }
      InvertDifference(port, oldRegion, newRegion);
      // What was just drawn becomes the old region, so the next pass flips the change alone.
      if (oldRegion && newRegion) pwml_MacCopyRgn(newRegion, oldRegion);
      last = offset;
    }
    if (!pwml_StillDown()) break;
    GrafPtr previous = nullptr;
    pwml_GetPort(&previous);
    // The mouse position comes in the current port's coordinates, so the text's port must be
    // current for this call.
    if (port && previous != port) pwml_MacSetPort(port);
    Point mouse{};
    pwml_GetMouse(&mouse);
    if (port && previous != port) pwml_MacSetPort(previous);
    LPoint at{};
    PtToLPt(port, mouse, &at);
    offset = offsetAt(at);
  }
  ReleaseTextContext(c);
  StyledTextRecord* w = RecordOf(record);
  if (w->selStart == w->selEnd) {
    // The rectangle is computed for the new position before the caret is inverted there, as it was
    // taken off above.
    ComputeCaretRect(record);
    InvertCaret(record);
  }
  RecordOf(record)->highlightOn = 1;
  SetFlags(record, 0, kStyledTypingStyle);
  RecordOf(record)->caretRectValid = 0;
  SetCoreFontBusy(busy);
  if (prepare) EndPortDrawing();
  return 1;
}

// Clamps both ends to the text, one by one and without swapping them, so callers pass start no
// greater than end. An active record has its highlight taken off and put on again around the
// change.
void SetStyledSelection(Handle record, int32_t start, int32_t end) {
  if (!IsValidHandle(record)) return;
  const bool active = RecordOf(record)->flags & kStyledActive;
  // Must come before the ends change, so that the highlight sink still finds the selection that is
  // on the screen.
  if (active) HighlightObjectOff(record);
  const int32_t last = std::max(0, RecordOf(record)->textLength - 1);
  StyledTextRecord* r = RecordOf(record);
  r->selStart = std::clamp(start, 0, last);
  r->selEnd = std::clamp(end, 0, last);
  r->caretRectValid = 1;
  if (r->selStart == r->selEnd) ComputeCaretRect(record);
  if (active) {
    RecordOf(record)->highlightOn = 1;
    HighlightObjectOn(record);
  }
}

void CopyTextToScrap(Handle record, Handle handle) {
  if (!IsValidHandle(record)) return;
  const StyledTextRecord r = *RecordOf(record);
  const int32_t s = std::clamp(r.selStart, 0, LastOffset(record));
  const int32_t e = std::clamp(r.selEnd, s, LastOffset(record));
  // Both ends are clamped to LastOffset, so the closing byte isn't copied. The bytes are taken out
  // first because resizing the destination may move blocks.
  const std::vector<uint8_t> bytes(TextOf(record) + s, TextOf(record) + e);
  // A handle given by the caller receives the bytes in place of the scrap; an empty selection
  // leaves it with size 0.
  if (handle) {
    pwml_SetHandleSize(handle, int32_t(bytes.size()));
    if (pwml_MemError() == noErr && !bytes.empty()) std::memcpy(*handle, bytes.data(), bytes.size());
    return;
  }
  PutScrap(int32_t(bytes.size()), kScrapTypeText, bytes.data());
}

// Builds a block with the runs that meet the selection, their starts counted from the selection's
// start. The caller owns the handle, which is null on failure.
Handle SelectionRunsBlock(Handle record) {
  if (!IsValidHandle(record)) return nullptr;
  const StyledTextRecord r = *RecordOf(record);
  const int32_t s = std::clamp(r.selStart, 0, LastOffset(record));
  const int32_t e = std::clamp(r.selEnd, s, LastOffset(record));
  std::vector<StyleRun> picked;
  const StyleRun* runs = RunsOf(record);
  const int32_t closing = r.runCount - 1;
  for (int32_t i = 0; i < closing; ++i) {
    const int32_t start = runs[i].start;
    const int32_t end = i + 1 < closing ? runs[i + 1].start : r.textLength;
    // A caret takes the one run that holds it; a range takes the runs that overlap it, without
    // those that merely touch an end.
    const bool meets = s == e ? (start <= s && s < end) : (start < e && end > s);
    if (!meets) continue;
    StyleRun run = runs[i];
    // The first run may begin before the selection, so its start is set to 0. With runs at 0, 5
    // and 12 and 7 to 14 selected, the block gets starts 0 and 5.
    run.start = picked.empty() ? 0 : start - s;
    picked.push_back(run);
  }
  Handle block = pwml_NewHandleClear(kFrmtHeader + int32_t(picked.size()) * kRunBytes);
  if (!block) return nullptr;
  // The word before the count stays zero from the cleared allocation; PasteStylesAt tests for
  // that.
  pwbytes::PutU16LE(*block + 2, uint16_t(picked.size()));
  if (!picked.empty()) std::memcpy(*block + kFrmtHeader, picked.data(), picked.size() * kRunBytes);
  return block;
}

// Without a handle both the runs block and the style scrap are put on the scrap. With one, it
// receives the style scrap form and the scrap isn't touched.
void CopyStylesToScrap(Handle record, Handle handle) {
  Handle frmt = SelectionRunsBlock(record);
  if (!frmt) return;
  if (!handle) {
    const std::vector<uint8_t> bytes(*frmt, *frmt + pwml_GetHandleSize(frmt));
    PutScrap(int32_t(bytes.size()), kScrapTypeRuns, bytes.data());
  }
  // The metrics are read on the text's own port.
  GrafPtr port = PortOf(record), previous = nullptr;
  pwml_GetPort(&previous);
  if (port && port != previous) pwml_MacSetPort(port);
  Handle styl = handle ? handle : pwml_NewHandle(0);
  const bool made = styl && RunsToStylScrap(frmt, styl) == 0;
  if (port && port != previous && previous) pwml_MacSetPort(previous);
  if (made && !handle) {
    const std::vector<uint8_t> bytes(*styl, *styl + pwml_GetHandleSize(styl));
    PutScrap(int32_t(bytes.size()), kScrapTypeStyles, bytes.data());
  }
  // A handle passed in stays the caller's; a handle made here is disposed of.
  if (styl && !handle) pwml_DisposeHandle(styl);
  pwml_DisposeHandle(frmt);
}

// Turns a runs block into style scrap entries with line height, ascent and RGB colour, measured on
// the current port. Returns -1 for an invalid handle or when memory is refused, else 0. The port
// is left with font, size and face 0.
int16_t RunsToStylScrap(Handle frmt, Handle styl) {
  if (!IsValidHandle(frmt) || !IsValidHandle(styl)) return -1;
  const int32_t size = pwml_GetHandleSize(frmt);
  const int32_t count =
      size < kFrmtHeader ? 0 : std::clamp<int32_t>(pwbytes::GetI16LE(*frmt + 2), 0, (size - kFrmtHeader) / kRunBytes);
  std::vector<StyleRun> runs(size_t(std::max(count, 0)));
  if (count > 0) std::memcpy(runs.data(), *frmt + kFrmtHeader, size_t(count) * kRunBytes);
  const int32_t bytes = kStylHeader + count * kStylEntryBytes + kStylSpareBytes;
  pwml_SetHandleSize(styl, bytes);
  if (pwml_MemError() != noErr) return -1;
  // Zero filled, so the bytes no field is written to, such as the one after the face and the spare
  // ones at the end, are defined.
  std::vector<uint8_t> out(size_t(bytes), 0);
  pwbytes::PutU16LE(out.data(), uint16_t(count));
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  for (int32_t i = 0; i < count; ++i) {
    const StyleRun& run = runs[size_t(i)];
    pwml_TextFont(run.font);
    pwml_TextSize(run.size);
    pwml_TextFace(run.face);
    // The Toolbox's GetFontInfo gives no metrics here: the font manager's of the port do.
    FontInfoRecord info{};
    if (port) GetFontInfoForPort(&info, uint16_t(run.charset), port);
    // The metrics are fixed-point numbers with 16 fraction bits, and the shift keeps the whole
    // part. Ascent 12, descent 3 and leading 1 give a line height of 16.
    const int32_t ascent = info.ascent >> 16, descent = info.descent >> 16, leading = info.leading >> 16;
    uint8_t* e = out.data() + kStylHeader + i * kStylEntryBytes;
    pwbytes::PutU32LE(e, uint32_t(run.start));
    pwbytes::PutU16LE(e + 4, uint16_t(ascent + descent + leading));
    pwbytes::PutU16LE(e + 6, uint16_t(ascent));
    pwbytes::PutU16LE(e + 8, uint16_t(run.font));
    e[10] = run.face;
    pwbytes::PutU16LE(e + 12, uint16_t(run.size));
    // The scrap carries the colour itself, because an index has meaning only with this document's
    // table.
    const RGBColor rgb = DocColorOf(run.colorIndex);
    pwbytes::PutU16LE(e + 14, rgb.red);
    pwbytes::PutU16LE(e + 16, rgb.green);
    pwbytes::PutU16LE(e + 18, rgb.blue);
  }
  pwml_TextFont(0);
  pwml_TextSize(0);
  pwml_TextFace(0);
  std::memcpy(*styl, out.data(), out.size());
  return 0;
}

// The way back from RunsToStylScrap: height and ascent are skipped, and the RGB colour is looked
// up as a document colour index. A block too short for its header leaves frmt unchanged.
void StylScrapToRuns(Handle styl, Handle frmt) {
  if (!IsValidHandle(styl) || !IsValidHandle(frmt)) return;
  const int32_t size = pwml_GetHandleSize(styl);
  if (size < kStylHeader) return;
  // Limited to the entries that really fit, so a wrong count can't lead the loop beyond the block.
  const int32_t count = std::clamp<int32_t>(pwbytes::GetI16LE(*styl), 0, (size - kStylHeader) / kStylEntryBytes);
  const std::vector<uint8_t> in(*styl, *styl + size);
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  std::vector<uint8_t> out(size_t(kFrmtHeader + count * kRunBytes), 0);
  pwbytes::PutU16LE(out.data() + 2, uint16_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* e = in.data() + kStylHeader + i * kStylEntryBytes;
    StyleRun run{};
    run.start = pwbytes::GetI32LE(e);
    run.font = pwbytes::GetI16LE(e + 8);
    run.face = e[10];
    run.size = pwbytes::GetI16LE(e + 12);
    const RGBColor rgb{pwbytes::GetU16LE(e + 14), pwbytes::GetU16LE(e + 16), pwbytes::GetU16LE(e + 18)};
    run.colorIndex = FindDocColorIndex(port, &rgb);
    run.charset = kScrapCharset;
    std::memcpy(out.data() + kFrmtHeader + i * kRunBytes, &run, sizeof run);
  }
  pwml_SetHandleSize(frmt, int32_t(out.size()));
  if (pwml_MemError() != noErr) return;
  std::memcpy(*frmt, out.data(), out.size());
}

void PasteStylesFromScrap(Handle record, int32_t offset) {
  // The length -1 means that the extent of the text is unknown: starts are limited by the end of
  // the whole text, and no run is added to restore the old style after them.
  if (IsValidHandle(record)) PasteStylesAt(record, offset, -1);
}

void PasteTextFromScrap(Handle record, bool withStyles) {
  if (!IsValidHandle(record)) return;
  // A selection is replaced by the paste. This is remembered because the text then needs a new
  // layout even if the scrap turns out to hold no text.
  const bool deleted = RecordOf(record)->selStart != RecordOf(record)->selEnd;
  if (deleted) DeleteSelection(record);
  AfterEdit(record);
  Handle scrap = pwml_NewHandle(0);
  if (!scrap) return;
  if (GetScrap(scrap, kScrapTypeText, nullptr) < 0) {
    pwml_DisposeHandle(scrap);
    if (deleted) RelayoutAfterEdit(record, FindLineIndex(record, RecordOf(record)->selStart), 0);
    return;
  }
  NormalizeScrapText(scrap);
  const auto* b = reinterpret_cast<const uint8_t*>(*scrap);
  // Cut at the first zero byte just as InsertStyledBytes does, so the size of this vector is the
  // number of bytes really inserted.
  const std::vector<uint8_t> bytes(b, b + TextLengthToNul(b, pwml_GetHandleSize(scrap)));
  pwml_DisposeHandle(scrap);
  const int32_t offset = RecordOf(record)->selStart;
  int32_t n = 0;
  if (!bytes.empty() && InsertStyledBytes(record, bytes.data(), int32_t(bytes.size()))) {
    n = int32_t(bytes.size());
    // Styles come after the text they apply to, and before the layout, which then measures with
    // the right fonts.
    if (withStyles) PasteStylesAt(record, offset, n);
  }
  RelayoutAfterEdit(record, FindLineIndex(record, offset), n);
  // The caret goes behind the pasted text once the layout is done, since its rectangle depends on
  // the new lines. When nothing was inserted, n is 0 and it stays at offset.
  SetStyledSelection(record, offset + n, offset + n);
}

void StyledTextEditCommand(Handle record, int16_t command) {
  if (!IsValidHandle(record)) return;
  const auto copy = [record] {
    // The scrap is emptied first, so that the text and the styles put next belong together.
    ClearScrap();
    CopyTextToScrap(record, nullptr);
    CopyStylesToScrap(record, nullptr);
  };
  switch (command) {
    case kStyledCut:
      // Copying must come first, as clearing removes the very text and runs that are copied.
      copy();
      ClearSelection(record);
      break;
    case kStyledCopy: copy(); break;
    case kStyledPasteText: PasteTextFromScrap(record, false); break;
    case kStyledClear: ClearSelection(record); break;
    case kStyledPasteWithStyles: PasteTextFromScrap(record, true); break;
    default: break;
  }
}

// Returns the former sink so that it can be restored; null switches the notifications off.
TextHighlightSink SetTextHighlightSink(TextHighlightSink sink) {
  const TextHighlightSink previous = gHighlightSink;
  gHighlightSink = sink;
  return previous;
}

void HighlightObjectOn(Handle record) {
  if (gHighlightSink) gHighlightSink(record, 1);
}

void HighlightObjectOff(Handle record) {
  if (gHighlightSink) gHighlightSink(record, 0);
}
