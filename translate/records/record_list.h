#pragma once
// Record lists: the self-describing stored form of a keyed store block (a header, a directory of
// ids and offsets, the records at even offsets, nested lists under negative ids). The walk copies
// header and directory to the destination in its layout, hands every record to a list adapter
// and back-patches the offsets and lengths that a change of layout moves.
#include <cstdint>
#include <vector>

#include "translate/records/data_translator.h"
#include "translate/records/record_layout.h"

namespace PWIO {

inline constexpr uint8_t kRecordListSparse = 1;  // each entry carries its id
inline constexpr uint8_t kRecordListDense = 2;   // offsets only, ids first id + i
inline constexpr int32_t kRecordListHeaderSize = 16;
// The id path holds at most five ids, so nothing nests deeper than five levels.
inline constexpr int16_t kMaxRecordListLevel = 5;
// A link list whose length reads above this was written in the other byte order.
inline constexpr int32_t kLinkListByteOrderLimit = 0x100000;

struct RecordListHeaderRecord {
  int32_t length = 0;  // header to end of list, slack included
  uint8_t kind = 0;
  uint8_t flags = 0;
  uint16_t alignment = 0;
  uint16_t count = 0;
  int16_t firstId = 0;
  int32_t slack = 0;
};

class RecordListHeader : public LayoutRecordClass<RecordListHeader, RecordListHeaderRecord> {
 public:
  static constexpr const char* kName = "RecordListHeader";
  static const RecordLayout& Layout();
};

struct RecordListEntryRecord {
  int16_t id = 0;
  int32_t offset = 0;
};

// 8 bytes under packing 4 or 8, 6 under Mac packing.
class RecordListEntry : public LayoutRecordClass<RecordListEntry, RecordListEntryRecord> {
 public:
  static constexpr const char* kName = "RecordListEntry";
  static const RecordLayout& Layout();
};

// The first entry of every nested list: its depth and the ids of the enclosing entries.
class IdPathRecord {
 public:
  // Reads level ids whatever the stored depth says and writes the walk's own path; returns the
  // top id it sets, |first id|.
  static int16_t Translate(PWStream& source, PWStream& destination, int16_t level,
                           const std::vector<int16_t>& idPath);
};

// The destination's copy of a list directory, rewritten with the records' new offsets.
class LinkValueArray {
 public:
  // Writes the directory at the destination's next position aligned for an entry.
  void Init(PWStream& destination, uint8_t kind, const std::vector<RecordListEntryRecord>& entries);
  // kStatusIOValueIndex "SetValueNativeToDest:  index out of range." for a bad index.
  void SetValue(int32_t index, int32_t offset);
  // Rewrites every entry in place and comes back; kStatusIOValueArrayUnset "LinkValueArray NOT
  // INITIALIZED" before Init.
  void WriteBack(PWStream& destination) const;

  int32_t GetStart() const { return start_; }
  int32_t GetEntrySize() const { return entrySize_; }
  const std::vector<RecordListEntryRecord>& Entries() const { return entries_; }

 private:
  void WriteEntries(PWStream& destination) const;

  bool initialized_ = false;
  uint8_t kind_ = 0;
  int32_t start_ = 0;
  int32_t entrySize_ = 0;
  std::vector<RecordListEntryRecord> entries_;
};

// Translates the list at the source's position to the destination's position. Level 0 for a
// list that is not nested; the id path is shared with the nested walks.
void TranslateRecordList(PWStream& source, PWStream& destination, ListAdapter& adapter,
                         int16_t level, std::vector<int16_t>& idPath, TranslationContext* context);

// The stricter walk of link lists: the byte order is checked (and switched for the list when it
// is the other one), every entry must be present and consume its stored length, and the
// destination's slack is 0.
void TranslateLinkRecordList(PWStream& source, PWStream& destination, ListAdapter& adapter,
                             int16_t level, std::vector<int16_t>& idPath,
                             TranslationContext* context);

// A list entry point: a fresh id path and adapter, the walk, then the adapter's AfterList.
template <class Adapter, class... Args>
void TranslateList(PWStream& source, PWStream& destination, TranslationContext* context,
                   Args&&... args) {
  std::vector<int16_t> idPath;
  Adapter adapter(static_cast<Args&&>(args)...);
  TranslateRecordList(source, destination, adapter, 0, idPath, context);
  adapter.AfterList(source, destination, context);
}

template <class Adapter, class... Args>
void TranslateLinkList(PWStream& source, PWStream& destination, TranslationContext* context,
                       Args&&... args) {
  std::vector<int16_t> idPath;
  Adapter adapter(static_cast<Args&&>(args)...);
  TranslateLinkRecordList(source, destination, adapter, 0, idPath, context);
  adapter.AfterList(source, destination, context);
}

}  // namespace PWIO
