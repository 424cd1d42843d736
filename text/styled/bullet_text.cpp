/*
 * Runs the bullet text kind on top of the plain text element: BulletTextObjectProc handles
 * creation, keys and font listing itself and passes most other messages on. The levels record
 * inside the formats handle is the shared state; methods copy it out with ReadLevels, change the
 * copy or single entries, and write them back. Work on an object opens its record with
 * RecordOfObject, edits it, stores it with CloseIntoObject and disposes it only if it was opened
 * for the call. The editing hooks must keep the entry count in step with the text's returns.
 */
#include "text/styled/bullet_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/fill_handle.h"
#include "core/font_list.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "objects/kinds/symbol_series.h"
#include "objects/object_blocks.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "text/styled/bullet_levels_seam.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_layout.h"
#include "text/styled/text_element.h"

namespace {

constexpr uint8_t kTab = 9, kReturn = 13;
constexpr uint16_t kKeyShiftBit = 0x10;  // as the in-place editor fills the key block
constexpr uint8_t kParagraphStartFlags = 0x3;
constexpr int32_t kEntryBytes = int32_t(sizeof(ParagraphEntry));
// The head ends at byte 376, where the first paragraph entry begins, so writing only the head
// leaves entry 0 alone.
constexpr int32_t kLevelRecordHead = int32_t(offsetof(ParagraphLevels, first));
constexpr int16_t kBullets[kBulletLevelCount] = {0x4A, 0x52, 0x33, 0x59, 0x6D};
constexpr int8_t kLevelSizes[kBulletLevelCount] = {24, 18, 14, 12, 10};
constexpr uint32_t kSplitOnly = 0;

// Both editing hooks set this to 0 on entry, so a hook that returns early reports no change
// instead of the previous call's figure.
int32_t gCountChange = 0;

// Where paragraph entry n lies in the formats handle.
constexpr int32_t EntryAt(int32_t n) { return kParagraphLevelsAt + kLevelRecordHead + n * kEntryBytes; }

// The levels record of a formats handle that holds one with all its entries.
bool ReadLevels(Handle formats, ParagraphLevels* out) {
  // The fixed part alone takes 24 + 392 = 416 bytes and already includes entry 0. The second test
  // covers the remaining entries: three paragraphs need 24 + 376 + 3 * 16 = 448 bytes. Any
  // drawings start right at that end, so EntryAt(paragraphCount) is also their base.
  if (!IsValidHandle(formats) || pwml_GetHandleSize(formats) < kBulletFormatsBytes) return false;
  std::memcpy(out, *formats + kParagraphLevelsAt, sizeof *out);
  return out->paragraphCount >= 1 && pwml_GetHandleSize(formats) >= EntryAt(out->paragraphCount);
}

// The record's head (levels, drawing table), leaving the entries as they are.
void WriteLevelsHead(Handle formats, const ParagraphLevels& levels) {
  std::memcpy(*formats + kParagraphLevelsAt, &levels, size_t(kLevelRecordHead));
}

// Entries are copied out and put back whole, so no pointer into the handle is kept while other
// calls may move its block. The caller checks n against the paragraph count first.
ParagraphEntry EntryOf(Handle formats, int32_t n) {
  ParagraphEntry e{};
  std::memcpy(&e, *formats + EntryAt(n), sizeof e);
  return e;
}

void PutEntry(Handle formats, int32_t n, const ParagraphEntry& e) {
  std::memcpy(*formats + EntryAt(n), &e, sizeof e);
}

// The pointer goes straight into the handle's block, so fetch it again after anything that can
// allocate or resize.
const uint8_t* TextOf(Handle record) {
  return reinterpret_cast<const uint8_t*>(*SlotHandle(RecordOf(record)->text));
}

StyleRun* RunsOf(Handle record) { return reinterpret_cast<StyleRun*>(*SlotHandle(RecordOf(record)->runs)); }

int32_t CountReturns(const uint8_t* bytes, int32_t from, int32_t to) {
  int32_t n = 0;
  for (int32_t i = std::max(0, from); i < to; ++i)
    if (bytes[i] == kReturn) ++n;
  return n;
}

bool InLevelMode(Handle record) { return IsValidHandle(record) && (RecordOf(record)->flags & kStyledLevelMode); }

// Refreshes the entry's own copy of its level's character, font, size and attribute. It must
// follow each change of the entry's level or of those level fields, or the two disagree. A level
// outside 0 to 4 takes the bytes of the nearest valid level, while e->level stays as it was.
void CopyBulletBytes(const ParagraphLevels& levels, ParagraphEntry* e) {
  const int16_t level = std::clamp<int16_t>(e->level, 0, kBulletLevelCount - 1);
  std::memcpy(e->bullet, &levels.levels[level], sizeof e->bullet);
}

bool StoredLevelOfParagraph(Handle formats, int32_t paragraph, BulletLevel* out) {
  ParagraphLevels levels;
  if (!out || !ReadLevels(formats, &levels) || paragraph < 0 || paragraph >= levels.paragraphCount) return false;
  const ParagraphEntry e = EntryOf(formats, paragraph);
  // Here a level out of range is refused, not clamped as in CopyBulletBytes.
  if (e.level < 0 || e.level >= kBulletLevelCount) return false;
  const LevelFormat& f = levels.levels[e.level];
  out->level = e.level;
  out->bulletChar = f.bulletChar;
  out->bulletFont = f.bulletFont;
  out->bulletSize = f.bulletSize;
  out->bulletAttr = f.bulletAttr;
  out->charset = uint16_t(f.style.styleKey);
  out->bulletIndent = f.bulletIndent;
  return true;
}

// The open record of the object, or its stored text opened for the call (owned is then set).
Handle RecordOfObject(GrafPtr port, const ObjectRecord* r, bool* owned) {
  *owned = false;
  // A record already open for editing wins over the stored text, since it may hold newer changes.
  // It belongs to the object, so owned stays false and the caller must not dispose it.
  Handle open = pwbytes::FromSlot<char*>(r->data2);
  if (IsValidHandle(open)) return open;
  Handle flat = pwbytes::FromSlot<char*>(r->data);
  if (!IsValidHandle(flat)) return nullptr;
  Handle record = UnflattenStyledText(port, flat);
  *owned = record != nullptr;
  return record;
}

// The record flattened into the object's data in place of the stored text.
bool CloseIntoObject(Handle list, int16_t index, Handle record) {
  // Flattening comes first, so a failure leaves the object with its old text. The object record is
  // looked up only afterwards, because allocating may have moved the list.
  Handle flat = FlattenStyledText(record);
  if (!flat) return false;
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) {
    pwml_DisposeHandle(flat);
    return false;
  }
  Handle old = pwbytes::FromSlot<char*>(r->data);
  r->data = pwbytes::ToSlot(flat);
  // The old text is released only once the slot points to the new one, so the object does not
  // refer to a disposed handle.
  if (IsValidHandle(old) && old != flat) pwml_DisposeHandle(old);
  return true;
}

