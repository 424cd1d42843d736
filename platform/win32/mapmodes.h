#pragma once
// Mapping modes, shared by device contexts and the metafile picture records that carry them.
#include "platform/win32/types.h"

constexpr LONG MM_TEXT = 1;
constexpr LONG MM_LOMETRIC = 2;
constexpr LONG MM_HIMETRIC = 3;
constexpr LONG MM_LOENGLISH = 4;
constexpr LONG MM_HIENGLISH = 5;
constexpr LONG MM_TWIPS = 6;
constexpr LONG MM_ISOTROPIC = 7;
constexpr LONG MM_ANISOTROPIC = 8;
