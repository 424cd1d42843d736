/*
 * Turns a styled text record and the blocks its handles own into one handle of bytes, and builds
 * new records from such bytes or from the packed text of old object lists. A version byte picks
 * the header length and the run and format layouts; block sizes and counts are checked against the
 * input before new handles are made, then the blocks are copied in and older layouts widened in
 * place. A holder object disposes of the new handles if a later step fails. Smaller readers find
 * the runs, the characters or the first run's style straight in the bytes, without building a
 * record.
 */
#include "text/styled/flattened_text.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>

#include "core/core_vars.h"
#include "core/utilities.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "platform/locale/locale.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_text.h"

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::PutU32LE;

namespace {

constexpr int32_t kRunBytes = int32_t(sizeof(StyleRun));
constexpr int32_t kOldRunBytes = 16;
constexpr int32_t kLineBytes = int32_t(sizeof(StyledLine));
constexpr int32_t kFormatBytes = int32_t(sizeof(TextFormatHeader));
constexpr int32_t kOldFormatBytes = 16;
constexpr int32_t kOldRecordBytes = 96;
constexpr int32_t kPackedRunBytes = 20;
constexpr int32_t kPackedLineBytes = 14;
// At 8 bytes a tab stop, this is room for the current 24-byte header and one stop; a shorter
// stored block leaves zeros behind it.
constexpr int32_t kPackedMinimumFormats = 32;

// The five blocks of a stored text, in their stored order, and where they begin.
struct Blocks {
  int32_t formats = 0, runs = 0, lines = 0, extra = 0, text = 0;
  int32_t base = 0;
  // The sum is taken in 64 bits, because five sizes that each fit an int32_t can overflow one when
  // added. Bytes left over behind the last block are accepted.
  bool Valid(int32_t size) const {
    if (formats < 0 || runs < 0 || lines < 0 || extra < 0 || text < 0) return false;
    const int64_t end = int64_t(base) + formats + runs + lines + extra + text;
    return end <= size;
  }
};

// The handles being made for a new record; whatever is left here when it is destroyed goes.
struct NewHandles {
  Handle record = nullptr, text = nullptr, lines = nullptr, runs = nullptr, formats = nullptr,
         extra = nullptr;
  ~NewHandles() {
    for (Handle h : {record, text, lines, runs, formats, extra})
      if (h) pwml_DisposeHandle(h);
  }
  // Each handle is tried before the result is checked. Those that were made stay in the members,
  // so a caller that returns on false has them disposed of by the destructor. With 0 extra bytes
  // the extra handle stays null and does not count as a failure. The handles start zeroed, which
  // matters where less is copied in than they hold.
  bool Make(int32_t textBytes, int32_t lineBytes, int32_t runBytes, int32_t formatBytes,
            int32_t extraBytes) {
    record = pwml_NewHandleClear(sizeof(StyledTextRecord));
    text = pwml_NewHandleClear(textBytes);
    lines = pwml_NewHandleClear(lineBytes);
    runs = pwml_NewHandleClear(runBytes);
    formats = pwml_NewHandleClear(formatBytes);
    if (extraBytes > 0) extra = pwml_NewHandleClear(extraBytes);
    return record && text && lines && runs && formats && (extraBytes <= 0 || extra);
  }
  // Hands the record over with its handles in place.
  Handle Finish(StyledTextRecord r, GrafPtr port) {
    // A stored record still carries the port and handle slots it was saved with, which mean
    // nothing now, so they are all replaced before the record is written out.
    r.port = port ? pwbytes::ToSlot(port) : 0;
    r.text = HandleSlot(text);
    r.lines = HandleSlot(lines);
    r.runs = HandleSlot(runs);
    r.formats = HandleSlot(formats);
    r.extraData = extra ? HandleSlot(extra) : 0;
    std::memcpy(*record, &r, sizeof r);
    Handle out = record;
    // Ownership passes to the caller here: with the members null, the destructor has nothing to
    // dispose of.
    record = text = lines = runs = formats = extra = nullptr;
    return out;
  }
};

// Each 16-byte run moves, from the last to the first, to its 24-byte slot.
void WidenOldRuns(Handle runs, int32_t count) {
  // Going backward keeps unread runs whole. With 3 runs, run 2 goes from bytes 32-47 to 48-71,
  // then run 1 from 16-31 to 24-47, over the old place of run 2. The handle must already hold
  // count * 24 bytes.
  for (int32_t i = count - 1; i >= 0; --i) {
    StyleRun run{};
    // A run's old and new places can overlap, so it passes through a local, whose bytes past the
    // first 16 are zero.
    std::memcpy(&run, *runs + i * kOldRunBytes, kOldRunBytes);
    run.shadowColorIndex = 1;
    std::memcpy(*runs + i * kRunBytes, &run, kRunBytes);
  }
}

// The 16-byte header of versions 0 and 1 grows to 24 bytes: the tab count and stops move from 12
// to 20, the paragraph space and the smallest line height come from the defaults.
bool WidenOldFormatHeader(Handle formats) {
  const int32_t size = pwml_GetHandleSize(formats);
  // The resize may move the block, so *formats is read again after it. On failure the caller gives
  // up the whole record.
  pwml_SetHandleSize(formats, size + 8);
  if (pwml_MemError() != noErr) return false;
  // A stored size of 32 moves the 20 bytes from offset 12 to offset 20, ending at the new size of
  // 40. The ranges overlap, and the move comes before the defaults are written into the header.
  pwml_BlockMove(*formats + 12, *formats + 20, std::max(size - 12, 0));
  const TextFormatHeader defaults = DefaultTextFormat();
  auto* header = reinterpret_cast<TextFormatHeader*>(*formats);
  header->paragraphSpace = defaults.paragraphSpace;
  header->defaultLineHeight = defaults.defaultLineHeight;
  return true;
}

// The record's counts fit the blocks that hold what they count.
bool CountsFit(const StyledTextRecord& r, int32_t runBytes, const Blocks& b) {
  // One closing line follows the counted ones, hence lineCount + 1, while runCount already
  // includes the closing run and so is at least 1. Three 24-byte runs need a run block of 72
  // bytes.
  return r.lineCount >= 0 && int64_t(r.lineCount + 1) * kLineBytes <= b.lines && r.runCount >= 1 &&
         int64_t(r.runCount) * runBytes <= b.runs && r.textLength >= 0 && r.textLength <= b.text;
}

// The stored tab count fits the format block (the widened header for old versions).
bool TabsFit(const uint8_t* formats, int32_t size, bool oldHeader) {
  const int32_t header = oldHeader ? kOldFormatBytes : kFormatBytes;
  if (size < header) return false;
  // A 32-byte block with the 16-byte header holds two stops, 16 + 2 * 8; a count of 3 would need
  // 40 and fails.
  const int16_t tabs = GetI16LE(formats + (oldHeader ? 12 : 20));
  return tabs >= 0 && header + 8 * int32_t(tabs) <= size;
}

uint16_t Swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
uint32_t Swap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// Swaps the bytes of a value that is too large to be plausible. A size of 12 in the other byte
// order reads as 0x0C00, or 3072, which is past 256 and becomes 12 again. With magnitude set,
// negative values are tested too: -2 read the wrong way is -257, past 128, and turns back into -2.
int16_t SwapPast(int16_t v, int32_t limit, bool magnitude) {
  const int32_t test = magnitude ? std::abs(int32_t(v)) : v;
  return test >= limit ? int16_t(Swap16(uint16_t(v))) : v;
}

// One packed run of an old object list; runs written in the other byte order are recognised by
// their values.
StyleRun RebuildPackedRun(const uint8_t* p, int32_t version, int32_t runBytes) {
  StyleRun run{};
  // Copies 16 or 20 bytes; what the stored run lacks stays zero or is set below.
  std::memcpy(&run, p, size_t(std::min(runBytes, kPackedRunBytes)));
  if (runBytes == kOldRunBytes) {
    run.shadowColorIndex = 1;
    run.shadowDx = run.shadowDy = 0;
    run.shadowOn = 0;
  }
  // Runs of version 3 and above with ordinary values are taken as they are. The others lose their
  // charset below, even when no field needs swapping.
  const bool plain = version >= 3 && run.size < 256 && run.font < 1024 && run.start <= 4095;
  if (!plain) {
    // One implausible field is enough to suspect the whole run, but each field is then swapped by
    // its own limit, so one that already reads sensibly is left alone.
    if (run.size > 256 || run.colorIndex > 122 || run.font > 1024) {
      run.font = SwapPast(run.font, 1024, true);
      run.size = SwapPast(run.size, 256, false);
      run.colorIndex = int16_t(run.colorIndex > 121 ? Swap16(uint16_t(run.colorIndex)) : run.colorIndex);
      run.baselineShift = SwapPast(run.baselineShift, 128, true);
      // A start of 300 stored in the other order reads as 0x2C010000, above 65535, and the 32-bit
      // swap restores 300. Smaller values from 256 up are swapped as 16 bits: 0x0500 becomes 5.
      if (run.start > 65535)
        run.start = int32_t(Swap32(uint32_t(run.start)));
      else if (std::abs(run.start) >= 256)
        run.start = Swap16(uint16_t(run.start));
    }
    run.charset = 0;
  }
  run.locale = int32_t(pwlocale::GetUserDefaultLCID());
  return run;
}

}  // namespace

