/*
 * Keeps one bitmap as a single global memory block: a header, a colour table, then the bits at
 * bitsOffset_. The block is filled from a BMP file, a resource, another packed DIB or the bitmap
 * held by a device context, and loaded_ is set only once a load has gone through. Painting and the
 * device context calls turn the block into a device bitmap in memoryDC_, which ReleaseDeviceBitmap
 * throws away again. Saving goes from the block back to a file. Recolouring a device bitmap and
 * filling a colour table from a palette work on their arguments alone, without the object's state.
 */
#include "draw/cbfilebmp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/file/safe_file.h"
#include "platform/gdi/gdi.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/window.h"
#include "platform/resources/resources.h"
#include "platform/uisink/uisink.h"

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kChunkBytes = 32768;
constexpr uint32_t kFirstBlockBytes = 1064;  // a 40-byte header and 256 colour entries

// Shared by all objects. ReadChunked alone reports to it, so the header and colour table reads go
// unseen.
cbFileBMP::ReadObserver gReadObserver = nullptr;

uint64_t RowBytes(const BITMAPINFOHEADER* h) {
  // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 gives
  // 4 units, so 16 bytes for 15 bytes of colour.
  return (uint64_t(h->biBitCount) * uint64_t(uint32_t(h->biWidth)) + 31) / 32 * 4;
}
uint64_t ImageBytes(const BITMAPINFOHEADER* h) {
  // The height must not be negative here: the cast would turn -1 into 4294967295 rows. ReadBMPFile
  // and LoadPackedDIB refuse such headers before they ask for a size.
  return RowBytes(h) * uint64_t(uint32_t(h->biHeight));
}

// Reads count bytes, resuming where a read stops short; what came.
uint32_t ReadFully(int fd, void* destination, uint32_t count) {
  auto* p = static_cast<uint8_t*>(destination);
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, p + done, count - done);
    // A signal that arrives before any byte is read is no failure; the same piece is asked for
    // again.
    if (n < 0 && errno == EINTR) continue;
    // End of file and a real error end alike in a short count, which callers compare with what
    // they asked for.
    if (n <= 0) break;
    done += uint32_t(n);
  }
  return done;
}

// A bitmap resource is stored as an image file: its packed DIB, 24 bits a pixel, bottom-up.
QByteArray PackedDIBOfImage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  BITMAPINFOHEADER h{};
  h.biSize = kInfoHeaderBytes;
  h.biWidth = image.width();
  h.biHeight = image.height();
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  // RowBytes reads the width and depth from h, so both must be filled in by now.
  const uint64_t stride = RowBytes(&h);
  h.biSizeImage = DWORD(stride * uint64_t(image.height()));
  // Zero filling also sets the padding at the end of each row, which the pixel loop doesn't touch.
  QByteArray out(qsizetype(kInfoHeaderBytes + h.biSizeImage), '\0');
  std::memcpy(out.data(), &h, sizeof h);
  auto* bits = reinterpret_cast<uint8_t*>(out.data()) + kInfoHeaderBytes;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = image.constScanLine(image.height() - 1 - y);
    uint8_t* row = bits + size_t(y) * stride;
    for (int x = 0; x < image.width(); ++x) {
      // RGB888 stores red first, a 24-bit DIB blue first, so the outer two bytes change places.
      row[3 * x] = line[3 * x + 2];
      row[3 * x + 1] = line[3 * x + 1];
      row[3 * x + 2] = line[3 * x];
    }
  }
  return out;
}

}  // namespace

cbFileBMP::~cbFileBMP() {
  // Unload zeroes each handle it frees, so the steps after it find nothing to release a second
  // time.
  if (loaded_) Unload();
  // A failed load may leave a device bitmap or palette of an earlier paint behind.
  ReleaseDeviceBitmap();
  if (palette_) DeleteObject(palette_);
  palette_ = 0;
  if (dib_) pwglobalmem::GlobalFree(dib_);
  dib_ = 0;
}

void cbFileBMP::SetReadObserver(ReadObserver observer) { gReadObserver = observer; }

