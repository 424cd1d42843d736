/*
 * Creates, fills, restyles and disposes of styled text records, and lends out the contexts in
 * which they are laid out. A record holds slots of separate handles for text, lines, runs and
 * formats; the run table ascends by start and ends in a closing run that starts at the text
 * length. Edits typically copy the record into a context, change it or the shared handles, copy it
 * back and release the context. A run count changed in the handle must therefore reach the
 * context's copy before it is written back. Stored text ends in an added space, so an empty text
 * has length 1.
 */
#include "text/styled/styled_text.h"

#include <algorithm>
#include <cstring>

#include <QByteArray>
#include <QStringView>

#include "core/utilities.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "text/styled/styled_draw.h"

namespace {

constexpr int32_t kLineOffscreenBytes = 80;
constexpr int32_t kRunBytes = int32_t(sizeof(StyleRun));
constexpr int16_t kJapaneseScript = 1;
constexpr int16_t kSystemScriptSelector = 18;
// The word of the selection's text style that carries superscript or subscript.
constexpr int16_t kSuperscriptWord = 999;

// Lent to one borrower at a time, as its busy flag tells; its buffers are kept between uses.
StyledTextContext* gStaticContext = nullptr;
Handle gLineOffscreen = nullptr;

bool Resize(Handle h, int32_t size) {
  pwml_SetHandleSize(h, size);
  // The size is compared as well as the error, so a caller writes to the block only when it really
  // has the size asked for.
  return pwml_MemError() == noErr && pwml_GetHandleSize(h) == size;
}

// The pointer goes straight into the run block, so it must be fetched again after anything that
// resizes the run handle.
StyleRun* Runs(const StyledTextRecord& r) { return reinterpret_cast<StyleRun*>(*SlotHandle(r.runs)); }

// On failure the parts already made stay in the context; NewContext passes them to
// FreeContextParts, which skips the null ones.
bool MakeContextParts(StyledTextContext* c) {
  if (!NewFillHandle(&c->characters, kContextFillBlock)) return false;
  if (!NewFillHandle(&c->lines, kContextFillBlock)) return false;
  c->widths = pwml_NewPtrClear(kWidthBufferBytes);
  c->oldHighlight = pwml_NewRgn();
  c->newHighlight = pwml_NewRgn();
  return c->widths && c->oldHighlight && c->newHighlight;
}

void FreeContextParts(StyledTextContext* c) {
  DisposeFillHandle(&c->characters);
  DisposeFillHandle(&c->lines);
  if (c->widths) pwml_DisposePtr(c->widths);
  if (c->oldHighlight) pwml_DisposeRgn(c->oldHighlight);
  if (c->newHighlight) pwml_DisposeRgn(c->newHighlight);
  c->widths = nullptr;
  c->oldHighlight = c->newHighlight = nullptr;
}

StyledTextContext* NewContext() {
  auto* c = new StyledTextContext{};
  // Zero would name the first run as current; minus one names none.
  c->runIndex = -1;
  if (!MakeContextParts(c)) {
    FreeContextParts(c);
    delete c;
    return nullptr;
  }
  return c;
}

// The whole text (one run) selected: the style goes to the first and the closing run.
void ApplyToFirstAndClosing(StyledTextRecord& r, const StyleRun* run, uint32_t mask) {
  StyleRun* runs = Runs(r);
  ApplyRunStyle(&runs[0], run, mask);
  // With a single run, first and closing are the same entry, and a toggling mask applied twice
  // would cancel itself.
  if (r.runCount > 1) ApplyRunStyle(&runs[r.runCount - 1], run, mask);
}

void SetBit(uint8_t* value, uint8_t bit, bool on) {
  *value = on ? uint8_t(*value | bit) : uint8_t(*value & ~bit);
}

// The face bits of the ApplyMask bits 0x80 to 0x2000, in mask order.
constexpr uint8_t kFaceOfMask[7] = {kFaceBold,   kFaceItalic, kFaceUnderline, kFaceOutline,
                                    kFaceShadow, kFaceExtend, kFaceCondense};

// The record's text bytes become bytes followed by the closing space; false when memory fails.
bool StoreText(StyledTextRecord& r, const void* bytes, int32_t count) {
  Handle text = SlotHandle(r.text);
  // Nothing in the record changes before the resize succeeds, so a failure leaves the old text
  // length in place. The extra byte is for the closing space: 5 bytes give a block and a
  // textLength of 6.
  if (!IsValidHandle(text) || !Resize(text, count + 1)) return false;
  if (count > 0 && bytes) pwml_BlockMove(bytes, *text, count);
  (*text)[count] = ' ';
  r.textLength = count + 1;
  return true;
}

// Holds a record block in place while its own handles are resized.
class RecordLock {
 public:
  // The earlier state is kept and put back, rather than simply unlocking, so a handle that was
  // already locked by a caller stays locked.
  explicit RecordLock(Handle h) : handle_(h), state_(pwml_HGetState(h)) { pwml_HLock(h); }
  ~RecordLock() { pwml_HSetState(handle_, state_); }
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

