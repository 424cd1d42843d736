#pragma once
// One device-independent bitmap (a packed DIB) in movable global memory, moved between a BMP
// file, a bitmap resource, a device bitmap in a memory context and the bitmap a caller's context
// holds; it also builds the DIB's palette, paints it into a window and recolours a device bitmap.
// It works on the platform's contexts and global memory, not on the Toolbox layer.
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "platform/win32/memory.h"
#include "platform/win32/types.h"

namespace pwfile {
class SafeFile;
}

class cbFileBMP {
 public:
  cbFileBMP() = default;
  ~cbFileBMP();
  cbFileBMP(const cbFileBMP&) = delete;
  cbFileBMP& operator=(const cbFileBMP&) = delete;

  // All that answer BOOL: 1 for success, 0 for failure.
  BOOL LoadFile(const char* path);
  // A bitmap of the program's resources (type BITMAP); the module is the program's own.
  BOOL LoadResourceBitmap(uintptr_t module, uint16_t id);
  // size 0 or null: the block's own size.
  BOOL LoadPackedDIB(HGLOBAL dib, const DWORD* size);
  BOOL CaptureFromDC(HDC dc, int bitsPerPixel);
  BOOL SaveFile(const char16_t* path);
  // biWidth, biHeight; 0, 0 when nothing is loaded.
  SIZE* GetSize(SIZE* size) const;
  void Paint(HWND window, HDC target, int x, int y, int width, int height, BOOL keep);
  HBITMAP GetBitmap(HDC reference);
  HDC GetMemoryDC(HWND owner, HDC target);
  cbFileBMP& ReleaseMemoryDC(HDC target);
  cbFileBMP& Unload();
  // Each pair in order: pixels of find[i] become put[i], so a later pair sees earlier output.
  static BOOL ReplaceColors(HBITMAP bitmap, const COLORREF* find, const COLORREF* put, int count);

  static uint16_t ColorsForBitCount(int bitCount);
  static uint16_t ColorCount(const BITMAPINFOHEADER* header);

  // The packed DIB block (the object keeps it) and where its bits start.
  HGLOBAL DIBBlock() const { return dib_; }
  uint16_t BitsOffset() const { return bitsOffset_; }
  BOOL IsLoaded() const { return loaded_ != 0; }
  HPALETTE Palette() const { return palette_; }

  // Tests follow the bulk reads piece by piece: each read's length as it is asked for.
  using ReadObserver = void (*)(uint32_t bytes);
  static void SetReadObserver(ReadObserver observer);

 private:
  BOOL ReadBMPFile(int fd);
  static uint32_t ReadChunked(int fd, uint8_t* destination, uint32_t length);
  HDC CreateDeviceBitmap(HWND owner, HDC reference);
  void ReleaseDeviceBitmap();
  static HPALETTE CreateDIBPalette(const BITMAPINFOHEADER* header);
  static void ShowBitmapError(HWND owner, const char* message);
  BOOL WriteFileHeader(pwfile::SafeFile& file, const BITMAPINFOHEADER* header) const;
  BOOL WriteDIB(pwfile::SafeFile& file, const BITMAPINFOHEADER* header) const;

  int32_t loaded_ = 0;
  uint16_t bitsOffset_ = 0;
  HGLOBAL dib_ = 0;
  HBITMAP bitmap_ = 0;
  HGDIOBJ previousBitmap_ = 0;
  HDC memoryDC_ = 0;
  HPALETTE palette_ = 0;
  HPALETTE previousTargetPalette_ = 0;
};

// Writes the palette's entries into the colour table after the header (biSize bytes on) and sets
// biClrUsed to their count; the table must have room for 256 entries and biClrUsed say so.
BOOL CopyPaletteToColorTable(HPALETTE palette, BITMAPINFOHEADER* header);

// Stands where a locked resource is let go once its bytes are copied: nothing to do; 0.
int ReleaseResourceLock(HGLOBAL resource);
