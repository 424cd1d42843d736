/*
 * Gives each record an offscreen world, with a one-bit port beside it at depth 1, and moves
 * pictures through it. Drawing goes between BeginOffscreenDrawing, which saves the current world
 * in the record and locks the pixels, and EndOffscreenDrawing, which puts things back;
 * CopyOffscreenToPort then brings the result into whichever port is current. The saved state has
 * one place per record, so these pairs must not be nested on the same record. The colour flag is
 * not stored: later calls must get the value used at the making.
 */
#include "draw/offscreen.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/core_vars.h"
#include "core/memory_reserves.h"
#include "core/window_records.h"
#include "platform/bytes.h"
#include "platform/resources/resources.h"

namespace {

constexpr uint32_t kPixelFormat8 = 8;
constexpr int16_t kDitherCopy = 64;
// Stands as the base address while the one-bit pixels are not locked for drawing: an unlocked
// handle may move, and a kept address would go stale.
constexpr uint32_t kUnsetBase = 0xFFFFFFFF;
constexpr int kIconEntryBytes = 32;

OffscreenRecord* gCurrent = nullptr;
OffscreenRecord* gPrevious = nullptr;

int32_t QDVersion() { return GetSystemInfoRecord()->qdVersion; }

Rect MovedToOrigin(const Rect& r) {
  return Rect{0, 0, int16_t(r.bottom - r.top), int16_t(r.right - r.left)};
}

// The pointer comes from dereferencing a handle, so it holds only until something allocates and
// has to be fetched again after that.
PixMap* OneBitPixMap(const OffscreenRecord* record) {
  auto* port = reinterpret_cast<CGrafPort*>(record->oneBitPort);
  auto** pm = reinterpret_cast<PixMapHandle>(pwbytes::FromSlot<char*>(port->portPixMap));
  return pm ? *pm : nullptr;
}

// A colour table for the one-bit colour port: a copy of the given one, else white and black with
// every entry's value its index.
CTabHandle OneBitColourTable(CTabHandle given) {
  if (given && *given) {
    Handle copy = reinterpret_cast<Handle>(given);
    // HandToHand puts a new handle into copy, so the given table stays the caller's and only the
    // duplicate is changed and later disposed of.
    if (pwml_HandToHand(&copy) != noErr || !copy) return nullptr;
    auto* table = reinterpret_cast<ColorTable*>(*copy);
    table->ctFlags = int16_t(table->ctFlags & 0x7FFF);
    return reinterpret_cast<CTabHandle>(copy);
  }
  Handle h = pwml_NewHandleClear(Size(offsetof(ColorTable, ctTable) + 2 * sizeof(ColorSpec)));
  if (!h) return nullptr;
  auto* table = reinterpret_cast<ColorTable*>(*h);
  table->ctSeed = pwml_GetCTSeed();
  table->ctFlags = 0;
  // A colour table's ctSize is the number of entries less one, so 1 stands for the two entries
  // below.
  table->ctSize = 1;
  table->ctTable[0] = ColorSpec{0, RGBColor{0xFFFF, 0xFFFF, 0xFFFF}};
  table->ctTable[1] = ColorSpec{1, RGBColor{0, 0, 0}};
  return reinterpret_cast<CTabHandle>(h);
}

// On failure the parts made so far stay in the record, and the caller must release them with
// CloseOneBitPort.
bool NewOneBitOffscreenPort(OffscreenRecord* record, const Rect& r, CTabHandle colorTable, bool colour) {
  const int16_t rowBytes = OneBitRowBytes(r);
  const int32_t height = r.bottom - r.top;
  GrafPtr port = reinterpret_cast<GrafPtr>(pwml_NewPtrClear(sizeof(GrafPort)));
  if (!port) return false;
  record->oneBitPort = port;
  record->oneBitBounds = r;
  GrafPtr before = nullptr;
  pwml_GetPort(&before);
  if (colour) {
    auto* cport = reinterpret_cast<CGrafPtr>(port);
    record->savedOneBitDevice = pwml_GetGDevice();
    pwml_OpenCPort(cport);
    if (!cport->portPixMap) {
      record->ownPixMap = reinterpret_cast<PixMapHandle>(pwml_NewHandleClear(sizeof(PixMap)));
      if (!record->ownPixMap) return false;
      cport->portPixMap = pwbytes::ToSlot(record->ownPixMap);
      cport->portVersion = int16_t(kColorPortVersion);
    }
    cport->portRect = r;
    PixMap* pm = OneBitPixMap(record);
    pm->bounds = r;
    pm->pixelSize = 1;
    pm->cmpCount = 1;
    pm->cmpSize = 1;
    // The top bit tells QuickDraw that this is a pixel map and not a plain bit map. A width of 20
    // gives (20 + 15) / 16 * 2 = 4 bytes a row, stored as 0x8004.
    pm->rowBytes = int16_t(uint16_t(pm->pixelSize * rowBytes) | 0x8000);
    pm->baseAddr = kUnsetBase;
    CTabHandle table = OneBitColourTable(colorTable);
    if (!table) return false;
    record->colorTableCopy = table;
    pm = OneBitPixMap(record);  // the table's allocation may have moved the pixel map
    pm->pmTable = pwbytes::ToSlot(table);
  } else {
    pwml_OpenPort(port);
    port->portRect = r;
    port->portBits.bounds = r;
    port->portBits.rowBytes = rowBytes;
    port->portBits.baseAddr = kUnsetBase;
    for (uint32_t slot : {port->visRgn, port->clipRgn})
      if (RgnHandle rgn = reinterpret_cast<RgnHandle>(pwbytes::FromSlot<char*>(slot))) pwml_RectRgn(rgn, &r);
    record->bitMap = &port->portBits;
  }
  pwml_MacSetPort(before);
  // One row more than the height is allocated: 20 wide by 10 high takes 4 * 11 = 44 bytes, cleared
  // to zero, which is white in one-bit pixels.
  record->bits = pwml_NewHandleClear(Size(rowBytes) * Size(height + 1));
  return record->bits != nullptr;
}

// Also takes a half-made record: each part is tested before it is released, and clearing the
// pointers leaves a second call nothing to free. The flag selects the closing call that matches
// how the port was opened.
void CloseOneBitPort(OffscreenRecord* record, bool colour) {
  if (record->oneBitPort) {
    if (colour) {
      pwml_CloseCPort(reinterpret_cast<CGrafPtr>(record->oneBitPort));
      if (record->colorTableCopy) pwml_DisposeHandle(reinterpret_cast<Handle>(record->colorTableCopy));
      if (record->ownPixMap) pwml_DisposeHandle(reinterpret_cast<Handle>(record->ownPixMap));
    } else {
      pwml_ClosePort(record->oneBitPort);
    }
    pwml_DisposePtr(reinterpret_cast<Ptr>(record->oneBitPort));
  }
  if (record->bits) pwml_DisposeHandle(record->bits);
  record->oneBitPort = nullptr;
  record->bitMap = nullptr;
  record->colorTableCopy = nullptr;
  record->ownPixMap = nullptr;
  record->bits = nullptr;
}

PixMapHandle WorldPixels(const OffscreenRecord* record) {
  return record->world ? pwml_GetGWorldPixMap(record->world) : nullptr;
}

// The frame is stored as four big-endian 16-bit numbers in the order top, left, bottom, right, so
// it is read by bytes. The handle must be non-null and loaded; callers test that first.
Rect PictureFrame(PicHandle picture) {
  const auto* p = reinterpret_cast<const uint8_t*>(*picture) + offsetof(Picture, picFrame);
  return Rect{pwbytes::GetI16BE(p), pwbytes::GetI16BE(p + 2), pwbytes::GetI16BE(p + 4), pwbytes::GetI16BE(p + 6)};
}

}  // namespace