 private:
  Handle handle_;
  SInt8 state_;
};

// Runs before new text is stored, so that no line start of the old text is left behind, even when
// storing then fails.
void EmptyLines(StyledTextRecord& r) {
  r.lineCount = 0;
  r.relayoutLine = -1;
  Handle lines = SlotHandle(r.lines);
  if (IsValidHandle(lines)) pwml_SetHandleSize(lines, 0);
}

// Lays the record out without drawing, through a context of its own.
void LayOutQuietly(Handle record) {
  StyledTextContext* c = AcquireTextContext();
  if (!c) return;
  // Both ends are known blocks: a checked move would ask the kernel about the context's heap
  // memory on every layout, which costs more than the layout of a short text.
  std::memcpy(&c->record, *record, sizeof(StyledTextRecord));
  // The whole flag word is saved and restored, so the no-draw bit does not leak into the record,
  // and one that was already set stays set.
  const uint16_t flags = c->record.flags;
  c->record.flags |= kStyledNoDraw;
  LayoutStyledText(c);
  c->record.flags = flags;
  std::memcpy(*record, &c->record, sizeof(StyledTextRecord));
  ReleaseTextContext(c);
}

}  // namespace

uint32_t HandleSlot(Handle h) { return pwbytes::ToSlot(h); }

// The style of a new text whose caller gives none: 12 point, plain, with the font chosen by the
// system script.
StyleRun DefaultStyleRun() {
  StyleRun run{};
  run.font = pwml_GetScriptManagerVariable(kSystemScriptSelector) == kJapaneseScript ? 0 : 3;
  run.size = 12;
  run.colorIndex = 1;
  run.shadowColorIndex = 1;
  return run;
}

TextFormatHeader DefaultTextFormat() {
  TextFormatHeader f{};
  f.defaultLineHeight = 4096;
  return f;
}

// May be called repeatedly, since it makes only what is absent; AcquireTextContext also calls it
// when there is no static context yet.
void InitTextContext() {
  if (!gLineOffscreen) gLineOffscreen = pwml_NewHandleClear(kLineOffscreenBytes);
  if (!gStaticContext) {
    gStaticContext = NewContext();
    if (gStaticContext) gStaticContext->isStatic = true;
  }
}

// No borrower may still hold the static context here, because it is freed without a look at the
// busy flag.
void DisposeTextContext() {
  if (gStaticContext) {
    FreeContextParts(gStaticContext);
    delete gStaticContext;
    gStaticContext = nullptr;
  }
  if (gLineOffscreen) pwml_DisposeHandle(gLineOffscreen);
  gLineOffscreen = nullptr;
}

Handle GetLineOffscreenHandle() { return gLineOffscreen; }

// The first borrower gets the static context and a nested one a new context from the heap. The
// result is null when that cannot be made, and each context obtained must go back through
// ReleaseTextContext.
StyledTextContext* AcquireTextContext() {
  if (!gStaticContext) InitTextContext();
  if (gStaticContext && !gStaticContext->busy) {
    gStaticContext->busy = true;
    gStaticContext->runIndex = -1;
    return gStaticContext;
  }
  return NewContext();
}

