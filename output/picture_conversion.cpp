/*
 * Turns picture data from one form into another through graphics components and GDI, and keeps the
 * state that long imports share. Picture file bytes go through an importer to a picture, or
 * through an importer feeding a BMP exporter to a DIB section, whose header is checked before GDI
 * sees it. Two records outlive the calls: the image description of the latest import, and the
 * progress window with its format id and suppression flag. Progress runs in the order show,
 * update, hide, and the pixel walk in MakeColourTransparent reports through it, so a progress
 * answer can end that walk early.
 */
#include "output/picture_conversion.h"

#include <QFileInfo>
#include <cstring>
#include <new>
#include <vector>

#include "core/current_records.h"
#include "output/base_import_export.h"
#include "output/progress_window_maker.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/string_table.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/mapmodes.h"

namespace {

constexpr uint32_t kPrefsKeepColourProfile = 0x200000;
// The two selectors are put to CallComponentCanDo first, so an importer without the function is
// not asked for a profile or a mode.
constexpr int16_t kSelectorGetColorSyncProfile = 54;
constexpr int16_t kSelectorGetGraphicsMode = 23;
constexpr int32_t kGraphicsModeDitherCopy = 64;
constexpr int32_t kGraphicsModeStraightAlpha = 256;
constexpr int16_t kFileTypeBMP = 2;
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

// Overwritten by ImportPictureWith once the importer has given a description, even if making the
// picture then fails; a failed description leaves the earlier one in place.
ImageDescription gLastImageDescription{};

// The window is owned here and deleted by HideImportProgress or when a dead one is replaced.
// formatId is remembered by ShowImportProgress for updates that bring no text of their own.
struct ImportProgress {
  CProgressWindow* window = nullptr;
  int32_t formatId = 0;
  bool suppressed = false;
};
ImportProgress gProgress;

// The remembered format filled in as text: %d takes the number, %s the text, %% is a percent
// sign; the format is never handed to a formatting call.
QString FillFormat(const QString& format, int32_t number, const QString& text) {
  // One pass from left to right, so a percent sign inside the inserted text is not expanded again.
  // With number 40 and text "a.png", "%s: %d%%" becomes "a.png: 40%".
  QString out;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size()) {
      const QChar next = format[i + 1];
      if (next == u'd') {
        out += QString::number(number);
        ++i;
        continue;
      }
      if (next == u's') {
        out += text;
        ++i;
        continue;
      }
      if (next == u'%') {
        out += u'%';
        ++i;
        continue;
      }
    }
    // An unknown letter after a percent sign, or a percent sign at the very end, is copied as it
    // stands.
    out += format[i];
  }
  return out;
}

void CloseIfOpen(ComponentInstance instance) {
  if (instance) pwml_CloseComponent(instance);
}

}  // namespace

// The reference is to the shared record, so a later import changes what it shows; copy it to keep
// it.
const ImageDescription& GetLastImageDescription() { return gLastImageDescription; }
void ResetLastImageDescription() { gLastImageDescription = ImageDescription{}; }

// The importer is closed whether or not a picture came out. The caller keeps the data handle and
// owns the picture.
PicHandle ImportGraphicAsPicture(Handle data, int16_t fileType) {
  const ComponentInstance importer = OpenGraphicsImporter(fileType);
  if (!importer) return nullptr;
  PicHandle picture = ImportPictureWith(importer, data, nullptr);
  pwml_CloseComponent(importer);
  return picture;
}

