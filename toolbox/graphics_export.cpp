/*
 * Converts images between BMP data, pictures and offscreen worlds on behalf of graphics import and
 * export components. An object remembers one input and one output; GetAsPicture, DoExport or
 * DrawInputImage later works from whatever was set last. PWMLGraphicsBMP goes through DIB sections
 * and can reduce the depth, while PWMLGraphicsPICT hands on picture data, with a blank header in
 * front for files. Handles, pictures and worlds are kept by reference and must outlive that work,
 * but paths are copied. The exported functions look up the object of an instance and pass its
 * status back.
 */
#include "toolbox/graphics_export.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/file/safe_file.h"
#include "platform/gdi/gdi.h"
#include "toolbox/bmp_options_dialog.h"
#include "toolbox/component_objects.h"
#include "toolbox/dib.h"
#include "toolbox/gworld.h"
#include "toolbox/memory.h"
#include "toolbox/octree.h"
#include "toolbox/port_manager.h"
#include "toolbox/ports.h"

namespace pwml {
namespace {

// The BMP file header and the BITMAPINFOHEADER behind it: together the first 54 bytes, the least
// that is needed to describe an image.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kPictHeaderSize = 512;

// The bytes 'B', 'M' read as a little-endian word. This tests the signature alone, so callers
// check for a whole header themselves.
bool IsBmpData(const uint8_t* p, size_t n) { return n >= 2 && pwbytes::GetU16LE(p) == 0x4D42; }

// The bytes of a handle; empty for a null handle or master pointer.
QByteArray BytesOf(Handle h) {
  if (!h || !*h) return QByteArray();
  return QByteArray(*h, qsizetype(pwml_GetHandleSize(h)));
}

bool PutBytes(Handle h, const QByteArray& bytes) {
  // Resizing may move the block, so the master pointer is read again afterwards, and the size the
  // handle then reports tells whether the resize worked. h itself must not be null.
  pwml_SetHandleSize(h, Size(bytes.size()));
  if (!*h || pwml_GetHandleSize(h) != Size(bytes.size())) return false;
  std::memcpy(*h, bytes.constData(), size_t(bytes.size()));
  return true;
}

// A file written whole or not at all.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  return pwfile::WriteFileSafely(path, bytes);
}

QString PathOfSpec(const FSSpec* spec) {
  // The name is a Pascal string, so its first byte gives the length and no terminator is needed.
  return QString::fromUtf8(reinterpret_cast<const char*>(spec->name + 1), spec->name[0]);
}

FSSpec SpecOfPath(const QString& path) {
  FSSpec spec{};
  // The length byte can count to 255, so a longer UTF-8 path is cut there.
  const QByteArray bytes = path.toUtf8().left(255);
  spec.name[0] = uint8_t(bytes.size());
  std::memcpy(spec.name + 1, bytes.constData(), size_t(bytes.size()));
  return spec;
}

Handle AsHandle(PicHandle picture) { return reinterpret_cast<Handle>(picture); }

Rect FrameOfPicture(PicHandle picture) {
  // A picture starts with a 16-bit size, then its frame as four big-endian words: top, left,
  // bottom, right. Callers have already checked the master pointer.
  const auto* p = reinterpret_cast<const uint8_t*>(*picture);
  return Rect{pwbytes::GetI16BE(p + 2), pwbytes::GetI16BE(p + 4), pwbytes::GetI16BE(p + 6),
              pwbytes::GetI16BE(p + 8)};
}

// The context a picture being recorded draws its pixels into; 0 when no picture is open.
HDC PictureDC() {
  return gPortMgr && gPortMgr->pictureWorld ? gPortMgr->pictureWorld->memoryDC : 0;
}

// The world's pixels as they are into the picture being recorded. A source copy through
// CopyBits would invert the colours of one colour world copied onto another, and an exported
// picture must show the world as it is.
void CopyWorldIntoPicture(PWMLGWorld* world) {
  // The rectangle gives the size alone; copying starts at 0, 0 on both sides. A rectangle from
  // left 10 to right 110 copies columns 0 to 99. A picture must be open, or there is no context to
  // draw into.
  const Rect& r = world->port.portRect;
  BitBlt(PictureDC(), 0, 0, r.right - r.left, r.bottom - r.top, world->memoryDC, 0, 0, SRCCOPY);
}

// A bitmap loaded as a DIB section; 0 when the file cannot be loaded.
HBITMAP LoadSection(const QString& path) {
  HBITMAP section = 0;
  if (!LoadBMPAsDIBSection(reinterpret_cast<const WCHAR*>(path.utf16()), &section, nullptr))
    return 0;
  return section;
}

// The bitmap's own information header (positive height: bottom-up rows) and colour table.
bool DescribeBitmap(HBITMAP bitmap, std::vector<uint8_t>* info, size_t* tableSize) {
  // Room for the header, 256 colours and three masks, since GetDIBits may write these behind the
  // header.
  info->assign(kInfoHeaderSize + 256 * 4 + 12, 0);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info->data());
  bmi->bmiHeader.biSize = kInfoHeaderSize;
  // With no bits buffer and a zero bit count, GetDIBits fills in the header alone, which is how
  // the size and depth are learned.
  if (!GetDIBits(pwgdi::ScreenDC(), bitmap, 0, 0, nullptr, bmi, DIB_RGB_COLORS)) return false;
  BITMAPINFOHEADER& hdr = bmi->bmiHeader;
  hdr.biHeight = std::abs(hdr.biHeight);
  hdr.biCompression = BI_RGB;
  // Zero stands for the full table of the depth, which agrees with the table size worked out
  // below: 8 bits give 256 entries, or 1024 bytes.
  hdr.biClrUsed = 0;
  hdr.biClrImportant = 0;
  const int bpp = hdr.biBitCount;
  // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 32 * 4 gives 12
  // bytes.
  const DWORD stride = DWORD((hdr.biWidth * bpp + 31) / 32 * 4);
  hdr.biSizeImage = stride * DWORD(hdr.biHeight);
  *tableSize = bpp <= 8 ? (size_t(1) << bpp) * 4 : 0;
  return hdr.biWidth > 0 && hdr.biHeight > 0;
}

}  // namespace

