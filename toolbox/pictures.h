#pragma once
// Pictures and pixel patterns. A picture is recorded by rasterising: all drawing of the current
// port goes into a private 32-bit world, which closing turns into a version-2 raster picture (one
// packed DirectBitsRect). Drawing a picture finds its DirectBitsRect and stretches the pixels onto
// the drawing context. Pixel patterns keep only the records colour ports need.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/types.h"
#include "toolbox/quickdraw.h"

#pragma pack(push, 1)
struct Picture {
  int16_t picSize;  // big-endian in the handle, as every picture value
  Rect picFrame;
};
#pragma pack(pop)
static_assert(sizeof(Picture) == 10);
using PicHandle = Picture**;
struct OpenCPicParams;

// Closes a picture still being recorded, then starts recording a new one of the frame; null when
// the frame gives no world or memory runs out.
PWML_API PicHandle pwml_OpenPicture(const Rect* frame);
PWML_API void pwml_ClosePicture();
PWML_API void pwml_DrawPicture(PicHandle picture, const Rect* dst);
PWML_API void pwml_KillPicture(PicHandle picture);
// Colour pictures are not recorded: null.
PWML_API PicHandle pwml_OpenCPicture(const OpenCPicParams* params);
PWML_API void pwml_PicComment(int16_t kind, int16_t dataSize, Handle data);

PWML_API PixPatHandle pwml_NewPixPat();
PWML_API void pwml_DisposePixPat(PixPatHandle pattern);
PWML_API void pwml_CopyPixPat(PixPatHandle from, PixPatHandle to);
PWML_API void pwml_PixPatChanged(PixPatHandle pattern);

namespace pwml {

// The marker a picture handle carries while it is being recorded.
inline constexpr uint32_t kRecordingMarker = 0x0000BEEF;

// PackBits as pictures are written: runs of 3 to 128 equal bytes, everything else literals of at
// most 127 bytes.
void PWMLPackBits(const uint8_t* row, size_t length, std::vector<uint8_t>* out);
// The whole raster picture of a frame from top-down 32-bit pixels (blue, green, red, fourth byte)
// of `stride` bytes a row.
std::vector<uint8_t> PWMLRasterPicture(const Rect& frame, const uint8_t* pixels, size_t stride);

}  // namespace pwml

// The reader of picture bytes from outside (documents, the clipboard): draws every complete
// DirectBitsRect onto dc and stops at the end opcode or at the end of the bytes. Returns 0, or
// -50 when the bytes end early or are damaged (nothing of the damaged part is drawn), -108 when
// the pixels find no memory.
PWML_API OSErr PWML_DrawPictureBytes(const uint8_t* data, size_t size, const Rect* dst, HDC dc);
// For tests: the raster picture of a frame's top-down 32-bit pixels, into a new handle.
PWML_API Handle PWML_RasterPicture(const Rect* frame, const uint8_t* pixels, size_t stride);