Handle FlattenStyledText(Handle record) {
  if (!IsValidHandle(record)) return nullptr;
  // Working from a copy of the record means that the allocation below may move the original
  // without harm.
  const StyledTextRecord r = *RecordOf(record);
  // An empty slot or an invalid handle counts as 0 bytes, so its block is skipped and its stored
  // size is 0.
  auto sizeOf = [](uint32_t slot) {
    Handle h = SlotHandle(slot);
    return slot && IsValidHandle(h) ? pwml_GetHandleSize(h) : 0;
  };
  const int32_t f = sizeOf(r.formats), n = sizeOf(r.runs), l = sizeOf(r.lines),
                e = sizeOf(r.extraData), t = sizeOf(r.text);
  const int32_t height = GetStyledTextHeight(record);
  Handle out = pwml_NewHandleClear(kFlattenedHeaderBytes + f + n + l + e + t);
  if (!out) return nullptr;
  uint8_t* p = reinterpret_cast<uint8_t*>(*out);
  // The header holds the version at 0, the height at 4, the five block sizes from 8 and the record
  // copy at 28. Bytes 1 to 3 stay zero.
  p[0] = kFlattenedVersion;
  PutU32LE(p + 4, uint32_t(height));
  PutU32LE(p + 8, uint32_t(f));
  PutU32LE(p + 12, uint32_t(n));
  PutU32LE(p + 16, uint32_t(l));
  PutU32LE(p + 20, uint32_t(e));
  PutU32LE(p + 24, uint32_t(t));
  std::memcpy(p + 28, &r, sizeof r);
  int32_t at = kFlattenedHeaderBytes;
  // The blocks follow in the order of their sizes in the header, because readers find each block
  // by adding up the sizes before it. The handles are dereferenced here, after the allocation.
  for (auto [slot, size] : {std::pair{r.formats, f}, {r.runs, n}, {r.lines, l}, {r.extraData, e},
                            {r.text, t}}) {
    if (size > 0) std::memcpy(p + at, *SlotHandle(slot), size_t(size));
    at += size;
  }
  return out;
}