void ReleaseTextContext(StyledTextContext* context) {
  if (!context) return;
  // Heap contexts are destroyed; the static one is only emptied for its next borrower.
  if (!context->isStatic) {
    FreeContextParts(context);
    delete context;
    return;
  }
  ResetFillHandle(&context->characters);
  ResetFillHandle(&context->lines);
  if (context->oldHighlight) pwml_SetEmptyRgn(context->oldHighlight);
  if (context->newHighlight) pwml_SetEmptyRgn(context->newHighlight);
  // Clears the fields declared before characters, the record copy among them if it lies there, and
  // leaves the buffers from characters on allocated. The order of the members in StyledTextContext
  // therefore matters.
  std::memset(static_cast<void*>(context), 0, offsetof(StyledTextContext, characters));
  context->runIndex = -1;
  context->busy = false;
}

void BlockCopy(const void* source, void* destination, int32_t count) {
  pwml_BlockMove(source, destination, count);
}

Handle NewStyledText(GrafPtr port, const LRect rects[2], const StyleRun* style,
                     const TextFormatTable* format) {
  const StyleRun run = style ? *style : DefaultStyleRun();
  TextFormatHeader defaults = DefaultTextFormat();
  // Without a format the line height follows the run's size: 12 points give (12 + 3) * 256 = 3840,
  // in place of the 4096 of the default header.
  if (!format) defaults.defaultLineHeight = (run.size + 3) * 256;
  const void* formatBytes = format ? static_cast<const void*>(format) : &defaults;
  const int32_t tabs = format ? std::max<int16_t>(format->header.tabCount, 0) : 0;
  // The header and eight bytes for each tab are copied; whatever follows the tabs in the given
  // table is left out. A negative tab count is taken as zero.
  const int32_t formatSize = int32_t(sizeof(TextFormatHeader)) + 8 * tabs;

  Handle record = pwml_NewHandleClear(sizeof(StyledTextRecord));
  if (!record) return nullptr;
  Handle text = pwml_NewHandle(0);
  Handle lines = pwml_NewHandle(0);
  Handle runs = pwml_NewHandle(2 * kRunBytes);
  Handle formats = pwml_NewHandle(formatSize);
  // The record is dereferenced only after the four allocations, since an allocation may move an
  // unlocked block. The slots are stored before the null check so that DisposeStyledText can free
  // whichever handles were made.
  StyledTextRecord* r = RecordOf(record);
  r->text = text ? HandleSlot(text) : 0;
  r->lines = lines ? HandleSlot(lines) : 0;
  r->runs = runs ? HandleSlot(runs) : 0;
  r->formats = formats ? HandleSlot(formats) : 0;
  if (!text || !lines || !runs || !formats) {
    DisposeStyledText(record);
    return nullptr;
  }
  r->port = port ? pwbytes::ToSlot(port) : 0;
  if (rects) {
    r->boxRect = rects[0];
    r->textRect = rects[1];
  }
  r->runCount = 2;
  auto* runEntries = reinterpret_cast<StyleRun*>(*runs);
  // Both runs take the style, but their starts are only provisional: SetStyledText sets them to 0
  // and to the text length.
  runEntries[0] = runEntries[1] = run;
  pwml_BlockMove(formatBytes, *formats, formatSize);
  r->flags = kStyledEraseOnRedraw;

  r->flags |= kStyledNoDraw;
  SetStyledText(record, nullptr, 0);
  RecordOf(record)->flags &= uint16_t(~kStyledNoDraw);
  // SetStyledText returns no result, so the length tells how it went: the closing space alone
  // makes it 1, while a failed store leaves the 0 of the cleared record.
  if (RecordOf(record)->textLength != 1) {
    DisposeStyledText(record);
    return nullptr;
  }
  return record;
}

// Replaces the text, with the sign of n choosing what happens to the runs. For n = 5 the table is
// cut to two runs starting at 0 and 6; for n = -5 the same 5 bytes are stored, but the runs stay
// and only the closing one moves to 6.
void SetStyledText(Handle record, const void* bytes, int32_t n) {
  if (!IsValidHandle(record)) return;
  RecordLock lock(record);
  StyledTextRecord& r = *RecordOf(record);
  const int32_t count = n < 0 ? -n : n;
  EmptyLines(r);
  if (!StoreText(r, bytes, count)) return;
  Handle runs = SlotHandle(r.runs);
  if (n >= 0) {
    if (r.runCount > 2 && Resize(runs, 2 * kRunBytes)) r.runCount = 2;
    if (r.runCount >= 2) {
      Runs(r)[0].start = 0;
      Runs(r)[1].start = r.textLength;
    }
  } else if (r.runCount > 0) {
    Runs(r)[r.runCount - 1].start = r.textLength;
  }
  r.selStart = r.selEnd = 0;
  r.highlightOn = 0;
  r.caretRectValid = 0;
  LayOutQuietly(record);
}

