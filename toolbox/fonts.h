#pragma once
// The Font Manager: the font list built at start-up, whose positions are the font numbers
// ("System" is 0, "Arial" 1), the text settings of the current port, and the Script Manager and
// measurement calls, which answer fixed values: callers measure text themselves on the port's
// font (pwml_GetPortHFONT).
#include "toolbox/quickdraw.h"

#pragma pack(push, 1)
struct FontInfo {
  int16_t ascent;
  int16_t descent;
  int16_t widMax;
  int16_t leading;
};
#pragma pack(pop)
static_assert(sizeof(FontInfo) == 8 && offsetof(FontInfo, leading) == 6);

// The two font numbers that never change.
inline constexpr int16_t kSystemFontNumber = 0;
inline constexpr int16_t kArialFontNumber = 1;

// A new font object for the current port's text settings, whichever port is passed; the caller
// deletes it. Bound with the port calls.
PWML_API void* pwml_GetPortHFONT(GrafPtr port);

PWML_API void pwml_GetFNum(ConstStr255Param name, int16_t* familyID);
PWML_API void pwml_GetFontName(int16_t familyID, unsigned char* name);
PWML_API void pwml_TextFont(int16_t font);
PWML_API void pwml_TextFace(int16_t face);
PWML_API void pwml_TextSize(int16_t size);
PWML_API void pwml_SpaceExtra(Fixed extra);
PWML_API int16_t pwml_CharWidth(int16_t ch);
PWML_API int16_t pwml_TextWidth(const void* text, int16_t firstByte, int16_t byteCount);
PWML_API void pwml_GetFontInfo(FontInfo* info);
PWML_API void pwml_DrawChar(int16_t ch);
PWML_API int16_t pwml_FontScript();
PWML_API int32_t pwml_GetScriptManagerVariable(int16_t selector);
PWML_API int32_t pwml_GetScriptVariable(int16_t script, int16_t selector);
PWML_API Boolean pwml_RealFont(int16_t font, int16_t size);
PWML_API int16_t pwml_GetAppFont();