namespace {

// The blocks and the record copy of a flattened text of version 2 to 4, once the header and every
// block lie within size; false for anything else.
bool ReadFlattenedBlocks(const uint8_t* bytes, int32_t size, Blocks* b, StyledTextRecord* r) {
  if (!bytes || size < 1) return false;
  const int32_t version = bytes[0];
  // Versions 0 and 1 are refused because their format header, and in version 0 their runs too,
  // have the old layout, which cannot be widened inside the caller's bytes.
  if (version < 2 || version > kFlattenedVersion) return false;
  const bool old = version < 3;
  if (size < (old ? kOldFlattenedHeaderBytes : kFlattenedHeaderBytes)) return false;
  b->formats = GetI32LE(bytes + 8);
  b->runs = GetI32LE(bytes + 12);
  b->lines = GetI32LE(bytes + 16);
  *r = StyledTextRecord{};
  // Version 2 stores no size for extra data, so extra stays 0, and its record copy ends after 96
  // bytes; the remaining fields keep their zeros.
  if (old) {
    b->text = GetI32LE(bytes + 20);
    b->base = kOldFlattenedHeaderBytes;
    std::memcpy(r, bytes + 24, kOldRecordBytes);
  } else {
    b->extra = GetI32LE(bytes + 20);
    b->text = GetI32LE(bytes + 24);
    b->base = kFlattenedHeaderBytes;
    std::memcpy(r, bytes + 28, sizeof *r);
  }
  return b->Valid(size) && CountsFit(*r, kRunBytes, *b);
}

}  // namespace