// The data stays locked from before the importer is given it until the picture has been made, so
// both exits after the lock must unlock it.
PicHandle ImportPictureWith(ComponentInstance importer, Handle data, const Rect* dest) {
  if (!importer || !data) return nullptr;
  // 1.
  pwml_HLock(data);
  pwml_GraphicsImportSetDataHandle(importer, data);
  pwml_GraphicsImportSetClip(importer, nullptr);
  // 2.
  ImageDescriptionHandle description = nullptr;
  if (pwml_GraphicsImportGetImageDescription(importer, &description) != noErr || !description ||
      !*description) {
    if (description) pwml_DisposeHandle(reinterpret_cast<Handle>(description));
    pwml_HUnlock(data);
    return nullptr;
  }
  // Type and depth are taken out now because the description handle is disposed before the
  // graphics mode step needs them.
  const OSType codecType = (*description)->cType;
  const int16_t depth = (*description)->depth;
  std::memcpy(&gLastImageDescription, *description, sizeof gLastImageDescription);
  pwml_DisposeHandle(reinterpret_cast<Handle>(description));
  // 3.
  DisposeImportedColorProfile();
  // The earlier import's profile has already been dropped, so a picture without one, or with the
  // preference off, does not inherit it.
  if ((GetPrefsWord(1) & kPrefsKeepColourProfile) &&
      pwml_CallComponentCanDo(importer, kSelectorGetColorSyncProfile)) {
    Handle profile = nullptr;
    if (pwml_GraphicsImportGetColorSyncProfile(importer, &profile) == noErr && profile)
      SetImportedColorProfile(profile);
  }
  // 4.
  if (dest) pwml_GraphicsImportSetDestRect(importer, dest);
  // 5.
  if (pwml_CallComponentCanDo(importer, kSelectorGetGraphicsMode)) {
    int32_t mode = kGraphicsModeDitherCopy;
    RGBColor opColor{0xFFFF, 0xFFFF, 0xFFFF};
    const ComponentResult read = pwml_GraphicsImportGetGraphicsMode(importer, &mode, &opColor);
    // Depth alone does not prove an alpha channel, so the codec must be one that can carry it. A
    // 32-bit "png " gets straight alpha; a 24-bit one keeps the mode the importer reported.
    if (CodecHasAlpha(codecType) && depth == 32) mode = kGraphicsModeStraightAlpha;
    if (read == noErr) pwml_GraphicsImportSetGraphicsMode(importer, mode, &opColor);
  }
  // 6.
  PicHandle picture = nullptr;
  if (pwml_GraphicsImportGetAsPicture(importer, &picture) != noErr) picture = nullptr;
  pwml_HUnlock(data);
  return picture;
}

// The importer is the exporter's input, so both stay open until the export has run. After the
// first failure the status skips the remaining steps, and the closing lines below still run.
HBITMAP GraphicToBitmap(Handle data, int16_t fileType) {
  const ComponentInstance importer = OpenGraphicsImporter(fileType);
  if (!importer) return 0;
  if (pwml_GraphicsImportSetDataHandle(importer, data) != noErr) {
    CloseIfOpen(importer);
    return 0;
  }
  const ComponentInstance exporter = OpenGraphicsExporter(kFileTypeBMP);
  if (!exporter) {
    CloseIfOpen(importer);
    return 0;
  }
  // Starts empty; the export fills it with a complete BMP file, file header included, as
  // BMPHandleToBitmap expects.
  Handle output = pwml_NewHandle(0);
  ComponentResult status = output ? noErr : ComponentResult(memFullErr);
  if (status == noErr) status = pwml_GraphicsExportSetInputGraphicsImporter(exporter, importer);
  if (status == noErr) status = pwml_GraphicsExportSetOutputHandle(exporter, output);
  if (status == noErr) status = pwml_GraphicsExportDoExport(exporter, nullptr);
  CloseIfOpen(exporter);
  CloseIfOpen(importer);
  HBITMAP bitmap = 0;
  if (status == noErr) bitmap = BMPHandleToBitmap(output);
  if (output) pwml_DisposeHandle(output);
  return bitmap;
}

