#pragma once
// One record of a chart's settings store, translated by the class its record id selects. A
// stored record shorter than its class under the source's layout is skipped whole.
#include <cstdint>

#include "translate/records/data_translator.h"

namespace PWIO {

// How the dispatch treats an id.
enum class ChartRecordRule : int8_t {
  kNone,          // outside 1 to 321, or 213: nothing is read or written
  kMeasured,      // skipped when shorter than the class, else one record
  kShowValues,    // measured, then translated with the id and the stored length
  kUnmeasured,    // one record whatever the length
  kBytes,         // the stored length copied unchanged
  kLongs,         // length / 4 values
  kStringField,   // one string field, each side by its image
  kWithLength,    // the class takes the stored length itself
  kRefusable,     // the class takes the length and may refuse the record, which is skipped
  kTickListItem,  // one record, then the rest of the stored length skipped
  kByLength,      // a second class when the length is exactly its size, else the first
  kLater,         // translated by a class registered at start-up, else skipped
};

// The choice for an id and a stored length under the source's layout. className is the class
// that translates (or would translate) the record; measured is its size when the rule measures.
struct ChartRecordChoice {
  ChartRecordRule rule = ChartRecordRule::kNone;
  const char* className = nullptr;
  const char* label = nullptr;
  int32_t measured = 0;
  bool skipped = false;  // the source advances by the length and nothing is written
};

ChartRecordChoice ChooseChartRecord(int16_t id, int32_t length, const PWStream& source);

// The source advances by the bytes it consumed: the length when the record is skipped, the
// class's stored size when it is translated.
void TranslateChartRecord(int16_t id, int32_t length, PWStream& source, PWStream& destination,
                          TranslationContext* context);

// The classes of ids whose translators come from elsewhere (147, 300): measure may be null for
// an id that is not measured. Until one is registered the id's records are skipped.
using ChartRecordTranslate = void (*)(PWStream& source, PWStream& destination, int32_t length,
                                      TranslationContext* context);
using ChartRecordMeasure = int32_t (*)(const TranslationParams& params, const VPRInfo& info);
void RegisterLaterChartRecord(int16_t id, const char* className, ChartRecordMeasure measure,
                              ChartRecordTranslate translate);

}  // namespace PWIO
