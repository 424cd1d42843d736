/*
 * Reads the chart defaults for a preferences record by posing briefly as a chart of type 2 with an
 * empty store of its own. The current chart's type, store and record 1 are shared state, so they
 * are saved first and put back before the function returns. InstallNewChartPrefs hands the reader
 * to the preferences code.
 */
#include "chart/new_chart_prefs.h"

#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "core/preferences.h"
#include "core/utilities.h"
#include "platform/bytes.h"

namespace {

constexpr int16_t kPrefsChartType = 2;
constexpr uint32_t kPrefsFlagAlternateColours = 0x800;
constexpr uint32_t kChartFlagAlternate = 0x1000000;
constexpr int32_t kAxisFormatSize = 40;
constexpr int32_t kPlacementSize = 16;

}  // namespace

bool ReadNewChartPrefs(uint32_t prefsFlags, uint8_t* chartPart) {
  CurrentChartState& cc = CurrentChart();
  const int16_t savedType = cc.chartType;
  Handle savedStore = cc.store;
  uint8_t savedRecord1[kChartRecord1Size];
  std::memcpy(savedRecord1, cc.record1, sizeof savedRecord1);

  Handle store = NewKeyedStore(kKeyedStoreSparse);
  if (!store) return false;
  cc.chartType = kPrefsChartType;
  cc.store = store;
  uint32_t flags = pwbytes::GetU32LE(cc.record1 + 4);
  if (prefsFlags & kPrefsFlagAlternateColours)
    flags |= kChartFlagAlternate;
  else
    flags &= ~kChartFlagAlternate;
  // The flag must be in record 1 before the first read, since the reads run against the current
  // chart's state.
  pwbytes::PutU32LE(cc.record1 + 4, flags);

  // Each record lands in the part only when its read succeeded.
  const auto read = [chartPart](int16_t id, int32_t at, int32_t size) {
    uint8_t bytes[kAxisFormatSize] = {};
    if (GetChartRecord(id, 0, 0, bytes, size) > kStatusOK) return false;
    std::memcpy(chartPart + at, bytes, size_t(size));
    return true;
  };
  bool ok = true;
  int32_t at = 0;
  // Ids -3 to -6 fill offsets 0, 40, 80 and 120, which leaves at = 160 for the 16 placement bytes,
  // 176 in all.
  for (int16_t id = -3; id >= -6 && ok; --id, at += kAxisFormatSize) ok = read(id, at, kAxisFormatSize);
  if (ok) ok = read(-62, at, kPlacementSize);

  // The store was this call's own; whatever chart was current stays so.
  DisposeHandleChecked(store);
  cc.store = savedStore;
  cc.chartType = savedType;
  std::memcpy(cc.record1, savedRecord1, sizeof savedRecord1);
  return ok;
}

void InstallNewChartPrefs() { SetNewChartPrefsReader(ReadNewChartPrefs); }