HBITMAP BMPHandleToBitmap(Handle bmp) {
  if (!bmp || !*bmp) return 0;
  const uint64_t size = uint64_t(pwml_GetHandleSize(bmp));
  // 14 + 40 = 54 bytes are needed, which also covers the fixed-offset header reads below, the last
  // of which ends at byte 50.
  if (size < kFileHeaderSize + kInfoHeaderSize) return 0;
  pwml_HLock(bmp);
  const auto* p = reinterpret_cast<const uint8_t*>(*bmp);
  HBITMAP bitmap = 0;
  // A loop that runs once: each break leaves with bitmap still 0 and reaches the unlock at the
  // end.
  do {
    if (pwbytes::GetU16LE(p) != 0x4D42) break;
    // Every length the header gives is checked against the handle before anything is copied.
    const uint64_t offBits = pwbytes::GetU32LE(p + 10);
    const uint64_t headerSize = pwbytes::GetU32LE(p + kFileHeaderSize);
    if (headerSize < kInfoHeaderSize || kFileHeaderSize + headerSize > size) break;
    const int32_t width = pwbytes::GetI32LE(p + 18);
    const int32_t height = pwbytes::GetI32LE(p + 22);
    const uint16_t bitCount = pwbytes::GetU16LE(p + 28);
    const uint32_t compression = pwbytes::GetU32LE(p + 30);
    const uint64_t sizeImage = pwbytes::GetU32LE(p + 34);
    const uint64_t clrUsed = pwbytes::GetU32LE(p + 46);
    // A negative height marks rows stored top down and is accepted. INT32_MIN is refused because
    // it has no positive counterpart in 32 bits.
    if (width <= 0 || height == 0 || height == INT32_MIN) break;
    uint64_t tableBytes = 0;
    // A zero colour count means the full table for the depth: 4 bits give 16 entries, 64 bytes. A
    // larger stated count is capped at 256 entries.
    if (bitCount <= 8) tableBytes = 4 * (clrUsed ? std::min<uint64_t>(clrUsed, 256) : (1u << bitCount));
    // With the 40-byte header the three colour masks follow it as 12 extra bytes; longer headers
    // hold them inside.
    if (compression == BI_BITFIELDS && headerSize == kInfoHeaderSize) tableBytes += 12;
    const uint64_t infoBytes = headerSize + tableBytes;
    if (kFileHeaderSize + infoBytes > size) break;
    const uint64_t rows = uint64_t(height < 0 ? -int64_t(height) : int64_t(height));
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, which round up to 96 bits, 12
    // bytes.
    const uint64_t rowBytes = (uint64_t(width) * bitCount + 31) / 32 * 4;
    const bool packed = compression == BI_RLE8 || compression == BI_RLE4;
    // Run-length data has no fixed row size, so the header's own image size is used for it.
    const uint64_t pixelBytes = packed ? sizeImage : rows * rowBytes;
    // offBits is compared with size first, so the subtraction cannot wrap below zero.
    if (pixelBytes == 0 || offBits > size || pixelBytes > size - offBits) break;
    // An aligned copy of the information and its table.
    std::vector<uint32_t> info((infoBytes + 3) / 4 + 256, 0);
    std::memcpy(info.data(), p + kFileHeaderSize, size_t(infoBytes));
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    const HWND main = pwmessages::MainFrameWindow();
    const HDC dc = pwmessages::GetDC(main);
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, bmi, DIB_RGB_COLORS, &bits, 0, 0);
    // Zero rows set counts as failure, and the new section is deleted so that no blank bitmap is
    // returned.
    if (bitmap && SetDIBits(dc, bitmap, 0, UINT(rows), p + offBits, bmi, DIB_RGB_COLORS) == 0) {
      DeleteObject(bitmap);
      bitmap = 0;
    }
    if (dc) pwmessages::ReleaseDC(main, dc);
  } while (false);
  pwml_HUnlock(bmp);
  return bitmap;
}

int16_t ReadFileRange(FileControlRecord* record, Handle h, int32_t offset, int32_t count) {
  if (!record) return kReadRangeReadFailed;
  if (pwml_SetFPos(record->refNum, fsFromStart, offset) != noErr) return kReadRangeSeekFailed;
  // A count from a file header is checked against the file before the handle is sized to it.
  int32_t length = 0;
  // The sum is made in 64 bits so that it cannot overflow. Offset 100 with count 50 in a 120-byte
  // file reaches 150 and is refused.
  if (count < 0 || pwml_GetEOF(record->refNum, &length) != noErr ||
      int64_t(offset) + int64_t(count) > int64_t(length))
    return kReadRangeReadFailed;
  record->bufferIsHandle = 1;
  record->buffer = h;
  record->count = count;
  // FileCommand's zero is the failure here, the reverse of the File Manager calls above.
  return FileCommand(kFileRead, 0, record) == 0 ? kReadRangeReadFailed : 0;
}