// The BMP file image of a bitmap: file header, then the packed header of the section (header,
// masks and colour table, a 3-3-2 table above 8 bits), then the bits bottom-up as the bitmap
// gives them. Null when the bitmap is no section or no row could be read.
Handle PWMLBitmapToBmpImage(HBITMAP bitmap) {
  // The packed block belongs to this function and is released with std::free once its contents are
  // copied.
  uint8_t* packed = GetDIBSectionHeader(bitmap);
  if (!packed) return nullptr;
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(packed);
  header->biHeight = std::abs(header->biHeight);
  // The number of bytes copied out of the packed block: 40 for the header and 1024 for 256 colours
  // make 1064, and three masks of 4 bytes make it 1076.
  const size_t blockBytes = header->biCompression == BI_BITFIELDS ? 1076 : 1064;
  const size_t headerBytes = kInfoHeaderSize + DIBColorTableBytes(header);
  // With a 1024-byte colour table the bits begin at 14 + 40 + 1024 = 1078.
  const size_t bitsOffset = kFileHeaderSize + headerBytes;
  const size_t total = bitsOffset + DIBImageBytes(header);
  const LONG height = header->biHeight;
  // The bits are read through a copy: reading may rewrite the header and table it is given.
  std::vector<uint8_t> info(packed, packed + blockBytes);
  // header points into this block, so the sizes and the height had to be taken before it goes.
  std::free(packed);
  // The header and table are copied from info below, so they must not be longer than what was
  // copied into it.
  if (headerBytes > blockBytes || height <= 0) return nullptr;
  Handle h = pwml_NewHandle(Size(total));
  if (!h) return nullptr;
  // p points straight into the handle's block, which must not move while it is being filled.
  pwml_HLock(h);
  auto* p = reinterpret_cast<uint8_t*>(*h);
  // Clears the reserved bytes of the file header, which are not written below, and any bits that
  // GetDIBits leaves out.
  std::memset(p, 0, total);
  pwbytes::PutU16LE(p, 0x4D42);
  pwbytes::PutU32LE(p + 2, uint32_t(total));
  // Readers find the pixels through this offset, so it must match the place GetDIBits writes to.
  pwbytes::PutU32LE(p + 10, uint32_t(bitsOffset));
  std::memcpy(p + kFileHeaderSize, info.data(), headerBytes);
  const int rows = GetDIBits(pwgdi::ScreenDC(), bitmap, 0, UINT(height), p + bitsOffset,
                             reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  pwml_HUnlock(h);
  // An image without rows is of no use to the caller, so the handle is released here; on success
  // it passes to the caller.
  if (rows <= 0) {
    pwml_DisposeHandle(h);
    return nullptr;
  }
  return h;
}

// A copy of a bitmap (selected into source) at a depth of 1 to 8: black and white at depth 1,
// else the table the octree quantizer builds from the bitmap (at most 16 colours at depth 4),
// each pixel mapped to its nearest table colour by the copy. 0 on failure.
HBITMAP PWMLConvertToDepth(HBITMAP bitmap, HDC source, int width, int height, int depth) {
  if (depth < 1 || depth > 8) return 0;
  std::vector<RGBQUAD> table;
  if (depth == 1) {
    // RGBQUAD runs blue, green, red, reserved. Black is index 0 and white index 1.
    table = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  } else {
    CQuantizer quantizer(depth == 4 ? 16 : 256, 8);
    if (!quantizer.AddBitmapColors(bitmap)) return 0;
    table.resize(quantizer.LeafCount());
    // A pixel of this depth cannot index more colours than this: 16 at depth 4, 256 at depth 8. An
    // empty table would leave the copy nothing to map to.
    if (table.empty() || table.size() > (size_t(1) << depth)) return 0;
    quantizer.FillColorTable(table.data());
  }
  std::vector<uint8_t> buffer(kInfoHeaderSize + 256 * 4, 0);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(buffer.data());
  bmi->bmiHeader.biSize = kInfoHeaderSize;
  bmi->bmiHeader.biWidth = width;
  // A positive height makes the rows run bottom-up, like those of the images written from this
  // section.
  bmi->bmiHeader.biHeight = height;
  bmi->bmiHeader.biPlanes = 1;
  bmi->bmiHeader.biBitCount = WORD(depth);
  bmi->bmiHeader.biCompression = BI_RGB;
  bmi->bmiHeader.biClrUsed = DWORD(table.size());
  std::memcpy(bmi->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
  void* bits = nullptr;
  HBITMAP converted = CreateDIBSection(0, bmi, DIB_RGB_COLORS, &bits, 0, 0);
  if (!converted) return 0;
  HDC dc = CreateCompatibleDC(0);
  const HGDIOBJ previous = SelectObject(dc, converted);
  // SetDIBColorTable works on the section selected into the context, and the table must be in
  // place before the copy, which picks its indices from it.
  SetDIBColorTable(dc, 0, UINT(table.size()), table.data());
  const BOOL copied = BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
  // The section must be out of its context before it is deleted or handed on. On success the
  // caller owns it.
  SelectObject(dc, previous);
  DeleteDC(dc);
  if (!copied) {
    DeleteObject(converted);
    return 0;
  }
  return converted;
}

namespace {

// The BMP file image of an offscreen world at a depth (1 to 8 converts, any other keeps the
// world's own); null when the image cannot be made.
Handle WorldToBmpImage(PWMLGWorld* world, int32_t depth) {
  // portRect gives only the size of the converted bitmap. The converted copy is a temporary,
  // deleted once its image is made.
  const Rect& r = world->port.portRect;
  HBITMAP converted = 0;
  if (depth >= 1 && depth <= 8)
    converted = PWMLConvertToDepth(world->dibSection, world->memoryDC, r.right - r.left,
                                   r.bottom - r.top, depth);
  Handle image = nullptr;
  // A depth outside 1 to 8 and a failed conversion both leave converted at 0, so either way the
  // world is exported at its own depth.
  if (converted) {
    image = PWMLBitmapToBmpImage(converted);
    DeleteObject(converted);
  } else {
    // The bits are read with the bitmap out of its context, as a section must be.
    SelectObject(world->memoryDC, world->previousBitmap);
    image = PWMLBitmapToBmpImage(world->dibSection);
    // Put back whether or not an image was made, because later drawing into the world goes through
    // this context.
    SelectObject(world->memoryDC, world->dibSection);
  }
  return image;
}

// Hands a finished image to the output: a copy into the output handle or the file at the path.
OSErr DeliverImage(Handle image, OutputKind kind, Handle outputHandle, const QString& path) {
  // The output receives a copy; the image handle still belongs to the caller, who disposes of it.
  const QByteArray bytes = BytesOf(image);
  if (kind == OutputKind::kHandle) return PutBytes(outputHandle, bytes) ? noErr : graphicsDataErr;
  return WriteFile(path, bytes) ? noErr : graphicsDataErr;
}

// The pixels of BMP file data drawn into a 32-bit section, as a picture's offscreen holds them.
HBITMAP DrawBmpData(const uint8_t* p, size_t n, int* width, int* height) {
  // Must come first: the offset and the information header are read straight from these 54 bytes.
  if (n < kFileHeaderSize + kInfoHeaderSize) return 0;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(p + kFileHeaderSize);
  const uint32_t bitsOffset = pwbytes::GetU32LE(p + 10);
  if (bitsOffset >= n) return 0;
  *width = info->bmiHeader.biWidth;
  *height = std::abs(info->bmiHeader.biHeight);
  // The height is already made positive, so a top-down file passes and zero sizes are refused.
  if (*width <= 0 || *height <= 0) return 0;
  std::vector<uint8_t> buffer(kInfoHeaderSize, 0);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(buffer.data());
  bmi->bmiHeader = BITMAPINFOHEADER{};
  bmi->bmiHeader.biSize = kInfoHeaderSize;
  bmi->bmiHeader.biWidth = *width;
  bmi->bmiHeader.biHeight = *height;  // bottom-up, as a saved file's rows run
  bmi->bmiHeader.biPlanes = 1;
  bmi->bmiHeader.biBitCount = 32;
  // The resolution of the file is carried over, since the new header starts out as zeros.
  bmi->bmiHeader.biXPelsPerMeter = info->bmiHeader.biXPelsPerMeter;
  bmi->bmiHeader.biYPelsPerMeter = info->bmiHeader.biYPelsPerMeter;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(0, bmi, DIB_RGB_COLORS, &bits, 0, 0);
  if (!section) return 0;
  HDC dc = CreateCompatibleDC(0);
  const HGDIOBJ previous = SelectObject(dc, section);
  // The file's own header describes the source, so StretchDIBits converts from the file's depth
  // and colour table to 32 bits. It returns the number of rows drawn, and zero or less counts as
  // failure.
  const int drawn = StretchDIBits(dc, 0, 0, *width, *height, 0, 0, *width, *height, p + bitsOffset,
                                  info, DIB_RGB_COLORS, SRCCOPY);
  SelectObject(dc, previous);
  DeleteDC(dc);
  if (drawn <= 0) {
    DeleteObject(section);
    return 0;
  }
  // The caller owns the section and deletes it.
  return section;
}

}  // namespace

// --- the base object ---

PWMLGraphicsBase::PWMLGraphicsBase(Component component) : component_(component) {}

// The base claims no selector; the BMP and PICT objects list their own.
int32_t PWMLGraphicsBase::CanDo(int16_t) { return 0; }
// Kept for DrawInputImage, which falls back on it when it is given no destination rectangle.
void PWMLGraphicsBase::SetDestRect(const Rect& rect) { destRect_ = rect; }
void PWMLGraphicsBase::GetDestRect(Rect* rect) {
  if (rect) *rect = destRect_;
}

void PWMLGraphicsBase::SetInputHandle(Handle h, ImageDescriptionHandle desc) {
  inputHandle_ = h;
  inputKind_ = InputKind::kHandle;
  if (desc && *desc) {
    // A description that is all zeros counts as none. In that case, or with a null handle, the
    // object keeps the description it already has.
    static const ImageDescription kEmpty{};
    if (std::memcmp(*desc, &kEmpty, sizeof kEmpty) != 0)
      std::memcpy(&description_, *desc, sizeof description_);
  }
}

void PWMLGraphicsBase::SetInputPicture(PicHandle picture) {
  inputPicture_ = picture;
  inputKind_ = InputKind::kPicture;
}

void PWMLGraphicsBase::CopyPath(const char16_t* path) {
  // Clearing the whole buffer first keeps the tail of a longer earlier path from showing behind a
  // shorter one. A null path leaves the buffer empty, and units beyond kGraphicsPathChars are
  // dropped.
  std::memset(path_, 0, sizeof path_);
  for (size_t i = 0; path && i < kGraphicsPathChars && path[i]; ++i) path_[i] = path[i];
}

void PWMLGraphicsBase::SetInputDataFile(const char16_t* path) {
  CopyPath(path);
  inputKind_ = InputKind::kDataFile;
}

void PWMLGraphicsBase::SetInputImporter(ComponentInstance importer) {
  inputImporter_ = importer;
  inputKind_ = InputKind::kImporter;
}

void PWMLGraphicsBase::SetInputGWorld(CGrafPtr world) {
  inputWorld_ = world;
  inputKind_ = InputKind::kGWorld;
}

void PWMLGraphicsBase::SetOutputHandle(Handle h) {
  outputHandle_ = h;
  outputKind_ = OutputKind::kHandle;
}

void PWMLGraphicsBase::SetOutputFile(const char16_t* path) {
  // The output path goes into the same buffer as the path of an input file, so an object holds one
  // or the other, not both.
  CopyPath(path);
  outputKind_ = OutputKind::kFile;
}

Component PWMLGraphicsBase::GetComponent() { return component_; }
void PWMLGraphicsBase::GetDepth(int32_t* depth) {
  if (depth) *depth = depth_;
}
void PWMLGraphicsBase::SetDepth(int32_t depth) { depth_ = depth; }
void PWMLGraphicsBase::GetDefaultFileNameExtension(OSType* extension) {
  // component_ must not be null here. The importer that pwml_GraphicsImportBMPImageAsPicture
  // builds has none, and it does not make this call.
  if (extension) *extension = component_->description.componentManufacturer;
}

OSErr PWMLGraphicsBase::GetImageDescription(ImageDescriptionHandle* out) {
  if (!out) return paramErr;
  // The object keeps no reference to this handle: the caller gets a copy of the description to
  // dispose of. When memory runs out the result is null.
  Handle h = pwml_NewHandle(sizeof(ImageDescription));
  *out = reinterpret_cast<ImageDescriptionHandle>(h);
  if (!h) return memFullErr;
  std::memcpy(*h, &description_, sizeof description_);
  return noErr;
}

// --- the BMP object ---

int32_t PWMLGraphicsBMP::CanDo(int16_t selector) {
  static constexpr int16_t kSelectors[] = {5, 11, 29, 30, 35, 45, 58, 66};
  return std::find(std::begin(kSelectors), std::end(kSelectors), selector) != std::end(kSelectors);
}

OSErr PWMLGraphicsBMP::GetImageDescription(ImageDescriptionHandle* out) {
  // A description passed in with the input handle, or built by an earlier call, is handed out as
  // it stands if its size is set.
  if (description_.idSize == 0) {
    // The header stays zero for a picture or importer input, so width, height and depth are then
    // described as 0.
    BITMAPINFOHEADER hdr{};
    QByteArray data;
    if (inputKind_ == InputKind::kDataFile) {
      QFile file(path());
      if (file.open(QIODevice::ReadOnly)) data = file.read(kFileHeaderSize + kInfoHeaderSize);
    } else if (inputKind_ == InputKind::kHandle) {
      data = BytesOf(inputHandle_).left(kFileHeaderSize + kInfoHeaderSize);
    }
    // A shorter or unreadable input leaves the header zero instead of failing the call; a partial
    // header is not used.
    if (data.size() == qsizetype(kFileHeaderSize + kInfoHeaderSize))
      std::memcpy(&hdr, data.constData() + kFileHeaderSize, sizeof hdr);
    // A world has no file header, so one is made up from its rectangle and the depth of its pixel
    // map.
    if (inputKind_ == InputKind::kGWorld && inputWorld_) {
      const Rect& r = inputWorld_->portRect;
      PixMapHandle pm = pwml_GetGWorldPixMap(inputWorld_);
      hdr.biSize = kInfoHeaderSize;
      hdr.biWidth = r.right - r.left;
      hdr.biHeight = r.bottom - r.top;
      hdr.biPlanes = 1;
      hdr.biBitCount = pm && *pm ? WORD((*pm)->pixelSize) : 0;
      hdr.biCompression = BI_RGB;
      // Pixels times bits over 8: a world of 100 by 50 at 32 bits gives 20000 bytes.
      hdr.biSizeImage = DWORD(hdr.biWidth) * DWORD(hdr.biHeight) * hdr.biBitCount / 8;
    }
    const int dpi = PWMLScreenCaps(LOGPIXELSX);
    description_ = ImageDescription{};
    description_.idSize = sizeof(ImageDescription);
    description_.cType = FourCC("WRLE");
    description_.version = 1;
    description_.revisionLevel = 1;
    description_.temporalQuality = 1024;
    description_.spatialQuality = 1024;
    description_.width = int16_t(hdr.biWidth);
    description_.height = int16_t(hdr.biHeight);
    // Fixed keeps the whole part in the upper 16 bits: 96 dpi becomes 96 << 16, or 6291456.
    description_.hRes = Fixed(dpi) << 16;
    description_.vRes = Fixed(PWMLScreenCaps(LOGPIXELSY)) << 16;
    description_.dataSize = int32_t(hdr.biSizeImage);
    description_.frameCount = 1;
    description_.depth = int16_t(hdr.biBitCount);
    description_.clutID = -1;
  }
  return PWMLGraphicsBase::GetImageDescription(out);
}

OSErr PWMLGraphicsBMP::GetAsPicture(PicHandle* picture) {
  // The result is set to null right after these two checks, so a later failure leaves the caller
  // with no stale picture. On success the caller owns the picture and kills it when done.
  if (inputKind_ == InputKind::kNone) return graphicsNoInputErr;
  if (!picture) return paramErr;
  *picture = nullptr;
  switch (inputKind_) {
    case InputKind::kDataFile: {
      HBITMAP section = LoadSection(path());
      if (!section) return graphicsLoadErr;
      std::vector<uint8_t> info;
      size_t tableSize = 0;
      OSErr status = graphicsLoadErr;
      // The section's own header supplies the size, which the picture's frame needs before
      // recording can start.
      if (DescribeBitmap(section, &info, &tableSize)) {
        const auto* hdr = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
        HDC dc = CreateCompatibleDC(0);
        const HGDIOBJ previous = SelectObject(dc, section);
        // Rect runs top, left, bottom, right, so the height comes before the width.
        const Rect frame{0, 0, int16_t(hdr->biHeight), int16_t(hdr->biWidth)};
        PicHandle pic = pwml_OpenPicture(&frame);
        const BOOL copied =
            pic && BitBlt(PictureDC(), 0, 0, hdr->biWidth, hdr->biHeight, dc, 0, 0, SRCCOPY);
        // The picture is closed even when the copy failed, since it would otherwise go on
        // recording whatever is drawn next.
        if (pic) pwml_ClosePicture();
        SelectObject(dc, previous);
        DeleteDC(dc);
        if (copied) {
          *picture = pic;
          status = noErr;
        } else if (pic) {
          // A picture without its pixels is not handed out.
          pwml_KillPicture(pic);
        }
      }
      DeleteObject(section);
      return status;
    }
    case InputKind::kHandle: {
      if (!inputHandle_ || !*inputHandle_) return graphicsNoInputErr;
      const size_t n = size_t(pwml_GetHandleSize(inputHandle_));
      const auto* p = reinterpret_cast<const uint8_t*>(*inputHandle_);
      // The statuses differ on purpose: no handle is missing input, a wrong signature is bad data,
      // and a header cut short is a load failure.
      if (!IsBmpData(p, n)) return graphicsDataErr;
      if (n < kFileHeaderSize + kInfoHeaderSize) return graphicsLoadErr;
      // p, and with it info, points into the handle, and opening the picture may allocate memory
      // and move unlocked blocks.
      pwml_HLock(inputHandle_);
      const auto* info = reinterpret_cast<const BITMAPINFO*>(p + kFileHeaderSize);
      const int w = info->bmiHeader.biWidth, h = std::abs(info->bmiHeader.biHeight);
      const uint32_t bitsOffset = pwbytes::GetU32LE(p + 10);
      const Rect frame{0, 0, int16_t(h), int16_t(w)};
      // The pixels must start inside the data; otherwise no picture is opened and the call ends as
      // a load failure.
      PicHandle pic = bitsOffset < n ? pwml_OpenPicture(&frame) : nullptr;
      if (pic) {
        StretchDIBits(PictureDC(), 0, 0, w, h, 0, 0, w, h, p + bitsOffset, info, DIB_RGB_COLORS,
                      SRCCOPY);
        pwml_ClosePicture();
      }
      pwml_HUnlock(inputHandle_);
      *picture = pic;
      return pic ? noErr : graphicsLoadErr;
    }
    case InputKind::kPicture: {
      if (!inputPicture_ || !*inputPicture_) return graphicsNoInputErr;
      // The input is replayed into a new picture with the same frame, so the caller gets one of
      // its own and the input stays as it was.
      const Rect frame = FrameOfPicture(inputPicture_);
      PicHandle pic = pwml_OpenPicture(&frame);
      if (!pic) return graphicsDataErr;
      pwml_DrawPicture(inputPicture_, &frame);
      pwml_ClosePicture();
      *picture = pic;
      return noErr;
    }
    case InputKind::kGWorld: {
      // The world is looked up by its port at the time of use, so a port the manager does not know
      // counts as no input.
      PWMLGWorld* world = gPortMgr ? gPortMgr->FindGWorld(inputWorld_) : nullptr;
      if (!world) return graphicsNoInputErr;
      PixMapHandle pm = pwml_GetGWorldPixMap(inputWorld_);
      pwml_LockPixels(pm);
      const Rect frame = inputWorld_->portRect;
      PicHandle pic = pwml_OpenPicture(&frame);
      if (pic) {
        CopyWorldIntoPicture(world);
        pwml_ClosePicture();
      }
      // Unlocks on both paths, whether or not the picture could be opened.
      pwml_UnlockPixels(pm);
      *picture = pic;
      return pic ? noErr : graphicsDataErr;
    }
    case InputKind::kImporter:
      // The input is itself a component instance, so it makes the picture from its own settings.
      return pwml_GraphicsImportGetAsPicture(inputImporter_, picture);
    default:
      return graphicsInputKindErr;
  }
}

OSErr PWMLGraphicsBMP::DoExport(uint32_t* size) {
  // Set first, so that an export that fails reports 0 bytes.
  if (size) *size = 0;
  if (inputKind_ == InputKind::kNone || outputKind_ == OutputKind::kNone) return graphicsNoInputErr;
  // Reads the size from the image handle, so it must run before that handle is disposed of.
  const auto report = [size](Handle image) {
    if (size) *size = uint32_t(pwml_GetHandleSize(image));
  };
  switch (inputKind_) {
    case InputKind::kDataFile: {
      // File to file is refused: input and output share one path buffer, so just one of the two
      // names can be there.
      if (outputKind_ == OutputKind::kFile) return graphicsNoInputErr;
      HBITMAP section = LoadSection(path());
      if (!section) return graphicsNoInputErr;
      Handle image = PWMLBitmapToBmpImage(section);
      DeleteObject(section);
      if (!image) return graphicsDataErr;
      // The output can only be a handle by now, so the path passed along is not used.
      const OSErr status = DeliverImage(image, outputKind_, outputHandle_, path());
      if (status == noErr) report(image);
      pwml_DisposeHandle(image);
      return status;
    }
    case InputKind::kHandle: {
      if (!inputHandle_ || !*inputHandle_) return graphicsNoInputErr;
      // Handle to handle is a plain copy: the bytes are not checked for a BMP signature, and the
      // depth setting has no effect.
      if (outputKind_ == OutputKind::kHandle) {
        if (!outputHandle_) return graphicsNoInputErr;
        const QByteArray bytes = BytesOf(inputHandle_);
        if (!PutBytes(outputHandle_, bytes)) return memFullErr;
        if (size) *size = uint32_t(bytes.size());
        return noErr;
      }
      // Works on a copy, so the data stays in place even if the input handle's block moves during
      // the drawing.
      const QByteArray bytes = BytesOf(inputHandle_);
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
      if (!IsBmpData(p, size_t(bytes.size()))) return graphicsDataErr;
      int w = 0, h = 0;
      HBITMAP drawn = DrawBmpData(p, size_t(bytes.size()), &w, &h);
      if (!drawn) return graphicsDataErr;
      // Stays the 32-bit section when no depth from 1 to 8 is set or the conversion fails, so the
      // file is then written at 32 bits.
      HBITMAP written = drawn;
      if (depth_ >= 1 && depth_ <= 8) {
        HDC dc = CreateCompatibleDC(0);
        // The conversion copies its pixels out of a context, so the drawn section has to be
        // selected into one first.
        const HGDIOBJ previous = SelectObject(dc, drawn);
        if (HBITMAP converted = PWMLConvertToDepth(drawn, dc, w, h, depth_)) written = converted;
        SelectObject(dc, previous);
        DeleteDC(dc);
      }
      // Held in a variable so that the pointer from utf16 stays valid through the save.
      const QString file = path();
      const int saved =
          SaveDIBSectionAsBMP(reinterpret_cast<const WCHAR*>(file.utf16()), written);
      uint32_t fileBytes = 0;
      if (uint8_t* packed = saved ? GetDIBSectionHeader(written) : nullptr) {
        // The size is worked out from the header of the saved section, plus 14 bytes for the file
        // header, rather than read back from the file.
        fileBytes = DIBTotalBytes(reinterpret_cast<const BITMAPINFOHEADER*>(packed)) + 14;
        std::free(packed);
      }
      // Without a conversion both names mean the same section, which must be deleted once.
      if (written != drawn) DeleteObject(written);
      DeleteObject(drawn);
      if (!saved) return graphicsDataErr;
      if (size) *size = fileBytes;
      return noErr;
    }
    case InputKind::kPicture: {
      if (!inputPicture_ || !*inputPicture_) return graphicsNoInputErr;
      const Rect frame = FrameOfPicture(inputPicture_);
      GWorldPtr world = nullptr;
      // The picture is drawn into a temporary 32-bit world, which is then exported like an input
      // world, so the depth setting applies here too.
      const QDErr made = pwml_QTNewGWorld(&world, 32, &frame, nullptr, nullptr, 0);
      if (made != noErr) return made;
      CGrafPtr savedPort = nullptr;
      GDHandle savedDevice = nullptr;
      // Drawing goes to the current port, so the caller's port and device are saved here and put
      // back as soon as the picture is drawn.
      pwml_GetGWorld(&savedPort, &savedDevice);
      pwml_SetGWorld(world, nullptr);
      pwml_DrawPicture(inputPicture_, &frame);
      pwml_SetGWorld(savedPort, savedDevice);
      // The object poses as one with a world input for the nested call. Both fields must be
      // restored before the world is disposed of, or a later export would use a world that is gone
      // instead of the picture.
      const CGrafPtr savedWorld = inputWorld_;
      const InputKind savedKind = inputKind_;
      inputWorld_ = world;
      inputKind_ = InputKind::kGWorld;
      const OSErr status = DoExport(size);
      inputWorld_ = savedWorld;
      inputKind_ = savedKind;
      pwml_DisposeGWorld(world);
      return status;
    }
    case InputKind::kGWorld: {
      PWMLGWorld* world = gPortMgr ? gPortMgr->FindGWorld(inputWorld_) : nullptr;
      if (!world) return graphicsDataErr;
      Handle image = WorldToBmpImage(world, depth_);
      if (!image) return graphicsDataErr;
      const OSErr status = DeliverImage(image, outputKind_, outputHandle_, path());
      if (status == noErr) report(image);
      pwml_DisposeHandle(image);
      return status;
    }
    case InputKind::kImporter: {
      ComponentResult status;
      // This output is handed to the other component, which then runs its own export with its own
      // input and depth.
      if (outputKind_ == OutputKind::kHandle && outputHandle_) {
        status = pwml_GraphicsExportSetOutputHandle(inputImporter_, outputHandle_);
      } else if (outputKind_ == OutputKind::kFile && path_[0]) {
        // The export call takes a file specification, so the path goes back to UTF-8 with a length
        // byte.
        const FSSpec spec = SpecOfPath(path());
        status = pwml_GraphicsExportSetOutputFile(inputImporter_, &spec);
      } else {
        return graphicsNoInputErr;
      }
      // Stops here if the other component refused the output, since it would otherwise export to
      // whatever it had before.
      if (status != noErr) return OSErr(status);
      return OSErr(pwml_GraphicsExportDoExport(inputImporter_, size));
    }
    default:
      return graphicsInputKindErr;
  }
}

OSErr PWMLGraphicsBMP::DrawInputImage(CGrafPtr port, GDHandle, const Rect*, const Rect* dstRect) {
  // An output has to be set as well, although nothing is written to it here.
  if (inputKind_ == InputKind::kNone || outputKind_ == OutputKind::kNone) return graphicsNoInputErr;
  PicHandle picture = nullptr;
  const OSErr status = GetAsPicture(&picture);
  if (status != noErr) return status;
  // For an offscreen world, drawing is switched to its memory context and switched back
  // afterwards. For other ports it goes wherever the current drawing context points. The device
  // and source rectangle are ignored.
  PWMLGWorld* world = gPortMgr ? gPortMgr->FindGWorld(port) : nullptr;
  const HDC previous = world ? PWMLSetDrawingDC(world->memoryDC) : 0;
  pwml_DrawPicture(picture, dstRect ? dstRect : &destRect_);
  if (world) PWMLSetDrawingDC(previous);
  // The picture was made for this one drawing, so it is released here.
  pwml_KillPicture(picture);
  return status;
}

// --- the PICT object ---

int32_t PWMLGraphicsPICT::CanDo(int16_t selector) {
  static constexpr int16_t kSelectors[] = {5, 35, 45, 58, 66};
  return std::find(std::begin(kSelectors), std::end(kSelectors), selector) != std::end(kSelectors);
}

OSErr PWMLGraphicsPICT::GetAsPicture(PicHandle*) { return unimpErr; }
OSErr PWMLGraphicsPICT::DrawInputImage(CGrafPtr, GDHandle, const Rect*, const Rect*) { return -1; }

OSErr PWMLGraphicsPICT::DoExport(uint32_t* size) {
  if (size) *size = 0;
  if (inputKind_ == InputKind::kNone || outputKind_ == OutputKind::kNone) return graphicsNoInputErr;
  const QByteArray header(kPictHeaderSize, '\0');
  // The picture data in a handle, or in a file behind the 512-byte header.
  const auto deliver = [&](const QByteArray& data) -> OSErr {
    // A handle receives the bare picture data, while a file has the header in front: 1000 bytes of
    // data report 1000 for a handle and 1512 for a file.
    if (outputKind_ == OutputKind::kHandle) {
      if (!outputHandle_) return graphicsNoInputErr;
      if (!PutBytes(outputHandle_, data)) return memFullErr;
      if (size) *size = uint32_t(data.size());
      return noErr;
    }
    if (!WriteFile(path(), header + data)) return graphicsFileOpenErr;
    if (size) *size = uint32_t(header.size() + data.size());
    return noErr;
  };
  switch (inputKind_) {
    case InputKind::kHandle:
      if (!inputHandle_ || !*inputHandle_) return graphicsNoInputErr;
      // The input bytes are taken as picture data without being examined.
      return deliver(BytesOf(inputHandle_));
    case InputKind::kPicture:
      if (!inputPicture_ || !*inputPicture_) return graphicsNoInputErr;
      return deliver(BytesOf(AsHandle(inputPicture_)));
    case InputKind::kGWorld: {
      PWMLGWorld* world = gPortMgr ? gPortMgr->FindGWorld(inputWorld_) : nullptr;
      if (!world) return graphicsDataErr;
      // The picture has the world's rectangle as its frame, while the pixels are copied from the
      // origin.
      const Rect frame = world->port.portRect;
      PicHandle picture = pwml_OpenPicture(&frame);
      if (picture) {
        CopyWorldIntoPicture(world);
        pwml_ClosePicture();
      }
      if (!picture || !*picture) return graphicsDataErr;
      // From a world the header goes into a handle as well.
      const QByteArray image = header + BytesOf(AsHandle(picture));
      pwml_KillPicture(picture);
      if (outputKind_ == OutputKind::kHandle) {
        if (!outputHandle_) return graphicsNoInputErr;
        if (!PutBytes(outputHandle_, image)) return memFullErr;
      } else if (!WriteFile(path(), image)) {
        return graphicsFileOpenErr;
      }
      if (size) *size = uint32_t(image.size());
      return noErr;
    }
    case InputKind::kImporter:
      return graphicsNoInputErr;
    default:
      return graphicsInputKindErr;
  }
}

}  // namespace pwml

using namespace pwml;

namespace {

// The object of an open instance, or the call's answer when there is none.
template <typename F>
ComponentResult WithObject(ComponentInstance ci, F&& f) {
  // f runs only with a real object, so the lambdas below need not test it. Those that can also
  // return an error name spell out ComponentResult as their type, because their returns would
  // otherwise not agree.
  PWMLComponentMgr* mgr = ComponentMgr();
  if (!mgr) return badComponentSelector;
  PWMLGraphicsBase* object = mgr->ObjectOf(ci);
  if (!object) return componentUnknownErr;
  return f(object);
}

// Calls that never reach an object: their answer whether or not the instance is open.
ComponentResult Answer(ComponentResult status) {
  // Only the presence of the component manager is tested, so a closed or unknown instance gets the
  // same answer as an open one.
  return ComponentMgr() ? status : badComponentSelector;
}

ComponentResult NotImplemented(ComponentInstance) { return Answer(componentUnimplementedErr); }

}  // namespace

#define PWML_FORWARD(name, ...) PWML_FORWARD_COMPONENTS(name, __VA_ARGS__)

ComponentResult pwml_GraphicsExportSetInputGWorld(GraphicsExportComponent ci, GWorldPtr world) {
  PWML_FORWARD(GraphicsExportSetInputGWorld, ci, world);
  return WithObject(ci, [&](PWMLGraphicsBase* o) {
    // Nothing is checked here: the port is looked up when the export or drawing runs, so the world
    // must still exist then.
    o->SetInputGWorld(world);
    return 0;
  });
}

ComponentResult pwml_GraphicsExportSetInputPicture(GraphicsExportComponent ci, PicHandle picture) {
  PWML_FORWARD(GraphicsExportSetInputPicture, ci, picture);
  return WithObject(ci, [&](PWMLGraphicsBase* o) -> ComponentResult {
    // An empty picture is refused before it reaches the object, so the input set earlier stays in
    // force.
    if (!picture || !*picture) return componentUnknownErr;
    o->SetInputPicture(picture);
    return 0;
  });
}

ComponentResult pwml_GraphicsExportSetInputHandle(GraphicsExportComponent ci, Handle h,
                                                  ImageDescriptionHandle desc) {
  PWML_FORWARD(GraphicsExportSetInputHandle, ci, h, desc);
  return WithObject(ci, [&](PWMLGraphicsBase* o) {
    o->SetInputHandle(h, desc);
    return 0;
  });
}

ComponentResult pwml_GraphicsExportSetInputGraphicsImporter(GraphicsExportComponent ci,
                                                            ComponentInstance importer) {
  PWML_FORWARD(GraphicsExportSetInputGraphicsImporter, ci, importer);
  return WithObject(ci, [&](PWMLGraphicsBase* o) {
    o->SetInputImporter(importer);
    return 0;
  });
}

ComponentResult pwml_GraphicsExportSetOutputFile(GraphicsExportComponent ci, const FSSpec* file) {
  PWML_FORWARD(GraphicsExportSetOutputFile, ci, file);
  return WithObject(ci, [&](PWMLGraphicsBase* o) -> ComponentResult {
    if (!file) return componentUnknownErr;
    const QString path = PathOfSpec(file);
    // The object copies the path into its own buffer, so the string may go at the end of this
    // block.
    o->SetOutputFile(reinterpret_cast<const char16_t*>(path.utf16()));
    return 0;
  });
}

ComponentResult pwml_GraphicsExportSetOutputHandle(GraphicsExportComponent ci, Handle h) {
  PWML_FORWARD(GraphicsExportSetOutputHandle, ci, h);
  return WithObject(ci, [&](PWMLGraphicsBase* o) {
    o->SetOutputHandle(h);
    return 0;
  });
}

ComponentResult pwml_GraphicsExportSetDepth(GraphicsExportComponent ci, int32_t depth) {
  PWML_FORWARD(GraphicsExportSetDepth, ci, depth);
  return WithObject(ci, [&](PWMLGraphicsBase* o) {
    // Not checked for range: the BMP export converts for 1 to 8 and keeps the original depth for
    // other values.
    o->SetDepth(depth);
    return 0;
  });
}

ComponentResult pwml_GraphicsExportGetDepth(GraphicsExportComponent ci, int32_t* depth) {
  PWML_FORWARD(GraphicsExportGetDepth, ci, depth);
  return WithObject(ci, [&](PWMLGraphicsBase* o) {
    o->GetDepth(depth);
    return 0;
  });
}

ComponentResult pwml_GraphicsExportGetDefaultFileNameExtension(GraphicsExportComponent ci,
                                                               OSType* extension) {
  PWML_FORWARD(GraphicsExportGetDefaultFileNameExtension, ci, extension);
  return WithObject(ci, [&](PWMLGraphicsBase* o) {
    o->GetDefaultFileNameExtension(extension);
    return 0;
  });
}

ComponentResult pwml_GraphicsExportGetInputImageDescription(GraphicsExportComponent ci,
                                                            ImageDescriptionHandle* out) {
  PWML_FORWARD(GraphicsExportGetInputImageDescription, ci, out);
  return WithObject(
      ci, [&](PWMLGraphicsBase* o) { return ComponentResult(o->GetImageDescription(out)); });
}

ComponentResult pwml_GraphicsExportDoExport(GraphicsExportComponent ci, uint32_t* size) {
  PWML_FORWARD(GraphicsExportDoExport, ci, size);
  return WithObject(ci, [&](PWMLGraphicsBase* o) { return ComponentResult(o->DoExport(size)); });
}

ComponentResult pwml_GraphicsExportDrawInputImage(GraphicsExportComponent ci, CGrafPtr port,
                                                  GDHandle device, const Rect* srcRect,
                                                  const Rect* dstRect) {
  PWML_FORWARD(GraphicsExportDrawInputImage, ci, port, device, srcRect, dstRect);
  return WithObject(ci, [&](PWMLGraphicsBase* o) {
    return ComponentResult(o->DrawInputImage(port, device, srcRect, dstRect));
  });
}

ComponentResult pwml_GraphicsExportRequestSettings(GraphicsExportComponent ci, void* filterProc,
                                                   void* refCon) {
  PWML_FORWARD(GraphicsExportRequestSettings, ci, filterProc, refCon);
  return WithObject(ci, [](PWMLGraphicsBase* o) {
    int32_t depth = 0;
    o->GetDepth(&depth);
    // The dialog's resources are looked up in this library while it runs. The previous module is
    // put back before the answer is examined, so cancelling restores it too.
    void* previous = SetResourceModule(GetLibraryInstance());
    const std::optional<int32_t> chosen = RunBmpOptionsDialog(depth);
    SetResourceModule(previous);
    // Cancelling leaves the object's depth as it was. The filter procedure and its argument play
    // no part in this local dialog.
    if (!chosen) return ComponentResult(userCanceledErr);
    o->SetDepth(*chosen);
    return ComponentResult(noErr);
  });
}

ComponentResult pwml_GraphicsExportGetResolution(GraphicsExportComponent ci, Fixed* h, Fixed* v) {
  PWML_FORWARD(GraphicsExportGetResolution, ci, h, v);
  return NotImplemented(ci);
}

ComponentResult pwml_GraphicsExportSetResolution(GraphicsExportComponent ci, Fixed h, Fixed v) {
  PWML_FORWARD(GraphicsExportSetResolution, ci, h, v);
  return NotImplemented(ci);
}

// Settings the exporters have no notion of: the selector is refused, open instance or not.
#define PWML_NO_SELECTOR(name, params, ...) \
  ComponentResult pwml_##name params {      \
    PWML_FORWARD(name, __VA_ARGS__);        \
    return badComponentSelector;            \
  }

