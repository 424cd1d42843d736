#pragma once
// Toolbox utilities: point and rectangle arithmetic, Pascal and C strings, string equality and
// international order, white-space word breaks, and Fixed and Fract arithmetic.
#include "toolbox/mactypes.h"

#pragma pack(push, 1)
struct OffPair {
  int16_t offFirst;
  int16_t offSecond;
};
#pragma pack(pop)
static_assert(sizeof(OffPair) == 4 && offsetof(OffPair, offSecond) == 2);

// Never read here: the word breaks are a white-space scan.
struct BreakTable;

inline constexpr ScrapType kScrapTypeText = 0x54455854;  // 'TEXT'

// Scrap Manager statuses.
inline constexpr int32_t noScrapErr = -100;  // nothing could be put
inline constexpr int32_t noTypeErr = -102;   // no data of the type asked for

// Points and rectangles; all field arithmetic is 16-bit and wraps.
PWML_API void pwml_SetPt(Point* pt, int16_t h, int16_t v);
PWML_API void pwml_AddPt(Point src, Point* dst);
PWML_API void pwml_MacSetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
PWML_API void pwml_MacOffsetRect(Rect* r, int16_t dh, int16_t dv);
PWML_API void pwml_MacInsetRect(Rect* r, int16_t dh, int16_t dv);
PWML_API Boolean pwml_MacPtInRect(Point pt, const Rect* r);
PWML_API Boolean pwml_MacEqualRect(const Rect* a, const Rect* b);
PWML_API Boolean pwml_SectRect(const Rect* a, const Rect* b, Rect* dst);
PWML_API void pwml_MacUnionRect(const Rect* a, const Rect* b, Rect* dst);

// Strings.
PWML_API unsigned char* pwml_c2pstr(char* s);
PWML_API char* pwml_p2cstr(unsigned char* s);
PWML_API void pwml_p2cstrcpy(char* dst, const unsigned char* src);
PWML_API Boolean pwml_EqualString(const unsigned char* a, const unsigned char* b,
                                  Boolean caseSensitive, Boolean diacSensitive);
PWML_API int16_t pwml_IUEqualString(const unsigned char* a, const unsigned char* b);
// Order of two byte texts (code page 932) in the user's locale, width and kana type ignored:
// -1, 0 or 1, and -2 when they cannot be compared. A negative length ends at the first zero.
PWML_API int16_t pwml_IUMagString(const void* a, const void* b, int16_t aLen, int16_t bLen);
// The same, letter case ignored too.
PWML_API int16_t pwml_IUMagIDString(const void* a, const void* b, int16_t aLen, int16_t bLen);
PWML_API void pwml_FindWordBreaks(char* text, int16_t textLength, int16_t offset,
                                  Boolean leadingEdge, BreakTable* breaks, OffPair* offsets,
                                  ScriptCode script);
PWML_API int16_t pwml_StringWidth(const unsigned char* s);
// Client coordinates of the current port's window to and from the screen; nothing for a port
// without a window. The port's origin and rectangle play no part.
PWML_API void pwml_LocalToGlobal(Point* pt);
PWML_API void pwml_GlobalToLocal(Point* pt);
// Takes r out of the update region of the current port's window.
PWML_API void pwml_ValidRect(const Rect* r);

// Fixed (16 fraction bits) and Fract (30 fraction bits).
PWML_API Fixed pwml_Long2Fix(int32_t n);
PWML_API int32_t pwml_Fix2Long(Fixed x);
PWML_API int16_t pwml_FixRound(Fixed x);
PWML_API double pwml_Fix2Double(Fixed x);
PWML_API Fixed pwml_FixMul(Fixed a, Fixed b);
PWML_API Fixed pwml_FixDiv(Fixed a, Fixed b);
PWML_API Fixed pwml_FixRatio(int16_t numer, int16_t denom);
PWML_API Fract pwml_FracSqrt(Fract x);

// The scrap is the system clipboard's text (type 'TEXT' only).
PWML_API int32_t pwml_GetScrap(Handle dest, ScrapType type, int32_t* offset);
PWML_API int32_t pwml_PutScrap(int32_t length, ScrapType type, const void* source);
PWML_API int32_t pwml_ZeroScrap();