void DisposeStyledText(Handle record) {
  if (!record || !IsValidHandle(record)) return;
  // Works from a copy on the stack, which stays readable whatever the heap does while the parts
  // are disposed of. The port is not among them, as the record does not own it.
  const StyledTextRecord r = *RecordOf(record);
  for (uint32_t slot : {r.text, r.lines, r.runs, r.formats, r.extraData})
    if (slot) DisposeHandleChecked(SlotHandle(slot));
  pwml_DisposeHandle(record);
}

// The last run that starts at or before the offset, so among runs with equal starts the later one
// wins. It is -1 before the first run, and the closing run at the text length.
int32_t FindStyleRunIndex(Handle record, int32_t offset) {
  const StyledTextRecord& r = *RecordOf(record);
  const StyleRun* runs = Runs(r);
  int32_t found = -1;
  for (int32_t i = 0; i < r.runCount && runs[i].start <= offset; ++i) found = i;
  return found;
}

int32_t FindLineIndex(Handle record, int32_t offset) {
  const StyledTextRecord& r = *RecordOf(record);
  const auto* lines = reinterpret_cast<const StyledLine*>(*SlotHandle(r.lines));
  offset = std::max(offset, 0);
  for (int32_t i = 0; i < r.lineCount; ++i)
    if (lines[i].start > offset) return i - 1;
  return r.lineCount - 1;
}

int32_t LineAtVertical(Handle record, int32_t v) {
  const StyledTextRecord& r = *RecordOf(record);
  const auto* lines = reinterpret_cast<const StyledLine*>(*SlotHandle(r.lines));
  int32_t bottom = r.textRect.top;
  for (int32_t i = 0; i < r.lineCount; ++i) {
    bottom += lines[i].height;
    if (bottom >= v) return i;
  }
  return r.lineCount - 1;
}

void SetStyledTextStyle(Handle record, const StyleRun* run, uint32_t mask) {
  if (!IsValidHandle(record) || !run) return;
  StyledTextContext* c = AcquireTextContext();
  if (!c) return;
  BlockCopy(*record, &c->record, sizeof(StyledTextRecord));
  StyledTextRecord& r = c->record;
  // With no selection there is nothing to restyle in a text that has characters, so the style is
  // parked in the closing run for what is typed next. An empty text takes it in both runs. Neither
  // case needs a new layout.
  if (r.selStart == r.selEnd) {
    if (r.textLength == 1) {
      ApplyToFirstAndClosing(r, run, mask);
    } else {
      StyleRun* runs = Runs(r);
      StyleRun& closing = runs[r.runCount - 1];
      // Only the first change at this caret seeds the closing run from the run of the character
      // before it; later changes build on what is already there.
      if (!(r.flags & kStyledTypingStyle)) {
        r.flags |= kStyledTypingStyle;
        const int32_t before = std::max(FindStyleRunIndex(record, std::max(r.selStart - 1, 0)), 0);
        ApplyRunStyle(&closing, &runs[before], kApplyAllButShadow);
      }
      ApplyRunStyle(&closing, run, mask);
    }
    BlockCopy(&r, *record, sizeof(StyledTextRecord));
    ReleaseTextContext(c);
    return;
  }
  // The selection ends one short of textLength because the closing space is not part of it.
  if (r.runCount == 2 && r.selStart == 0 && r.selEnd + 1 == r.textLength)
    ApplyToFirstAndClosing(r, run, mask);
  else
    SetRangeStyle(c, record, run, mask);
  r.flags &= uint16_t(~kStyledTypingStyle);
  r.caretRectValid = 0;
  r.highlightOn = 1;
  BlockCopy(&r, *record, sizeof(StyledTextRecord));
  // Released before the update, which acquires a context itself and can then reuse the static one.
  ReleaseTextContext(c);
  UpdateStyledText(record, nullptr);
}

