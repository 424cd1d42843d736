#include "toolbox/pictures.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "toolbox/memory.h"
#include "toolbox/port_manager.h"
#include "toolbox/qtbinding.h"

namespace pwml {
namespace {

constexpr size_t kWorldSlotOffset = 10;
constexpr size_t kMarkerOffset = 14;
constexpr size_t kRecordingHandleSize = 18;

constexpr uint16_t kOpClip = 0x0001, kOpVersion = 0x0011, kOpHeader = 0x0C00, kOpDefHilite = 0x001E,
                   kOpDirectBitsRect = 0x009A, kOpEnd = 0x00FF;
constexpr size_t kDirectBitsFields = 68;  // pixel map, source, destination, mode

int DibStride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

void PutRect(std::vector<uint8_t>& out, const Rect& r) {
  for (int16_t v : {r.top, r.left, r.bottom, r.right}) {
    out.push_back(uint8_t(uint16_t(v) >> 8));
    out.push_back(uint8_t(v));
  }
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, uint16_t(v >> 16));
  Put16(out, uint16_t(v));
}

Rect GetRect(const uint8_t* p) {
  return Rect{pwbytes::GetI16BE(p), pwbytes::GetI16BE(p + 2), pwbytes::GetI16BE(p + 4),
              pwbytes::GetI16BE(p + 6)};
}

// Forgets the picture being recorded and lets drawing go back to the current port.
void EndRecording() {
  gPortMgr->pictureWorld = nullptr;
  gPortMgr->pictureHandle = nullptr;
  gPortMgr->pictureId = 0;
  if (HDC bound = gPortMgr->BoundDC()) {
    PWMLSetDrawingDC(bound);
  } else if (PWMLGWorld* fallback = gPortMgr->DefaultWorld()) {
    PWMLSetDrawingDC(fallback->memoryDC);
  } else {
    PWMLSetDrawingDC(0);
  }
}

// After a failed conversion the handle keeps its bytes but no longer names the world.
void ForgetWorld(Handle h) {
  if (pwml_IsHandleValid(h) && pwml_GetHandleSize(h) >= Size(kRecordingHandleSize))
    std::memset(*h + kWorldSlotOffset, 0, 8);
}

void ConvertRecording(Handle h, PWMLGWorld* world, const Rect& frame) {
  SelectObject(world->memoryDC, world->previousBitmap);
  GdiFlush();
  alignas(4) uint8_t headerBytes[108] = {};
  auto* info = reinterpret_cast<BITMAPINFO*>(headerBytes);
  info->bmiHeader.biSize = 40;
  const bool described =
      GetDIBits(pwgdi::ScreenDC(), world->dibSection, 0, 0, nullptr, info, DIB_RGB_COLORS) != 0;
  bool written = false;
  if (described && pwml_IsHandleValid(h)) {
    BITMAPINFOHEADER& hdr = info->bmiHeader;
    const int width = hdr.biWidth;
    const int height = hdr.biHeight < 0 ? -hdr.biHeight : hdr.biHeight;
    hdr.biBitCount = 32;
    hdr.biCompression = BI_RGB;
    hdr.biHeight = -height;
    const size_t stride = size_t(DibStride(width, 32));
    Handle pixels = pwml_NewHandle(Size(stride * size_t(height)));
    if (pixels) {
      const int rows = GetDIBits(pwgdi::ScreenDC(), world->dibSection, 0, UINT(height), *pixels,
                                 info, DIB_RGB_COLORS);
      // The frame is the recorder's, read back from the handle: one turned inside out, or larger
      // than the world it gave, has no pixels to take.
      const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
      if (rows == height && frameWidth >= 0 && frameHeight >= 0 && frameWidth <= width && frameHeight <= height) {
        const std::vector<uint8_t> bytes =
            PWMLRasterPicture(frame, reinterpret_cast<const uint8_t*>(*pixels), stride);
        pwml_SetHandleSize(h, Size(bytes.size()));
        if (pwml_MemError() == noErr) {
          std::memcpy(*h, bytes.data(), bytes.size());
          written = true;
        }
      }
      pwml_DisposeHandle(pixels);
    }
  }
  SelectObject(world->memoryDC, world->dibSection);
  if (!written) ForgetWorld(h);
  PWMLDeleteGWorld(world);
}

// --- Reading ---

enum class Step { kGoOn, kStop, kDamaged, kNoMemory };

// Unpacks one row's PackBits data into a row of rowBytes bytes; stops at either end.
void UnpackRow(const uint8_t* p, size_t count, uint8_t* row, size_t rowBytes) {
  size_t i = 0, o = 0;
  while (i < count && o < rowBytes) {
    const int n = int8_t(p[i++]);
    if (n < 0) {
      if (i >= count) break;
      const uint8_t v = p[i++];
      for (int k = 0; k < 1 - n && o < rowBytes; ++k) row[o++] = v;
    } else {
      for (int k = 0; k < n + 1 && i < count && o < rowBytes; ++k) row[o++] = p[i++];
    }
  }
}

Step DrawDirectBits(const uint8_t* data, size_t size, size_t* at, const Rect& dst, HDC dc) {
  size_t pos = *at;
  if (size - pos < kDirectBitsFields) return Step::kDamaged;
  const uint8_t* pm = data + pos;
  const size_t rowBytes = pwbytes::GetU16BE(pm + 4) & 0x3FFF;
  const Rect bounds = GetRect(pm + 6);
  const int16_t packType = pwbytes::GetI16BE(pm + 16);
  const int16_t pixelSize = pwbytes::GetI16BE(pm + 32);
  const int16_t cmpCount = pwbytes::GetI16BE(pm + 34);
  const Rect src = GetRect(pm + 50);
  pos += kDirectBitsFields;
  if (packType <= 2) return Step::kStop;
  const int height = bounds.bottom - bounds.top;
  if (height < 0) return Step::kDamaged;
  // Every row's data must be there before anything is drawn.
  const bool wideCounts = rowBytes > 250;
  size_t end = pos;
  for (int y = 0; y < height; ++y) {
    const size_t countBytes = wideCounts ? 2 : 1;
    if (size - end < countBytes) return Step::kDamaged;
    const size_t count = wideCounts ? pwbytes::GetU16BE(data + end) : data[end];
    end += countBytes;
    if (size - end < count) return Step::kDamaged;
    end += count;
  }
  *at = end;
  if (height == 0 || rowBytes == 0) return Step::kGoOn;
  if (cmpCount < 1 || cmpCount > 4) return Step::kDamaged;
  const int sw = src.right - src.left, sh = src.bottom - src.top;
  const int xs = src.left - bounds.left, ys = src.top - bounds.top;
  // The pixels are read as a DIB of the source's width: its rows must fit those of the buffer.
  if ((pixelSize != 16 && pixelSize != 24 && pixelSize != 32) || sw <= 0 || sh <= 0 || xs < 0 ||
      ys < 0 || size_t(DibStride(sw, pixelSize)) > rowBytes || sh > height)
    return Step::kDamaged;
  Handle buffer = pwml_NewHandleClear(Size(size_t(height) * rowBytes));
  Handle rowBuffer = pwml_NewHandleClear(Size(rowBytes));
  if (!buffer || !rowBuffer) {
    if (buffer) pwml_DisposeHandle(buffer);
    if (rowBuffer) pwml_DisposeHandle(rowBuffer);
    return Step::kNoMemory;
  }
  auto* pixels = reinterpret_cast<uint8_t*>(*buffer);
  auto* row = reinterpret_cast<uint8_t*>(*rowBuffer);
  const size_t plane = rowBytes / size_t(cmpCount);
  size_t p = pos;
  for (int y = 0; y < height; ++y) {
    const size_t count = wideCounts ? pwbytes::GetU16BE(data + p) : data[p];
    p += wideCounts ? 2 : 1;
    std::memset(row, 0, rowBytes);
    UnpackRow(data + p, count, row, rowBytes);
    p += count;
    uint8_t* out = pixels + size_t(y) * rowBytes;
    for (int i = 0; i < cmpCount; ++i)
      for (size_t j = 0; j < plane; ++j)
        out[j * size_t(cmpCount) + size_t(cmpCount - 1 - i)] = row[size_t(i) * plane + j];
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = sw;
  info.bmiHeader.biHeight = -sh;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = WORD(pixelSize);
  info.bmiHeader.biCompression = BI_RGB;
  if (dc)
    StretchDIBits(dc, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, xs, ys, sw, sh,
                  pixels, &info, DIB_RGB_COLORS, SRCCOPY);
  pwml_DisposeHandle(rowBuffer);
  pwml_DisposeHandle(buffer);
  return Step::kGoOn;
}

OSErr DrawPictureBytes(const uint8_t* data, size_t size, const Rect& dst, HDC dc) {
  if (!data || size < 12) return paramErr;
  if (data[10] == 0x11 && data[11] == 0x01) return noErr;  // version 1: nothing is drawn
  if (size < 34) return paramErr;
  // The frame's bottom in the header ends the scan as an end opcode would.
  if (pwbytes::GetU16BE(data + 32) == kOpEnd) return noErr;
  // With the version-2 header in place its fields are data, not opcodes: the stream goes on
  // behind it, so a frame or clip coordinate never starts an opcode.
  const bool structured = size >= 40 && pwbytes::GetU16BE(data + 10) == kOpVersion &&
                          pwbytes::GetU16BE(data + 14) == kOpHeader;
  size_t pos = structured ? 40 : 34;
  while (size - pos >= 2) {
    const uint16_t op = pwbytes::GetU16BE(data + pos);
    pos += 2;
    if (op == kOpEnd) return noErr;
    if (structured && op == kOpClip) {
      if (size - pos < 2) return paramErr;
      const size_t regionSize = pwbytes::GetU16BE(data + pos);
      if (regionSize < 10 || size - pos < regionSize) return paramErr;
      pos += regionSize;
    } else if (op == kOpDirectBitsRect) {
      switch (DrawDirectBits(data, size, &pos, dst, dc)) {
        case Step::kGoOn:
          break;
        case Step::kStop:
          return noErr;
        case Step::kDamaged:
          return paramErr;
        case Step::kNoMemory:
          return memFullErr;
      }
    } else if (op == kOpDefHilite) {
      // no data
    }
  }
  return paramErr;  // the bytes ended without an end opcode
}

bool IsValidHandle(Handle h) { return h && *h && pwml_IsHandleValid(h); }

}  // namespace

void PWMLPackBits(const uint8_t* row, size_t length, std::vector<uint8_t>* out) {
  size_t i = 0;
  const auto runAt = [&](size_t k) {
    size_t n = 1;
    while (k + n < length && n < 128 && row[k + n] == row[k]) ++n;
    return n;
  };
  while (i < length) {
    const size_t run = runAt(i);
    if (run >= 3) {
      out->push_back(uint8_t(1 - int(run)));
      out->push_back(row[i]);
      i += run;
      continue;
    }
    // A literal runs until a run of three or more starts, at most 127 bytes.
    size_t j = i;
    while (j < length && j - i < 127 && runAt(j) < 3)
      j += runAt(j) == 2 && j - i + 2 <= 127 ? 2 : 1;
    out->push_back(uint8_t(j - i - 1));
    out->insert(out->end(), row + i, row + j);
    i = j;
  }
}

std::vector<uint8_t> PWMLRasterPicture(const Rect& frame, const uint8_t* pixels, size_t stride) {
  // A frame turned inside out holds no pixels.
  const int width = std::max(0, frame.right - frame.left);
  const int height = std::max(0, frame.bottom - frame.top);
  const uint16_t rowBytes = uint16_t(((32 * width + 31) / 32) * 4);
  std::vector<uint8_t> out;
  out.reserve(312 + size_t(rowBytes) * size_t(height));
  Put16(out, 0);  // picSize, set at the end
  PutRect(out, frame);
  Put16(out, kOpVersion);
  Put16(out, 0x02FF);
  Put16(out, kOpHeader);
  Put16(out, 0xFFFE);
  Put16(out, 0);
  Put32(out, 0x00480000);
  Put32(out, 0x00480000);
  PutRect(out, frame);
  Put32(out, 0);
  Put16(out, kOpDefHilite);
  Put16(out, kOpClip);
  Put16(out, 10);
  PutRect(out, frame);
  Put16(out, kOpDirectBitsRect);
  Put32(out, 0x000000FF);  // baseAddr
  Put16(out, uint16_t(rowBytes | 0x8000));
  PutRect(out, Rect{0, 0, int16_t(height), int16_t(width)});
  Put16(out, 1);  // pmVersion
  Put16(out, 4);  // packType
  Put32(out, 0);  // packSize
  Put32(out, 0x00480000);
  Put32(out, 0x00480000);
  Put16(out, 16);  // pixelType
  Put16(out, 32);  // pixelSize
  Put16(out, 4);   // cmpCount
  Put16(out, 8);   // cmpSize
  Put32(out, 32);  // planeBytes
  Put32(out, 0);   // pmTable
  Put32(out, 0);   // pmReserved
  PutRect(out, frame);
  PutRect(out, frame);
  Put16(out, 0x0040);  // transfer mode
  std::vector<uint8_t> planes(size_t(width) * 4);
  std::vector<uint8_t> packed;
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = pixels + size_t(y) * stride;
    for (int x = 0; x < width; ++x) {
      planes[size_t(x)] = line[4 * x + 3];
      planes[size_t(width + x)] = line[4 * x + 2];
      planes[size_t(2 * width + x)] = line[4 * x + 1];
      planes[size_t(3 * width + x)] = line[4 * x];
    }
    packed.clear();
    PWMLPackBits(planes.data(), planes.size(), &packed);
    // A row whose packing comes out longer than the row itself (a frame one or two pixels wide)
    // keeps its longer packing: written as an empty row it would lose its pixels. The count
    // still fits: at most rowBytes + rowBytes / 127 + 1 bytes.
    if (rowBytes > 250)
      Put16(out, uint16_t(packed.size()));
    else
      out.push_back(uint8_t(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }
  Put16(out, kOpEnd);
  pwbytes::PutU16BE(out.data(), uint16_t(out.size()));
  return out;
}

}  // namespace pwml

using namespace pwml;

PicHandle pwml_OpenPicture(const Rect* frame) {
  if (gPortsUseQuickTime) return reinterpret_cast<PicHandle>(gPortsQT.OpenPicture(frame));
  if (!gPortMgr || !frame) return nullptr;
  // Taken before anything allocates: the frame may lie in a block that moves.
  const Rect f = *frame;
  if (gPortMgr->pictureHandle) pwml_ClosePicture();
  Handle h = pwml_NewHandleClear(Size(kRecordingHandleSize));
  if (!h) return nullptr;
  pwml_HLock(h);
  auto* bytes = reinterpret_cast<uint8_t*>(*h);
  pwbytes::PutU16BE(bytes + 2, uint16_t(f.top));
  pwbytes::PutU16BE(bytes + 4, uint16_t(f.left));
  pwbytes::PutU16BE(bytes + 6, uint16_t(f.bottom));
  pwbytes::PutU16BE(bytes + 8, uint16_t(f.right));
  PWMLGWorld* world = nullptr;
  if (PWMLMakeGWorld(k32BGRAPixelFormat, f, &world) != noErr) {
    pwml_DisposeHandle(h);
    return nullptr;
  }
  // The slot names the recording by an id of the port manager's, never by the world's address.
  uint32_t id = ++gPortMgr->lastPictureId;
  if (id == 0 || id == kRecordingMarker) id = ++gPortMgr->lastPictureId;
  pwbytes::PutU32LE(bytes + kWorldSlotOffset, id);
  pwbytes::PutU32LE(bytes + kMarkerOffset, kRecordingMarker);
  PWMLSetDrawingDC(world->memoryDC);
  pwml_HUnlock(h);
  gPortMgr->pictureWorld = world;
  gPortMgr->pictureHandle = h;
  gPortMgr->pictureId = id;
  return reinterpret_cast<PicHandle>(h);
}

void pwml_ClosePicture() {
  if (gPortsUseQuickTime) return gPortsQT.ClosePicture();
  if (!gPortMgr) return;
  if (PWMLGWorld* world = gPortMgr->pictureWorld) {
    Handle h = gPortMgr->pictureHandle;
    const uint8_t* bytes = IsValidHandle(h) ? reinterpret_cast<const uint8_t*>(*h) : nullptr;
    const Rect frame = bytes ? GetRect(bytes + 2) : world->port.portRect;
    ConvertRecording(h, world, frame);
  }
  EndRecording();
}

void pwml_DrawPicture(PicHandle picture, const Rect* dst) {
  if (gPortsUseQuickTime) return gPortsQT.DrawPicture(reinterpret_cast<Handle>(picture), dst);
  if (!gPortMgr || !dst) return;
  // Taken first: the rectangle may lie in a block (the picture's own frame among them) that the
  // first current port or the drawing's buffers move.
  const Rect to = *dst;
  if (!gPortMgr->CurrentPort()) return;
  Handle h = reinterpret_cast<Handle>(picture);
  if (!IsValidHandle(h)) return;
  const SInt8 state = pwml_HGetState(h);
  pwml_HLock(h);
  DrawPictureBytes(reinterpret_cast<const uint8_t*>(*h), size_t(pwml_GetHandleSize(h)), to,
                   PWMLGetDrawingDC());
  pwml_HSetState(h, state);
}

void pwml_KillPicture(PicHandle picture) {
  if (gPortsUseQuickTime) return gPortsQT.KillPicture(reinterpret_cast<Handle>(picture));
  Handle h = reinterpret_cast<Handle>(picture);
  if (!h || !*h) return;
  // Only the recording the port manager holds has a world; bytes that merely carry the marker
  // (a foreign or copied picture) name nothing to free.
  if (gPortMgr && h == gPortMgr->pictureHandle) {
    if (gPortMgr->pictureWorld) PWMLDeleteGWorld(gPortMgr->pictureWorld);
    EndRecording();
  }
  pwml_DisposeHandle(h);
}

PicHandle pwml_OpenCPicture(const OpenCPicParams* params) {
  if (gPortsUseQuickTime)
    return reinterpret_cast<PicHandle>(gPortsQT.OpenCPicture(static_cast<const void*>(params)));
  return nullptr;
}

void pwml_PicComment(int16_t kind, int16_t dataSize, Handle data) {
  PWML_FORWARD_PORTS(PicComment, kind, dataSize, data);
}

PixPatHandle pwml_NewPixPat() {
  PWML_FORWARD_PORTS(NewPixPat);
  Handle h = pwml_NewHandleClear(Size(sizeof(PixPat)));
  if (!h) return nullptr;
  Handle map = pwml_NewHandleClear(Size(sizeof(PixMap)));
  if (map) reinterpret_cast<PixPat*>(*h)->patMap = pwbytes::ToSlot(map);
  return reinterpret_cast<PixPatHandle>(h);
}

void pwml_DisposePixPat(PixPatHandle pattern) {
  PWML_FORWARD_PORTS(DisposePixPat, pattern);
  Handle h = reinterpret_cast<Handle>(pattern);
  if (!h || !*h) return;
  if (pwml_IsHandleValid(h)) {
    Handle map = pwbytes::FromSlot<char*>((*pattern)->patMap);
    if (map && pwml_IsHandleValid(map)) pwml_DisposeHandle(map);
    pwml_DisposeHandle(h);
  }
}

void pwml_CopyPixPat(PixPatHandle from, PixPatHandle to) {
  PWML_FORWARD_PORTS(CopyPixPat, from, to);
}

void pwml_PixPatChanged(PixPatHandle pattern) { PWML_FORWARD_PORTS(PixPatChanged, pattern); }

OSErr PWML_DrawPictureBytes(const uint8_t* data, size_t size, const Rect* dst, HDC dc) {
  if (!dst) return paramErr;
  return DrawPictureBytes(data, size, *dst, dc);
}

Handle PWML_RasterPicture(const Rect* frame, const uint8_t* pixels, size_t stride) {
  if (!frame || !pixels) return nullptr;
  const std::vector<uint8_t> bytes = PWMLRasterPicture(*frame, pixels, stride);
  Handle h = pwml_NewHandle(Size(bytes.size()));
  if (h) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}
