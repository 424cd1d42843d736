/*
 * Draws through GDI directly: clip paths sent as escapes to an installable procedure, one-bit
 * masks in a colour, offscreen worlds, pattern brushes and wedge regions. The printer clip calls
 * share a recording state and a count of finished brackets, so they must run as begin, end,
 * restore. A mask bitmap likewise goes from begin through end to dispose, and its record carries
 * the contexts and the bitmap from one call to the next. The printer clip state and the mask mode
 * are plain globals that every caller shares.
 */
#include "draw/device_helpers.h"

#include <cstring>
#include <vector>

#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window_dc.h"

int16_t gMaskMode = 0;

namespace {

// Finished brackets whose saved clip has not been restored yet.
int16_t gPrinterClipCount = 0;
int16_t gPrinterClipReserved = 0;
// Equal to kPathRecording while a path is open, else 0.
int16_t gPrinterPathState = 0;
PrinterEscapeProc gPrinterEscape = nullptr;

constexpr int kQueryEscSupport = 8;
constexpr int kBeginPath = 4096;
constexpr int kClipToPath = 4097;
constexpr int kEndPath = 4098;
constexpr int16_t kClipSave = 0, kClipRestore = 1, kClipInclusive = 2;
constexpr int16_t kPathRecording = 2;
// The brush where the source is black, the destination elsewhere.
constexpr DWORD kPaintWhereBlack = 12060490;  // 0x00B8074A

// With no procedure installed the answer is 0, so the support query fails and no clip path is ever
// begun.
int Escape(HDC dc, int escape, int inSize, const void* in, void* out) {
  return gPrinterEscape ? gPrinterEscape(dc, escape, inSize, in, out) : 0;
}

bool HasEscape(HDC dc, int escape) {
  const int32_t query = escape;
  return Escape(dc, kQueryEscSupport, sizeof(query), &query, nullptr) > 0;
}

void ClipToPath(HDC dc, int16_t mode) { Escape(dc, kClipToPath, sizeof(mode), &mode, nullptr); }

// Bytes of a one-bit row padded to 32 bits: width 32 gives 4, width 33 gives (64 / 32) * 4 = 8.
int RowBytes1(int width) { return ((width + 31) / 32) * 4; }

// A one-bit DIB information block: header and two colours, index 0 first.
struct MonoInfo {
  // The colours must follow the header directly, since the address is passed on as a BITMAPINFO,
  // whose own colour array has a single entry.
  BITMAPINFOHEADER header;
  RGBQUAD colors[2];
};

MonoInfo MakeMonoInfo(int width, int height, RGBQUAD zero, RGBQUAD one) {
  MonoInfo info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = -height;  // rows top first
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  info.header.biSizeImage = DWORD(RowBytes1(width) * height);
  info.header.biClrUsed = 2;
  info.colors[0] = zero;
  info.colors[1] = one;
  return info;
}

constexpr RGBQUAD kBlackQuad{0, 0, 0, 0}, kWhiteQuad{255, 255, 255, 0};

// Reads the whole world into a temporary 24-bit DIB and stretches from that. The source rectangle
// is in the world's own coordinates, so the origin of the bounds is taken off before it addresses
// the bits.
bool BlitWorld(HDC dc, const Rect* src, const Rect* dst, GWorldPtr world, DWORD rop) {
  if (!dc || !src || !dst || !world) return false;
  const GrafPtr port = reinterpret_cast<GrafPtr>(world);
  const HDC worldDC = HDC(uintptr_t(pwml_GetPortHDC(port)));
  const HBITMAP bitmap = HBITMAP(uintptr_t(pwml_GetPortHBITMAP(port)));
  if (!worldDC || !bitmap) return false;
  const Rect& bounds = world->portRect;
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  // DIB rows are padded to four bytes: a width of 5 needs 15 bytes and gets a stride of 16.
  const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  std::vector<uint8_t> bits(stride * size_t(height));
  if (GetDIBits(worldDC, bitmap, 0, UINT(height), bits.data(), &info, DIB_RGB_COLORS) <= 0)
    return false;
  return StretchDIBits(dc, dst->left, dst->top, dst->right - dst->left, dst->bottom - dst->top,
                       src->left - bounds.left, src->top - bounds.top, src->right - src->left,
                       src->bottom - src->top, bits.data(), &info, DIB_RGB_COLORS, rop) > 0;
}

}  // namespace

// --- Printer clip paths ---

