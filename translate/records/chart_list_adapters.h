#pragma once
// The adapters of record lists whose entries need more than one record class: a chart's
// settings store, its data types, the gathered data, the process forms, formula tokens and
// links.
#include <cstdint>
#include <memory>
#include <vector>

#include "toolbox/mactypes.h"
#include "translate/records/data_translator.h"
#include "translate/records/handle_blocks.h"
#include "translate/records/record_layout.h"
#include "translate/records/shared_records.h"

namespace PWIO {

// One entry of a chart's settings store, by its top id and nesting.
class ChartFormatAdapter : public ListAdapter {
 public:
  const char* GetName() const override { return "ChartFormatAdapter"; }
  void TranslateItem(PWStream& source, PWStream& destination, int32_t length, int16_t id,
                     int16_t topId, int16_t level, TranslationContext* context) override;
};

// Every entry a chart's settings store, a record list of its own.
class ChartAdapter : public ListAdapter {
 public:
  const char* GetName() const override { return "ChartAdapter"; }
  void TranslateItem(PWStream& source, PWStream& destination, int32_t length, int16_t id,
                     int16_t topId, int16_t level, TranslationContext* context) override;
};

// Every entry a data record.
class ChartDataTypeAdapter : public ListAdapter {
 public:
  const char* GetName() const override { return "ChartDataTypeAdapter"; }
  void TranslateItem(PWStream& source, PWStream& destination, int32_t length, int16_t id,
                     int16_t topId, int16_t level, TranslationContext* context) override;
};

// A 92-byte block, a range head (id 1) or a range list.
class GatherAdapter : public ListAdapter {
 public:
  static constexpr int32_t kRawEntrySize = 92;
  const char* GetName() const override { return "GatherAdapter"; }
  void TranslateItem(PWStream& source, PWStream& destination, int32_t length, int16_t id,
                     int16_t topId, int16_t level, TranslationContext* context) override;
};

// A form header (id 1) or a form entry, each exactly its stored length.
class ProcessDataAdapter : public ListAdapter {
 public:
  const char* GetName() const override { return "ProcessDataAdapter"; }
  void TranslateItem(PWStream& source, PWStream& destination, int32_t length, int16_t id,
                     int16_t topId, int16_t level, TranslationContext* context) override;
};

class FormulaTokensAdapter : public ListAdapter {
 public:
  const char* GetName() const override { return "FormulaTokensAdapter"; }
  void TranslateItem(PWStream& source, PWStream& destination, int32_t length, int16_t id,
                     int16_t topId, int16_t level, TranslationContext* context) override;
};

// The fixed part of a link entry; the texts and the tail are moved byte for byte.
struct LinkRecord {
  uint16_t value1 = 0;
  Rect bounds = {0, 0, 0, 0};
  int32_t value2 = 0;
  uint8_t text1[256] = {};
  uint8_t text2[256] = {};
  int32_t value3 = 0;
  int16_t value4 = 0;
  uint8_t tail[11] = {};

  static void Read(PWStream& source, LinkRecord& record);
  static void Write(PWStream& destination, const LinkRecord& record);
  static int32_t MeasureRecordSize(const TranslationParams& params, const VPRInfo& info);
};

// A head of h bytes (h the little-endian u16 at byte 4), a link record, trailing bytes. An entry
// too short for its head, its record or its trailing bytes raises -31117.
class LinkClassAdapter : public ListAdapter {
 public:
  const char* GetName() const override { return "LinkClassAdapter"; }
  void TranslateItem(PWStream& source, PWStream& destination, int32_t length, int16_t id,
                     int16_t topId, int16_t level, TranslationContext* context) override;
};

// The type of the blocks in which a chart's settings store and data types travel.
inline constexpr int16_t kChartHandleBlockType = 5;

// One entry of a page chart list: the chart's settings store, its frame and its data types. The
// two handles are placeholders in files.
struct ChartClassRecord {
  uint32_t settingsStore = 0;
  mutable BlockState settingsStoreState;
  LargeRectRecord frame;
  uint32_t dataTypes = 0;
  mutable BlockState dataTypesState;
};

class ChartClass : public LayoutRecordClass<ChartClass, ChartClassRecord> {
 public:
  static constexpr const char* kName = "ChartClass";
  static const RecordLayout& Layout();

  // Where the two handles of one translated entry stand on each side, settings store first.
  struct privateHandleData {
    HandleSlot settingsStore;
    HandleSlot dataTypes;
  };

  // An entry moves only with its handles, through ChartClassAdapter: -31113.
  void Translate(PWStream& source, PWStream& destination, TranslationContext* context) override;
  // Reads one entry and writes it when the destination is active.
  static std::shared_ptr<privateHandleData> TranslateEntry(PWStream& source,
                                                           PWStream& destination);
};

// The entries of a page chart list, then, chart by chart, each chart's settings store and data
// types as blocks.
class ChartClassAdapter : public ListAdapter {
 public:
  const char* GetName() const override { return "ChartClassAdapter"; }
  void TranslateItem(PWStream& source, PWStream& destination, int32_t length, int16_t id,
                     int16_t topId, int16_t level, TranslationContext* context) override;
  bool CollectsItems() const override { return true; }
  void AfterList(PWStream& source, PWStream& destination, TranslationContext* context) override;

 private:
  std::vector<std::shared_ptr<ChartClass::privateHandleData>> charts_;
};

// The list entry points of the gathered data, chart list, formula token and link blocks.
void TranslateGatherList(PWStream& source, PWStream& destination, TranslationContext* context);
void TranslateChartList(PWStream& source, PWStream& destination, TranslationContext* context);
void TranslateFormulaTokenList(PWStream& source, PWStream& destination,
                               TranslationContext* context);
void TranslateLinkList(PWStream& source, PWStream& destination, TranslationContext* context);

}  // namespace PWIO
