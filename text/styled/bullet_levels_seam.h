#pragma once
// What the bullet of a paragraph in level mode reads: the level its paragraph entry names, that
// level's bullet, the level's stored drawing and the symbol object procedure that draws it. The
// bullet texts install their routines at the program's start; a core started without them reads
// the level from its stored bytes, finds no drawing and asks the kind table for the symbol
// procedure.
#include <cstdint>

#include "objects/object_procs.h"
#include "toolbox/pwml.h"

struct BulletLevel {
  int16_t level = 0;
  int16_t bulletChar = 0;
  int16_t bulletFont = 0;  // a font number, or -1 a pictograph, -2 the level's drawing, -3 the symbol font
  uint8_t bulletSize = 0;  // points
  uint8_t bulletAttr = 0;
  uint16_t charset = 0;
  int32_t bulletIndent = 0;  // from the line's left
};

struct BulletLevelRoutines {
  // False when the formats hold no level for the paragraph.
  bool (*level)(Handle formats, int32_t paragraph, BulletLevel* out) = nullptr;
  // A new object list of the level's drawing; nil when it has none.
  Handle (*drawing)(Handle formats, int16_t level, GrafPtr port) = nullptr;
  ObjectProc symbolProc = nullptr;
};
// Nil members fall back to the stand-ins; returns the routines replaced.
BulletLevelRoutines SetBulletLevelRoutines(const BulletLevelRoutines& routines);

bool ParagraphBulletLevel(Handle formats, int32_t paragraph, BulletLevel* out);
Handle ParagraphLevelDrawing(Handle formats, int16_t level, GrafPtr port);
ObjectProc BulletSymbolProc();