PrinterEscapeProc SetPrinterEscapeProc(PrinterEscapeProc proc) {
  // The previous procedure is returned so that a caller can put it back; null switches the escapes
  // off.
  PrinterEscapeProc old = gPrinterEscape;
  gPrinterEscape = proc;
  return old;
}

int CallPrinterEscape(HDC dc, int escape, int inSize, const void* in, void* out) {
  return Escape(dc, escape, inSize, in, out);
}

// Saves the clip and starts a path, so that what is drawn next is collected as a shape until
// EndPrinterClipPath. Brackets do not nest: a call while a path records answers 0, and calling the
// end after that 0 would close the outer path. Call the end only after a 1.
int16_t BeginPrinterClipPath(HDC dc) {
  const OutputFlags& output = GetOutputFlags();
  if (!(output.postScriptPrinter || output.printing || gThumbnailDrawing || gRecordingMetafile))
    return 0;
  if (gPrinterPathState == kPathRecording) return 0;
  if (!HasEscape(dc, kClipToPath)) return 0;
  // The save must come before the path begins, so that RestorePrinterClip brings back the clip
  // that held before the bracket.
  ClipToPath(dc, kClipSave);
  Escape(dc, kBeginPath, 0, nullptr, nullptr);
  gPrinterPathState = kPathRecording;
  return 1;
}

// Turns the recorded path into the clip and counts the bracket as finished. Each counted bracket
// is owed one RestorePrinterClip, which keeps saves and restores paired.
void EndPrinterClipPath(HDC dc) {
  if (gPrinterPathState != kPathRecording) return;
  ++gPrinterClipCount;
  ClipToPath(dc, kClipInclusive);
  // The path-info block: render mode, fill mode, background mode, a null pen and a null brush.
  uint8_t info[36] = {};
  // The fields sit at fixed little-endian offsets: the pen takes bytes 4 to 19, the brush bytes 20
  // to 31 and the background colour the last four.
  pwbytes::PutU16LE(info + 0, 0);
  info[2] = 1;  // alternate fill
  info[3] = 1;  // transparent
  pwbytes::PutU32LE(info + 4, 5);  // PS_NULL, width 0, 0
  pwbytes::PutU32LE(info + 16, 0xFFFFFF);
  pwbytes::PutU32LE(info + 20, 1);  // BS_NULL
  pwbytes::PutU32LE(info + 24, 0xFFFFFF);
  pwbytes::PutU32LE(info + 28, 0);
  pwbytes::PutU32LE(info + 32, 0xFFFFFF);
  Escape(dc, kEndPath, sizeof(info), info, nullptr);
  // Cleared whatever the escape answered, so that a failure does not block the next bracket.
  gPrinterPathState = 0;
}

// With no finished bracket left this does nothing, so the device gets no restore without a
// matching save.
void RestorePrinterClip(HDC dc) {
  if (gPrinterClipCount == 0) return;
  --gPrinterClipCount;
  ClipToPath(dc, kClipRestore);
}

int16_t GetPrinterClipCount() { return gPrinterClipCount; }

// Only forgets the counts and the state; no escape is sent, so clips already saved on the device
// stay there, and later restores do nothing until a new bracket ends.
void ResetPrinterClipState() {
  gPrinterClipCount = gPrinterClipReserved = gPrinterPathState = 0;
}

// Painting the region while a path records adds its outline to the path instead of marking the
// page. After a 1 the caller owes one RestorePrinterClip; after a 0 the clip is unchanged.
int16_t ClipHeldDCToRegion(RgnHandle rgn) {
  if (!GetHeldDC() || !rgn || !*rgn) return 0;
  const HRGN shape = HRGN((*rgn)->gdiRegion);
  if (!shape) return 0;
  if (!BeginPrinterClipPath(GetHeldDC())) return 0;
  PaintRgn(GetHeldDC(), shape);
  EndPrinterClipPath(GetHeldDC());
  return 1;
}

// --- Masks ---

void ResetMaskMode() { gMaskMode = 0; }