bool NewOffscreen(OffscreenRecord* record, const Rect* rect, int16_t depth, CTabHandle colorTable,
                  int16_t colourFlag) {
  if (!record || !rect) return false;
  const Rect moved = MovedToOrigin(*rect);
  // Older QuickDraw versions get the one-bit variant whatever depth was asked for, so callers must
  // read the depth from the record afterwards.
  if (QDVersion() < kOneBitQDVersion) depth = 1;
  *record = OffscreenRecord{};
  record->depth = depth;
  // Depth 1 takes the 32-bit format here too; its one-bit pixels are a separate block beside the
  // world.
  const uint32_t format = depth == 8 ? kPixelFormat8 : k32BGRAPixelFormat;
  if (pwml_QTNewGWorld(&record->world, format, &moved, colorTable, nullptr, 0) != noErr || !record->world) {
    record->world = nullptr;
    return false;
  }
  if (depth == 1 && !NewOneBitOffscreenPort(record, moved, colorTable, colourFlag != 0)) {
    // Nothing of a record that was not made stays allocated.
    CloseOneBitPort(record, colourFlag != 0);
    pwml_DisposeGWorld(record->world);
    record->world = nullptr;
    return false;
  }
  record->state = kOffscreenMade;
  // The world is erased through the ordinary begin and end pair, so the caller's world is current
  // again on return.
  BeginOffscreenDrawing(record, 0, colourFlag);
  InstallStdCProcs(reinterpret_cast<GrafPtr>(record->world));
  pwml_EraseRect(&moved);
  EndOffscreenDrawing(record, 0, colourFlag);
  record->rect = moved;
  return true;
}

