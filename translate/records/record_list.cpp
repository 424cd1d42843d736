#include "translate/records/record_list.h"

#include "core/status.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// Skips source bytes that must be there: a list cut short is a read error, never a shorter list.
void SkipSource(PWStream& source, int64_t n) {
  if (n <= 0) return;
  if (int64_t(source.GetLength()) - source.GetPosition() < n) ThrowLException(kStatusIORead);
  source.Seek(int32_t(n), kSeekRelative);
}

RecordListHeaderRecord ReadHeader(PWStream& source) {
  RecordListHeaderRecord h{};
  RecordListHeader::Read(source, h);
  return h;
}

bool IsListKind(uint8_t kind) { return kind == kRecordListSparse || kind == kRecordListDense; }

// A memory destination is a keyed store block, whose slack is even: there the closing pad byte
// belongs to the last record, as the store itself rounds records to even sizes.
bool KeepsEvenSlack(const PWStream& destination) {
  return destination.GetVPRInfo().IsMemory() ||
         destination.GetLayout() == TranslationParams::kLayoutMemory;
}

// Puts the byte order of a list's source back when the list is done, thrown out or not.
class ByteOrderGuard {
 public:
  explicit ByteOrderGuard(PWStream& stream)
      : stream_(stream), saved_(stream.GetTranslationParams()) {}
  ~ByteOrderGuard() {
    if (switched_) stream_.SetTranslationParams(saved_);
  }
  void Switch() {
    const int32_t order = saved_.GetByteOrder() == TranslationParams::kLittleEndian
                              ? TranslationParams::kBigEndian
                              : TranslationParams::kLittleEndian;
    stream_.SetTranslationParams(
        TranslationParams(order, saved_.GetLayout(), saved_.GetPacking(), saved_.GetDirection()));
    switched_ = true;
  }

 private:
  PWStream& stream_;
  TranslationParams saved_;
  bool switched_ = false;
};

void Walk(PWStream& source, PWStream& destination, ListAdapter& adapter, int16_t level,
          std::vector<int16_t>& idPath, TranslationContext* context, bool strict) {
  // Only a crafted list nests deeper than the id path can say.
  if (level > kMaxRecordListLevel) ThrowLException(kStatusIOBadListKind);
  const bool active = destination.IsActive();

  // 1. Peek at the header.
  const int32_t S = source.GetPosition();
  ByteOrderGuard order(source);
  RecordListHeaderRecord peek = ReadHeader(source);
  source.Seek(S, kSeekAbsolute);
  // Unsigned: a length whose low byte has its high bit set reads negative the other way round.
  if (strict && uint32_t(peek.length) > uint32_t(kLinkListByteOrderLimit)) {
    order.Switch();
    peek = ReadHeader(source);
    source.Seek(S, kSeekAbsolute);
  }
  if (!strict && !IsListKind(peek.kind)) return;

  // 2. The header again, to the destination with length and slack to be patched.
  const int32_t D = destination.GetPosition();
  const RecordListHeaderRecord header = ReadHeader(source);
  if (!IsListKind(header.kind)) ThrowLException(kStatusIOBadListKind);
  RecordListHeaderRecord out = header;
  out.length = 0;
  out.slack = 0;
  RecordListHeader::Write(destination, out);

  // 3. The directory.
  std::vector<RecordListEntryRecord> entries(header.count);
  for (int32_t i = 0; i < int32_t(header.count); ++i) {
    if (header.kind == kRecordListSparse) {
      RecordListEntry::Read(source, entries[size_t(i)]);
    } else {
      entries[size_t(i)].id = int16_t(header.firstId + i);
      entries[size_t(i)].offset = source.ReadLong();
    }
  }
  LinkValueArray directory;
  if (active) directory.Init(destination, header.kind, entries);

  // 4. End of data and the last present entry.
  const int32_t E = header.length - header.slack;
  int32_t P = E;
  for (const RecordListEntryRecord& e : entries)
    if (e.offset != 0) P = e.offset;

  // 5. The records.
  int16_t topId = -1;
  for (int32_t j = 0; j < int32_t(entries.size()); ++j) {
    const int16_t id = entries[size_t(j)].id;
    const int32_t o = entries[size_t(j)].offset;
    if (o == 0) {
      if (strict) ThrowLException(kStatusIOBadListKind);
      continue;
    }
    if (o > P || o > header.length) break;
    int32_t next = E;
    for (size_t k = size_t(j) + 1; k < entries.size(); ++k) {
      if (entries[k].offset != 0) {
        next = entries[k].offset;
        break;
      }
    }
    const int32_t L = next - o;
    // Offsets that go backwards are a damaged directory, not a record of negative size.
    if (L < 0) ThrowLException(kStatusIOBadListKind);

    // The record starts at its offset: a record read shorter than stored (an odd record before
    // its pad byte) leaves a gap; one read past its offset overlaps the next.
    const int32_t at = source.GetPosition() - S;
    if (strict && at > o) ThrowLException(kStatusIOBadListKind);
    SkipSource(source, int64_t(o) - at);

    if (level == 0) topId = id;
    idPath.push_back(id);
    if (active) {
      if ((destination.GetPosition() - D) & 1) destination.WritePadding(1);
      directory.SetValue(j, destination.GetPosition() - D);
    }
    if (id < 0) {
      Walk(source, destination, adapter, int16_t(level + 1), idPath, context, strict);
    } else if (id > 0 || level == 0) {
      const int32_t before = source.GetPosition();
      adapter.TranslateItem(source, destination, L, id, topId, level, context);
      if (strict) {
        const int64_t consumed = int64_t(source.GetPosition()) - before;
        if (consumed != L && consumed != int64_t(header.count) * L)
          ThrowLException(kStatusIORecordLength);
      }
    } else {
      topId = IdPathRecord::Translate(source, destination, level, idPath);
    }
    idPath.pop_back();
  }

  // 6 and 9. The source is left after its whole list, slack included.
  const int64_t end = int64_t(S) + header.length;
  if (source.GetPosition() < end) SkipSource(source, end - source.GetPosition());

  if (!active) return;
  // 7. The directory with the new offsets.
  directory.WriteBack(destination);

  // 8. The closing pad byte.
  int32_t slack = 0;
  if ((destination.GetPosition() - D) & 1) {
    destination.WritePadding(1);
    slack = 1;
  }
  if (strict || KeepsEvenSlack(destination)) slack = 0;

  // 10. The header's length and slack.
  const int32_t after = destination.GetPosition();
  out.length = after - D;
  out.slack = slack;
  destination.Seek(D, kSeekAbsolute);
  RecordListHeader::Write(destination, out);
  destination.Seek(after, kSeekAbsolute);
}

}  // namespace

