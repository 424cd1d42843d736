#pragma once
// Small routines around pictures: procedure descriptors (a procedure is used as it is), drawing
// a picture through the standard procedures without dithering of bit maps, the drawing callback
// of the graphics import, and reading a picture data file.
#include <cstdint>

#include "toolbox/pwml.h"

// A descriptor is the procedure itself; disposing it does nothing.
template <class F>
F* NewProcDescriptor(F* proc, uint32_t /*signature*/ = 0) {
  return proc;
}
inline constexpr uint32_t kBitsProcSignature = 0xEFC0;
inline QDBitsProcPtr NewBitsProcDescriptor(QDBitsProcPtr proc) {
  return NewProcDescriptor(proc, kBitsProcSignature);
}
template <class F>
void DisposeProcDescriptor(F*) {}

// The standard bits procedure with the dither flag (0x40) cleared from the mode.
void StdBitsNoDither(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                     RgnHandle maskRgn);
// The standard bits procedure that StdBitsNoDither ends in; null puts pwml_StdBits back.
// Returns the one replaced.
QDBitsProcPtr SetStandardBitsProc(QDBitsProcPtr proc);

// Draws the picture in the current port with the standard colour procedures, bit maps through
// StdBitsNoDither; the port's own procedures are put back after.
void DrawPictureWithStdProcs(PicHandle picture, const Rect* rect);

inline constexpr uint32_t kImportSelectorImage = 0x696D6167;  // 'imag'
// The offset that messages 3 and 4 move the rectangle by.
void SetImportDrawOffset(Point offset);
// Messages 1 to 4 answer 0, any other -1. Message 3 offsets the rectangle; message 4 with the
// image selector offsets it and draws the picture whose handle refCon holds (a 32-bit slot).
int16_t ImportDrawProc(int16_t message, Rect* rect, int32_t reserved, uint32_t selector,
                       uint32_t refCon);

// Reads the picture data after the 512-byte header of the file and hands it to the graphics
// import, which this system does not have: a file read whole gives 0 and no picture. The first
// file or memory status otherwise. Both results are set to 0 and left so.
OSErr ReadPictFile(const FSSpec* spec, int32_t* result1, int32_t* result2);