// The text laid out without drawing, so that its lines carry their paragraphs.
void LayOutQuietly(Handle record) {
  // Only the no-draw bit is put back to its earlier value; other flags keep whatever the layout
  // made of them.
  const uint16_t flags = RecordOf(record)->flags;
  RecordOf(record)->flags = uint16_t(flags | kStyledNoDraw);
  UpdateStyledText(record, nullptr);
  RecordOf(record)->flags = uint16_t((RecordOf(record)->flags & ~kStyledNoDraw) | (flags & kStyledNoDraw));
}

// Level mode on a record: the levels after a header without tabs whose left indent is level 0's.
bool MakeLevelMode(Handle record, const ParagraphLevels& levels) {
  Handle formats = SlotHandle(RecordOf(record)->formats);
  if (!IsValidHandle(formats)) return false;
  // The handle becomes exactly 416 bytes: header, levels record and one entry, with no drawings.
  // If resizing fails, the record has not been switched to level mode yet.
  pwml_SetHandleSize(formats, kBulletFormatsBytes);
  if (pwml_MemError() != noErr) return false;
  TextFormatHeader header{};
  std::memcpy(&header, *formats, sizeof header);
  header.tabCount = 0;
  header.leftIndent = levels.levels[0].firstLineIndent;
  std::memcpy(*formats, &header, sizeof header);
  std::memcpy(*formats + kParagraphLevelsAt, &levels, sizeof levels);
  // The paragraphs are the styled engine's: a rich text would lay out in plain mode, bullets unseen.
  RecordOf(record)->flags = uint16_t((RecordOf(record)->flags | kStyledLevelMode) & ~kStyledRichText);
  // The layout must come before the loop below, which relies on each line's paragraph number. With
  // formatIndex 0, 0, 1 over three lines, the first and third are marked as paragraph starts.
  LayOutQuietly(record);
  Handle lines = SlotHandle(RecordOf(record)->lines);
  const int32_t count = RecordOf(record)->lineCount;
  if (IsValidHandle(lines) && pwml_GetHandleSize(lines) >= count * int32_t(sizeof(StyledLine))) {
    auto* l = reinterpret_cast<StyledLine*>(*lines);
    for (int32_t i = 0; i < count; ++i)
      if (i == 0 || l[i].formatIndex != l[i - 1].formatIndex) l[i].lineFlags = kParagraphStartFlags;
  }
  return true;
}