uint16_t cbFileBMP::ColorsForBitCount(int bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

uint16_t cbFileBMP::ColorCount(const BITMAPINFOHEADER* header) {
  if (!header) return 0;
  // A stated count wins over the depth: an 8-bit header gives 16 with biClrUsed 16, but 256 with
  // biClrUsed 0. Only the low 16 bits come through.
  if (header->biClrUsed != 0) return uint16_t(header->biClrUsed);
  return ColorsForBitCount(header->biBitCount);
}

// ---- Loading ----

BOOL cbFileBMP::LoadFile(const char* path) {
  // 1.
  if (loaded_) Unload();
  if (dib_) pwglobalmem::GlobalFree(dib_);
  // Zeroed because ReadBMPFile may leave the end of the table unread: a 256-entry table ends
  // exactly at byte 1064, so entries the file lacks stay zero.
  dib_ = pwglobalmem::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kFirstBlockBytes);
  if (!dib_) return 0;
  // 2. The name goes to the box as an argument, never as a format.
  const int fd = path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    // errno is taken first, since the free and the message box may change it.
    const unsigned code = path ? unsigned(errno) : unsigned(EINVAL);
    pwglobalmem::GlobalFree(dib_);
    dib_ = 0;
    pwui::MessageBox(0,
                     QStringLiteral("Cannot open file, %1.  Error Code = %2")
                         .arg(QString::fromUtf8(path ? path : ""))
                         .arg(code),
                     QStringLiteral("Error"), MB_OK | MB_ICONERROR);
    return 0;
  }
  const BOOL read = ReadBMPFile(fd);
  // 11.
  ::close(fd);
  // ReadBMPFile can fail after resizing the block and setting bitsOffset_, so both are undone
  // here. loaded_ is still 0, and the object is left empty.
  if (!read) {
    pwglobalmem::GlobalFree(dib_);
    dib_ = 0;
    bitsOffset_ = 0;
    return 0;
  }
  loaded_ = 1;
  return 1;
}