// Mode 3 stretches the caller's bits directly, while modes 1 and 2 first copy them into a mask
// bitmap in a memory context. Only the size of src counts, not its origin, because the bits begin
// at its top-left pixel. The colours, background mode and brush of the context are put back before
// the return.
int16_t DrawMaskInColor(HDC dc, COLORREF colour, const Rect* src, const Rect* dst,
                        const void* bits) {
  if (gMaskMode < 1 || gMaskMode > 3 || !dc || !src || !dst || !bits) return 0;
  const int width = src->right - src->left, height = src->bottom - src->top;
  if (width <= 0 || height <= 0) return 0;
  const int dw = dst->right - dst->left, dh = dst->bottom - dst->top;
  // Clear bits read as black: the pixels the raster operations paint.
  const MonoInfo info = MakeMonoInfo(width, height, kBlackQuad, kWhiteQuad);
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const HBRUSH brush = CreateSolidBrush(colour);
  const HGDIOBJ oldBrush = brush ? SelectObject(dc, brush) : 0;
  int16_t drawn = 0;
  if (gMaskMode == 3) {
    SetTextColor(dc, colour);
    drawn = StretchDIBits(dc, dst->left, dst->top, dw, dh, 0, 0, width, height, bits,
                          reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                          kPaintWhereBlack) > 0;
  } else if (const HDC memory = CreateCompatibleDC(dc)) {
    void* dibBits = nullptr;
    const HBITMAP mask = CreateDIBSection(memory, reinterpret_cast<const BITMAPINFO*>(&info),
                                          DIB_RGB_COLORS, &dibBits, 0, 0);
    if (mask && dibBits) {
      // One copy suffices because the caller's rows have the same 32-bit padding as the section's:
      // a mask 20 wide and 10 high is 4 * 10 = 40 bytes.
      std::memcpy(dibBits, bits, size_t(RowBytes1(width)) * size_t(height));
      const HGDIOBJ oldMask = SelectObject(memory, mask);
      if (gMaskMode == 1) {
        drawn = StretchBlt(dc, dst->left, dst->top, dw, dh, memory, 0, 0, width, height,
                           kPaintWhereBlack) != 0;
      } else {
        // The three passes count on clear bits taking the text colour and set bits the white back
        // colour. A set pixel is then inverted, kept by the AND and inverted back, so the
        // destination survives; a clear pixel is forced to black by the AND and the last pass
        // turns it into the colour.
        SetBkMode(dc, OPAQUE);
        SetTextColor(dc, colour);
        StretchBlt(dc, dst->left, dst->top, dw, dh, memory, 0, 0, width, height, SRCINVERT);
        SetTextColor(dc, RGB(0, 0, 0));
        StretchBlt(dc, dst->left, dst->top, dw, dh, memory, 0, 0, width, height, SRCAND);
        SetTextColor(dc, colour);
        drawn = StretchBlt(dc, dst->left, dst->top, dw, dh, memory, 0, 0, width, height,
                           SRCINVERT) != 0;
      }
      // The mask has to leave the memory context before it is deleted, as GDI does not delete a
      // selected bitmap.
      SelectObject(memory, oldMask);
    }
    if (mask) DeleteObject(mask);
    DeleteDC(memory);
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  SetBkMode(dc, oldMode);
  if (brush) {
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
  }
  return drawn;
}

// --- Offscreen blits and brushes ---

bool BlitGWorldToDC(HDC dc, int32_t, int32_t, const Rect* src, const Rect* dst, GWorldPtr world) {
  return BlitWorld(dc, src, dst, world, SRCCOPY);
}

bool BlitGWorldToDCInvert(HDC dc, int32_t, int32_t, const Rect* src, const Rect* dst,
                          GWorldPtr world) {
  return BlitWorld(dc, src, dst, world, SRCINVERT);
}

bool BlitGWorldToDCPaint(HDC dc, int32_t, int32_t, const Rect* src, const Rect* dst,
                         GWorldPtr world) {
  return BlitWorld(dc, src, dst, world, SRCPAINT);
}

// Lays header, colour table and bits out in one block, the packed form that
// CreateDIBPatternBrushPt reads. The caller owns the brush and must delete it; empty sizes or null
// bits give 0.
HBRUSH MakeDIBPatternBrush(int32_t width, int32_t height, const void* bits) {
  if (width <= 0 || height <= 0 || !bits) return 0;
  const MonoInfo info = MakeMonoInfo(width, height, kBlackQuad, kWhiteQuad);
  const size_t bitBytes = size_t(RowBytes1(width)) * size_t(height);
  std::vector<uint8_t> packed(sizeof(info) + bitBytes);
  std::memcpy(packed.data(), &info, sizeof(info));
  std::memcpy(packed.data() + sizeof(info), bits, bitBytes);
  return CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS);
}