int16_t CreateBulletText(GrafPtr port, void* data) {
  // The text element makes the object first and returns its index plus one; zero or less is passed
  // on as it came. Only then do the kind and procedure change, so later messages arrive at
  // BulletTextObjectProc.
  const int16_t made = TextElementProc(kObjMsgCreate, port, data);
  Handle list = GetPortObjectList(port);
  if (made <= 0 || !list) return made;
  const int16_t index = int16_t(made - 1);
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return made;
  r->kind = kKindBulletText;
  r->proc = ObjectProcId(BulletTextObjectProc);
  ParagraphLevels levels;
  InitParagraphLevels(&levels, nullptr);
  bool owned = false;
  Handle record = RecordOfObject(port, r, &owned);
  if (!record) return made;
  // The levels are stored in the object too, even when the record is open, so that both copies are
  // in level mode.
  if (MakeLevelMode(record, levels)) CloseIntoObject(list, index, record);
  if (owned) DisposeStyledText(record);
  // The text procedure's create has begun editing already: message 65 would open it twice.
  return made;
}

bool AtParagraphStart(Handle record) {
  // With a selection only its start counts, so Tab over a range beginning at a paragraph start
  // also changes levels.
  const int32_t s = RecordOf(record)->selStart;
  return s == 0 || (s > 0 && s <= RecordOf(record)->textLength && TextOf(record)[s - 1] == kReturn);
}

int16_t BulletKey(GrafPtr port, void* data) {
  const auto* key = static_cast<const TextKeyBlock*>(data);
  if (!key) return TextElementProc(kObjMsgKey, port, data);
  const bool tab = key->character == kTab;
  // The levels change before the key goes on to the text element, while the selection is still as
  // the user left it. A Tab reports 0 whatever the text element answers.
  if (tab) {
    Handle open = CurrentOpenText(port);
    if (InLevelMode(open) && AtParagraphStart(open))
      ChangeParagraphLevels(open, (key->modifiers & kKeyShiftBit) != 0);
  }
  const int16_t result = TextElementProc(kObjMsgKey, port, data);
  return tab ? 0 : result;
}

void NoteBulletFonts(GrafPtr port, void* data) {
  const auto* e = static_cast<const ElementData*>(data);
  if (!e || !e->record) return;
  bool owned = false;
  Handle record = RecordOfObject(port, e->record, &owned);
  if (!record) return;
  ParagraphLevels levels;
  if (InLevelMode(record) && ReadLevels(SlotHandle(RecordOf(record)->formats), &levels)) {
    // All five levels are noted, including those no paragraph uses at present. The symbol marker
    // is turned into the real font number; the plain and drawing markers stay negative and are
    // skipped.
    for (const LevelFormat& f : levels.levels) {
      const int16_t font = f.bulletFont == kBulletFontSymbol ? GetSymbolFontNumber() : f.bulletFont;
      if (font >= 0) NoteFontUsed(font, 0, f.bulletSize, 0);
    }
  }
  if (owned) DisposeStyledText(record);
}

}  // namespace

