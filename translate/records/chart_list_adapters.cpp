/*
 * Translates the entries of the chart-related record lists, choosing a record class for each entry
 * from its ids, list level and length. A list walker hands an adapter one entry at a time, and
 * lists nest: a chart entry leads to a settings store, whose entries are dispatched here as well.
 * Lengths count source bytes, so progress is measured on the source stream, and several adapters
 * move it to the entry's end when a record falls short. Chart entries also hold handles, whose
 * contents are translated after the list itself.
 */
#include "translate/records/chart_list_adapters.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "core/status.h"
#include "translate/records/chart_record_dispatch.h"
#include "translate/records/form_records.h"
#include "translate/records/format_records.h"
#include "translate/records/formula_tokens.h"
#include "translate/records/graphic_element.h"
#include "translate/records/range_records.h"
#include "translate/records/record_layout.h"
#include "translate/records/record_list.h"
#include "translate/records/tree_records.h"
#include "translate/streams/dummy_stream.h"
#include "translate/streams/lexception.h"

namespace PWIO {

namespace {

// The source advances by n bytes even when the destination is inactive. The bytes keep their
// order, so multi-byte values are not converted.
void CopyRaw(PWStream& source, PWStream& destination, int32_t n) {
  const bool active = destination.IsActive();
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t b = source.ReadUChar();
    if (active) destination.WriteUChar(b);
  }
}

// Gives the size in the source's own layout, the one entry lengths are counted in. Dividing by a
// destination size could give a wrong record count.
template <class C>
int32_t SizeIn(const PWStream& source) {
  return C::MeasureRecordSize(source.GetTranslationParams(), source.GetVPRInfo());
}

// Each record gets a fresh translator, so no state passes from one to the next. A count of zero or
// less does nothing.
template <class C>
void TranslateRecords(PWStream& source, PWStream& destination, int32_t count,
                      TranslationContext* context) {
  for (int32_t i = 0; i < count; ++i) C().Translate(source, destination, context);
}

// Under these top ids a first-level entry is an array of by-value formats.
bool IsFormatArrayId(int16_t topId) {
  switch (topId) {
    case 68: case 122: case 123: case 128: case 136: case 245:
      return true;
    default:
      return false;
  }
}

// The ids listed are the exceptions: their third-level entries skip the point format tests and go
// on to the later branches.
bool HoldsPointFormats(int16_t topId) {
  switch (topId) {
    case 110: case 212: case 233: case 234: case 235: case 239:
      return false;
    default:
      return true;
  }
}

// The sign of the id is ignored, so -142 counts as 142. Widening first keeps the absolute value of
// -32768 in range.
bool HoldsTreeNodes(int16_t topId) {
  switch (std::abs(int32_t(topId))) {
    case 11: case 142: case 145: case 225: case 226: case 227: case 228: case 240: case 247:
    case 248: case 250: case 251:
      return true;
    default:
      return false;
  }
}

constexpr int16_t kFormListId = 285;
constexpr int16_t kLastChartRecordId = 322;

}  // namespace

