#pragma once
// Taking a Windows metafile with a placeable header apart into drawing objects on a page: the
// records walked in order with a small graphic state (pen, brush, font, text alignment, colours,
// current position), shapes, lines, polygons, region sets and text made as the picture
// converter makes them (objects/pict_objects.h). Bitmap and region records cannot be converted and
// end the walk.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/page_point_rect.h"
#include "platform/metafile/wmf_format.h"
#include "toolbox/pwml.h"

// What a metafile's records read as: 0 done, 1 no object made, 8 no memory (or no metafile to
// walk), 93 a record that cannot be converted (objects made before it stay).
inline constexpr int16_t kMetafileNoObject = 1;
inline constexpr int16_t kMetafileNoMemory = 8;
inline constexpr int16_t kMetafileNotConverted = 93;

// The object slot kinds.
inline constexpr uint16_t kSlotFree = 0;
inline constexpr uint16_t kSlotPalette = 247;
inline constexpr uint16_t kSlotPatternBrush = 322;
inline constexpr uint16_t kSlotPen = 762;
inline constexpr uint16_t kSlotFont = 763;
inline constexpr uint16_t kSlotBrush = 764;

// The placeable header as the converter takes it; false when the bytes cannot be converted (short,
// a wrong key or checksum, no units per inch, a metafile of no words), nothing set then.
bool ReadMetafileHeader(const uint8_t* bytes, size_t size, pwmetafile::PlaceableHeader* out);

// Where the metafile lands on the page and how its units map there.
struct MetafileMapping {
  LRect frame{};              // the fitted frame (page units)
  int32_t sourceLeft = 0, sourceTop = 0;
  double scaleH = 1, scaleV = 1;  // page units per metafile unit, fit included
  double distanceScale = 1;       // page units per metafile unit of a distance
};

// The frame of the header: its size at the screen's resolution, placed at the window's scroll
// origin and fitted to the window's page and visible area.
MetafileMapping FitMetafileFrame(GrafPtr port, const pwmetafile::PlaceableHeader& header);

// Metafile points to page points (64 bits, saturated to 32), with their bounds when asked.
void MapMetafilePoints(const MetafileMapping& m, const int16_t* xy, size_t count, LPoint* out, LRect* bounds);
int32_t MapMetafileDistance(const MetafileMapping& m, int32_t d);
void MapMetafileDistances(const MetafileMapping& m, const int16_t* d, size_t count, int32_t* out);

// The angle of point seen from centre, clockwise from twelve o'clock, in 1/256 degree: above 0
// and up to 360 degrees (straight above gives 360).
int32_t PointAngle(LPoint centre, LPoint point);

// The records of the metafile bits (no placeable header) into the object list, mapped by
// mapping; progress from startPercent to 100.
int16_t InterpretMetafile(GrafPtr port, const pwmetafile::PlaceableHeader& header, const MetafileMapping& mapping,
                          const uint8_t* bits, size_t size, Handle objectList, int16_t startPercent);
// The same for a placeable metafile's bytes, the frame fitted to the port's window.
int16_t InterpretMetafileBytes(GrafPtr port, const uint8_t* bytes, size_t size, Handle objectList);

// The metafile (a handle of the placeable header and the bits) as selected objects of the port's
// list; false when the header is refused (the page untouched) or the records did not convert
// wholly (objects made before a record that cannot be converted stay).
bool ConvertMetafileToObjects(GrafPtr port, Handle metafile);