void InitParagraphLevels(ParagraphLevels* levels, const StyleRun* modelStyle) {
  if (!levels) return;
  std::memset(levels, 0, sizeof *levels);
  TextStyle base{};
  GetDefaultTextStylePrefs(&base);
  for (int16_t i = 0; i < kBulletLevelCount; ++i) {
    LevelFormat& f = levels->levels[i];
    f.bulletChar = kBullets[i];
    f.bulletFont = kBulletFontSymbol;
    f.bulletSize = 9;
    f.bulletAttr = 120;
    f.style = base;
    f.style.size = kLevelSizes[i];
    // With a model, the 24 to 10 point sizes are replaced by one common size. It is held to 1 to
    // 127 because the style keeps it in a signed byte: 200 becomes 127.
    if (modelStyle) {
      f.style.font = modelStyle->font;
      f.style.size = int8_t(std::clamp<int16_t>(modelStyle->size, 1, 127));
      f.style.face = modelStyle->face;
      f.style.color = uint8_t(modelStyle->colorIndex);
      // A font number means its character set: the level's runs take both.
      f.style.styleKey = modelStyle->charset;
      f.style.textShadowColor = modelStyle->shadowColorIndex;
      f.style.textShadowDx = modelStyle->shadowDx;
      f.style.textShadowDy = modelStyle->shadowDy;
      f.style.textShadowOn = modelStyle->shadowOn;
    }
    // Each level moves 10240 further right. Level 2 has its bullet at 3072 + 20480 = 23552 and its
    // text at 7424 + 20480 = 27904, so the gap is 4352 on every level.
    f.bulletIndent = 3072 + 10240 * i;
    f.firstLineIndent = f.textIndent = 7424 + 10240 * i;
    f.lineSpacing = 100;
  }
  levels->paragraphCount = 1;
  levels->version = kParagraphLevelsVersion;
  levels->first.level = 0;
  CopyBulletBytes(*levels, &levels->first);
}

// The run's start is left alone, as are other fields not named here, so callers can use it on a
// run already in place.
void ApplyLevelToRun(const ParagraphLevels* levels, StyleRun* run, int16_t level) {
  if (!levels || !run) return;
  const TextStyle& s = levels->levels[std::clamp<int16_t>(level, 0, kBulletLevelCount - 1)].style;
  run->font = s.font;
  run->size = s.size;
  run->face = s.face;
  run->colorIndex = s.color;
  run->shadowColorIndex = s.textShadowColor;
  run->shadowDx = s.textShadowDx;
  run->shadowDy = s.textShadowDy;
  run->shadowOn = s.textShadowOn;
  run->locale = int32_t(s.locale);
  run->charset = s.styleKey;
  run->scriptFlags = 0;
  run->baselineShift = 0;  // the shift belongs to the script bits just cleared
}

// The reverse of ApplyLevelToRun, for the level's style only. Runs already in the text do not
// follow until they are rebuilt from the levels.
void LevelStyleFromRun(const StyleRun* run, ParagraphLevels* levels, int16_t level) {
  if (!levels || !run) return;
  TextStyle& s = levels->levels[std::clamp<int16_t>(level, 0, kBulletLevelCount - 1)].style;
  s.font = run->font;
  s.size = int8_t(std::clamp<int16_t>(run->size, 1, 127));
  s.face = run->face;
  s.color = uint8_t(run->colorIndex);
  s.textShadowColor = run->shadowColorIndex;
  s.textShadowDx = run->shadowDx;
  s.textShadowDy = run->shadowDy;
  s.textShadowOn = run->shadowOn;
  s.locale = uint32_t(run->locale);
  s.styleKey = run->charset;
}

int32_t ParagraphCountChange() { return gCountChange; }

int32_t ParagraphOfOffset(Handle record, int32_t offset) {
  if (!IsValidHandle(record)) return 0;
  // A return belongs to the paragraph it ends. In "ab", return, "cd", offset 2 is still paragraph
  // 0 and offset 3 is paragraph 1.
  return CountReturns(TextOf(record), 0, std::min(offset, RecordOf(record)->textLength));
}

int16_t ParagraphLevelAt(Handle formats, int32_t paragraph) {
  ParagraphLevels levels;
  if (!ReadLevels(formats, &levels) || paragraph < 0 || paragraph >= levels.paragraphCount) return -1;
  return EntryOf(formats, paragraph).level;
}