// The tests run from the most specific to the general, and the first match takes the entry. What
// none of them claims goes to the chart record dispatch under its top id.
void ChartFormatAdapter::TranslateItem(PWStream& source, PWStream& destination, int32_t length,
                                       int16_t id, int16_t topId, int16_t listLevel,
                                       TranslationContext* context) {
  // The walker counts levels from 0, while the tests below count from 1.
  const int16_t level = int16_t(listLevel + 1);
  if (length == 0) return;
  if (level == 1 && IsFormatArrayId(topId)) {
    const int32_t start = source.GetPosition();
    byValueFormatClass().Translate(source, destination, context);
    const int32_t m = source.GetPosition() - start;
    // The first record is translated to learn its source size m, and the rest follow from the
    // length. With length 40 and m = 8, four more are translated.
    if (m > 0) TranslateRecords<byValueFormatClass>(source, destination, length / m - 1, context);
    return;
  }
  if (level == 3 && HoldsPointFormats(topId)) {
    if (id == 1 && HoldsTreeNodes(topId)) {
      const int32_t s = SizeIn<tXTreeNodeClass>(source);
      TranslateRecords<tXTreeNodeClass>(source, destination, s > 0 ? length / s : 0, context);
      return;
    }
    const int32_t format = SizeIn<tXFormatClass>(source);
    // The full format is tried first, so a length that is a multiple of both sizes is read as full
    // formats. If the sizes were 24 and 8, a length of 48 would be two full formats and 16 two
    // short ones. A length that fits neither is taken as one symbol.
    if (format > 0 && length % format == 0) {
      TranslateRecords<tXFormatClass>(source, destination, length / format, context);
      return;
    }
    const int32_t shortFormat = SizeIn<tXShortFormatClass>(source);
    if (shortFormat > 0 && length % shortFormat == 0) {
      TranslateRecords<tXShortFormatClass>(source, destination, length / shortFormat, context);
      return;
    }
    SymbolClass().Translate(source, destination, context);
    return;
  }
  // Such an entry holds a complete list of its own, walked from level 0 with an empty id path. Its
  // id must be 1. An entry whose id is also 285 goes on to the dispatch below.
  if (topId == kFormListId && id != kFormListId) {
    if (id != 1) ThrowLException(kStatusIOChartRecordShort);
    std::vector<int16_t> idPath;
    ProcessDataAdapter forms;
    TranslateRecordList(source, destination, forms, 0, idPath, context);
    forms.AfterList(source, destination, context);
    return;
  }
  if (topId > kLastChartRecordId) {
    // Read, so that a cut store still fails, and dropped.
    for (int32_t i = 0; i < length; ++i) source.ReadUChar();
    return;
  }
  const int32_t start = source.GetPosition();
  TranslateChartRecord(topId, length, source, destination, context);
  const int32_t m = source.GetPosition() - start;
  if (m < length) {
    // An entry may hold several records of one kind. With length 50 and m = 12, three more are
    // translated, which reaches 48, and the seek passes the last 2 bytes. A record that consumed 0
    // or 1 bytes is not repeated.
    const int32_t more = m > 1 ? (length - m) / m : 0;
    for (int32_t i = 0; i < more; ++i)
      TranslateChartRecord(topId, length, source, destination, context);
    source.Seek(start + length - source.GetPosition(), kSeekRelative);
  }
}

// Each non-empty entry is itself a list of chart format entries.
void ChartAdapter::TranslateItem(PWStream& source, PWStream& destination, int32_t length,
                                 int16_t, int16_t, int16_t, TranslationContext* context) {
  if (length == 0) return;
  TranslateList<ChartFormatAdapter>(source, destination, context);
}

void ChartDataTypeAdapter::TranslateItem(PWStream& source, PWStream& destination, int32_t length,
                                         int16_t, int16_t, int16_t,
                                         TranslationContext* context) {
  if (length == 0) return;
  // The record type is fixed at 156, whatever ids the list gives.
  TranslateChartRecord(156, length, source, destination, context);
}

void GatherAdapter::TranslateItem(PWStream& source, PWStream& destination, int32_t length,
                                  int16_t id, int16_t, int16_t, TranslationContext* context) {
  // The raw size is tested before the id, so an entry of this length is copied byte for byte even
  // when its id is 1.
  if (length == kRawEntrySize) {
    CopyRaw(source, destination, length);
    return;
  }
  if (id == 1) {
    const int32_t head = SizeIn<RangeHeadClass>(source);
    if (length < head) ThrowLException(kStatusIOChartRecordShort);
    // The length tells the two heads apart: exactly the plain head's size means the plain one,
    // anything longer the extended one.
    if (length == head)
      RangeHeadClass().Translate(source, destination, context);
    else
      XRangeHeadClass().Translate(source, destination, context);
    return;
  }
  const int32_t start = source.GetPosition();
  RangeListClass().Translate(source, destination, context);
  const int32_t m = source.GetPosition() - start;
  // The distance is relative and may be negative, so the source ends at the entry's end whether
  // the range list consumed less or more than the length.
  if (m != length) source.Seek(length - m, kSeekRelative);
}

void ProcessDataAdapter::TranslateItem(PWStream& source, PWStream& destination, int32_t length,
                                       int16_t id, int16_t, int16_t,
                                       TranslationContext* context) {
  const int32_t start = source.GetPosition();
  if (id == 1)
    FormHeaderClass().Translate(source, destination, context);
  else
    FormEntryClass().Translate(source, destination, context);
  // The record must consume exactly the entry's length; there is no skipping of a remainder here.
  if (source.GetPosition() - start != length) ThrowLException(kStatusIOChartRecordShort);
}