// Splits the runs at both ends of the selection and styles those between. Inserting can leave
// empty runs where an end meets an existing start, and the merge at the end drops them.
void SetRangeStyle(StyledTextContext* context, Handle record, const StyleRun* run,
                   uint32_t mask) {
  StyledTextRecord& h = *RecordOf(record);
  // The context's copy may hold a run count the handle does not yet have.
  h.runCount = context->record.runCount;
  // A selection beyond the text styles up to its end.
  const int32_t s = std::clamp(context->record.selStart, 0, context->record.textLength);
  const int32_t e = std::clamp(context->record.selEnd, s, context->record.textLength);
  // Looked up anew on each use, because an insertion resizes the run block and may move it.
  auto runs = [&] { return Runs(*RecordOf(record)); };
  auto count = [&] { return int32_t(RecordOf(record)->runCount); };

  int32_t i = 1;
  while (i < count() && runs()[i].start < s) ++i;
  const int32_t d = std::max(FindStyleRunIndex(record, s), 0);
  // The selection is exactly one existing run, so no split is needed.
  if (i + 1 < count() && runs()[i].start == s && runs()[i + 1].start == e) {
    ApplyRunStyle(&runs()[i], run, mask);
  } else if (s == 0 && count() > 1 && e > runs()[0].start && e < runs()[1].start) {
    if (InsertRunSlot(record, 0)) {
      ApplyRunStyle(&runs()[0], run, mask);
      runs()[1].start = e;
    }
  } else if (d + 1 < count() && e < runs()[d + 1].start) {
    // The selection lies inside run d, which is cut in three: starts 0 and 11 with 3 to 5 selected
    // become 0, 3, 5 and 11. Two copies of run d are inserted, and only the middle one is
    // restyled.
    if (InsertRunSlot(record, d) && InsertRunSlot(record, d)) {
      ApplyRunStyle(&runs()[d + 1], run, mask);
      runs()[d + 1].start = s;
      runs()[d + 2].start = e;
    }
  } else if (InsertRunSlot(record, d)) {
    ApplyRunStyle(&runs()[d + 1], run, mask);
    runs()[d + 1].start = s;
    // From here the selection reaches the next run or beyond. Entry d + 1 covers its beginning,
    // and j walks the old runs that follow, styling those that end by e.
    int32_t j = d + 2;
    if (j < count() && runs()[j].start != e) {
      while (j + 1 < count() && runs()[j + 1].start <= e) {
        ApplyRunStyle(&runs()[j], run, mask);
        if (runs()[j + 1].start == e) break;
        ++j;
      }
      // The last run reached goes on past e and is split there. With starts 0, 4, 8, 11 and 2 to 6
      // selected, the table is 0, 2, 4, 8, 11 at this point and ends as 0, 2, 4, 6, 8, 11.
      if (j + 1 < count() && runs()[j].start < e && runs()[j + 1].start > e &&
          InsertRunSlot(record, j)) {
        ApplyRunStyle(&runs()[j], run, mask);
        runs()[j + 1].start = e;
      }
    }
  }
  MergeEmptyRuns(context, record);
  // The caller copies the context's record back over the handle, which would otherwise bring back
  // the old count.
  context->record.runCount = RecordOf(record)->runCount;
}

// Opens a slot by doubling entry n, so n and n + 1 are equal afterwards and the caller must set
// the starts. Returns 0, with the table unchanged, for an index out of range or when memory fails.
int16_t InsertRunSlot(Handle record, int32_t n) {
  StyledTextRecord& r = *RecordOf(record);
  Handle runs = SlotHandle(r.runs);
  const int32_t count = r.runCount;
  if (n < 0 || n >= count) return 0;
  if (!Resize(runs, (count + 1) * kRunBytes)) {
    pwml_SetHandleSize(runs, count * kRunBytes);
    return 0;
  }
  pwml_BlockMove(*runs + n * kRunBytes, *runs + (n + 1) * kRunBytes, (count - n) * kRunBytes);
  RecordOf(record)->runCount = int16_t(count + 1);
  return 1;
}

