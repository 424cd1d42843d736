#pragma once
// The media layer's Toolbox utilities, in the order their names are bound,
// one X(name, result, (parameter types)) each. Preprocessor lines only: the tests' stand-in media
// layers expand the list in C.
#define PWML_UTILITIES_CALLS(X) \
  X(FindWordBreaks, void, (char*, int16_t, int16_t, Boolean, BreakTable*, OffPair*, ScriptCode)) \
  X(FixDiv, Fixed, (Fixed, Fixed)) \
  X(FixMul, Fixed, (Fixed, Fixed)) \
  X(FixRatio, Fixed, (int16_t, int16_t)) \
  X(FixRound, int16_t, (Fixed)) \
  X(FracSqrt, Fract, (Fract)) \
  X(GlobalToLocal, void, (Point*)) \
  X(LocalToGlobal, void, (Point*)) \
  X(StringWidth, int16_t, (const unsigned char*)) \
  X(ValidRect, void, (const Rect*)) \
  X(Fix2X, double, (Fixed)) \
  X(GetScrap, int32_t, (Handle, ScrapType, int32_t*)) \
  X(PutScrap, int32_t, (int32_t, ScrapType, const void*)) \
  X(ZeroScrap, int32_t, ())
