#pragma once
// The comparison of two versions of chart record 55 (its text formats) that decides whether the
// change asks for a rebuild. It belongs to the text formats; until they exist any byte that
// differs counts as a change and no change word is touched, which can only rebuild too often.
#include <cstdint>

inline constexpr int32_t kChartRecord55Size = 200;

// ORs changed bits into changeWords (the 16 words of record 131); 0 when the records are equal
// for rebuilding purposes. Both records are kChartRecord55Size bytes.
int16_t CompareChartRecord55(uint32_t* changeWords, const void* oldRecord, const void* newRecord);