// Expects LoadFile's zeroed block in dib_ and leaves it unlocked on return. LoadFile closes the
// descriptor, and frees the block when the answer is 0.
BOOL cbFileBMP::ReadBMPFile(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return 0;
  const uint64_t fileBytes = uint64_t(info.st_size);
  // 3.
  uint8_t fileHeader[kFileHeaderBytes];
  if (ReadFully(fd, fileHeader, kFileHeaderBytes) != kFileHeaderBytes) return 0;
  // The two signature bytes "BM", read low byte first.
  if (pwbytes::GetU16LE(fileHeader) != 0x4D42) return 0;
  const uint32_t offBits = pwbytes::GetU32LE(fileHeader + 10);
  // 4.
  BITMAPINFOHEADER h{};
  if (ReadFully(fd, &h, kInfoHeaderBytes) != kInfoHeaderBytes) return 0;
  if (h.biSize == 12 || h.biSize < kInfoHeaderBytes) return 0;
  // A top-down DIB is not one this class can copy row for row.
  if (h.biHeight < 0 || h.biWidth < 0) return 0;
  // A larger header's extra bytes are passed over; the block keeps the 40-byte form.
  const uint64_t tableAt = uint64_t(kFileHeaderBytes) + h.biSize;
  h.biSize = kInfoHeaderBytes;
  // 5. Above 8 bits the table is the biClrUsed entries themselves (a 16- or 32-bit file would
  // otherwise ask for 2^16 or 2^32 of them).
  uint32_t n = 0;
  // n is the room kept for the table, not the number of colours in use: an 8-bit file that lists
  // 16 colours gets 1 << 8 = 256 entries, a 24-bit file with biClrUsed 0 gets none.
  if ((h.biClrUsed & 0xFFFF) == 0)
    n = ColorCount(&h);
  else if (h.biBitCount > 8)
    n = h.biClrUsed & 0xFFFF;
  else
    n = 1u << h.biBitCount;
  // 6.
  if (h.biClrUsed == 0) h.biClrUsed = n;
  uint64_t imageBytes = h.biSizeImage;
  if (imageBytes == 0) imageBytes = ImageBytes(&h);
  // Nothing grows for a table or pixels the file does not hold. Of the N entries read, those
  // past the used ones may be missing at the file's end (a small 8-bit file listing fewer
  // colours): they stay zero.
  const uint64_t used = std::min<uint64_t>(n, ColorCount(&h));
  const uint64_t tableEnd = tableAt + uint64_t(n) * 4;
  // An offset of 0 in the file header is taken to mean that the pixels follow the table directly.
  const uint64_t pixelsAt = offBits != 0 ? offBits : tableEnd;
  if (tableAt + used * 4 > fileBytes || pixelsAt + imageBytes > fileBytes) return 0;
  const uint64_t blockBytes = uint64_t(kInfoHeaderBytes) + uint64_t(n) * 4 + imageBytes;
  // bitsOffset_ has 16 bits, so the header and table must end within 65535 bytes: 16373 entries
  // (65532 bytes) pass, 16374 don't.
  if (blockBytes > 0x7FFFFFFFu || kInfoHeaderBytes + n * 4 > 0xFFFF) return 0;
  h.biSizeImage = DWORD(imageBytes);
  // 7.
  if (!pwglobalmem::GlobalReAlloc(dib_, size_t(blockBytes), GMEM_MOVEABLE | GMEM_ZEROINIT)) return 0;
  // Locked only after the resize, which may move the block; a pointer taken earlier could be
  // stale.
  auto* block = static_cast<uint8_t*>(pwglobalmem::GlobalLock(dib_));
  if (!block) return 0;
  std::memcpy(block, &h, sizeof h);
  // 8.
  BOOL ok = 1;
  // After 14 + 40 bytes the file already stands at the table of a 40-byte header. A 124-byte
  // header puts the table at 138, so the extra 84 bytes are skipped.
  if (tableAt != kFileHeaderBytes + kInfoHeaderBytes && ::lseek(fd, off_t(tableAt), SEEK_SET) < 0)
    ok = 0;
  if (ok && n && ReadFully(fd, block + kInfoHeaderBytes, n * 4) < used * 4) ok = 0;
  bitsOffset_ = uint16_t(kInfoHeaderBytes + n * 4);
  // 9.
  if (ok && offBits != 0 && ::lseek(fd, off_t(offBits), SEEK_SET) < 0) ok = 0;
  // 10.
  if (ok && ReadChunked(fd, block + bitsOffset_, h.biSizeImage) != h.biSizeImage) ok = 0;
  // Once the block is locked, failures go into ok instead of returning early, so this unlock is
  // always reached.
  pwglobalmem::GlobalUnlock(dib_);
  return ok;
}

// Answers length when everything came and 0 when a piece was short, so the caller tests for
// equality; a length of 0 counts as success.
uint32_t cbFileBMP::ReadChunked(int fd, uint8_t* destination, uint32_t length) {
  uint32_t left = length;
  // The last piece is read outside the loop and may be a full one: 70000 bytes go as 32768, 32768
  // and 4464, while exactly 32768 skip the loop.
  while (left > kChunkBytes) {
    if (gReadObserver) gReadObserver(kChunkBytes);
    if (ReadFully(fd, destination, kChunkBytes) != kChunkBytes) return 0;
    destination += kChunkBytes;
    left -= kChunkBytes;
  }
  if (gReadObserver) gReadObserver(left);
  if (left && ReadFully(fd, destination, left) != left) return 0;
  return length;
}

BOOL cbFileBMP::LoadResourceBitmap(uintptr_t, uint16_t id) {
  const std::optional<QByteArray> bytes = pwresources::LoadResourceBytes(QStringLiteral("BITMAP"), id);
  if (!bytes || bytes->isEmpty()) return 0;
  QByteArray packed = *bytes;
  // The program keeps its bitmaps as image files; a packed DIB is taken as it is.
  if (packed.size() < qsizetype(kInfoHeaderBytes) || pwbytes::GetU32LE(packed.constData()) != kInfoHeaderBytes) {
    const QImage image = QImage::fromData(packed);
    if (image.isNull()) return 0;
    packed = PackedDIBOfImage(image);
  }
  HGLOBAL resource = pwglobalmem::GlobalFromBytes(packed);
  if (!resource) return 0;
  const DWORD size = DWORD(packed.size());
  // The exact size is passed because a global block may be larger than what was asked for.
  // LoadPackedDIB makes its own copy, so the temporary block is freed whatever the result.
  const BOOL result = LoadPackedDIB(resource, &size);
  pwglobalmem::GlobalFree(resource);
  return result;
}