// Call it while selStart still marks the place of insertion, since that decides which paragraph's
// entry is copied. With three paragraphs and two returns inserted in paragraph 1, entry 2 moves to
// 4 and entries 2 and 3 become copies of entry 1.
int16_t InsertParagraphEntries(Handle record, const uint8_t* bytes, int32_t count) {
  gCountChange = 0;
  if (!InLevelMode(record) || !bytes) return 1;
  Handle formats = SlotHandle(RecordOf(record)->formats);
  ParagraphLevels levels;
  if (!ReadLevels(formats, &levels)) return 1;
  const int32_t returns = CountReturns(bytes, 0, count);
  if (returns == 0) return 1;
  if (levels.paragraphCount + returns > kMaxParagraphs) return memFullErr;
  const int32_t holder =
      std::clamp(ParagraphOfOffset(record, RecordOf(record)->selStart), 0, levels.paragraphCount - 1);
  const int32_t size = pwml_GetHandleSize(formats);
  pwml_SetHandleSize(formats, size + returns * kEntryBytes);
  if (pwml_MemError() != noErr) return memFullErr;
  // Read after the resize, through the handle, because growing may have moved the block.
  const ParagraphEntry copy = EntryOf(formats, holder);
  // The later entries and the drawings move up.
  pwml_BlockMove(*formats + EntryAt(holder + 1), *formats + EntryAt(holder + 1 + returns), size - EntryAt(holder + 1));
  for (int32_t k = 0; k < returns; ++k) PutEntry(formats, holder + 1 + k, copy);
  // The count is the first byte of the levels record. Nothing else in the head needs changing: the
  // drawings have moved, but their offsets count from the end of the entries.
  reinterpret_cast<uint8_t*>(*formats)[kParagraphLevelsAt] = uint8_t(levels.paragraphCount + returns);
  gCountChange = returns;
  return 1;
}

// Must run before the text is deleted, because it counts the returns within the selection.
int16_t RemoveParagraphEntries(Handle record) {
  gCountChange = 0;
  if (!InLevelMode(record)) return 1;
  Handle formats = SlotHandle(RecordOf(record)->formats);
  ParagraphLevels levels;
  if (!ReadLevels(formats, &levels)) return 1;
  const StyledTextRecord r = *RecordOf(record);
  const uint8_t* text = TextOf(record);
  const int32_t s = std::clamp(r.selStart, 0, r.textLength), e = std::clamp(r.selEnd, s, r.textLength);
  int32_t first = 0, n = 0;
  if (s == e) {
    // A backspace joining two paragraphs: the caret's paragraph goes.
    if (s == 0 || text[s - 1] != kReturn) return 1;
    first = ParagraphOfOffset(record, s);
    n = 1;
  } else {
    // The paragraph where the selection starts keeps its entry, and one following entry goes per
    // selected return. With one-letter paragraphs a, b, c and offsets 1 to 4 selected, both
    // returns go, so entries 1 and 2 are removed and entry 0 remains.
    first = ParagraphOfOffset(record, s) + 1;
    n = CountReturns(text, s, e);
  }
  // Entry 0 always stays and n is capped at the entries that follow, so the count cannot fall
  // below the 1 that ReadLevels requires.
  first = std::max(first, 1);
  n = std::min(n, levels.paragraphCount - first);
  if (n <= 0) return 1;
  const int32_t size = pwml_GetHandleSize(formats);
  // The tail, drawings included, moves down before the handle shrinks; the other way round its end
  // would be cut off.
  pwml_BlockMove(*formats + EntryAt(first + n), *formats + EntryAt(first), size - EntryAt(first + n));
  pwml_SetHandleSize(formats, size - n * kEntryBytes);
  reinterpret_cast<uint8_t*>(*formats)[kParagraphLevelsAt] = uint8_t(levels.paragraphCount - n);
  gCountChange = -n;
  return 1;
}