bool FlattenedRunsOf(const uint8_t* bytes, int32_t size, int32_t* offset, int32_t* count) {
  Blocks b;
  StyledTextRecord r{};
  if (!ReadFlattenedBlocks(bytes, size, &b, &r)) return false;
  // The runs come right after the formats: in version 4, with 32 bytes of formats, they begin at
  // 136 + 32 = 168. Either result pointer may be null.
  if (offset) *offset = b.base + b.formats;
  if (count) *count = std::max(0, r.runCount - 1);
  return true;
}

bool FlattenedTextOf(const uint8_t* bytes, int32_t size, int32_t* offset, int32_t* length, uint16_t* flags) {
  Blocks b;
  StyledTextRecord r{};
  if (!ReadFlattenedBlocks(bytes, size, &b, &r)) return false;
  // The characters are the last block, so the sizes of the other four lead to them.
  if (offset) *offset = b.base + b.formats + b.runs + b.lines + b.extra;
  if (length) *length = std::max(0, r.textLength - 1);
  if (flags) *flags = r.flags;
  return true;
}

Handle UnflattenStyledText(GrafPtr port, Handle flattened) {
  if (!IsValidHandle(flattened)) return nullptr;
  const SInt8 state = pwml_HGetState(flattened);
  // The bytes are read through a plain pointer while new handles are allocated, so the block must
  // not move. Restoring the saved state, rather than unlocking, keeps a lock the caller had
  // already set.
  pwml_HLock(flattened);
  Handle out = UnflattenStyledTextBytes(port, reinterpret_cast<const uint8_t*>(*flattened),
                                        pwml_GetHandleSize(flattened));
  pwml_HSetState(flattened, state);
  return out;
}

Handle UnflattenStyledTextBytes(GrafPtr port, const uint8_t* bytes, int32_t size) {
  if (!bytes || size < 1) return nullptr;
  const int32_t version = bytes[0];
  const bool old = version < 3;
  if (size < (old ? kOldFlattenedHeaderBytes : kFlattenedHeaderBytes)) return nullptr;
  Blocks b;
  b.formats = GetI32LE(bytes + 8);
  b.runs = GetI32LE(bytes + 12);
  b.lines = GetI32LE(bytes + 16);
  StyledTextRecord r{};
  if (old) {
    b.text = GetI32LE(bytes + 20);
    b.base = kOldFlattenedHeaderBytes;
    std::memcpy(&r, bytes + 24, kOldRecordBytes);
    r.angle = 0;
  } else {
    b.extra = GetI32LE(bytes + 20);
    b.text = GetI32LE(bytes + 24);
    b.base = kFlattenedHeaderBytes;
    std::memcpy(&r, bytes + 28, sizeof r);
  }
  // Version 0 has 16-byte runs and the 16-byte format header, version 1 only the old format
  // header, and version 2 only the shorter flattened header.
  const int32_t runBytes = version == 0 ? kOldRunBytes : kRunBytes;
  const bool oldFormats = version <= 1;
  if (!b.Valid(size) || !CountsFit(r, runBytes, b)) return nullptr;
  const uint8_t* block = bytes + b.base;
  if (!TabsFit(block, b.formats, oldFormats)) return nullptr;

  // The handle is made at the widened size from the start: 48 bytes of old runs are 3 runs and get
  // 72 bytes.
  const int32_t runSize = version == 0 ? b.runs / kOldRunBytes * kRunBytes : b.runs;
  NewHandles h;
  if (!h.Make(b.text, b.lines, runSize, b.formats, b.extra)) return nullptr;
  std::memcpy(*h.formats, block, size_t(b.formats));
  block += b.formats;
  // The smaller size guards a block that is no whole number of old runs: 31 bytes make one run and
  // a 24-byte handle, so 24 are copied, while the read position still moves on by 31.
  std::memcpy(*h.runs, block, size_t(std::min(b.runs, runSize)));
  block += b.runs;
  std::memcpy(*h.lines, block, size_t(b.lines));
  block += b.lines;
  if (b.extra > 0) std::memcpy(*h.extra, block, size_t(b.extra));
  block += b.extra;
  std::memcpy(*h.text, block, size_t(b.text));
  if (version == 0) WidenOldRuns(h.runs, b.runs / kOldRunBytes);
  // Widening may fail for lack of memory; returning then lets h dispose of all that was made.
  if (oldFormats && !WidenOldFormatHeader(h.formats)) return nullptr;
  return h.Finish(r, port);
}