int16_t RemoveRunSlot(Handle record, int32_t n) {
  StyledTextRecord& r = *RecordOf(record);
  Handle runs = SlotHandle(r.runs);
  const int32_t count = r.runCount;
  if (n < 0 || n >= count) return 0;
  // The later entries slide down before the block shrinks; shrinking first would cut off the last
  // one.
  pwml_BlockMove(*runs + (n + 1) * kRunBytes, *runs + n * kRunBytes, (count - n - 1) * kRunBytes);
  RecordOf(record)->runCount = int16_t(count - 1);
  return Resize(runs, (count - 1) * kRunBytes) ? 1 : 0;
}

void MergeEmptyRuns(StyledTextContext* context, Handle record) {
  StyledTextRecord& r = *RecordOf(record);
  if (r.runCount <= 2) return;
  StyleRun* runs = Runs(r);
  int32_t kept = 0;
  int32_t removed = 0;
  const int32_t count = r.runCount;
  for (int32_t i = 0; i < count; ++i) {
    // A run is empty when the next one starts at the same offset, so the later of the two
    // survives: 0, 4, 4, 8 loses its second entry. The closing run has no successor and is kept.
    const bool empty = i + 1 < count && runs[i].start == runs[i + 1].start;
    // At least two runs remain, the first and the closing one, and one call removes 255 at most.
    if (empty && removed < 255 && count - removed > 2) {
      ++removed;
      continue;
    }
    if (kept != i) runs[kept] = runs[i];
    ++kept;
  }
  if (removed == 0) return;
  r.runCount = int16_t(kept);
  pwml_SetHandleSize(SlotHandle(r.runs), kept * kRunBytes);
  if (context) context->record.runCount = int16_t(kept);
}

// Copies into the target what the mask names. The order matters: size comes before superscript and
// subscript, whose shift is computed from it, and the plain step later clears that shift.
void ApplyRunStyle(StyleRun* target, const StyleRun* source, uint32_t mask) {
  // With this bit the masked face bits are copied from the source; without it they are flipped in
  // the target, whatever the source holds.
  const bool set = mask & kApplySetFace;
  if (mask & kApplyFont) target->font = source->font;
  if (mask & kApplySize) target->size = source->size;
  // The source's size is a signed step here: 12 with -2 gives 10, and 4 with -6 stops at 3.
  if (mask & kApplySizeStep)
    target->size = int16_t(std::clamp<int32_t>(target->size + source->size, 3, 127));
  if (mask & kApplyScript) target->scriptFlags = source->scriptFlags;
  if (mask & kApplyColour) target->colorIndex = source->colorIndex;
  if (mask & kApplyBaseline) target->baselineShift = source->baselineShift;
  if (mask & kApplyCharset) target->charset = source->charset;
  for (int b = 0; b < 7; ++b) {
    if (!(mask & (kApplyBold << b))) continue;
    const uint8_t bit = kFaceOfMask[b];
    if (set) SetBit(&target->face, bit, source->face & bit);
    else target->face ^= bit;
  }
  struct ScriptStep {
    uint32_t mask;
    uint8_t bit, other;
    int32_t sign;
  };
  for (const ScriptStep& step : {ScriptStep{kApplySuperscript, kScriptSuper, kScriptSub, 1},
                                 ScriptStep{kApplySubscript, kScriptSub, kScriptSuper, -1}}) {
    if (!(mask & step.mask)) continue;
    if (!set) {
      target->scriptFlags ^= step.bit;
      continue;
    }
    SetBit(&target->scriptFlags, step.bit, source->scriptFlags & step.bit);
    // Superscript and subscript exclude each other. The shift is size * 128 with the step's sign,
    // so size 12 gives 1536 for superscript and -1536 for subscript.
    if (target->scriptFlags & step.bit) {
      target->scriptFlags &= uint8_t(~step.other);
      target->baselineShift = int16_t(target->size * 128 * step.sign);
    }
  }
  // Once neither script bit is left the text returns to the baseline, even if a shift was copied
  // above.
  if (set && (mask & (kApplySuperscript | kApplySubscript)) &&
      !(target->scriptFlags & (kScriptSuper | kScriptSub)))
    target->baselineShift = 0;
  if (mask & kApplyPlain) {
    target->face = source->face;
    target->baselineShift = 0;
    target->scriptFlags &= uint8_t(~(kScriptSuper | kScriptSub | kScriptTagged));
  }
  if (mask & kApplyShadowAndLocale)
    std::memcpy(&target->shadowColorIndex, &source->shadowColorIndex, 8);
  if (mask & kApplyTagged)
    SetBit(&target->scriptFlags, kScriptTagged, source->scriptFlags & kScriptTagged);
}