// Each entry puts the parameter list in parentheses so that its commas stay within one macro
// argument, then repeats the bare names for the forwarded call.
PWML_NO_SELECTOR(GraphicsExportGetCompressionMethod, (GraphicsExportComponent ci, int32_t* m), ci,
                 m)
PWML_NO_SELECTOR(GraphicsExportSetCompressionMethod, (GraphicsExportComponent ci, int32_t m), ci, m)
PWML_NO_SELECTOR(GraphicsExportGetCompressionQuality, (GraphicsExportComponent ci, uint32_t* q), ci,
                 q)
PWML_NO_SELECTOR(GraphicsExportSetCompressionQuality, (GraphicsExportComponent ci, uint32_t q), ci,
                 q)
PWML_NO_SELECTOR(GraphicsExportGetDontRecompress, (GraphicsExportComponent ci, Boolean* d), ci, d)
PWML_NO_SELECTOR(GraphicsExportSetDontRecompress, (GraphicsExportComponent ci, Boolean d), ci, d)
PWML_NO_SELECTOR(GraphicsExportGetTargetDataSize, (GraphicsExportComponent ci, uint32_t* s), ci, s)
PWML_NO_SELECTOR(GraphicsExportSetTargetDataSize, (GraphicsExportComponent ci, uint32_t s), ci, s)
PWML_NO_SELECTOR(GraphicsExportSetColorSyncProfile, (GraphicsExportComponent ci, Handle p), ci, p)
PWML_NO_SELECTOR(GraphicsExportGetOutputFileTypeAndCreator,
                 (GraphicsExportComponent ci, OSType* t, OSType* c), ci, t, c)