Handle UnflattenPackedText(Handle packed) {
  if (!IsValidHandle(packed)) return nullptr;
  const SInt8 state = pwml_HGetState(packed);
  pwml_HLock(packed);
  Handle out = UnflattenPackedTextBytes(reinterpret_cast<const uint8_t*>(*packed),
                                        pwml_GetHandleSize(packed));
  pwml_HSetState(packed, state);
  return out;
}

Handle UnflattenPackedTextBytes(const uint8_t* bytes, int32_t size) {
  if (!bytes || size < 1) return nullptr;
  const int32_t version = bytes[0];
  const bool old = version < 3;
  if (size < (old ? kOldPackedHeaderBytes : kPackedHeaderBytes)) return nullptr;
  Blocks b;
  // The packed header is tighter than the flattened one: its sizes begin at 6 instead of 8, and
  // the record follows at 22 or 26.
  b.formats = GetI32LE(bytes + 6);
  b.runs = GetI32LE(bytes + 10);
  b.lines = GetI32LE(bytes + 14);
  if (old) {
    b.text = GetI32LE(bytes + 18);
    b.base = kOldPackedHeaderBytes;
  } else {
    b.extra = GetI32LE(bytes + 18);
    b.text = GetI32LE(bytes + 22);
    b.base = kPackedHeaderBytes;
  }
  // The record with 2-byte alignment, field by field into its padded places.
  const uint8_t* q = bytes + (old ? 22 : 26);
  StyledTextRecord r{};
  // The fields not read here, the handle slots among them, stay zero until Finish sets the port
  // and handles.
  r.flags = uint16_t(GetI16LE(q + 4));
  r.relayoutLine = GetI16LE(q + 6);
  std::memcpy(&r.boxRect, q + 8, 16);
  std::memcpy(&r.textRect, q + 24, 16);
  r.selStart = GetI32LE(q + 40);
  r.selEnd = GetI32LE(q + 44);
  r.highlightOn = q[48];
  r.caretRectValid = q[49];
  r.caretTick = GetI32LE(q + 50);
  std::memcpy(&r.caretRect, q + 54, 16);
  r.textLength = GetI32LE(q + 70);
  r.lineCount = GetI16LE(q + 78);
  r.runCount = GetI16LE(q + 84);
  r.angle = old ? 0 : GetI32LE(q + 94);

  const int32_t packedRunBytes = version == 0 ? kOldRunBytes : kPackedRunBytes;
  // These are the limits of CountsFit, measured with the packed sizes of lines and runs.
  if (!b.Valid(size) || r.lineCount < 0 || int64_t(r.lineCount + 1) * kPackedLineBytes > b.lines ||
      r.runCount < 1 || int64_t(r.runCount) * packedRunBytes > b.runs || r.textLength < 0 ||
      r.textLength > b.text)
    return nullptr;
  const uint8_t* block = bytes + b.base;
  if (!TabsFit(block, b.formats, version <= 1)) return nullptr;

  const int32_t formatSize = std::max(b.formats, kPackedMinimumFormats);
  // Packed runs grow from 16 or 20 bytes to 24, so the block size alone may be too small: 3 runs
  // of 20 bytes fill 60 but need 72.
  const int32_t runSize = std::max(b.runs, r.runCount * kRunBytes);
  NewHandles h;
  if (!h.Make(b.text, (r.lineCount + 1) * kLineBytes, runSize, formatSize, b.extra)) return nullptr;
  std::memcpy(*h.formats, block, size_t(b.formats));
  block += b.formats;
  // Input and output are separate blocks here, so unlike in WidenOldRuns the runs can go forward.
  for (int32_t i = 0; i < r.runCount; ++i) {
    const StyleRun run = RebuildPackedRun(block + i * packedRunBytes, version, packedRunBytes);
    std::memcpy(*h.runs + i * kRunBytes, &run, kRunBytes);
  }
  block += b.runs;
  // The loop includes lineCount itself, which is the closing line. Each line's 14 bytes go to the
  // front of its slot, and any bytes after them stay zero.
  for (int32_t i = 0; i <= r.lineCount; ++i)
    std::memcpy(*h.lines + i * kLineBytes, block + i * kPackedLineBytes, kPackedLineBytes);
  block += b.lines;
  if (b.extra > 0) std::memcpy(*h.extra, block, size_t(b.extra));
  block += b.extra;
  std::memcpy(*h.text, block, size_t(b.text));
  if (version <= 1 && !WidenOldFormatHeader(h.formats)) return nullptr;
  return h.Finish(r, GetCurrentCanvasPort());
}