void TextStyleToRun(const TextStyle* textStyle, uint32_t changeMask, StyleRun* run,
                    uint32_t* applyMask) {
  *run = StyleRun{};
  run->font = textStyle->font;
  run->size = textStyle->size;
  run->face = textStyle->face;
  run->colorIndex = textStyle->color;
  // Eight bytes are moved as one block, so the fields from textShadowColor on must be laid out
  // like those from shadowColorIndex on.
  std::memcpy(&run->shadowColorIndex, &textStyle->textShadowColor, 8);
  run->charset = textStyle->styleKey;
  const uint8_t script = textStyle->styleFlags;
  run->scriptFlags = uint8_t((script & (kScriptSuper | kScriptSub)) | ((script & 0x40) ? kScriptTagged : 0));
  static constexpr uint32_t kMap[][2] = {
      {0x400000, 0x13},      {0x100, 0x1},        {0x200, 0x2},       {0x400, 0x10},
      {0x40000, 0x10000},    {0x800, 0x80},       {0x1000, 0x100},    {0x2000, 0x200},
      {0x4000, 0x400},       {0x8000, 0x800},     {0x10000, 0x2000},  {0x20000, 0x1000},
      {0x4000000, 0x4000},   {0x8000000, 0x8000}, {0x800000, 0x20000}, {0x8, 0x40000},
      {0x2, 0x80000},        {0x10, 0x40},
  };
  // Each change bit found in the table adds its apply bit and others are dropped: 0x100 with 0x800
  // gives 0x1 | 0x80 = 0x81.
  uint32_t mask = 0;
  for (const auto& m : kMap)
    if (changeMask & m[0]) mask |= m[1];
  *applyMask = mask;
}

void SelectionTextStyle(Handle record, TextStyle* textStyle) {
  std::memset(static_cast<void*>(textStyle), 0, sizeof(TextStyle));
  const StyledTextRecord& r = *RecordOf(record);
  if (r.runCount <= 0) return;
  int32_t index = r.runCount - 1;
  if (!(r.flags & kStyledTypingStyle)) {
    // A caret reports the character before it, as typed text would continue that style; a range
    // reports its first character. A pending typing style is read from the closing run instead.
    const int32_t at = r.selStart == r.selEnd && r.selStart > 0 ? r.selStart - 1 : r.selStart;
    index = std::max(FindStyleRunIndex(record, at), 0);
  }
  const StyleRun& run = Runs(r)[index];
  textStyle->font = run.font;
  textStyle->size = int8_t(run.size);
  textStyle->face = run.face;
  textStyle->color = uint8_t(run.colorIndex);
  std::memcpy(&textStyle->textShadowColor, &run.shadowColorIndex, 8);
  switch (r.flags & kStyledAlignMask) {
    case kStyledAlignCentre: textStyle->align = 2; break;
    case kStyledAlignRight: textStyle->align = 4; break;
    case kStyledAlignMask: textStyle->align = 128; break;
    default: textStyle->align = 1; break;
  }
  if (run.scriptFlags & kScriptSuper) textStyle->spacing = kSuperscriptWord;
  else if (run.scriptFlags & kScriptSub) textStyle->spacing = -kSuperscriptWord;
  if (run.scriptFlags & kScriptTagged) textStyle->styleFlags |= 0x40;
}

void SetTextAlignment(Handle record, const TextStyle* textStyle) {
  StyledTextRecord& r = *RecordOf(record);
  r.flags &= uint16_t(~kStyledAlignMask);
  // Other bits of align are masked off before the choice, so 0x0A counts as 2. Values not listed
  // leave the alignment bits cleared, which SelectionTextStyle reads back as 1.
  switch (textStyle->align & 0x87) {
    case 2: r.flags |= kStyledAlignCentre; break;
    case 4: r.flags |= kStyledAlignRight; break;
    case 128: r.flags |= kStyledAlignMask; break;
    default: break;
  }
}