const RecordLayout& RecordListHeader::Layout() {
  using R = RecordListHeaderRecord;
  static const RecordLayout layout(4, {
                                          Field(&R::length),
                                          Field(&R::kind),
                                          Field(&R::flags),
                                          Field(&R::alignment),
                                          Field(&R::count),
                                          Field(&R::firstId),
                                          Field(&R::slack),
                                      });
  return layout;
}

const RecordLayout& RecordListEntry::Layout() {
  using R = RecordListEntryRecord;
  static const RecordLayout layout(4, {Field(&R::id), Field(&R::offset)});
  return layout;
}

int16_t IdPathRecord::Translate(PWStream& source, PWStream& destination, int16_t level,
                                const std::vector<int16_t>& idPath) {
  source.BeginStruct(2);
  source.ReadShort();
  source.BeginArray(2);
  for (int16_t i = 0; i < level; ++i) source.ReadShort();
  source.EndArray();
  source.EndStruct();
  const int16_t first = idPath.empty() ? 0 : idPath.front();
  if (destination.IsActive()) {
    destination.BeginStruct(2);
    destination.WriteShort(level);
    destination.BeginArray(2);
    for (int16_t i = 0; i < level; ++i)
      destination.WriteShort(size_t(i) < idPath.size() ? idPath[size_t(i)] : 0);
    destination.EndArray();
    destination.EndStruct();
  }
  return int16_t(first < 0 ? -first : first);
}

void LinkValueArray::Init(PWStream& destination, uint8_t kind,
                          const std::vector<RecordListEntryRecord>& entries) {
  kind_ = kind;
  entries_ = entries;
  start_ = destination.AlignedPosition(4);
  const TranslationParams& params = destination.GetTranslationParams();
  const VPRInfo& info = destination.GetVPRInfo();
  entrySize_ = kind == kRecordListSparse
                   ? RecordListEntry::MeasureRecordSize(params, info)
                   : PWIO::MeasureRecordSize([](PWStream& s) { s.WriteLong(0); }, params, info);
  initialized_ = true;
  WriteEntries(destination);
}

void LinkValueArray::SetValue(int32_t index, int32_t offset) {
  if (index < 0 || index >= int32_t(entries_.size()))
    ThrowLExceptionMessage(kStatusIOValueIndex, "SetValueNativeToDest:  index out of range.");
  entries_[size_t(index)].offset = offset;
}

void LinkValueArray::WriteBack(PWStream& destination) const {
  if (!initialized_)
    ThrowLExceptionMessage(kStatusIOValueArrayUnset, "LinkValueArray NOT INITIALIZED");
  const int32_t back = destination.GetPosition();
  destination.Seek(start_, kSeekAbsolute);
  WriteEntries(destination);
  destination.Seek(back, kSeekAbsolute);
}

void LinkValueArray::WriteEntries(PWStream& destination) const {
  for (const RecordListEntryRecord& e : entries_) {
    if (kind_ == kRecordListSparse)
      RecordListEntry::Write(destination, e);
    else
      destination.WriteLong(e.offset);
  }
}

void TranslateRecordList(PWStream& source, PWStream& destination, ListAdapter& adapter,
                         int16_t level, std::vector<int16_t>& idPath, TranslationContext* context) {
  Walk(source, destination, adapter, level, idPath, context, false);
}

void TranslateLinkRecordList(PWStream& source, PWStream& destination, ListAdapter& adapter,
                             int16_t level, std::vector<int16_t>& idPath,
                             TranslationContext* context) {
  Walk(source, destination, adapter, level, idPath, context, true);
}

}  // namespace PWIO
