/*
 * Carries an element list from one stream to another, converting byte order, alignment and version
 * differences as it goes. The head and the slots go first, with placeholders where blocks belong;
 * then come the pool, the labels, and the data and owned lists of the chained elements, so the
 * order of the steps is also the stored order. BlockState values filled while the slots are
 * written are used again when the blocks open. Nested lists re-enter the same translation under
 * one shared depth count. The packed form wraps that translation, and InstallElementListRecords
 * registers it for chart records.
 */
#include "translate/records/element_list_records.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/status.h"
#include "platform/bytes.h"
#include "translate/records/bullet_records.h"
#include "translate/records/chart_record_dispatch.h"
#include "translate/records/element_data_records.h"
#include "translate/records/styled_text_records.h"
#include "translate/records/variable_records.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/lexception.h"
#include "translate/streams/stream_envelope.h"

namespace PWIO {

// ---- nesting

namespace {
// Shared by plain and packed lists. A packed list takes two levels, one for its own guard and one
// for the list inside it.
int32_t gNestingDepth = 0;
}  // namespace

TranslationNestingGuard::TranslationNestingGuard() {
  // The test comes before the increment: a constructor that raises gets no destructor call, so
  // counting first would leave the depth one too high for good.
  if (gNestingDepth >= kMaxTranslationNesting) ThrowLException(kStatusIOBadListKind);
  ++gNestingDepth;
}

TranslationNestingGuard::~TranslationNestingGuard() { --gNestingDepth; }

int32_t TranslationNestingGuard::Depth() { return gNestingDepth; }

// ---- blocks

namespace {

Handle HandleOfSlot(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

int32_t ShortReadCode(const PWStream& s) {
  return s.IsFileStream() ? kStatusIOEndOfFile : kStatusIORead;
}

// The source and destination ends of one block. Closed on both sides by Close; a translation
// that raises drops the destination's block and lets go of the source's.
class BlockPair {
 public:
  // The destination state belongs to the caller and must outlive the pair, because it carries what
  // WriteBlockPlaceholder recorded when the slot was written. Start positions are taken after
  // opening, so offsets and consumed bytes count from the block's content.
  BlockPair(PWStream& s, PWStream& d, uint32_t placeholder, BlockState& destinationState,
            int16_t typeId, TranslationContext* context)
      : s_(s), d_(d), dState_(destinationState), context_(context) {
    src_ = s.OpenHandleRead(HandleOfSlot(placeholder), sState_, info_, typeId, context);
    if (!src_) ThrowLException(kStatusIONoSourceStream);
    srcOpen_ = true;
    sourceStart_ = src_->GetPosition();
    dst_ = d.OpenHandleWrite(nullptr, dState_, typeId, context);
    if (!dst_) ThrowLException(kStatusIOWrite);
    dstOpen_ = true;
    destinationStart_ = dst_->GetPosition();
  }
  ~BlockPair() {
    // Nothing may leave a destructor that can run while another exception unwinds. The two ends
    // have separate try blocks, so a failure on the source still lets the destination be closed.
    try {
      if (srcOpen_) s_.CloseHandle(src_, sState_, kEmptyBlockType, context_);
    } catch (...) {
    }
    try {
      if (dstOpen_) {
        if (dState_.mode == kBlockHandleWrite) dState_.position = kNoBlockPosition;
        d_.CloseHandle(dst_, dState_, kDropBlockType, context_);
      }
    } catch (...) {
    }
  }
  BlockPair(const BlockPair&) = delete;
  BlockPair& operator=(const BlockPair&) = delete;

  // Closes what is still open, so that a second call after a failed one is safe.
  void Close(int16_t typeId) {
    if (srcOpen_) {
      // The flag falls before the call, so a close that raises is not repeated by the destructor
      // or a second Close, while the destination is still marked as open for them.
      srcOpen_ = false;
      s_.CloseHandle(src_, sState_, typeId, context_);
    }
    if (dstOpen_) {
      dstOpen_ = false;
      d_.CloseHandle(dst_, dState_, typeId, context_);
    }
  }

  PWStream& Source() { return *src_; }
  PWStream& Destination() { return *dst_; }
  int32_t Size() const { return info_.size; }
  bool SourceEmpty() const { return info_.size == 0; }
  int32_t SourceStart() const { return sourceStart_; }
  int32_t DestinationStart() const { return destinationStart_; }
  int32_t Consumed() const { return src_->GetPosition() - sourceStart_; }
  // What the block's content did not read is passed over.
  void SkipUnread() {
    const int32_t consumed = Consumed();
    // With a size of 40 and 28 bytes consumed this moves on by 12, so the next block is read from
    // its own start. A size of zero or less moves nothing.
    if (info_.size > 0 && consumed < info_.size) src_->Seek(info_.size - consumed, kSeekRelative);
  }

 private:
  PWStream& s_;
  PWStream& d_;
  BlockState sState_;
  BlockState& dState_;
  BlockInfo info_;
  TranslationContext* context_;
  PWStream* src_ = nullptr;
  PWStream* dst_ = nullptr;
  bool srcOpen_ = false;
  bool dstOpen_ = false;
  int32_t sourceStart_ = 0;
  int32_t destinationStart_ = 0;
};

// Overwrites a long already written, then returns to the old position. The status is raised only
// after the second seek, so the stream is back at its place even when the write fails.
void PatchLong(PWStream& d, int32_t position, int32_t value) {
  const int32_t back = d.GetPosition();
  d.Seek(position, kSeekAbsolute);
  const int32_t code = d.WriteLongRaw(value);
  d.Seek(back, kSeekAbsolute);
  if (code != 0) ThrowLException(code);
}

void PatchShort(PWStream& d, int32_t position, int16_t value) {
  const int32_t back = d.GetPosition();
  d.Seek(position, kSeekAbsolute);
  const int32_t code = d.WriteShortRaw(value);
  d.Seek(back, kSeekAbsolute);
  if (code != 0) ThrowLException(code);
}

bool IsLittleEndianStream(const PWStream& s) {
  return s.GetByteOrder() == TranslationParams::kLittleEndian;
}

bool IsRealHandleStream(const PWStream& s) { return dynamic_cast<const PWHandleStream*>(&s); }

// Swaps the two coordinates within each corner: top 10, left 20, bottom 30, right 40 become 20,
// 10, 40, 30. Applied twice it gives the first rectangle back, which the curve handling in Read
// and Write relies on.
LargeRectRecord Exchanged(const LargeRectRecord& r) { return {r.left, r.top, r.right, r.bottom}; }

LargeRectRecord ExtraAsRect(const int32_t extra[4]) {
  return {extra[0], extra[1], extra[2], extra[3]};
}

bool HasValue2AndExtra(const VPRInfo& info) { return info.IsMemory() || info.IsAtLeast(7); }

// Narrower than HasValue2AndExtra: the version 5 and 6 Windows memory images have the extra words,
// which must be read to stay aligned with the record, but their contents are replaced from the
// geometry.
bool TakesStoredExtra(const VPRInfo& info) {
  return info.IsAtLeast(7) || (info.IsMemory() && !info.IsWinMemV5() && !info.IsWinMemV6());
}

bool ClearsOrigin(const VPRInfo& info, uint16_t kind) {
  if (!info.IsPFile() && !info.IsCommonFile()) return false;
  return kind == 0 || kind == 3 || kind == 4 || kind == 5 || kind == 7;
}

// Writes only a presence mark, 1 or 0. The state is kept so that the block opened later can be
// tied to this slot.
void WritePlaceholder(PWStream& d, BlockState& state, bool present) {
  if (const int32_t code = d.WriteBlockPlaceholder(state, present ? 1 : 0)) ThrowLException(code);
}

}  // namespace

void CopyRawBytes(PWStream& source, PWStream& destination, int32_t n) {
  if (n <= 0) return;
  // The length is checked before the first byte moves, so a source that is too short raises
  // without leaving a partial copy in the destination.
  if (n > source.GetLength() - source.GetPosition()) ThrowLException(ShortReadCode(source));
  const bool active = destination.IsActive();
  uint8_t buffer[4096];
  while (n > 0) {
    // Works in pieces of at most 4096 bytes: 10000 bytes go as 4096, 4096 and 1808. The source
    // advances even when the destination is inactive, so a pass that writes nothing reads the same
    // bytes.
    int32_t count = std::min<int32_t>(n, int32_t(sizeof buffer));
    const int32_t want = count;
    if (const int32_t code = source.GetBytes(buffer, count)) ThrowLException(code);
    if (count != want) ThrowLException(ShortReadCode(source));
    if (active) {
      int32_t put = count;
      if (const int32_t code = destination.PutBytes(buffer, put)) ThrowLException(code);
    }
    n -= count;
  }
}

void SkipEmptyBlockIfThere(PWStream& source, int16_t typeId) {
  // A file can hold an empty block even where the placeholder is 0, and leaving it unread would
  // put the next block's reader in the wrong place. Handle streams and the packed wrapper are left
  // alone.
  if (!source.IsFileStream() || dynamic_cast<PWPackedDataStreamWrapper*>(&source)) return;
  const int32_t start = source.GetPosition();
  uint32_t tag = 0;
  if (source.GetLength() - start < 14 || source.ReadULongRaw(tag) != 0 ||
      tag != 0x54434854u) {  // 'TCHT'
    source.Seek(start, kSeekAbsolute);
    return;
  }
  source.Seek(start, kSeekAbsolute);
  BlockState state;
  BlockInfo info;
  try {
    PWStream* s = source.OpenHandleRead(nullptr, state, info, typeId, nullptr);
    // Only an empty block of the expected type is consumed. In the other cases, including an
    // LException while opening or closing, the position returns to the start, so a block that
    // belongs to the next step is still there for it.
    if (info.typeMatches && info.size == 0) {
      source.CloseHandle(s, state, typeId, nullptr);
      return;
    }
  } catch (const LException&) {
  }
  source.Seek(start, kSeekAbsolute);
}

// ---- object ids

const RecordLayout& ObjectIdsLayout() {
  using R = ObjectIdsRecord;
  // PC images have one more short after the three ids. It is read and thrown away, and written as
  // 0 to Windows memory or 0xCCCC to other PC images.
  static const RecordLayout layout(
      2, {
             Field(&R::elementId),
             Field(&R::chartId),
             Field(&R::chartType),
             LayoutField([](PWStream& s, void*) { s.ReadUShort(); },
                         [](PWStream& s, const void*) {
                           s.WriteUShort(s.GetVPRInfo().IsWinMem() ? 0 : 0xCCCC);
                         })
                 .In(kImagePC),
         });
  return layout;
}

// ---- object records

void ElementTypeClass::Read(PWStream& s, ElementTypeRecord& r) {
  const VPRInfo& info = s.GetVPRInfo();
  const bool pc = (ImageOf(info) & kImagePC) != 0;
  s.BeginStruct(4);
  r.kind = s.ReadUShort();
  // Only PC images store these two fields. Setting them to 0 otherwise gives a later PC write
  // defined values.
  if (pc) {
    r.rotation = s.ReadUShort();
    r.procedure = s.ReadULong();
  } else {
    r.rotation = 0;
    r.procedure = 0;
  }
  r.value1 = s.ReadULong();
  r.flags = s.ReadULong();
  ReadLargeRect(s, r.bounds);
  ReadLargeRect(s, r.geometry);
  ReadLargePoint(s, r.origin);
  if (ClearsOrigin(info, r.kind)) r.origin = {};
  // The same flag picks the variant here, in Write and in MeasureRecordSize. The two variants
  // share this place in the record, so a different choice on one side would shift the fields after
  // it.
  if (r.flags & kElementHasText)
    ReadTextElement(s, r.text);
  else
    ReadGraphicElement(s, r.graphic);
  ObjectIdsLayout().Read(s, &r.ids);
  r.data = s.ReadULong();
  r.dataOffset = s.ReadLong();
  if (r.kind == 34) r.dataOffset = 0;
  r.field13 = s.ReadULong();
  r.next = s.ReadShort();
  r.previous = s.ReadShort();
  bool stored = false;
  if (HasValue2AndExtra(info)) {
    r.value2 = s.ReadULong();
    for (int32_t& e : r.extra) e = s.ReadLong();
    stored = TakesStoredExtra(info);
  } else {
    r.value2 = 0;
  }
  // Without usable stored words the extra rectangle comes from the geometry with its coordinates
  // swapped. Write stores a curve's swapped extra as its geometry before version 7, so this second
  // swap restores the original values.
  if (!stored) {
    const LargeRectRecord x = Exchanged(r.geometry);
    r.extra[0] = x.top;
    r.extra[1] = x.left;
    r.extra[2] = x.bottom;
    r.extra[3] = x.right;
  }
  EndSourceStruct(s, 4);
}

void ElementTypeClass::Write(PWStream& d, const ElementTypeRecord& r) {
  // An inactive destination leaves the record's noted positions and block states unset, which is
  // why the list translation puts kNoBlockPosition in their place.
  if (!d.IsActive()) return;
  const VPRInfo& info = d.GetVPRInfo();
  const bool pc = (ImageOf(info) & kImagePC) != 0;
  d.BeginStruct(4);
  d.WriteUShort(r.kind);
  if (pc) {
    d.WriteUShort(r.rotation);
    d.WriteULong(r.procedure);
  }
  d.WriteULong(r.value1);
  d.WriteULong(r.flags);
  WriteLargeRect(d, r.bounds);
  // Older readers know a curve by its extra rectangle only.
  if (r.kind == kElementCurveKind && info.IsBefore(7))
    WriteLargeRect(d, Exchanged(ExtraAsRect(r.extra)));
  else
    WriteLargeRect(d, r.geometry);
  // The reader drops these kinds' origin, which a move offsets but nothing draws with: a file
  // holds 0, so that a reopened document saves the bytes it was read from.
  WriteLargePoint(d, ClearsOrigin(info, r.kind) ? LargePointRecord{} : r.origin);
  if (r.flags & kElementHasText) {
    // A chart text's owner is the address of its list, which reading sets again: a file holds 0,
    // so that a reopened document saves the bytes it was read from.
    TextElementRecord text = r.text;
    if ((r.flags & kElementOwnerLink) && !info.IsMemory()) text.long1 = 0;
    WriteTextElement(d, text);
  } else {
    WriteGraphicElement(d, r.graphic);
    // The block's last word is the files' filler; in memory it is the attributes' last word, or
    // the style key of a text object, and the object keeps a zero word there.
    if (info.IsMemory()) PatchShort(d, d.GetPosition() - 2, 0);
  }
  ObjectIdsLayout().Write(d, &r.ids);
  WritePlaceholder(d, r.dataState, r.data != 0);
  // The aligned position is noted before the write, because the stream may pad first. PatchLong
  // later puts the pool offset exactly there.
  r.dataOffsetAt = d.AlignedPosition(4);
  d.WriteLong(r.dataOffset);
  r.field13At = d.AlignedPosition(4);
  // The tests run in order: an owned list gets a placeholder even if the plain value flag is also
  // set. A plain value travels unchanged, since no block follows it.
  if (r.flags & kElementOwnsList) {
    WritePlaceholder(d, r.field13State, r.field13 != 0);
  } else if (r.flags & kElementPlainValue) {
    d.WriteULong(r.field13);
  } else if (IsRealHandleStream(d)) {
    // Its content does not travel: a presence mark in a handle slot would be a false handle.
    d.WriteULong(0);
  } else {
    WritePlaceholder(d, r.field13State, r.field13 != 0);
  }
  d.WriteShort(r.next);
  d.WriteShort(r.previous);
  if (HasValue2AndExtra(info)) {
    d.WriteULong(r.value2);
    for (int32_t e : r.extra) d.WriteLong(e);
  }
  d.EndStruct();
}

void ElementTypeClass::Translate(PWStream& source, PWStream& destination, TranslationContext*) {
  ElementTypeRecord r;
  Read(source, r);
  Write(destination, r);
}

int32_t ElementTypeClass::MeasureRecordSize(const TranslationParams& params, const VPRInfo& info,
                                            uint32_t flags) {
  ElementTypeRecord r;
  r.flags = flags;
  // Runs the real Write on a default record, so the measured size follows any change in the
  // layout. The flags matter because they select the text or the graphic variant.
  return PWIO::MeasureRecordSize([&](PWStream& s) { Write(s, r); }, params, info);
}

// ---- the list

const RecordLayout& ElementHeadClass::HeadLayout() {
  using R = ElementHeadRecord;
  static const RecordLayout layout(
      4, {
             Placeholder(&R::labelList, &R::labelState),
             Field(&R::byteOrderFlag),
             Field(&R::handlesPresent),
             Field(&R::firstIndex),
             Field(&R::lastIndex),
             Field(&R::freeIndex),
             Placeholder(&R::dataPool, &R::poolState),
             Field(&R::capacity),
             Field(&R::count),
             // The memory header's last word is the owner's output context, 0 in a stored list.
             LayoutField([](PWStream& s, void*) { s.ReadULong(); },
                         [](PWStream& s, const void*) {
                           s.WriteULong(s.GetVPRInfo().IsWinMem() ? 0 : 0xCCCCCCCCu);
                         })
                 .In(kImagePC),
         });
  return layout;
}

void ElementHeadClass::ReadHead(void* head, PWStream& source, TranslationContext*) {
  // Handles the fields alone. Translate has already begun the struct on both streams, and it stays
  // open until the slots have been written too.
  HeadLayout().ReadFields(source, head);
}

void ElementHeadClass::WriteHead(void* head, PWStream& destination, TranslationContext*) {
  if (destination.IsActive()) HeadLayout().WriteFields(destination, head);
}

namespace {

struct PooledObject {
  uint16_t kind;
  int32_t sourceOffset;
  int32_t dataOffsetAt;
  int32_t field13At;
};

void TranslatePoolData(uint16_t kind, PWStream& s, PWStream& d, TranslationContext* context) {
  switch (kind) {
    // The pool has no lengths of its own, so an object must be walked by its kind. A kind without
    // a walker here raises, as its end could not be found.
    case 24:
    case 25:
    case 26: PolyPointsClass().Translate(s, d, context); return;
    case 35: MultiPolyClass().Translate(s, d, context); return;
    default: ThrowLException(kStatusIOUnknownElementKind);
  }
}

// A handle stream destination gets the new pool's handle where its pooled objects keep it.
void RelinkPooledObjects(PWStream& d, int32_t poolSlotAt, const std::vector<PooledObject>& queue) {
  auto* handles = dynamic_cast<PWHandleStream*>(&d);
  if (!handles || !d.IsActive() || poolSlotAt == kNoBlockPosition) return;
  const int32_t back = d.GetPosition();
  // Reads back the pool's slot in the head, so it must run after the pool block is closed. Each
  // queued object then gets that value at its noted field13 position.
  d.Seek(poolSlotAt, kSeekAbsolute);
  uint32_t slot = 0;
  const int32_t code = d.ReadULongRaw(slot);
  d.Seek(back, kSeekAbsolute);
  if (code != 0) ThrowLException(code);
  for (const PooledObject& q : queue)
    if (q.field13At != kNoBlockPosition)
      if (const int32_t c = handles->WriteLongAt(int32_t(slot), q.field13At)) ThrowLException(c);
}

// Slots outside the chain keep their placeholders but get no blocks: a handle stream would be
// left holding presence marks where it keeps handles.
void ClearPlaceholdersWithoutBlocks(PWStream& d, const std::vector<ElementHandleInfo>& infos,
                                    const std::vector<bool>& visited) {
  auto* handles = dynamic_cast<PWHandleStream*>(&d);
  if (!handles || !d.IsActive()) return;
  for (size_t i = 0; i < infos.size(); ++i) {
    if (visited[i]) continue;
    const ElementHandleInfo& e = infos[i];
    if (e.data != 0 && e.dataState->position != kNoBlockPosition)
      if (const int32_t c = handles->WriteLongAt(0, e.dataState->position)) ThrowLException(c);
    // Without the owned list flag, field13 is either a plain value, which must survive, or already
    // 0 in a handle stream.
    if ((e.flags & kElementOwnsList) && e.field13 != 0 &&
        e.field13State->position != kNoBlockPosition)
      if (const int32_t c = handles->WriteLongAt(0, e.field13State->position)) ThrowLException(c);
  }
}

}  // namespace

void ElementHeadClass::Translate(PWStream& s, PWStream& d, TranslationContext* context) {
  TranslationNestingGuard guard;
  const bool active = d.IsActive();
  // 1.
  BeginStructBoth(s, d, 4);
  ReadHead(&head_, s, context);
  // The flag describes the destination, not the source, so it is replaced between reading and
  // writing the head.
  head_.byteOrderFlag = IsLittleEndianStream(d) ? 1 : 0;
  WriteHead(&head_, d, context);
  // 2.
  BeginArrayBoth(s, d, 4);
  const int32_t capacity = std::max<int32_t>(0, head_.capacity);
  std::vector<ElementTypeRecord> slots;
  for (int32_t i = 0; i < capacity; ++i) {
    ElementTypeRecord r;
    ElementTypeClass::Read(s, r);
    ElementTypeClass::Write(d, r);
    // The copy is made after Write, so it includes the positions and block states recorded there.
    // Slots outside the chain are kept as well, since next and previous are slot indexes.
    slots.push_back(r);
  }
  std::vector<ElementHandleInfo> infos(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    ElementTypeRecord& r = slots[i];
    ElementHandleInfo& e = infos[i];
    e.flags = r.flags;
    e.kind = r.kind;
    e.dataOffsetAt = active ? r.dataOffsetAt : kNoBlockPosition;
    e.sourceOffset = r.dataOffset;
    e.data = r.data;
    // These pointers lead into slots, which must not grow from here on: a reallocation would leave
    // them dangling.
    e.dataState = &r.dataState;
    e.field13 = r.field13;
    e.field13State = &r.field13State;
    e.field13At = active ? r.field13At : kNoBlockPosition;
    e.next = r.next;
  }
  PWIO::EndArray(s, d);
  PWIO::EndStruct(s, d);

  // The drawing order: from the first index along next, at most count steps, ending at -1 or
  // at an index outside the slots.
  auto walk = [&](auto&& visit) {
    // With a first index of 2, whose next is 0, whose next is -1, the visits are 2, then 0. The
    // count also ends a chain that loops back on itself.
    int32_t i = head_.firstIndex;
    for (int32_t step = 0; step < head_.count && i != -1; ++step) {
      if (i < 0 || i >= capacity) break;
      visit(infos[size_t(i)]);
      i = infos[size_t(i)].next;
    }
  };

  // 3.
  std::vector<PooledObject> queue;
  walk([&](const ElementHandleInfo& e) {
    if (e.flags & kElementPooled)
      queue.push_back({e.kind, e.sourceOffset, e.dataOffsetAt, e.field13At});
  });
  // The pool is read forward only, while the drawing order may differ: offsets 64, 0, 32 are taken
  // as 0, 32, 64.
  std::stable_sort(queue.begin(), queue.end(), [](const PooledObject& a, const PooledObject& b) {
    return a.sourceOffset < b.sourceOffset;
  });

  // 4.
  if (head_.dataPool != 0) {
    BlockPair pool(s, d, head_.dataPool, head_.poolState, kElementPoolBlockType, context);
    if (pool.SourceEmpty()) {
      // A list with stores keeps its pool when it is empty: without one the list cannot be
      // copied, and saved again it would lose the pool's block.
      if (!d.IsFileStream()) pool.Destination().SetLength(0);
      pool.Close(kEmptyBlockType);
    } else {
      PWStream& bs = pool.Source();
      PWStream& bd = pool.Destination();
      for (const PooledObject& q : queue) {
        // Must happen before the object is translated, while the destination still stands at its
        // start. A position of 532 in a pool that began at 500 gives the offset 32, which may
        // differ from the source's when the sizes differ.
        if (active && q.dataOffsetAt != kNoBlockPosition)
          PatchLong(d, q.dataOffsetAt, bd.GetPosition() - pool.DestinationStart());
        const int64_t target = int64_t(pool.SourceStart()) + q.sourceOffset;
        // A pool starting at 100 with an offset of 40 gives the target 140. If the previous object
        // ended at 144 the two overlap, and this raises instead of reading bytes twice. Gaps
        // between objects are skipped, not copied.
        if (q.sourceOffset < 0 || target < bs.GetPosition())
          ThrowLException(kStatusIOListEndPosition);
        if (target > bs.GetLength()) ThrowLException(ShortReadCode(bs));
        bs.Seek(int32_t(target), kSeekAbsolute);
        TranslatePoolData(q.kind, bs, bd, context);
      }
      // Bytes after the last object are copied as they are: a size of 120 with 100 consumed leaves
      // 20. Reading past a known size raises; a negative size passes the check, and CopyRawBytes
      // then copies nothing.
      const int32_t rest = pool.Size() - pool.Consumed();
      if (pool.Size() >= 0 && rest < 0) ThrowLException(kStatusIONegativeElementCount);
      CopyRawBytes(bs, bd, rest);
      pool.Close(kElementPoolBlockType);
    }
    RelinkPooledObjects(d, head_.poolState.position, queue);
  } else {
    SkipEmptyBlockIfThere(s, kElementPoolBlockType);
  }

  // 5.
  if (head_.labelList != 0) {
    BlockPair labels(s, d, head_.labelList, head_.labelState, kElementLabelBlockType, context);
    if (labels.SourceEmpty()) {
      labels.Close(kEmptyBlockType);
    } else {
      TranslateLabelList(labels.Source(), labels.Destination(), context);
      labels.SkipUnread();
      labels.Close(kElementLabelBlockType);
    }
  } else {
    SkipEmptyBlockIfThere(s, kElementLabelBlockType);
  }

  // 6.
  std::vector<bool> visited(infos.size(), false);
  walk([&](ElementHandleInfo& e) {
    // The index comes from the address, which works because walk hands out references into the
    // contiguous infos vector.
    visited[size_t(&e - infos.data())] = true;
    if (e.data != 0) {
      BlockPair data(s, d, e.data, *e.dataState, kElementDataBlockType, context);
      if (data.SourceEmpty()) {
        data.Close(kEmptyBlockType);
      } else {
        // The flag outranks the kind: data marked as a list is translated as one whatever the kind
        // says.
        if (e.flags & kElementDataIsList)
          ElementHeadClass().Translate(data.Source(), data.Destination(), context);
        else
          TranslateElementKindData(e.kind, data.Size(), data.Source(), data.Destination(),
                                   context);
        data.SkipUnread();
        data.Close(kElementDataBlockType);
      }
    } else {
      SkipEmptyBlockIfThere(s, kElementDataBlockType);
    }
    if (e.flags & kElementOwnsList) {
      if (!TranslateElementListHandle(e.field13, *e.field13State, s, d, context,
                                      kElementDataBlockType))
        e.field13 = 0;
    }
  });
  ClearPlaceholdersWithoutBlocks(d, infos, visited);
}

// ---- one handle's list

bool TranslateElementListHandle(uint32_t sourcePlaceholder, BlockState& destinationState,
                                PWStream& source, PWStream& destination,
                                TranslationContext* context, int16_t typeId) {
  if (sourcePlaceholder == 0) {
    SkipEmptyBlockIfThere(source, typeId);
    return true;
  }
  // Held in an optional so that the handlers below can tell a pair that never opened from one that
  // failed midway.
  std::optional<BlockPair> block;
  try {
    block.emplace(source, destination, sourcePlaceholder, destinationState, typeId, context);
    if (!block->SourceEmpty())
      ElementHeadClass().Translate(block->Source(), block->Destination(), context);
    block->Close(typeId);
    return true;
  } catch (const LException& e) {
    // The nesting limit must reach the outermost caller. Other LException codes end here, so one
    // unreadable list gives false and the remaining elements still go through.
    if (e.GetCode() == kStatusIOBadListKind) throw;
  }
  try {
    if (block) {
      block->Close(typeId);
    } else {
      // The placeholder has already announced a block, so an empty one is written when the pair
      // could not be opened. A pair that did open is closed with whatever it had written.
      PWStream* w = destination.OpenHandleWrite(nullptr, destinationState, typeId, context);
      destination.CloseHandle(w, destinationState, typeId, context);
    }
  } catch (const LException&) {
  }
  return false;
}

// ---- data by kind

void TranslateElementKindData(uint16_t kind, int32_t blockSize, PWStream& s, PWStream& d,
                              TranslationContext* context) {
  switch (kind) {
    case 2:
    case 9:
      // The count comes from the source size at 8 bytes a point: 44 bytes give 5 points, and the
      // list translation's SkipUnread passes over the last 4.
      for (int32_t i = 0; i < blockSize / 8; ++i) LargePointClass().Translate(s, d, context);
      return;
    case 8:
      for (int32_t i = 0; i < blockSize / 16; ++i) LargeRectClass().Translate(s, d, context);
      return;
    case 10:
    case 16:
    case 18:
    case 50: ElementHeadClass().Translate(s, d, context); return;
    case 15: ImageClass().Translate(s, d, context); return;
    case 34:
    case 49:
    case 100: case 101: case 102: case 103: case 104: case 105:
    case 120: case 121: case 122: case 123: case 124: case 125:
      TxPackedRecordClass().Translate(s, d, blockSize, context);
      return;
    case 43: MovieInstanceClass().Translate(s, d, context); return;
    case 48: MultiPolyClass().Translate(s, d, context); return;
    case 53: FastSymbolClass().Translate(s, d, blockSize, context); return;
    // Kinds without a translator keep their bytes unchanged, with no byte order conversion.
    default: CopyRawBytes(s, d, blockSize); return;
  }
}

// ---- the packed form

namespace {

class SourceByteOrder {
 public:
  SourceByteOrder(PWStream& s, int32_t byteOrder) : s_(s), saved_(s.GetTranslationParams()) {
    // Only the byte order is replaced; layout, packing and direction stay. The destructor restores
    // the saved parameters even when the translation raises.
    if (byteOrder != saved_.GetByteOrder())
      s.SetTranslationParams(TranslationParams(byteOrder, saved_.GetLayout(),
                                               saved_.GetPacking(), saved_.GetDirection()));
  }
  ~SourceByteOrder() { s_.SetTranslationParams(saved_); }
  SourceByteOrder(const SourceByteOrder&) = delete;
  SourceByteOrder& operator=(const SourceByteOrder&) = delete;