void FormulaTokensAdapter::TranslateItem(PWStream& source, PWStream& destination, int32_t length,
                                         int16_t, int16_t, int16_t,
                                         TranslationContext* context) {
  if (length == 0) return;
  const int32_t start = source.GetPosition();
  FormulaTokensClass().Translate(source, destination, context);
  const int32_t m = source.GetPosition() - start;
  if (m > length) ThrowLException(kStatusIOTokenOverrun);
  // Bytes after the tokens are kept as they are. An entry of 30 bytes whose tokens take 26 has its
  // last 4 copied.
  CopyRaw(source, destination, length - m);
}

// The field order must stay the same as in Write, which also determines the measured size.
void LinkRecord::Read(PWStream& source, LinkRecord& r) {
  source.BeginStruct(4);
  r.value1 = source.ReadUShort();
  r.bounds = source.ReadRect();
  r.value2 = source.ReadLong();
  source.ReadBytes(r.text1, int32_t(sizeof r.text1));
  source.ReadBytes(r.text2, int32_t(sizeof r.text2));
  r.value3 = source.ReadLong();
  r.value4 = source.ReadShort();
  source.ReadBytes(r.tail, int32_t(sizeof r.tail));
  source.EndStruct();
}

void LinkRecord::Write(PWStream& destination, const LinkRecord& r) {
  if (!destination.IsActive()) return;
  destination.BeginStruct(4);
  destination.WriteUShort(r.value1);
  destination.WriteRect(r.bounds);
  destination.WriteLong(r.value2);
  destination.WriteBytes(r.text1, int32_t(sizeof r.text1));
  destination.WriteBytes(r.text2, int32_t(sizeof r.text2));
  destination.WriteLong(r.value3);
  destination.WriteShort(r.value4);
  destination.WriteBytes(r.tail, int32_t(sizeof r.tail));
  destination.EndStruct();
}

int32_t LinkRecord::MeasureRecordSize(const TranslationParams& params, const VPRInfo& info) {
  // The size comes from writing a default record, so it follows any change to Write. The namespace
  // qualifier is needed because the member of the same name hides the free function.
  return PWIO::MeasureRecordSize([](PWStream& s) { Write(s, LinkRecord{}); }, params, info);
}

// An entry is a head of variable size, one link record and trailing bytes. The record alone is
// converted field by field; the head and the trailing bytes pass unchanged.
void LinkClassAdapter::TranslateItem(PWStream& source, PWStream& destination, int32_t length,
                                     int16_t, int16_t, int16_t, TranslationContext*) {
  constexpr int32_t kHeadSizeAt = 4;
  // The head size word must lie inside the entry, and the head and record inside the entry.
  if (length < kHeadSizeAt + 2) ThrowLException(kStatusIORecordLength);
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(size_t(length));
  } catch (const std::bad_alloc&) {
    // A length too large to allocate is reported as a record length error, like the other length
    // failures here.
    ThrowLException(kStatusIORecordLength);
  }
  const int32_t start = source.GetPosition();
  source.ReadBytes(buffer.data(), length);
  // The head size is an unsigned 16-bit value with its low byte first: bytes 0x34 and 0x12 give
  // 0x1234, or 4660.
  const int32_t h = int32_t(buffer[kHeadSizeAt]) | (int32_t(buffer[kHeadSizeAt + 1]) << 8);
  const int32_t record = LinkRecord::MeasureRecordSize(source.GetTranslationParams(),
                                                       source.GetVPRInfo());
  // The sum is taken in 64 bits, so it cannot wrap before the comparison.
  if (int64_t(h) + record > int64_t(length)) ThrowLException(kStatusIORecordLength);
  // The whole entry has been read by now, so the source goes back to the record to read it field
  // by field.
  source.Seek(start + h, kSeekAbsolute);
  LinkRecord link;
  LinkRecord::Read(source, link);
  // Counted from the position reached after the record. With length 200, a head of 20 and a record
  // that consumed 150, 30 bytes remain.
  const int32_t t = length - (source.GetPosition() - start);
  if (t < 0) ThrowLException(kStatusIORecordLength);
  std::vector<uint8_t> trailing(static_cast<size_t>(t));
  if (t > 0) source.ReadBytes(trailing.data(), t);
  // Returning here rather than earlier leaves the source at the entry's end for an inactive
  // destination too.
  if (!destination.IsActive()) return;
  int32_t n = h;
  if (n > 0) destination.PutBytesAligned(buffer.data(), n);
  LinkRecord::Write(destination, link);
  if (t > 0) destination.WriteBytes(trailing.data(), t);
}