void ChangeParagraphLevels(Handle record, bool promote) {
  if (!InLevelMode(record)) return;
  Handle formats = SlotHandle(RecordOf(record)->formats);
  ParagraphLevels levels;
  if (!ReadLevels(formats, &levels)) return;
  Handle linesHandle = SlotHandle(RecordOf(record)->lines);
  const int32_t lineCount = RecordOf(record)->lineCount;
  // One line beyond lineCount is required, because the copy below takes the closing line too.
  if (!IsValidHandle(linesHandle) || lineCount <= 0 ||
      pwml_GetHandleSize(linesHandle) < (lineCount + 1) * int32_t(sizeof(StyledLine)))
    return;
  // Copied: styling the runs allocates, and the line table's block may move.
  const auto* source = reinterpret_cast<const StyledLine*>(*linesHandle);
  const std::vector<StyledLine> lines(source, source + lineCount + 1);
  const int32_t from = FindLineIndex(record, RecordOf(record)->selStart);
  const int32_t to = std::min(FindLineIndex(record, RecordOf(record)->selEnd), lineCount - 1);
  // A wrapped paragraph spans several lines but may change only once. Without this list, one of
  // three selected lines would move three levels.
  std::vector<int32_t> seen;
  StyledTextContext* c = AcquireTextContext();
  if (!c) return;
  BlockCopy(*record, &c->record, sizeof(StyledTextRecord));
  for (int32_t line = std::max(from, 0); line <= to; ++line) {
    const int32_t paragraph = lines[size_t(line)].formatIndex;
    if (paragraph >= levels.paragraphCount || std::find(seen.begin(), seen.end(), paragraph) != seen.end()) continue;
    seen.push_back(paragraph);
    ParagraphEntry entry = EntryOf(formats, paragraph);
    const int16_t level =
        int16_t(std::clamp<int32_t>(entry.level + (promote ? -1 : 1), 0, kBulletLevelCount - 1));
    // At either end of the range nothing changes: level 4 cannot go lower, nor level 0 higher.
    if (level == entry.level) continue;
    entry.level = level;
    CopyBulletBytes(levels, &entry);
    PutEntry(formats, paragraph, entry);
    // The selection may begin in the middle of a wrapped paragraph, so its first line is searched
    // for backwards.
    int32_t first = line;
    while (first > 0 && lines[size_t(first - 1)].formatIndex == paragraph) --first;
    int32_t next = line + 1;
    while (next < lineCount && lines[size_t(next)].formatIndex == paragraph) ++next;
    const int32_t start = lines[size_t(first)].start;
    const int32_t end = next < lineCount ? lines[size_t(next)].start : c->record.textLength;
    // Finds the run that begins exactly at the paragraph's start. The last run is left out, as it
    // only closes the table.
    auto runAt = [&]() -> int32_t {
      const int32_t count = RecordOf(record)->runCount;
      for (int32_t i = 0; i + 1 < count; ++i)
        if (RunsOf(record)[i].start == start) return i;
      return -1;
    };
    int32_t run = runAt();
    if (run < 0) {
      // No run begins here yet, so the range is set to the paragraph and a split requested without
      // any style. The run count is taken afresh because an earlier paragraph in this loop may
      // have added runs.
      c->record.selStart = start;
      c->record.selEnd = end;
      c->record.runCount = RecordOf(record)->runCount;
      StyleRun unused{};
      SetRangeStyle(c, record, &unused, kSplitOnly);
      run = runAt();
    }
    if (run >= 0) ApplyLevelToRun(&levels, &RunsOf(record)[run], level);
  }
  const int16_t lineCountNow = c->record.lineCount;
  ReleaseTextContext(c);
  RecordOf(record)->lineCount = lineCountNow;
  UpdateStyledText(record, nullptr);
}

