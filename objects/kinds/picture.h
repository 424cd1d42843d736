#pragma once
// Picture objects: kind 13 (and the formula picture, kind 54) show a QuickDraw picture scaled to
// their bounds; on the screen through GDI+, on PostScript through the program's writer or as
// hexadecimal image data, in PDF as an embedded JPEG image. Also the makers of picture objects
// from picture handles, and the raster of a picture that the other picture kinds share.
#include <QImage>
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

inline constexpr uint16_t kKindFormulaPicture = 54;
inline constexpr uint32_t kObjFromPlaceholder = 0x20000;
inline constexpr uint32_t kPrefsConvertPictures = 0x4000;  // in the preferences' second long word
inline constexpr int16_t kConvertPictureAlert = 93;
// The byte of the reference word (the 32-bit word before the attributes) that takes the
// placeholder's kind minus 20.
inline constexpr int32_t kReferenceWordOffset = 52;

int16_t PictureObjectProc(int16_t message, GrafPtr port, void* data);

// The picture's frame from its header (bytes 2-9, big-endian top, left, bottom, right); false for
// a nil or short handle.
bool GetPictureFrame(PicHandle picture, Rect* out);
// The picture drawn at its frame's size (moved to the origin) into a 32-bit offscreen world and
// copied out; the world's status when it cannot be made (then the image is null). A frame
// without area gives -50.
int16_t RenderPictureImage(PicHandle picture, int width, int height, QImage* out);

// The layout code names the placeholder record that the next picture (or EPS, metafile) object
// fills; -1 for none. The makers read it and leave it as it is.
void SetPlaceholderFillIndex(int16_t index);
int16_t PlaceholderFillIndex();
// The placeholder record of the port's list that a maker reuses: its flags gain 0x20000 and its
// reference word's low byte takes its kind minus 20. Nil when no placeholder is named or the
// index names no record.
ObjectRecord* TakePlaceholderRecord(GrafPtr port, int16_t* index);

// 1 + the index of the new object, 0 on failure. at: pixels (h, v) for its top-left, nil for 72
// points in, staggered.
int16_t NewPictureObject(GrafPtr port, PicHandle picture, const Point* at);
// As NewPictureObject, into the selected frame when there is one, else scaled from the
// resolution (dots per inch below 1201, else 16.16 fixed point); on failure the picture is killed.
int16_t ImportPicture(GrafPtr port, PicHandle picture, const Point* at, int32_t resolution);
// A new object list of one kind 13 object for the picture at the origin; 1, or 0 (no list out)
// without a picture or when no record can be taken.
int16_t PictureListFromScrap(GrafPtr port, PicHandle picture, Handle* out);

// Message 72 of the picture kinds: the default reshape start, then with Shift held and the
// tracker not moving the shape, the tracker keeps its proportions.
int16_t BeginPictureReshape(GrafPtr port, void* data);
// True while a pictograph is drawn into an object.
bool PictographBeingDrawn();