// Copies the source, which stays the caller's. The old picture is dropped before any check, so a
// failed load leaves the object empty, and the source must not be this object's own DIBBlock().
BOOL cbFileBMP::LoadPackedDIB(HGLOBAL source, const DWORD* givenSize) {
  // 1.
  if (loaded_) Unload();
  if (dib_) pwglobalmem::GlobalFree(dib_);
  dib_ = 0;
  const size_t bytes = givenSize && *givenSize ? size_t(*givenSize) : pwglobalmem::GlobalSize(source);
  // A given size may be smaller than the source block but not larger, or the copy would read past
  // its end.
  if (bytes == 0 || bytes > pwglobalmem::GlobalSize(source)) return 0;
  // 2.
  HGLOBAL block = pwglobalmem::GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return 0;
  // 3. The program's resources reach here as global memory: there is no other kind of lock.
  auto* from = static_cast<const uint8_t*>(pwglobalmem::GlobalLock(source));
  auto* to = static_cast<uint8_t*>(pwglobalmem::GlobalLock(block));
  // 4.
  const auto fail = [&] {
    if (from) pwglobalmem::GlobalUnlock(source);
    if (to) pwglobalmem::GlobalUnlock(block);
    pwglobalmem::GlobalFree(block);
    return BOOL(0);
  };
  if (!from || !to) return fail();
  // 5. The header, its table and its pixels must lie inside the bytes given.
  if (bytes < kInfoHeaderBytes) return fail();
  std::memcpy(to, from, bytes);
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(to);
  if (h->biSize < kInfoHeaderBytes || h->biHeight < 0 || h->biWidth < 0) return fail();
  // Here the header keeps its own length, unlike in ReadBMPFile: a 124-byte header with 256
  // colours puts the bits at 124 + 1024 = 1148.
  const uint64_t offset = uint64_t(h->biSize) + uint64_t(ColorCount(h)) * 4;
  // Uncompressed pixels are measured from width, height and depth, since biSizeImage may be 0 for
  // them. For compressed data the stored size is the only measure.
  const uint64_t image =
      h->biCompression == BI_RGB || h->biSizeImage == 0 ? ImageBytes(h) : uint64_t(h->biSizeImage);
  if (offset > 0xFFFF || offset + image > bytes) return fail();
  bitsOffset_ = uint16_t(offset);
  pwglobalmem::GlobalUnlock(block);
  pwglobalmem::GlobalUnlock(source);
  ReleaseResourceLock(0);
  // Only now does the object own the copy; until here fail() would have freed it.
  dib_ = block;
  loaded_ = 1;
  return 1;
}