void RebuildLevelRuns(Handle record) {
  if (!InLevelMode(record)) return;
  Handle formats = SlotHandle(RecordOf(record)->formats);
  ParagraphLevels levels;
  if (!ReadLevels(formats, &levels)) return;
  const StyledTextRecord r = *RecordOf(record);
  // There must be at least one real run before the closing one.
  if (r.runCount < 2) return;
  std::vector<int32_t> starts{0};
  const uint8_t* text = TextOf(record);
  // A return that is the text's last character adds no start, as its run would begin at the text's
  // end. "ab", return, "cd", return gives the starts 0 and 3.
  for (int32_t i = 0; i + 1 < r.textLength && int32_t(starts.size()) < levels.paragraphCount; ++i)
    if (text[i] == kReturn) starts.push_back(i + 1);
  const StyleRun closing = RunsOf(record)[r.runCount - 1];
  std::vector<StyleRun> runs;
  for (size_t p = 0; p < starts.size(); ++p) {
    // The old run supplies the fields that ApplyLevelToRun does not set. The limit of runCount - 2
    // keeps the closing run from serving as a model.
    const int32_t old = std::max(FindStyleRunIndex(record, starts[p]), 0);
    StyleRun run = RunsOf(record)[std::min<int32_t>(old, r.runCount - 2)];
    ParagraphEntry entry = EntryOf(formats, int32_t(p));
    ApplyLevelToRun(&levels, &run, entry.level);
    run.start = starts[p];
    runs.push_back(run);
  }
  runs.push_back(closing);
  Handle runsHandle = SlotHandle(r.runs);
  pwml_SetHandleSize(runsHandle, int32_t(runs.size() * sizeof(StyleRun)));
  if (pwml_MemError() != noErr) return;
  std::memcpy(*runsHandle, runs.data(), runs.size() * sizeof(StyleRun));
  RecordOf(record)->runCount = int16_t(runs.size());
  // Goes over the entries, not the runs, so an empty last paragraph without a run is refreshed
  // too.
  for (int32_t p = 0; p < levels.paragraphCount; ++p) {
    ParagraphEntry entry = EntryOf(formats, p);
    CopyBulletBytes(levels, &entry);
    PutEntry(formats, p, entry);
  }
}

int16_t SetLevelDrawing(GrafPtr port, Handle list, int16_t index, Handle objectList) {
  ObjectRecord* r = list ? ObjectRecordAt(list, index) : nullptr;
  if (!r || !IsValidHandle(objectList)) return 0;
  // Copied now, because opening the text may move the object list and leave r stale.
  const LRect bounds = r->bounds;
  bool owned = false;
  Handle record = RecordOfObject(port, r, &owned);
  if (!record) return 0;
  Handle formats = SlotHandle(RecordOf(record)->formats);
  ParagraphLevels levels;
  FillHandleControl fill{};
  // The drawing is written out in full to a separate buffer first, so a failure there leaves the
  // formats unchanged.
  if (InLevelMode(record) && ReadLevels(formats, &levels) && NewFillHandle(&fill, 1024) &&
      WriteObjectListBlocks(objectList, &fill) == 1) {
    const int16_t level = std::max<int16_t>(
        ParagraphLevelAt(formats, ParagraphOfOffset(record, RecordOf(record)->selStart)), 0);
    const int32_t size = pwml_GetHandleSize(formats);
    const int32_t drawings = EntryAt(levels.paragraphCount);
    int32_t offset = levels.drawingOffset[level], oldSize = levels.drawingSize[level];
    // A damaged table: the old drawing is taken as none, the new one goes at the end.
    if (offset < 0 || oldSize < 0 || int64_t(drawings) + offset + oldSize > size) {
      offset = size - drawings;
      oldSize = 0;
    }
    const int32_t newSize = FillHandleBytes(&fill);
    const int32_t delta = newSize - oldSize;
    const int32_t tail = drawings + offset + oldSize;
    bool ok = true;
    // Growing has to precede the moves and shrinking has to follow them, so the tail fits inside
    // the handle throughout.
    if (delta > 0) {
      pwml_SetHandleSize(formats, size + delta);
      ok = pwml_MemError() == noErr;
    }
    if (ok) {
      pwml_BlockMove(*formats + tail, *formats + tail + delta, size - tail);
      pwml_BlockMove(*fill.handle + fill.head, *formats + drawings + offset, newSize);
      if (delta < 0) pwml_SetHandleSize(formats, size + delta);
      levels.drawingOffset[level] = offset;
      levels.drawingSize[level] = newSize;
      // Drawings lie in level order, so a change of size shifts those of the later levels. From an
      // empty table, 100 bytes for level 2 put levels 3 and 4 at 100; then 40 bytes for level 0
      // put levels 1 and 2 at 40 and levels 3 and 4 at 140.
      for (int16_t l = int16_t(level + 1); l < kBulletLevelCount; ++l) levels.drawingOffset[l] += delta;
      levels.drawingBytes += delta;
      levels.levels[level].bulletFont = kBulletFontDrawing;
      levels.levels[level].bulletChar = level;
      WriteLevelsHead(formats, levels);
      for (int32_t p = 0; p < levels.paragraphCount; ++p) {
        ParagraphEntry entry = EntryOf(formats, p);
        if (entry.level != level) continue;
        CopyBulletBytes(levels, &entry);
        PutEntry(formats, p, entry);
      }
      CloseIntoObject(list, index, record);
      LRect area = bounds;
      if (port) InvalLRectMargin(port, &area);
    }
  }
  DisposeFillHandle(&fill);
  if (owned) DisposeStyledText(record);
  return 0;
}