void DisposeOffscreen(OffscreenRecord* record, int16_t colourFlag) {
  if (!record) return;
  if (GetDebugChecks() && record->depth > 1 && !record->world) return;
  if (record->world) pwml_DisposeGWorld(record->world);
  record->world = nullptr;
  if (record->depth == 1) CloseOneBitPort(record, colourFlag != 0);
}

// The result tells whether the world's pixels were locked. By then the world may already have been
// switched, so a caller must run EndOffscreenDrawing even after false.
Boolean BeginOffscreenDrawing(OffscreenRecord* record, int16_t keepWorld, int16_t colourFlag) {
  if (!record || !record->world) return false;
  if (record->depth == 1 && record->oneBitPort && record->bits) {
    pwml_GetPort(&record->savedPort);
    pwml_MacSetPort(record->oneBitPort);
    // Locked before its address is taken, so that the base address stays true while drawing goes
    // on.
    pwml_HLock(record->bits);
    if (colourFlag) {
      if (PixMap* pm = OneBitPixMap(record)) pm->baseAddr = pwbytes::ToSlot(*record->bits);
    } else {
      std::memcpy(&record->savedPortBits, &record->oneBitPort->portBits, sizeof(BitMap));
      BitMap bound;
      std::memcpy(&bound, &record->oneBitPort->portBits, sizeof(BitMap));
      bound.baseAddr = pwbytes::ToSlot(*record->bits);
      // SetPortBits works on the current port, which is why the one-bit port was made current
      // above.
      pwml_SetPortBits(&bound);
    }
    pwml_MacSetPort(record->savedPort);
  }
  // With keepWorld nothing is saved or switched here, and savedWorld keeps whatever an earlier
  // call left in it.
  if (!keepWorld) {
    pwml_GetGWorld(&record->savedWorld, &record->savedDevice);
    pwml_SetGWorld(record->world, nullptr);
  }
  return pwml_LockPixels(pwml_GetGWorldPixMap(record->world));
}

int16_t EndOffscreenDrawing(OffscreenRecord* record, int16_t status, int16_t colourFlag) {
  if (!record) return status;
  if (record->depth == 1 && record->oneBitPort && record->bits) {
    pwml_HUnlock(record->bits);
    pwml_MacSetPort(record->savedPort);
    if (colourFlag) {
      if (PixMap* pm = OneBitPixMap(record)) pm->baseAddr = kUnsetBase;
      if (status == 0) pwml_SetGDevice(record->savedOneBitDevice);
    } else {
      record->oneBitPort->portBits.baseAddr = kUnsetBase;
    }
  }
  if (PixMapHandle pm = WorldPixels(record)) pwml_UnlockPixels(pm);
  // A status of zero brings the saved world back; any other leaves the current world alone, which
  // suits a begin with keepWorld. The status itself is only handed back.
  if (status == 0 && record->savedWorld) pwml_SetGWorld(record->savedWorld, record->savedDevice);
  return status;
}