// Copies the bitmap selected in dc into a new DIB of the given depth. dc gets its bitmap back on
// success and failure alike, but the old picture is gone even when the capture fails.
BOOL cbFileBMP::CaptureFromDC(HDC dc, int bitsPerPixel) {
  // 1.
  const uint32_t m = ColorsForBitCount(bitsPerPixel);
  // At 8 bits this is 40 + 256 * 4 = 1064; at 24 bits there is no table and it is 40.
  const uint32_t headerPart = kInfoHeaderBytes + m * 4;
  if (loaded_) Unload();
  // 2.
  HBITMAP temporary =
      CreateCompatibleBitmap(dc, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES));
  if (!temporary) {
    ShowBitmapError(0, "Can't create compatible BitMap!");
    return 0;
  }
  // 3.
  const HGDIOBJ source = SelectObject(dc, temporary);
  BITMAP description{};
  GetObject(source, sizeof description, &description);
  // 4.
  BITMAPINFOHEADER h{};
  h.biSize = kInfoHeaderBytes;
  h.biWidth = description.bmWidth;
  h.biHeight = description.bmHeight;
  h.biPlanes = 1;
  h.biBitCount = WORD(bitsPerPixel);
  h.biClrUsed = m;
  const uint64_t image = ImageBytes(&h);
  h.biSizeImage = DWORD(image);
  // 5.
  if (dib_) pwglobalmem::GlobalFree(dib_);
  dib_ = image + headerPart < 0x7FFFFFFFu
             ? pwglobalmem::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size_t(headerPart + image))
             : 0;
  if (!dib_) {
    // The caller's bitmap goes back first, because the temporary one can't be deleted while it is
    // selected.
    SelectObject(dc, source);
    DeleteObject(temporary);
    return 0;
  }
  // 6.
  auto* block = static_cast<uint8_t*>(pwglobalmem::GlobalLock(dib_));
  std::memcpy(block, &h, sizeof h);
  const int rows = GetDIBits(dc, HBITMAP(source), 0, UINT(h.biHeight), block + headerPart,
                             reinterpret_cast<BITMAPINFO*>(block), DIB_RGB_COLORS);
  // The call may rewrite the header with the source's own count; the table keeps M entries.
  auto* written = reinterpret_cast<BITMAPINFOHEADER*>(block);
  written->biClrUsed = m;
  written->biSizeImage = DWORD(image);
  pwglobalmem::GlobalUnlock(dib_);
  // 7.
  SelectObject(dc, source);
  DeleteObject(temporary);
  // No rows copied means failure. Unload has already cleared loaded_, so freeing the block leaves
  // the object empty.
  if (rows <= 0) {
    pwglobalmem::GlobalFree(dib_);
    dib_ = 0;
    return 0;
  }
  // 8.
  if (ColorCount(&h) != 0) {
    // A palette from an earlier paint may remain; it is deleted before its handle is overwritten.
    if (palette_) DeleteObject(palette_);
    auto* locked = static_cast<const BITMAPINFOHEADER*>(pwglobalmem::GlobalLock(dib_));
    palette_ = CreateDIBPalette(locked);
    pwglobalmem::GlobalUnlock(dib_);
  }
  bitsOffset_ = uint16_t(headerPart);
  loaded_ = 1;
  return 1;
}

// ---- Saving ----

BOOL cbFileBMP::SaveFile(const char16_t* path) {
  if (!loaded_ || !path) return 0;
  // Written whole or not at all: a failed save keeps the file that was there.
  pwfile::SafeFile file(QString::fromUtf16(path));
  if (!file.Open()) return 0;
  auto* h = static_cast<const BITMAPINFOHEADER*>(pwglobalmem::GlobalLock(dib_));
  // The order is the file's layout, and a failed step stops the ones after it. Commit is reached
  // only when both parts were written.
  BOOL ok = h && WriteFileHeader(file, h) && WriteDIB(file, h);
  if (h) pwglobalmem::GlobalUnlock(dib_);
  if (ok) ok = file.Commit();
  return ok;
}

BOOL cbFileBMP::WriteFileHeader(pwfile::SafeFile& file, const BITMAPINFOHEADER* h) const {
  const uint64_t k = ColorCount(h);
  // 54 is the 14-byte file header plus the 40-byte info header. With 256 colours the pixels start
  // at 54 + 1024 = 1078, the value put at byte 10.
  const uint64_t size = 54 + k * 4 + ImageBytes(h);
  uint8_t bytes[kFileHeaderBytes] = {};
  pwbytes::PutU16LE(bytes, 0x4D42);
  pwbytes::PutU32LE(bytes + 2, uint32_t(size));
  pwbytes::PutU32LE(bytes + 10, uint32_t(54 + k * 4));
  return file.Write(bytes, sizeof bytes);
}

BOOL cbFileBMP::WriteDIB(pwfile::SafeFile& file, const BITMAPINFOHEADER* h) const {
  const uint64_t bytes = kInfoHeaderBytes + uint64_t(ColorCount(h)) * 4 + ImageBytes(h);
  // The block's own header may be longer than 40 bytes (a resource DIB): what is written is the
  // 40-byte form, its table and its bits, as the file header says.
  if (uint64_t(bitsOffset_) + ImageBytes(h) > pwglobalmem::GlobalSize(dib_)) return 0;
  const auto* block = reinterpret_cast<const uint8_t*>(h);
  std::vector<uint8_t> out(static_cast<size_t>(bytes));
  std::memcpy(out.data(), block, kInfoHeaderBytes);
  // The copied header may still state its longer size, while the table in the output starts right
  // after 40 bytes.
  pwbytes::PutU32LE(out.data(), kInfoHeaderBytes);
  const size_t table = size_t(ColorCount(h)) * 4;
  std::memcpy(out.data() + kInfoHeaderBytes, block + h->biSize, table);
  // Table and bits are fetched separately because they need not touch in the block: 16 colours
  // loaded from an 8-bit file end at byte 104, but the bits start at 1064. The output closes that
  // gap.
  std::memcpy(out.data() + kInfoHeaderBytes + table, block + bitsOffset_, size_t(ImageBytes(h)));
  return file.Write(out.data(), out.size());
}

