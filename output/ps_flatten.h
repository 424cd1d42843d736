#pragma once
// See-through objects in PostScript, which paints only opaque: the page area a see-through object
// covers is drawn by the window's own drawing of the page up to that object (what lies under it
// and the object, composed as the window composes them) into an image, and each path the object
// paints becomes the clip that image is shown through, at the object's place in the drawing, so
// that what lies above it stays vectors. Opaque objects are written as before.
#include <cstdint>
#include <string>
#include <vector>

#include "core/page_point_rect.h"
#include "objects/kinds/ps_element.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

namespace pwoutput {

// For the length of one object's writing by a walk of message 59: the object a see-through part
// belongs to. The images written for it are forgotten by the file when the scope ends. Other
// messages make no scope.
class FlattenObjectScope {
 public:
  // backgrounds: the walk drew the background lists before the page's objects.
  FlattenObjectScope(GrafPtr port, Handle list, int16_t index, int16_t message, int16_t selectedOnly,
                     bool backgrounds);
  ~FlattenObjectScope();
  FlattenObjectScope(const FlattenObjectScope&) = delete;
  FlattenObjectScope& operator=(const FlattenObjectScope&) = delete;

 private:
  bool active_ = false;
};

// Whether the record paints see-through in the window: its fill and line take its transparency.
bool PaintsSeeThrough(const ObjectRecord* record);

// The image that the record's painted paths show, written into the file the first time the object
// being written needs one; empty when the record paints opaque, when no walk is writing an object,
// or when no image could be made (the record is then painted as before).
std::string FlattenedImageFor(const ObjectRecord* record);

// The current path shown as the image, then ended: with fill, its inside (even-odd, as the fills
// paint, or non-zero where the fill is a spot colour's); with stroke, the outline that stroking it
// in the current line state covers (its dashes included, closed first when the element says so).
void PaintFlattened(const std::string& image, bool fill, bool stroke, PSElement* element);

// The pixels an image is made of: twice the window's resolution, fewer for a very large area.
int32_t FlattenResolution(const LRect& area);

// The bytes coded as the LZW filter of PostScript level 2 reads them (its defaults: a clear-table
// code first, the code length growing one code early, the end-of-data code last).
std::vector<uint8_t> LzwEncode(const uint8_t* bytes, size_t count);

// The ASCII base-85 form of the bytes, as a PostScript string's body between "<~" and "~>", in
// lines of at most 75 characters.
std::string Ascii85(const uint8_t* bytes, size_t count);

}  // namespace pwoutput