// The record is overwritten without freeing what it held, so pass an empty one. It is filled only
// after the bitmap and the brush exist, so a failure past the argument check leaves it cleared.
bool PaintPatternIntoBitmap(HWND window, PaletteHandle, const void* bits, const Rect* rect,
                            int32_t patternWidth, int32_t patternHeight, MaskBitmapRecord* out) {
  if (!out || !rect || !bits) return false;
  *out = MaskBitmapRecord{};
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0) return false;
  const HDC windowDC = pwmessages::GetDC(window);
  if (!windowDC) return false;
  const HDC memoryDC = CreateCompatibleDC(windowDC);
  // Compatible with the window's context on purpose: a new memory context holds a one-bit bitmap,
  // and a bitmap made to match it would lose the colours.
  const HBITMAP bitmap = memoryDC ? CreateCompatibleBitmap(windowDC, width, height) : 0;
  pwmessages::ReleaseDC(window, windowDC);
  const HBRUSH brush = bitmap ? MakeDIBPatternBrush(patternWidth, patternHeight, bits) : 0;
  if (!brush) {
    if (bitmap) DeleteObject(bitmap);
    if (memoryDC) DeleteDC(memoryDC);
    return false;
  }
  // The target context stays 0 in this record, so EndMaskBitmap does nothing with it.
  out->memoryDC = memoryDC;
  out->bitmap = bitmap;
  out->previousBitmap = SelectObject(memoryDC, bitmap);
  out->left = rect->left, out->top = rect->top, out->right = rect->right, out->bottom = rect->bottom;
  const HGDIOBJ oldBrush = SelectObject(memoryDC, brush);
  // The fill starts at the bitmap's own corner; the rectangle's position is only noted in the
  // record.
  PatBlt(memoryDC, 0, 0, width, height, PATCOPY);
  SelectObject(memoryDC, oldBrush);
  DeleteObject(brush);
  return true;
}

// --- Mask bitmaps ---

HDC GetPortDrawDC(GrafPtr port, bool* fromGetDC) {
  // A context the port already has is preferred and must not be released. Only one fetched from
  // the window sets the flag, and that one has to go back through ReleasePortDrawDC.
  if (fromGetDC) *fromGetDC = false;
  if (!port) return 0;
  if (const HDC dc = HDC(uintptr_t(pwml_GetPortHDC(port)))) return dc;
  const HDC dc = pwmessages::GetDC(GetPortNativeWindow(port));
  if (dc && fromGetDC) *fromGetDC = true;
  return dc;
}

// Does not check where the context came from, so call it only when GetPortDrawDC set the flag.
void ReleasePortDrawDC(GrafPtr port, HDC dc) {
  if (dc) pwmessages::ReleaseDC(GetPortNativeWindow(port), dc);
}

// Makes a one-bit bitmap that starts all white, the value that EndMaskBitmap leaves unpainted, so
// only what the caller draws in black takes effect. Point left, top of the target is 0, 0 in the
// bitmap. The target context is held until EndMaskBitmap, so each successful begin needs its end.
MaskBitmapRecord* BeginMaskBitmap(GrafPtr port, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom) {
  const int width = right - left, height = bottom - top;
  if (width <= 0 || height <= 0) return nullptr;
  bool fromGetDC = false;
  const HDC target = GetPortDrawDC(port, &fromGetDC);
  if (!target) return nullptr;
  auto* record = new MaskBitmapRecord;
  record->targetDC = target;
  record->releaseTarget = fromGetDC;
  record->left = left, record->top = top, record->right = right, record->bottom = bottom;
  record->memoryDC = CreateCompatibleDC(target);
  record->bitmap = CreateBitmap(width, height, 1, 1, nullptr);
  if (!record->memoryDC || !record->bitmap) {
    if (fromGetDC) ReleasePortDrawDC(port, target);
    record->targetDC = 0;
    DisposeMaskBitmap(record);
    return nullptr;
  }
  record->previousBitmap = SelectObject(record->memoryDC, record->bitmap);
  PatBlt(record->memoryDC, 0, 0, width, height, WHITENESS);
  return record;
}

// Clearing the target makes a second call harmless. The memory context and bitmap stay valid until
// DisposeMaskBitmap.
void EndMaskBitmap(GrafPtr port, MaskBitmapRecord* record) {
  if (!record || !record->targetDC) return;
  BitBlt(record->targetDC, record->left, record->top, record->right - record->left,
         record->bottom - record->top, record->memoryDC, 0, 0, kPaintWhereBlack);
  if (record->releaseTarget) ReleasePortDrawDC(port, record->targetDC);
  record->targetDC = 0;
  record->releaseTarget = false;
}