 private:
  PWStream& s_;
  TranslationParams saved_;
};

}  // namespace

void PackedElementHeadClass::Translate(PWStream& s, PWStream& d, TranslationContext* context) {
  TranslationNestingGuard guard;
  // 1.
  const int32_t start = s.GetPosition();
  // Looks ahead past two longs to a single byte, which reads the same in either byte order, then
  // rewinds. Bit 0 set selects little endian for the source, and this must be settled before the
  // wrappers are built on it.
  s.ReadLong();
  s.ReadLong();
  const uint8_t flag = s.ReadUChar();
  s.Seek(start, kSeekAbsolute);
  // 2.
  SourceByteOrder order(s, (flag & 1) ? TranslationParams::kLittleEndian
                                      : TranslationParams::kBigEndian);
  // 3.
  PWPackedDataStreamWrapper ws(s);
  PWPackedDataStreamWrapper wd(d);
  BlockState readState, writeState;
  BlockInfo info;
  PWStream* rs = ws.OpenHandleRead(nullptr, readState, info, kElementDataBlockType, context);
  PWStream* rd = wd.OpenHandleWrite(nullptr, writeState, kElementDataBlockType, context);
  // The wrappers present the packed data as an ordinary block, so the list translation runs
  // unchanged on both ends.
  ElementHeadClass().Translate(*rs, *rd, context);
  ws.CloseHandle(rs, readState, kElementDataBlockType, context);
  wd.CloseHandle(rd, writeState, kElementDataBlockType, context);
}

// ---- chart records

namespace {

void TranslatePackedChartRecord(PWStream& s, PWStream& d, int32_t, TranslationContext* context) {
  PackedElementHeadClass().Translate(s, d, context);
}

void TranslateLevelChartRecord(PWStream& s, PWStream& d, int32_t, TranslationContext* context) {
  LevelInfoClass().Translate(s, d, context);
}

int32_t MeasureLevelInfo(const TranslationParams& params, const VPRInfo& info) {
  return LevelInfoClass::MeasureRecordSize(params, info);
}

}  // namespace

void InstallElementListRecords() {
  // Record 147 has no measuring function, because a packed list's length depends on its contents;
  // record 300 is measured from the parameters and version alone.
  RegisterLaterChartRecord(147, PackedElementHeadClass::kName, nullptr,
                           &TranslatePackedChartRecord);
  RegisterLaterChartRecord(300, LevelInfoClass::kName, &MeasureLevelInfo,
                           &TranslateLevelChartRecord);
}

}  // namespace PWIO