PWML_NO_SELECTOR(GraphicsExportSetOutputFileTypeAndCreator,
                 (GraphicsExportComponent ci, OSType t, OSType c), ci, t, c)
PWML_NO_SELECTOR(GraphicsImportGetColorSyncProfile, (GraphicsImportComponent ci, Handle* p), ci, p)
PWML_NO_SELECTOR(GraphicsImportGetImageCount, (GraphicsImportComponent ci, uint32_t* n), ci, n)
PWML_NO_SELECTOR(GraphicsImportGetGraphicsMode,
                 (GraphicsImportComponent ci, int32_t* m, RGBColor* c), ci, m, c)

ComponentResult pwml_GraphicsImportSetDataHandle(GraphicsImportComponent ci, Handle h) {
  PWML_FORWARD(GraphicsImportSetDataHandle, ci, h);
  return WithObject(ci, [&](PWMLGraphicsBase* o) {
    // With no description passed, the object keeps the one it has, or later builds one from the
    // header of the data.
    o->SetInputHandle(h, nullptr);
    return 0;
  });
}

ComponentResult pwml_GraphicsImportSetDestRect(GraphicsImportComponent ci, const Rect* rect) {
  PWML_FORWARD(GraphicsImportSetDestRect, ci, rect);
  return WithObject(ci, [&](PWMLGraphicsBase* o) -> ComponentResult {
    if (!rect) return paramErr;
    // The rectangle is copied, so the caller's may go after the call.
    o->SetDestRect(*rect);
    return 0;
  });
}