const RecordLayout& ChartClass::Layout() {
  using R = ChartClassRecord;
  // The frame lies between the two handle placeholders. The contents of the handles are not part
  // of this record.
  static const RecordLayout layout(4, {
                                          Placeholder(&R::settingsStore, &R::settingsStoreState),
                                          Nested(&R::frame, LargeRectClass::Layout()),
                                          Placeholder(&R::dataTypes, &R::dataTypesState),
                                      });
  return layout;
}

// Charts go through TranslateEntry instead, because the caller needs the handles it returns.
void ChartClass::Translate(PWStream&, PWStream&, TranslationContext*) {
  ThrowLExceptionMessage(kStatusIONeverCalled, "Should Never Be Called");
}

// Translates the fixed part of a chart and returns what is needed to translate its two handles
// later. The handles and states are copied out after the write, since the local record ends with
// this call.
std::shared_ptr<ChartClass::privateHandleData> ChartClass::TranslateEntry(PWStream& source,
                                                                          PWStream& destination) {
  ChartClassRecord record;
  Read(source, record);
  Write(destination, record);
  auto data = std::make_shared<privateHandleData>();
  data->settingsStore.handle = record.settingsStore;
  data->settingsStore.destination = record.settingsStoreState;
  data->dataTypes.handle = record.dataTypes;
  data->dataTypes.destination = record.dataTypesState;
  return data;
}

void ChartClassAdapter::TranslateItem(PWStream& source, PWStream& destination, int32_t length,
                                      int16_t, int16_t, int16_t, TranslationContext*) {
  if (length == 0) return;
  // Kept in list order for AfterList, which translates the handle contents.
  charts_.push_back(ChartClass::TranslateEntry(source, destination));
}

void ChartClassAdapter::AfterList(PWStream& source, PWStream& destination,
                                  TranslationContext* context) {
  const HandleContentStep settings = [](PWStream& s, PWStream& d, TranslationContext* c) {
    TranslateList<ChartFormatAdapter>(s, d, c);
  };
  const HandleContentStep dataTypes = [](PWStream& s, PWStream& d, TranslationContext* c) {
    TranslateList<ChartDataTypeAdapter>(s, d, c);
  };
  // Released whatever happens: the collection lives for one list.
  std::vector<std::shared_ptr<ChartClass::privateHandleData>> charts;
  charts.swap(charts_);
  // The contents follow in chart order, with each chart's settings store before its data types.
  // Changing this order would change the order in which both streams are used.
  for (const auto& chart : charts) {
    TranslateHandle(chart->settingsStore, source, destination, context, kChartHandleBlockType,
                    settings);
    TranslateHandle(chart->dataTypes, source, destination, context, kChartHandleBlockType,
                    dataTypes);
  }
}

void TranslateGatherList(PWStream& source, PWStream& destination, TranslationContext* context) {
  TranslateList<GatherAdapter>(source, destination, context);
}

void TranslateChartList(PWStream& source, PWStream& destination, TranslationContext* context) {
  TranslateList<ChartClassAdapter>(source, destination, context);
}

void TranslateFormulaTokenList(PWStream& source, PWStream& destination,
                               TranslationContext* context) {
  TranslateList<FormulaTokensAdapter>(source, destination, context);
}

// Links use a walker of their own, so the adapter is created here and its AfterList is called by
// hand once the walk has ended.
void TranslateLinkList(PWStream& source, PWStream& destination, TranslationContext* context) {
  std::vector<int16_t> idPath;
  LinkClassAdapter adapter;
  TranslateLinkRecordList(source, destination, adapter, 0, idPath, context);
  adapter.AfterList(source, destination, context);
}

}  // namespace PWIO
