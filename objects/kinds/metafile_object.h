#pragma once
// Metafile objects (kind 76): a Windows metafile or an enhanced metafile, imported or pasted,
// played into the object's bounds on the screen. Nothing goes to PostScript.
#include <cstdint>

#include "toolbox/pwml.h"

inline constexpr uint16_t kKindMetafile = 76;
inline constexpr uint32_t kObjEnhancedMetafile = 0x80000000u;

int16_t MetafileObjectProc(int16_t message, GrafPtr port, void* data);
// 1 + the index of the new object; 0 when no record could be taken (the handle stays the
// caller's). The object keeps the handle as its data; the rectangle's width and height become
// points.
int16_t NewMetafileObject(GrafPtr port, Handle metafile, const Rect* pixels, bool enhanced);

// The paste road's makers of picture and metafile objects; fills a copy of the installed table.
void InstallPicturePasteServices();
