#pragma once
// The stored-record templates that the byte-order conversion walks, numbered 1 to 251 and named
// by their negative ids.
#include <cstdint>

inline constexpr int16_t kTemplateCount = 251;
inline constexpr int16_t kTemplateEnd = -252;
inline constexpr int16_t kTemplateCharacters = 0;
inline constexpr int16_t kTemplateFloat = 1000;
inline constexpr int16_t kTemplateDouble = 1001;

extern const int16_t kResourceTemplates[];
extern const int32_t kResourceTemplateValues;
