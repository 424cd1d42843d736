#pragma once
// What the picture kinds (pictures, metafiles, EPS files, placed PDF pages) ask of the layers
// above them: which PostScript road is active and its pass-through, the PostScript numbers, the
// PDF image placement, the paste staggering of the object engine's chart side, and the picture
// of a placed PDF page. The output layer installs them at start-up (InstallPictureKindServices);
// without them each does its least, said at each line.
#include <QImage>
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct PictureKindServices {
  // True while the program's own PostScript writer is the operator procedure (least: false, so
  // pictures go out as image data).
  bool (*psWriterActive)() = nullptr;
  // 0 ends the PostScript pass-through (comment 191), 1 starts a new one (196) (least: nothing).
  void (*setPSPassThrough)(int16_t flag) = nullptr;
  // True once the PostScript job failed or was cancelled (least: false).
  bool (*psCancelled)() = nullptr;
  // Page values (1/256 point) written as PostScript numbers, each followed by a blank (least:
  // nothing).
  void (*psEmitLValues)(const int32_t* values, int count) = nullptr;
  // A JPEG file's bytes placed as an image of the page at (x, y), w by h in PDF units under the
  // current matrix; a status (least: 0, nothing drawn).
  int16_t (*pdfDrawJpegImage)(uint32_t page, const uint8_t* bytes, uint32_t size, float x, float y, float w,
                              float h) = nullptr;
  // Moves a pasted rectangle on by the paste count (least: 1, the rectangle kept).
  int16_t (*staggerPasteRect)(GrafPtr port, LRect* r, int16_t keepOrigin) = nullptr;
  // The first page of PDF bytes rendered at the resolution (dots per inch, recorded in the image);
  // 0 and the image, else non-zero (least: -1, no image).
  int32_t (*renderPDF)(const uint8_t* bytes, int32_t size, double dpi, QImage* out) = nullptr;
  // The font number and face of a PostScript name (length-prefixed) among the font families'
  // names; false when none has it (least: false).
  bool (*findFontByPSName)(const uint8_t* name, int16_t* number, uint8_t* face) = nullptr;
};

// Returns the services replaced.
PictureKindServices SetPictureKindServices(const PictureKindServices& services);
PictureKindServices GetPictureKindServices();

bool PicturePSWriterActive();
void PictureSetPSPassThrough(int16_t flag);
bool PicturePSCancelled();
void PicturePSEmitLValues(const int32_t* values, int count);
int16_t PicturePdfDrawJpegImage(uint32_t page, const uint8_t* bytes, uint32_t size, float x, float y, float w,
                                float h);
int16_t PictureStaggerPasteRect(GrafPtr port, LRect* r, int16_t keepOrigin);
int32_t PictureRenderPDF(const uint8_t* bytes, int32_t size, double dpi, QImage* out);
bool PictureFindFontByPSName(const uint8_t* name, int16_t* number, uint8_t* face);