int16_t SetLevelFormat(GrafPtr port, Handle list, int16_t index, const LevelFormatBlock& block) {
  ObjectRecord* r = list ? ObjectRecordAt(list, index) : nullptr;
  if (!r || block.level < 0 || block.level >= kBulletLevelCount) return 0;
  const LRect bounds = r->bounds;
  bool owned = false;
  Handle record = RecordOfObject(port, r, &owned);
  if (!record) return 0;
  Handle formats = SlotHandle(RecordOf(record)->formats);
  ParagraphLevels levels;
  int16_t done = 0;
  if (InLevelMode(record) && ReadLevels(formats, &levels)) {
    LevelFormat& f = levels.levels[block.level];
    // Setting a character also replaces a symbol font or drawing bullet by a plain one; without
    // that bit the bullet keeps its kind.
    if (block.which & kLevelFormatSetsChar) {
      f.bulletChar = block.bulletChar;
      f.bulletFont = kBulletFontPlain;
    }
    if (block.which & kLevelFormatSetsAttribute) f.bulletAttr = block.bulletAttr;
    f.bulletIndent = block.bulletIndent;
    f.firstLineIndent = block.firstLineIndent;
    f.textIndent = block.textIndent;
    f.lineSpacing = block.lineSpacing;
    f.spaceBefore = block.spaceBefore;
    f.spaceAfter = block.spaceAfter;
    // The head must be back in the handle before the rebuild, which reads the levels from there
    // and not from this copy.
    WriteLevelsHead(formats, levels);
    RebuildLevelRuns(record);
    LayOutQuietly(record);
    if (CloseIntoObject(list, index, record)) {
      LRect area = bounds;
      if (port) InvalLRectMargin(port, &area);
      done = 1;
    }
  }
  if (owned) DisposeStyledText(record);
  return done;
}

Handle LevelDrawing(Handle formats, int16_t level, GrafPtr port) {
  ParagraphLevels levels;
  if (level < 0 || level >= kBulletLevelCount || !ReadLevels(formats, &levels)) return nullptr;
  const int32_t offset = levels.drawingOffset[level], size = levels.drawingSize[level];
  // Summed in 64 bits, so large stored numbers cannot wrap round and pass the test below.
  const int64_t at = int64_t(EntryAt(levels.paragraphCount)) + offset;
  // Stored values are not trusted: a drawing outside the handle is none.
  if (size <= 0 || offset < 0 || at + size > pwml_GetHandleSize(formats)) return nullptr;
  // The reader gets a handle holding just this drawing's bytes; it is released once the list has
  // been read.
  Handle stream = pwml_NewHandle(size);
  if (!stream) return nullptr;
  std::memcpy(*stream, *formats + at, size_t(size));
  Handle list = ReadObjectListBlocks(stream, port, port ? GetPortPageId(port) : 0);
  pwml_DisposeHandle(stream);
  return list;
}

int16_t BulletTextObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgKey:
      return BulletKey(port, data);
    case kObjMsgCreate:
      return CreateBulletText(port, data);
    case kObjMsgFontsUsed:
    case kObjMsgFontsUsedAll:
      // Adds the bullets' fonts, then lets the text element report those of the text itself.
      NoteBulletFonts(port, data);
      return TextElementProc(message, port, data);
    case kObjMsgRedrawTableSelection:
    case kObjMsgTableSelection:
      return 1;
    case kObjMsgTablePointTest:
      return 0;
    default:
      return TextElementProc(message, port, data);
  }
}

void InstallBulletTexts() {
  RegisterObjectKindProc(int16_t(kKindBulletText), BulletTextObjectProc);
  BulletLevelRoutines routines;
  routines.level = StoredLevelOfParagraph;
  routines.drawing = LevelDrawing;
  routines.symbolProc = SymbolObjectProc;
  SetBulletLevelRoutines(routines);
}