bool PathToFSSpec(const char16_t* path, FileControlRecord* record) {
  if (!path || !record) return false;
  const QByteArray native = QString::fromUtf16(path).toUtf8();
  // The name is a Pascal string whose first byte holds the length, hence the limit of 255. It
  // counts UTF-8 bytes, not characters.
  if (native.size() > 255) return false;
  std::memset(record->nativePath, 0, sizeof record->nativePath);
  std::memcpy(record->nativePath, native.constData(), size_t(native.size()));
  record->name[0] = uint8_t(native.size());
  std::memcpy(record->name + 1, native.constData(), size_t(native.size()));
  FSSpec spec{};
  OSErr status = pwml_FSMakeFSSpec(0, 0, record->name, &spec);
  // The emulated File Manager makes an FSSpec of any path without looking at the disk.
  if (status == noErr && !QFileInfo::exists(QString::fromUtf8(native))) status = fnfErr;
  if (status != noErr && status != fnfErr) return false;
  record->spec = spec;
  record->vRefNum = spec.vRefNum;
  std::memcpy(record->name, spec.name, sizeof record->name);
  record->fileExists = status == noErr ? 1 : 0;
  // Zeroed first, so the file type is 0 when nothing is filled in, as for a missing file.
  FInfo info{};
  pwml_GetFInfo(record->name, record->vRefNum, &info);
  record->fileType = info.fdType;
  return true;
}

// The first call asks for the size, the second fetches the bits. The source metafile is not
// deleted and stays the caller's.
HENHMETAFILE MetafileToEnhMetafile(HDC dc, HMETAFILE metafile, const SIZE* extent) {
  const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
  if (size == 0) return 0;
  std::vector<BYTE> bits(size);
  if (GetMetaFileBitsEx(metafile, size, bits.data()) != size) return 0;
  METAFILEPICT pict{MM_ANISOTROPIC, extent ? extent->cx : 0, extent ? extent->cy : 0, 0};
  return SetWinMetaFileBits(size, bits.data(), dc, &pict);
}

HMETAFILE EnhMetafileToMetafile(HDC dc, HENHMETAFILE emf) {
  const UINT size = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, dc);
  if (size == 0) return 0;
  std::vector<BYTE> bits(size);
  if (GetWinMetaFileBits(emf, size, bits.data(), MM_ANISOTROPIC, dc) != size) return 0;
  return SetMetaFileBitsEx(size, bits.data());
}

int32_t MakeColourTransparent(CGrafPtr world, const RGBColor* key, bool leavePixels) {
  if (!world || !key) return 0;
  // The high byte of each 16-bit channel makes 0x00RRGGBB: red 0xFFFF, green 0, blue 0x8000 give
  // 0xFF0080.
  const uint32_t keyValue = uint32_t(key->red >> 8) << 16 | uint32_t(key->green >> 8) << 8 |
                            uint32_t(key->blue >> 8);
  const PixMapHandle pm = pwml_GetGWorldPixMap(reinterpret_cast<GWorldPtr>(world));
  if (!pm || !*pm) return 0;
  pwml_LockPixels(pm);
  const int32_t height = world->portRect.bottom - world->portRect.top;
  const int32_t width = world->portRect.right - world->portRect.left;
  // The top two bits of a PixMap's rowBytes are flags, not length.
  const int32_t rowBytes = (*pm)->rowBytes & 0x3FFF;
  auto* row = pwbytes::FromSlot<uint8_t>((*pm)->baseAddr);
  for (int32_t y = 0; row && y < height; ++y, row += rowBytes) {
    if (!leavePixels) {
      for (int32_t x = 0; x < width; ++x) {
        uint8_t* pixel = row + 4 * x;
        const uint32_t value = pwbytes::GetU32LE(pixel);
        // The pixel's old alpha is ignored in the comparison and replaced in both cases.
        pwbytes::PutU32LE(pixel, (value & 0xFFFFFF) == keyValue ? 0x00FFFFFFu : value | 0xFF000000u);
      }
    }
    if (y % 10 == 0 && !gProgress.suppressed) {
      // Without a window the answer is kProgressNoWindow, which stops the walk after the first
      // row, so a caller with no window must suppress progress first. Rows already done stay
      // changed.
      if (const int32_t answer = UpdateImportProgress((y + 1) * 100 / height, nullptr)) {
        pwml_UnlockPixels(pm);
        return answer;
      }
    }
  }
  pwml_UnlockPixels(pm);
  return 0;
}