// Frees the record itself too, so it must have been made with new. It does not give a target
// context back; EndMaskBitmap has to come first. The old bitmap is selected again before ours is
// deleted.
void DisposeMaskBitmap(MaskBitmapRecord* record) {
  if (!record) return;
  if (record->memoryDC && record->previousBitmap)
    SelectObject(record->memoryDC, record->previousBitmap);
  if (record->bitmap) DeleteObject(record->bitmap);
  if (record->memoryDC) DeleteDC(record->memoryDC);
  delete record;
}

// The source context comes first, the reverse of BitBlt, and is read from 0, 0. White source
// pixels keep the destination and black ones turn it black.
BOOL AndBlit(HDC src, HDC dst, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return BitBlt(dst, left, top, right - left, bottom - top, src, 0, 0, SRCAND);
}

void AlignBitmapRect(Rect* rect) {
  const HDC screen = pwgdi::ScreenDC();
  const int depth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  if (depth <= 0 || !rect) return;
  // At 24 bits a pixel a width of 10 is 240 bits and grows to 12, as 288 bits are nine words; at
  // 32 bits no width changes. A multiple of 32 fits at any depth, so the loop ends within 31
  // steps.
  int width = rect->right - rect->left;
  while ((width * depth) % 32) ++width;
  rect->right = int16_t(rect->left + width);
}

// Records the oval and the polygon as two regions and intersects them. Where a line between two of
// the points runs inside the oval, it cuts the arc off as a chord, so the middle point should lie
// far enough out to keep the curve.
RgnHandle MakeArcWedgeRgn(const Rect* rect, Point start, Point end1, Point end2) {
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  // Region recording works through the current port, so nothing can be recorded without one.
  if (!port || !rect) return nullptr;
  RgnHandle oval = pwml_NewRgn();
  RgnHandle wedge = pwml_NewRgn();
  if (!oval || !wedge) {
    if (oval) pwml_DisposeRgn(oval);
    if (wedge) pwml_DisposeRgn(wedge);
    return nullptr;
  }
  pwml_OpenRgn();
  pwml_FrameOval(rect);
  pwml_CloseRgn(oval);
  const int16_t ch = int16_t((rect->left + rect->right) / 2);
  const int16_t cv = int16_t((rect->top + rect->bottom) / 2);
  pwml_OpenRgn();
  pwml_MoveTo(ch, cv);
  pwml_MacLineTo(start.h, start.v);
  pwml_MacLineTo(end1.h, end1.v);
  pwml_MacLineTo(end2.h, end2.v);
  pwml_MacLineTo(ch, cv);
  pwml_CloseRgn(wedge);
  // The result replaces the wedge region, which leaves only the oval to dispose.
  pwml_SectRgn(oval, wedge, wedge);
  pwml_DisposeRgn(oval);
  return wedge;
}

// The transfer mode works against the pixels of the temporary world, not against the context,
// which then receives the whole 16 x 16 square as a plain copy. Without memory for the world or
// the bits nothing is drawn.
void DrawIconBits16(HDC dc, const void* bits, int16_t mode, Point position) {
  if (!dc || !bits) return;
  constexpr int16_t kIconSize = 16;
  constexpr int32_t kIconBytes = 32;
  const Rect bounds{0, 0, kIconSize, kIconSize};
  GWorldPtr world = nullptr;
  if (pwml_QTNewGWorld(&world, 1, &bounds, nullptr, nullptr, 0) != noErr || !world) return;
  // The bit map's address goes into a slot: the bits are copied low.
  const Ptr low = pwml_NewPtr(kIconBytes);
  if (low) {
    std::memcpy(low, bits, kIconBytes);
    BitMap icon{pwbytes::ToSlot(low), 2, bounds};
    const PixMapHandle pixels = pwml_GetGWorldPixMap(world);
    pwml_LockPixels(pixels);
    if (pixels && *pixels)
      pwml_CopyBits(&icon, reinterpret_cast<const BitMap*>(*pixels), &bounds, &bounds, mode,
                    nullptr);
    if (const HDC worldDC = HDC(uintptr_t(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world)))))
      BitBlt(dc, position.h, position.v, kIconSize, kIconSize, worldDC, 0, 0, SRCCOPY);
    pwml_UnlockPixels(pixels);
    pwml_DisposePtr(low);
  }
  pwml_DisposeGWorld(world);
}
