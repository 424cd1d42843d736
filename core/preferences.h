#pragma once
// The preferences record: made with its defaults at core start-up, then overlaid with the copy
// stored in the binary profile value "Pref_Data" of section "Preferences". A stored record counts
// only when its first word (the version) equals the record's own.
#include <cstdint>

#include "toolbox/pwml.h"

inline constexpr Size kPrefsRecordSize = 872;
// The two text style records whose font number a loaded record may leave 0.
inline constexpr int32_t kPrefsDefaultTextStyle = 16;
inline constexpr int32_t kPrefsTextBoxStyle = 48;

// The chart part of a new record (offsets 464 to 639: the axis formats of records -3 to -6 and the
// placement words of record -62 as a new chart of type 2 reads them) comes from the chart engine,
// which lies above the core and installs this reader at start-up. It fills 176 bytes and answers
// false when it cannot: the records it read before a failed read stay in the record. Without a
// reader the part stays cleared.
inline constexpr int32_t kPrefsChartPart = 464;
inline constexpr int32_t kPrefsChartPartSize = 176;
using NewChartPrefsReader = bool (*)(uint32_t prefsFlags, uint8_t* chartPart);
// Returns the reader it replaces; nil removes it.
NewChartPrefsReader SetNewChartPrefsReader(NewChartPrefsReader reader);

// The default print record (the 120 bytes at 84) comes from the output layer, above the core,
// which installs its maker at start-up; without one the bytes stay cleared. The maker answers 0
// and a new handle the caller disposes of.
inline constexpr int32_t kPrefsPrintRecord = 84;
inline constexpr Size kPrefsPrintRecordSize = 120;
using PrintRecordMaker = int16_t (*)(Handle* out);
// Returns the maker it replaces; nil removes it.
PrintRecordMaker SetPrintRecordMaker(PrintRecordMaker maker);

namespace WindowUtils {
// 1 when the stored record was taken over the given one, else 0 (the record keeps its bytes).
int16_t LoadWinPrefs(Handle record);
}  // namespace WindowUtils

// Writes the record's 872 bytes; the profile write's result.
bool SaveWinPrefs(Handle record);

namespace Preferences {
// Makes the default record and loads the stored one over it; true when the preferences handle
// exists and holds 872 bytes.
bool OpenPrefs();
// A new cleared 872-byte record becomes the current one; with fill the defaults are written.
void InitPrefs(int16_t fill);
// The chart part of the record, the symbol codes, the resolution and a cleared ruler block.
int16_t InitPW50ChartPrefs(Handle record);
}  // namespace Preferences