void GetTextAlignment(Handle record, TextStyle* textStyle) {
  const uint16_t a = RecordOf(record)->flags & kStyledAlignMask;
  if (a == kStyledAlignMask) {
    textStyle->align |= 0x80;
    return;
  }
  const uint8_t low = a == kStyledAlignCentre ? 2 : a == kStyledAlignRight ? 4 : 1;
  textStyle->align = uint8_t((textStyle->align & ~0x07) | low);
}

void AddTabStop(Handle record, uint8_t kind, int32_t position) {
  const StyledTextRecord& r = *RecordOf(record);
  Handle formats = SlotHandle(r.formats);
  // Stops are stored relative to the left of the text: position 92 with the left at 20 is stored
  // as 72.
  const int32_t stop = position - r.textRect.left;
  if (!IsValidHandle(formats)) return;
  const int32_t count = std::max<int16_t>(reinterpret_cast<TextFormatHeader*>(*formats)->tabCount, 0);
  const int32_t size = pwml_GetHandleSize(formats);
  const int32_t tabsEnd = int32_t(sizeof(TextFormatHeader)) + 8 * count;
  // The handle must really contain the tabs its header counts, or the move below would start from
  // a wrong length.
  if (size < tabsEnd || !Resize(formats, size + 8)) return;
  auto* table = reinterpret_cast<TextFormatTable*>(*formats);
  int32_t at = 0;
  while (at < count && table->tabs[at].position <= stop) ++at;
  char* base = *formats + sizeof(TextFormatHeader) + 8 * at;
  // Everything from the insertion point to the old end moves up eight bytes, including any data
  // behind the tabs. The stops stay ascending, and a new one goes after those at the same
  // position.
  pwml_BlockMove(base, base + 8, size - int32_t(sizeof(TextFormatHeader)) - 8 * at);
  table = reinterpret_cast<TextFormatTable*>(*formats);
  table->tabs[at] = TabStop{stop, kind, 0, {0, 0}};
  table->header.tabCount = int16_t(count + 1);
}

void RemoveTabStop(Handle formats, int32_t n) {
  if (!IsValidHandle(formats)) return;
  auto* table = reinterpret_cast<TextFormatTable*>(*formats);
  const int32_t count = table->header.tabCount;
  if (n < 0 || n >= count) return;
  if (count == 1) {
    table->header.tabCount = 0;
    return;
  }
  const int32_t size = pwml_GetHandleSize(formats);
  char* at = *formats + sizeof(TextFormatHeader) + 8 * n;
  // The rest of the block closes the gap before the handle is shortened, so data behind the tabs
  // is kept.
  pwml_BlockMove(at + 8, at, int32_t(*formats + size - (at + 8)));
  table->header.tabCount = int16_t(count - 1);
  pwml_SetHandleSize(formats, size - 8);
}

// Stores the text in the system's ANSI code page. The lengths come from the converted bytes, not
// from n, since one UTF-16 unit may take more than one byte.
void SetStyledTextWide(Handle record, const char16_t* wideText, int32_t n) {
  if (!IsValidHandle(record)) return;
  const QByteArray bytes =
      n > 0 && wideText ? pwcodepage::FromUnicode(pwcodepage::GetACP(), QStringView(wideText, n))
                        : QByteArray();
  RecordLock lock(record);
  StyledTextRecord& s = *RecordOf(record);
  EmptyLines(s);
  if (!StoreText(s, bytes.constData(), int32_t(bytes.size()))) return;
  Handle runs = SlotHandle(s.runs);
  if (s.runCount >= 1) {
    if (s.runCount == 2 || Resize(runs, 2 * kRunBytes)) {
      // The closing run becomes a copy of the first, so no style parked there for typing outlives
      // the old text.
      Runs(s)[1] = Runs(s)[0];
      s.runCount = 2;
    }
    Runs(s)[0].start = 0;
    if (s.runCount >= 2) Runs(s)[1].start = s.textLength;
  }
  s.selStart = s.selEnd = 0;
  s.highlightOn = 0;
  s.caretRectValid = 0;
  s.flags &= uint16_t(~kStyledTypingStyle);
  LayOutQuietly(record);
}