bool FirstRunTextStyle(Handle flattened, TextStyle* textStyle) {
  if (!IsValidHandle(flattened)) {
    std::memset(static_cast<void*>(textStyle), 0, sizeof(TextStyle));
    return false;
  }
  // No lock is needed, since the byte reader allocates nothing.
  return FirstRunTextStyleBytes(reinterpret_cast<const uint8_t*>(*flattened),
                                pwml_GetHandleSize(flattened), textStyle);
}

bool FirstRunTextStyleBytes(const uint8_t* bytes, int32_t size, TextStyle* textStyle) {
  std::memset(static_cast<void*>(textStyle), 0, sizeof(TextStyle));
  if (!bytes || size < 1) return false;
  const int32_t version = bytes[0];
  const bool old = version < 3;
  if (size < (old ? kOldFlattenedHeaderBytes : kFlattenedHeaderBytes)) return false;
  const int32_t formats = GetI32LE(bytes + 8);
  const int32_t runs = GetI32LE(bytes + 12);
  const int32_t runBytes = version == 0 ? kOldRunBytes : kRunBytes;
  const int64_t at = int64_t(old ? kOldFlattenedHeaderBytes : kFlattenedHeaderBytes) + formats;
  // Only the first run has to lie within the input; the other blocks are not checked. The offset
  // is 64 bits wide, so a huge format size cannot wrap around.
  if (formats < 0 || runs < runBytes || at + runBytes > size) return false;
  StyleRun run{};
  std::memcpy(&run, bytes + at, size_t(runBytes));
  // Old runs have no stored shadow colour and get the same index 1 as in WidenOldRuns.
  if (version == 0) run.shadowColorIndex = 1;
  textStyle->font = run.font;
  textStyle->size = int8_t(run.size);
  textStyle->face = run.face;
  textStyle->color = uint8_t(run.colorIndex);
  std::memcpy(&textStyle->textShadowColor, &run.shadowColorIndex, 8);
  textStyle->styleKey = run.charset;
  // The flags sit 4 bytes into the record copy, hence 24 + 4 or 28 + 4. Centre and right are
  // single cases, all mask bits together give 128, and anything else counts as left, 1.
  switch (pwbytes::GetU16LE(bytes + (old ? 28 : 32)) & kStyledAlignMask) {
    case kStyledAlignCentre: textStyle->align = 2; break;
    case kStyledAlignRight: textStyle->align = 4; break;
    case kStyledAlignMask: textStyle->align = 128; break;
    default: textStyle->align = 1; break;
  }
  return true;
}