ComponentResult pwml_GraphicsImportGetAsPicture(GraphicsImportComponent ci, PicHandle* picture) {
  PWML_FORWARD(GraphicsImportGetAsPicture, ci, picture);
  return WithObject(ci,
                    [&](PWMLGraphicsBase* o) { return ComponentResult(o->GetAsPicture(picture)); });
}

ComponentResult pwml_GraphicsImportGetImageDescription(GraphicsImportComponent ci,
                                                       ImageDescriptionHandle* out) {
  PWML_FORWARD(GraphicsImportGetImageDescription, ci, out);
  return WithObject(
      ci, [&](PWMLGraphicsBase* o) { return ComponentResult(o->GetImageDescription(out)); });
}

ComponentResult pwml_GraphicsImportSetClip(GraphicsImportComponent ci, RgnHandle clip) {
  PWML_FORWARD(GraphicsImportSetClip, ci, clip);
  // A clip is accepted and ignored, so callers that set one can carry on; the picture is not
  // clipped.
  return Answer(noErr);
}

ComponentResult pwml_GraphicsImportSetGraphicsMode(GraphicsImportComponent ci, int32_t mode,
                                                   const RGBColor* opColor) {
  PWML_FORWARD(GraphicsImportSetGraphicsMode, ci, mode, opColor);
  return NotImplemented(ci);
}

