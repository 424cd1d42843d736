#pragma once
// The preferences record's storage: the binary profile value "Pref_Data" of section
// "Preferences". A stored record counts only when its first word (the version) equals the
// record's own.
#include "toolbox/pwml.h"

inline constexpr Size kPrefsRecordSize = 872;
// The two text style records whose font number a loaded record may leave 0.
inline constexpr int32_t kPrefsDefaultTextStyle = 16;
inline constexpr int32_t kPrefsTextBoxStyle = 48;

namespace WindowUtils {
// 1 when the stored record was taken over the given one, else 0 (the record keeps its bytes).
int16_t LoadWinPrefs(Handle record);
}  // namespace WindowUtils

// Writes the record's 872 bytes; the profile write's result.
bool SaveWinPrefs(Handle record);
