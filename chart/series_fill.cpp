/*
 * Fills the first twelve bytes of an attribute block with a series' default look. Pattern and
 * colour come from the chart's own list records where these are usable, otherwise from the
 * constant lists here, the chart's flags choosing between the two colour lists. The program-wide
 * preference is applied last and overrides what the lists gave, so it has to be set before blocks
 * are filled.
 */
#include "chart/series_fill.h"

#include <cstring>
#include <iterator>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/core_vars.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

constexpr int16_t kStartingPatterns[] = {3, 40, 56, 44, 60, 48, 52, 36};
constexpr int16_t kStartingColours[] = {70, 14, 40, 78, 22, 30, 62, 86, 54, 75, 46, 6};
constexpr int16_t kAlternateColours[] = {114, 115, 116, 117, 118, 119};

int16_t gSeriesFillPreference = 0;

uint32_t CurrentChartFlags() { return pwbytes::GetU32LE(CurrentChart().record1 + 4); }

// Entry ((n - 1) mod count) + 1 of a list record, series 0 taking the first; a list that is
// absent, empty or longer than its record counts as the starting list.
int16_t ListEntry(int16_t recordId, int16_t series) {
  const uint32_t flags = CurrentChartFlags();
  auto position = [series](int32_t count) {
    // The remainder takes the sign of its dividend, so a negative one is lifted by count: with 8
    // entries series 9 gives 0, and series -1 gives -2, then 6.
    const int32_t m = (int32_t(series) - 1) % count;
    return series == 0 ? 0 : (m < 0 ? m + count : m);
  };
  Handle list = GetChartRecordHandle(recordId);
  if (list) {
    const int32_t size = pwml_GetHandleSize(list);
    const int32_t count = size >= 2 ? pwbytes::GetI16LE(*list) : 0;
    // A count of 12 needs 2 + 24 = 26 bytes; a shorter record is passed over, so that no entry is
    // read past its end.
    if (count > 0 && 2 + 2 * count <= size) {
      const int16_t entry = pwbytes::GetI16LE(*list + 2 + 2 * position(count));
      pwml_DisposeHandle(list);
      return entry;
    }
    pwml_DisposeHandle(list);
  }
  return StartingListEntry(recordId, flags, position(StartingListCount(recordId, flags)));
}

}  // namespace

void SetSeriesFillPreference(int16_t preference) { gSeriesFillPreference = preference; }
int16_t GetSeriesFillPreference() { return gSeriesFillPreference; }

int16_t SeriesFillPreferenceForFlags(uint32_t prefsFlags) {
  if (prefsFlags & 0x40) return 2;
  return prefsFlags & 0x1000 ? 1 : 0;
}

void ApplySeriesFillPreference() {
  Handle prefs = GetPrefsHandle();
  // The flags are the four bytes at offset 4, hence the minimum of 8; on this early return the
  // preference keeps its earlier value.
  if (!prefs || !*prefs || pwml_GetHandleSize(prefs) < 8) return;
  SetSeriesFillPreference(SeriesFillPreferenceForFlags(pwbytes::GetU32LE(*prefs + 4)));
}

int16_t StartingListCount(int16_t recordId, uint32_t chartFlags) {
  if (recordId == kPatternListRecordId) return int16_t(std::size(kStartingPatterns));
  return int16_t(chartFlags & kChartFlagAlternateColours ? std::size(kAlternateColours)
                                                         : std::size(kStartingColours));
}

int16_t StartingListEntry(int16_t recordId, uint32_t chartFlags, int32_t position) {
  const int16_t count = StartingListCount(recordId, chartFlags);
  if (position < 0 || position >= count) return 0;
  if (recordId == kPatternListRecordId) return kStartingPatterns[position];
  return chartFlags & kChartFlagAlternateColours ? kAlternateColours[position]
                                                 : kStartingColours[position];
}

void SetDefaultSeriesFill(void* attributes, int16_t series) {
  uint8_t* a = static_cast<uint8_t*>(attributes);
  a[0] = uint8_t(ListEntry(kPatternListRecordId, series));
  a[1] = 3;
  if (series == 0) {
    a[2] = 0;
    a[3] = 1;
  } else {
    a[2] = a[3] = uint8_t(ListEntry(kColourListRecordId, series));
  }
  // Overriding after the lists also covers series 0, whose 0 and 1 in bytes 2 and 3 both become 1
  // under preference 2.
  if (gSeriesFillPreference == 1) a[0] = 3;
  if (gSeriesFillPreference == 2) a[2] = a[3] = 1;
  a[4] = a[5] = 0;
  pwbytes::PutU16LE(a + 6, 256);
  std::memset(a + 8, 0, 4);
}