ComponentResult pwml_GraphicsImportSetFlags(GraphicsImportComponent ci, int32_t flags) {
  PWML_FORWARD(GraphicsImportSetFlags, ci, flags);
  return NotImplemented(ci);
}

ComponentResult pwml_GraphicsImportDraw(GraphicsImportComponent ci) {
  PWML_FORWARD(GraphicsImportDraw, ci);
  // Drawing through the importer is not offered; callers take the picture with
  // pwml_GraphicsImportGetAsPicture and draw that.
  return NotImplemented(ci);
}

ComponentResult pwml_GraphicsImportDoExportImageFileDialog(GraphicsImportComponent ci,
                                                           const FSSpec* defaultSpec,
                                                           ConstStr255Param prompt,
                                                           void* filterProc, OSType* fileType,
                                                           FSSpec* spec) {
  PWML_FORWARD(GraphicsImportDoExportImageFileDialog, ci, defaultSpec, prompt, filterProc, fileType,
               spec);
  return NotImplemented(ci);
}

ComponentResult pwml_GraphicsImportGetBoundsRect(GraphicsImportComponent ci, Rect* r) {
  PWML_FORWARD(GraphicsImportGetBoundsRect, ci, r);
  return NotImplemented(ci);
}

ComponentResult pwml_GraphicsImportGetNaturalBounds(GraphicsImportComponent ci, Rect* r) {
  PWML_FORWARD(GraphicsImportGetNaturalBounds, ci, r);
  return NotImplemented(ci);
}

ComponentResult pwml_GraphicsImportSetBoundsRect(GraphicsImportComponent ci, const Rect* r) {
  PWML_FORWARD(GraphicsImportSetBoundsRect, ci, r);
  return NotImplemented(ci);
}

OSErr pwml_GraphicsImportBMPImageAsPicture(const char16_t* path, PicHandle* picture) {
  // No instance is opened here, but the call still fails when there is no component manager.
  if (!ComponentMgr()) return noComponentManagerErr;
  // A temporary object without a component is enough, since loading a file as a picture does not
  // use it. The picture outlives the object and belongs to the caller.
  PWMLGraphicsBMP importer(nullptr);
  importer.SetInputDataFile(path);
  return importer.GetAsPicture(picture);
}