void GetOffscreenBits(OffscreenRecord* record, const BitMap** out) {
  if (!out) return;
  *out = nullptr;
  if (!record) return;
  if (record->depth < 2) {
    if (record->bitMap) *out = record->bitMap;
    else if (record->oneBitPort) *out = reinterpret_cast<const BitMap*>(OneBitPixMap(record));
    return;
  }
  if (PixMapHandle pm = WorldPixels(record)) *out = reinterpret_cast<const BitMap*>(*pm);
}

void CopyOffscreenToPort(OffscreenRecord* record, Point offset, int16_t mode, int16_t) {
  if (!record) return;
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  if (!port) return;
  // The record's rectangle starts at 0, 0, so adding the offset places it: 200 wide by 100 high at
  // v 20, h 10 lands on top 20, left 10, bottom 120, right 210.
  Rect dst = record->rect;
  dst.left = int16_t(dst.left + offset.h);
  dst.right = int16_t(dst.right + offset.h);
  dst.top = int16_t(dst.top + offset.v);
  dst.bottom = int16_t(dst.bottom + offset.v);
  if (record->depth < 2) {
    // The one-bit port's base is unset outside drawing: the bits are named here for the copy.
    if (!record->bits) return;
    // The earlier lock state is put back instead of simply unlocking, so a copy made in the middle
    // of drawing leaves the bits locked.
    const SInt8 state = pwml_HGetState(record->bits);
    pwml_HLock(record->bits);
    BitMap source{pwbytes::ToSlot(*record->bits), OneBitRowBytes(record->oneBitBounds), record->oneBitBounds};
    pwml_CopyBits(&source, &port->portBits, &record->rect, &dst, mode, nullptr);
    pwml_HSetState(record->bits, state);
    return;
  }
  const BitMap* source = nullptr;
  GetOffscreenBits(record, &source);
  if (source) pwml_CopyBits(source, &port->portBits, &record->rect, &dst, mode, nullptr);
}

// Copies the world onto itself while a picture is open, so that the copy is recorded as the
// picture's content. The world has to be current for this, since CopyOffscreenToPort draws into
// the current port. The caller owns the picture returned.
PicHandle OffscreenToPicture(OffscreenRecord* record, int16_t colourFlag) {
  if (!record || !record->world) return nullptr;
  CGrafPtr savedWorld = nullptr;
  GDHandle savedDevice = nullptr;
  pwml_GetGWorld(&savedWorld, &savedDevice);
  pwml_SetGWorld(record->world, nullptr);
  PixMapHandle pixels = WorldPixels(record);
  pwml_LockPixels(pixels);
  RgnHandle clip = pwml_NewRgn();
  if (clip) pwml_GetClip(clip);
  const Rect r = record->rect;
  // The clip is narrowed to the rectangle before the picture opens, so that the recording starts
  // with that clip; the earlier one is put back below.
  pwml_ClipRect(&r);
  PicHandle picture = reinterpret_cast<PicHandle>(pwml_OpenPicture(&r));
  if (picture) {
    CopyOffscreenToPort(record, Point{0, 0}, QDVersion() >= kOneBitQDVersion ? kDitherCopy : srcCopy, colourFlag);
    pwml_ClosePicture();
  }
  if (clip) {
    pwml_SetClip(clip);
    pwml_DisposeRgn(clip);
  }
  pwml_UnlockPixels(pixels);
  pwml_SetGWorld(savedWorld, savedDevice);
  return picture;
}

// Remembers one step back. Setting A and then B makes B current and A previous; null then makes A
// current with no previous, and a second null leaves none. The records stay their callers', so one
// being disposed of must be taken off first.
void SetCurrentOffscreen(OffscreenRecord* record) {
  if (record) {
    if (GetDebugChecks() && record == gCurrent) pwml_Debugger();
    gPrevious = gCurrent;
    gCurrent = record;
    return;
  }
  gCurrent = gPrevious;
  gPrevious = nullptr;
}