SIZE* cbFileBMP::GetSize(SIZE* size) const {
  if (!size) return size;
  *size = SIZE{0, 0};
  if (!loaded_) return size;
  if (auto* h = static_cast<const BITMAPINFOHEADER*>(pwglobalmem::GlobalLock(dib_))) {
    *size = SIZE{h->biWidth, h->biHeight};
    pwglobalmem::GlobalUnlock(dib_);
  }
  return size;
}

// ---- Palettes and device bitmaps ----

HPALETTE cbFileBMP::CreateDIBPalette(const BITMAPINFOHEADER* h) {
  if (!h) return 0;
  if (h->biClrUsed == 0) return HPALETTE(GetStockObject(DEFAULT_PALETTE));
  const uint32_t count = h->biClrUsed & 0xFFFF;
  // LOGPALETTE already contains one entry, so the buffer has room for one more than count.
  std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + size_t(count) * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = WORD(count);
  // biSize, not a fixed 40, leads to the table, because a DIB from LoadPackedDIB may have a longer
  // header.
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(h) + h->biSize);
  for (uint32_t i = 0; i < count; ++i)
    palette->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  return CreatePalette(palette);
}

void cbFileBMP::ShowBitmapError(HWND owner, const char* message) {
  pwui::MessageBox(owner, QString::fromLatin1(message), QStringLiteral("Bit map error"),
                   MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

// Expects memoryDC_ and bitmap_ to be both set or both 0, and leaves them so. Its callers run
// ReleaseDeviceBitmap before they need a new bitmap.
HDC cbFileBMP::CreateDeviceBitmap(HWND owner, HDC reference) {
  if (bitmap_) return memoryDC_;
  memoryDC_ = CreateCompatibleDC(reference);
  if (!memoryDC_) {
    ShowBitmapError(owner, "Can't create compatible DC!");
    return 0;
  }
  auto* block = static_cast<uint8_t*>(pwglobalmem::GlobalLock(dib_));
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(block);
  // Made compatible with reference, not memoryDC_: a new memory context holds a monochrome bitmap,
  // and one made to match it would lose the colours.
  bitmap_ = block ? CreateCompatibleBitmap(reference, uint16_t(h->biWidth), uint16_t(h->biHeight)) : 0;
  if (!bitmap_) {
    if (block) pwglobalmem::GlobalUnlock(dib_);
    ShowBitmapError(owner, "Can't create compatible BitMap!");
    DeleteDC(memoryDC_);
    memoryDC_ = 0;
    return 0;
  }
  // SetDIBits wants a bitmap that is not selected, which is why selecting it is left to Paint and
  // GetMemoryDC.
  const int rows = SetDIBits(memoryDC_, bitmap_, 0, uint16_t(h->biHeight), block + bitsOffset_,
                             reinterpret_cast<const BITMAPINFO*>(block), DIB_RGB_COLORS);
  pwglobalmem::GlobalUnlock(dib_);
  if (rows <= 0) {
    ShowBitmapError(owner, "Can't set DIBits!");
    ReleaseDeviceBitmap();
    return 0;
  }
  return memoryDC_;
}

void cbFileBMP::ReleaseDeviceBitmap() {
  // A bitmap can't be deleted while selected, so the context's first bitmap goes back in before
  // the rest is torn down. previousBitmap_ is nonzero only after GetMemoryDC.
  if (previousBitmap_ && memoryDC_) SelectObject(memoryDC_, previousBitmap_);
  previousBitmap_ = 0;
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = 0;
  if (memoryDC_) DeleteDC(memoryDC_);
  memoryDC_ = 0;
}

// The object keeps ownership of the handle. It dies with the next GetBitmap, GetMemoryDC, Unload
// or a Paint without keep, so the caller must neither delete nor store it.
HBITMAP cbFileBMP::GetBitmap(HDC reference) {
  if (!loaded_) return 0;
  ReleaseDeviceBitmap();
  CreateDeviceBitmap(0, reference);
  return bitmap_;
}

// ---- Painting ----

void cbFileBMP::Paint(HWND window, HDC target, int x, int y, int width, int height, BOOL keep) {
  // 1.
  if (!loaded_) {
    pwui::MessageBox(0, QStringLiteral("cbFileBMP:: Must load bitmap first"),
                     QStringLiteral("No DIB loaded"), MB_OK);
    return;
  }
  auto* h = static_cast<const BITMAPINFOHEADER*>(pwglobalmem::GlobalLock(dib_));
  if (!h) return;
  const int dibWidth = uint16_t(h->biWidth), dibHeight = uint16_t(h->biHeight);
  // 2.
  if (width == 0 || height == 0) {
    width = dibWidth;
    height = dibHeight;
  }
  // 3.
  HPALETTE earlier = 0;
  // Remembers that target's palette was changed, so that step 7 puts one back only in that case.
  bool selected = false;
  // ReadBMPFile fills in biClrUsed for 1-, 4- and 8-bit files that leave it 0, so these get a
  // palette too. It is kept in palette_ for later paints.
  if (h->biClrUsed != 0) {
    if (!palette_) palette_ = CreateDIBPalette(h);
    if (!palette_) {
      pwglobalmem::GlobalUnlock(dib_);
      pwui::MessageBox(window, QStringLiteral("Can't create palette"), QStringLiteral("Error"),
                       MB_OK | MB_ICONERROR);
      return;
    }
    earlier = SelectPalette(target, palette_, FALSE);
    selected = true;
    // Makes the next RealizePalette map the colours afresh instead of reusing an earlier mapping.
    UnrealizeObject(palette_);
    RealizePalette(target);
  }
  pwglobalmem::GlobalUnlock(dib_);
  // 4.
  if (x == -1 && y == -1) {
    RECT client{};
    pwmessages::GetClientRect(window, &client);
    // Centres by the DIB's own size, whatever width and height were passed: 200 by 100 in an 800
    // by 600 client area gives x = 300, y = 250. A bitmap larger than the window gets negative
    // positions.
    x = ((client.right - client.left) - dibWidth) / 2;
    y = ((client.bottom - client.top) - dibHeight) / 2;
  }
  // 5.
  if (!keep || !bitmap_) {
    // Skipped when keep is set and a bitmap is already there, so repeated paints don't convert the
    // DIB again.
    ReleaseDeviceBitmap();
    CreateDeviceBitmap(window, target);
  }
  // 6.
  if (bitmap_ && memoryDC_) {
    // Selected only for the copy, so that bitmap_ can be deleted afterwards. BitBlt doesn't scale:
    // width and height only choose how much is shown.
    const HGDIOBJ held = SelectObject(memoryDC_, bitmap_);
    BitBlt(target, x, y, width, height, memoryDC_, 0, 0, SRCCOPY);
    SelectObject(memoryDC_, held);
  }
  // 7.
  if (!keep) ReleaseDeviceBitmap();
  if (selected) SelectPalette(target, earlier, TRUE);
}

// Lends out memoryDC_ with the bitmap selected; ReleaseMemoryDC with the same target ends the
// loan. palette_ exists only after CaptureFromDC or an earlier Paint, and without it the palette
// steps are passed over.
HDC cbFileBMP::GetMemoryDC(HWND owner, HDC target) {
  if (!loaded_) return 0;
  ReleaseDeviceBitmap();
  // The first saved palette is kept, so a second call before the release doesn't replace it with
  // palette_ itself.
  if (!previousTargetPalette_ && palette_) {
    previousTargetPalette_ = SelectPalette(target, palette_, FALSE);
    UnrealizeObject(palette_);
    RealizePalette(target);
  }
  if (!CreateDeviceBitmap(owner, target)) return 0;
  if (!previousBitmap_) previousBitmap_ = SelectObject(memoryDC_, bitmap_);
  if (palette_) {
    SelectPalette(memoryDC_, palette_, TRUE);
    RealizePalette(memoryDC_);
  }
  return memoryDC_;
}

// Call it before Unload, which deletes palette_ but doesn't put target's earlier palette back.
cbFileBMP& cbFileBMP::ReleaseMemoryDC(HDC target) {
  if (previousBitmap_ && memoryDC_) SelectObject(memoryDC_, previousBitmap_);
  previousBitmap_ = 0;
  if (previousTargetPalette_ && target) SelectPalette(target, previousTargetPalette_, TRUE);
  previousTargetPalette_ = 0;
  // Takes palette_ out of the memory context, so that it is no longer in use there.
  if (memoryDC_) SelectPalette(memoryDC_, HPALETTE(GetStockObject(DEFAULT_PALETTE)), TRUE);
  if (bitmap_) ReleaseDeviceBitmap();
  return *this;
}

cbFileBMP& cbFileBMP::Unload() {
  // Deleting the memory context comes first, as palette_ may still be selected in it.
  ReleaseDeviceBitmap();
  if (palette_) DeleteObject(palette_);
  palette_ = 0;
  if (dib_) pwglobalmem::GlobalFree(dib_);
  dib_ = 0;
  bitsOffset_ = 0;
  loaded_ = 0;
  return *this;
}

// ---- Recolouring ----

BOOL cbFileBMP::ReplaceColors(HBITMAP bitmap, const COLORREF* find, const COLORREF* put, int count) {
  if (!bitmap || !find || !put || count <= 0) return 0;
  BITMAP description{};
  if (!GetObject(bitmap, sizeof description, &description)) return 0;
  const int w = description.bmWidth, h = description.bmHeight;
  HDC source = CreateCompatibleDC(0);
  // A bitmap can be selected into only one context at a time, so the caller's must not be selected
  // elsewhere.
  const HGDIOBJ sourceHeld = SelectObject(source, bitmap);
  HDC maskDC = CreateCompatibleDC(0);
  // One bit per pixel: copying colour into such a bitmap compares each pixel with the source's
  // background colour, and that does the search.
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  const HGDIOBJ maskHeld = SelectObject(maskDC, mask);
  for (int i = 0; i < count; ++i) {
    // 1. Pixels of the colour become 1 in the mask.
    SetBkColor(source, find[i]);
    BitBlt(maskDC, 0, 0, w, h, source, 0, 0, SRCCOPY);
    // 2. Where the mask is 1 the pixel takes the brush, elsewhere it stays.
    SetBkColor(source, 0xFFFFFF);
    HBRUSH brush = CreateSolidBrush(put[i]);
    const HGDIOBJ brushHeld = SelectObject(source, brush);
    BitBlt(source, 0, 0, w, h, maskDC, 0, 0, 0x00E20746);
    // 3.
    SelectObject(source, brushHeld);
    DeleteObject(brush);
  }
  SelectObject(maskDC, maskHeld);
  DeleteObject(mask);
  DeleteDC(maskDC);
  SelectObject(source, sourceHeld);
  DeleteDC(source);
  return 1;
}

// ---- Palette into a colour table ----

BOOL CopyPaletteToColorTable(HPALETTE palette, BITMAPINFOHEADER* header) {
  // The count of 256 is the caller's word that the table has that much room, so it is tested
  // before anything is written.
  if (!palette || !header || header->biClrUsed != 256) return 0;
  // Asked for no entries, the call answers with the palette's size.
  const UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
  if (count == 0) return 0;
  // The table has room for 256 entries: a larger palette gives its first 256.
  const UINT kept = count > 256 ? 256 : count;
  std::vector<PALETTEENTRY> entries(count);
  if (GetPaletteEntries(palette, 0, count, entries.data()) != count) return 0;
  // With a 16-colour palette this becomes 16, so a second call on the same header is refused until
  // the caller sets 256 again.
  header->biClrUsed = kept;
  auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(header) + header->biSize);
  // RGBQUAD starts with blue and PALETTEENTRY with red, hence the turned order.
  for (UINT i = 0; i < kept; ++i)
    table[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, entries[i].peFlags};
  return 1;
}

int ReleaseResourceLock(HGLOBAL) { return 0; }