int32_t ShowImportProgress(const QString& text, const QString& caption, int32_t formatId) {
  if (gProgress.suppressed) return 0;
  const HWND main = pwmessages::MainFrameWindow();
  // The object can outlive its system window; such a leftover is deleted and a new one made, while
  // a live window is reused.
  if (!gProgress.window || !gProgress.window->IsWindow()) {
    delete gProgress.window;
    gProgress.window = nullptr;
    try {
      gProgress.window = MakeProgressWindow(main);
    } catch (...) {
      gProgress.window = nullptr;
    }
    if (!gProgress.window) return kStatusOutOfMemoryHResult;
  }
  gProgress.formatId = formatId;
  gProgress.window->m_caption = caption;
  gProgress.window->Show(true, main, text);
  gProgress.window->SetProgress(0);
  return 0;
}

int32_t UpdateImportProgress(int32_t percent, const QString* text) {
  if (gProgress.suppressed) return 0;
  if (!gProgress.window) return kProgressNoWindow;
  if (gProgress.window->IsCancelled()) return userCanceledErr;
  const HWND main = pwmessages::MainFrameWindow();
  if (text) {
    gProgress.window->Show(true, main, *text);
  } else if (const std::optional<QString> format = pwresources::LoadStringResource(gProgress.formatId)) {
    // If the string cannot be loaded the text stays as it was and the bar still moves.
    gProgress.window->Show(true, main, FillFormat(*format, percent, gProgress.window->m_caption));
  }
  gProgress.window->SetProgress(percent);
  return 0;
}

int32_t HideImportProgress() {
  // While suppressed, the window is left open and must be hidden after suppression ends.
  if (gProgress.suppressed) return 0;
  try {
    if (gProgress.window && gProgress.window->IsWindow()) gProgress.window->DestroyWindow();
    delete gProgress.window;
  } catch (...) {
    gProgress.window = nullptr;
    return kStatusOutOfMemoryHResult;
  }
  gProgress.window = nullptr;
  return 0;
}

// A plain flag, not a count: one call with false ends suppression however many calls set it.
void SetImportProgressSuppressed(bool suppressed) { gProgress.suppressed = suppressed; }
bool IsImportProgressSuppressed() { return gProgress.suppressed; }

QString DepthText(int32_t depth) {
  struct Row {
    int32_t depth;
    int32_t string;
  };
  static constexpr Row kRows[] = {{0, 2351},  {1, 2326},  {2, 2327},  {4, 2328},
                                  {8, 2329},  {16, 2330}, {24, 2331}, {32, 2332},
                                  {34, 2335}, {36, 2339}, {40, 2343}};
  // Used for a depth outside the table, such as 5.
  int32_t id = 2347;
  for (const Row& row : kRows)
    if (row.depth == depth) id = row.string;
  return pwresources::LoadStringResource(id).value_or(QString());
}

// Four-character codes are compared whole, so the trailing space in "png " and "raw " matters.
bool CodecHasAlpha(OSType codecType) {
  static constexpr OSType kAlpha[] = {FourCC("8BPS"), FourCC("path"), FourCC("png "),
                                      FourCC("qdgx"), FourCC("qdrw"), FourCC("raw "),
                                      FourCC("rle "), FourCC("tiff")};
  for (OSType t : kAlpha)
    if (t == codecType) return true;
  return false;
}