OffscreenRecord* GetCurrentOffscreen() { return gCurrent; }
OffscreenRecord* GetPreviousOffscreen() { return gPrevious; }

bool DrawPictureViaOffscreen(int16_t pictureId, PicHandle picture, const Rect* rect) {
  PicHandle pic = picture;
  Rect frame{};
  if (pictureId) {
    pic = reinterpret_cast<PicHandle>(pwml_GetPicture(pictureId));
    if (!pic || !*pic) return false;
    // With a resource id the picture's own frame gives both size and place, and the picture and
    // rect arguments are not used.
    frame = PictureFrame(pic);
  } else {
    if (!pic || !*pic || !rect) return false;
    frame = *rect;
  }
  OffscreenRecord record;
  bool done = false;
  if (NewOffscreen(&record, &frame, 8, nullptr, 0)) {
    if (BeginOffscreenDrawing(&record, 0, 0)) {
      pwml_DrawPicture(pic, &record.rect);
      EndOffscreenDrawing(&record, 0, 0);
      // Copied only after the drawing has ended, when the caller's port is current again; before
      // that the world would be its own destination.
      CopyOffscreenToPort(&record, Point{frame.top, frame.left}, srcCopy, 0);
      done = true;
    } else {
      EndOffscreenDrawing(&record, 0, 0);
    }
    DisposeOffscreen(&record, 0);
  }
  if (pictureId) pwml_ReleaseResource(reinterpret_cast<Handle>(pic));
  return done;
}

// The given picture stays the caller's when this returns before the record is made. Once the
// record exists the picture is killed, even if recording it again fails and out stays null.
bool RasterizePicture(PicHandle picture, PicHandle* out, const Rect* rect) {
  if (!out) return false;
  *out = nullptr;
  if (!picture || !*picture || MemoryIsLow()) return false;
  const Rect frame = rect ? *rect : PictureFrame(picture);
  OffscreenRecord record;
  if (!NewOffscreen(&record, &frame, 8, nullptr, 0)) return false;
  if (BeginOffscreenDrawing(&record, 0, 0)) pwml_DrawPicture(picture, &record.rect);
  EndOffscreenDrawing(&record, 0, 0);
  pwml_KillPicture(picture);
  *out = OffscreenToPicture(&record, 0);
  DisposeOffscreen(&record, 0);
  return *out != nullptr;
}

void SetRecordHandleLock(Handle h, int16_t* state, int16_t newState) {
  // The state is a plain value and not a count, so two locks in a row need just one unlock.
  if (!h || !state || *state == newState) return;
  if (newState == 1) {
    pwml_HLockHi(h);
  } else {
    pwml_HUnlock(h);
  }
  *state = newState;
}

void GetIconPatternHex(int16_t kind, int16_t index, char* out) {
  if (!out) return;
  // Written first, so each early return below leaves the 64 zeros and their terminator.
  std::memset(out, '0', 64);
  out[64] = 0;
  if (kind != kIconPatternKind || index < 1) return;
  const auto table = pwresources::LoadResourceBytes(QStringLiteral("ICON_TABLE"), 562);
  // Entry 3 needs 3 * 32 = 96 bytes in the table and starts at byte 64.
  if (!table || qsizetype(index) * kIconEntryBytes > table->size()) return;
  // The tile's rows in order: each 32-bit group read high byte first.
  const char* entry = table->constData() + (index - 1) * kIconEntryBytes;
  uint32_t v[8];
  for (int i = 0; i < 8; ++i) v[i] = pwbytes::GetU32BE(entry + 4 * i);
  // Eight numbers of 8 digits and three blanks make 67 characters, and the limit adds one for the
  // terminator.
  std::snprintf(out, kIconPatternHexChars + 1,
                "%08" PRIX32 "%08" PRIX32 " %08" PRIX32 "%08" PRIX32 " %08" PRIX32 "%08" PRIX32 " %08" PRIX32
                "%08" PRIX32,
                v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

// Clears only the two pointers; the records and their worlds remain for their owners to dispose
// of.
void ResetOffscreenState() {
  gCurrent = nullptr;
  gPrevious = nullptr;
}
