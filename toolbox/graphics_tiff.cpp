// The TIFF exporter and importer objects.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <cstring>

#include "platform/bytes.h"
#include "platform/file/safe_file.h"
#include "toolbox/component_objects.h"
#include "toolbox/gworld.h"
#include "toolbox/memory.h"
#include "toolbox/port_manager.h"
#include "toolbox/ports.h"

namespace pwml {
namespace {

// A world's pixels as they lie (blue, green, red, fourth byte), top row first; the fourth byte
// is alpha only at depth 32. The bytes go to the file as they are: Qt's TIFF writer keeps the
// bytes of a premultiplied image unchanged, where it would premultiply straight ones, so that a
// transparent pixel keeps its colour.
QImage ImageOfWorld(CGrafPtr world, int32_t depth) {
  PixMapHandle pm = pwml_GetGWorldPixMap(reinterpret_cast<GWorldPtr>(world));
  // The row copy below moves four bytes per pixel, so another depth is refused. A null image is
  // the failure value here, which DoExport turns into graphicsDataErr.
  if (!pm || !*pm || (*pm)->pixelSize != 32) return QImage();
  const Rect r = world->portRect;
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return QImage();
  // The pixels must stay locked from reading baseAddr to the last row copied, since an unlocked
  // block may move.
  pwml_LockPixels(pm);
  // The top two bits of rowBytes are flags, not length. The stride may exceed width * 4, for
  // example 16 for a 3-pixel row of 12 bytes, which is why rows are copied one at a time.
  const int rowBytes = (*pm)->rowBytes & 0x3FFF;
  const auto* row = pwbytes::FromSlot<const uint8_t>((*pm)->baseAddr);
  QImage image(width, height, depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  for (int y = 0; row && y < height; ++y, row += rowBytes)
    std::memcpy(image.scanLine(y), row, size_t(width) * 4);
  pwml_UnlockPixels(pm);
  // Tested after the unlock so that a missing base address does not leave the pixels locked.
  if (!row) return QImage();
  return image;
}

QByteArray TiffBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "tiff");
  if (!writer.write(image)) return QByteArray();
  return bytes;
}

QImage ReadTiff(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "tiff");
  return reader.read();
}

// Resizing may move the block, so *h is read only afterwards, and the size is compared to catch a
// failed resize before the copy can run past the end.
bool PutBytesIn(Handle h, const QByteArray& bytes) {
  pwml_SetHandleSize(h, Size(bytes.size()));
  if (!*h || pwml_GetHandleSize(h) != Size(bytes.size())) return false;
  std::memcpy(*h, bytes.constData(), size_t(bytes.size()));
  return true;
}

}  // namespace

// Returns a copy of the whole input. An empty array stands for no input, an empty handle or a file
// that does not open; the readers then fail to decode it.
QByteArray PWMLGraphicsTIFF::InputBytes() const {
  if (inputKind_ == InputKind::kHandle && inputHandle_ && *inputHandle_)
    return QByteArray(*inputHandle_, qsizetype(pwml_GetHandleSize(inputHandle_)));
  if (inputKind_ == InputKind::kDataFile) {
    QFile file(path());
    if (file.open(QIODevice::ReadOnly)) return file.readAll();
  }
  return QByteArray();
}

OSErr PWMLGraphicsTIFF::GetImageDescription(ImageDescriptionHandle* out) {
  // The description is built once and reused while idSize is nonzero, so a change of input shows
  // only if idSize goes back to 0.
  if (description_.idSize == 0) {
    QBuffer buffer;
    buffer.setData(InputBytes());
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "tiff");
    if (!reader.canRead()) {
      if (out) *out = nullptr;
      return graphicsDataErr;
    }
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    // A one-pixel image is made just to ask whether the format has alpha. An invalid format counts
    // as having none.
    const bool alpha = format != QImage::Format_Invalid && QImage(1, 1, format).hasAlphaChannel();
    description_ = ImageDescription{};
    description_.idSize = sizeof(ImageDescription);
    description_.cType = FourCC("tiff");
    description_.version = 1;
    description_.revisionLevel = 1;
    description_.width = int16_t(size.width());
    description_.height = int16_t(size.height());
    description_.hRes = Fixed(72) << 16;
    description_.vRes = Fixed(72) << 16;
    description_.dataSize = int32_t(buffer.size());
    description_.frameCount = 1;
    description_.depth = int16_t(alpha ? 32 : 24);
    description_.clutID = -1;
  }
  return PWMLGraphicsBase::GetImageDescription(out);
}

OSErr PWMLGraphicsTIFF::GetAsPicture(PicHandle* picture) {
  if (inputKind_ == InputKind::kNone) return graphicsNoInputErr;
  if (!picture) return paramErr;
  *picture = nullptr;
  if (inputKind_ != InputKind::kHandle && inputKind_ != InputKind::kDataFile)
    return graphicsInputKindErr;
  // The pixels as the file holds them (what the writer above put), alpha kept.
  const QImage image = ReadTiff(InputBytes()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Rect holds 16-bit values, so a side of 32768 would wrap to -32768. A failed decode also ends
  // here, because converting a null image gives a null image.
  if (image.isNull() || image.width() > 32767 || image.height() > 32767) return graphicsDataErr;
  // The order is top, left, bottom, right: a 640 by 480 image gives {0, 0, 480, 640}.
  const Rect frame{0, 0, int16_t(image.height()), int16_t(image.width())};
  const std::vector<uint8_t> bytes =
      PWMLRasterPicture(frame, image.constBits(), size_t(image.bytesPerLine()));
  Handle h = pwml_NewHandle(Size(bytes.size()));
  if (!h) return memFullErr;
  std::memcpy(*h, bytes.data(), bytes.size());
  *picture = reinterpret_cast<PicHandle>(h);
  return noErr;
}

OSErr PWMLGraphicsTIFF::DoExport(uint32_t* size) {
  if (size) *size = 0;
  if (inputKind_ == InputKind::kNone || outputKind_ == OutputKind::kNone) return graphicsNoInputErr;
  QImage image;
  if (inputKind_ == InputKind::kGWorld) {
    // The lookup comes first because ImageOfWorld dereferences the world.
    if (!gPortMgr || !gPortMgr->FindGWorld(inputWorld_)) return graphicsDataErr;
    image = ImageOfWorld(inputWorld_, depth_);
  } else if (inputKind_ == InputKind::kPicture) {
    if (!inputPicture_ || !*inputPicture_) return graphicsNoInputErr;
    const auto* p = reinterpret_cast<const uint8_t*>(*inputPicture_);
    // The frame follows the 2-byte size field at the start of the picture and is big-endian
    // whatever the host, hence the reads at offsets 2, 4, 6 and 8.
    const Rect frame{pwbytes::GetI16BE(p + 2), pwbytes::GetI16BE(p + 4), pwbytes::GetI16BE(p + 6),
                     pwbytes::GetI16BE(p + 8)};
    GWorldPtr world = nullptr;
    // The world takes the picture's frame as its bounds, so drawing into that same frame needs
    // neither scaling nor shifting, even when the frame does not start at 0, 0.
    const QDErr made = pwml_QTNewGWorld(&world, 32, &frame, nullptr, nullptr, 0);
    if (made != noErr) return made;
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    // The caller's port and device are saved before the switch and put back right after the
    // drawing, so the export does not change where the caller draws.
    pwml_GetGWorld(&savedPort, &savedDevice);
    pwml_SetGWorld(world, nullptr);
    pwml_DrawPicture(inputPicture_, &frame);
    pwml_SetGWorld(savedPort, savedDevice);
    image = ImageOfWorld(reinterpret_cast<CGrafPtr>(world), depth_);
    // ImageOfWorld has copied the pixels into the image's own memory, so the world can go before
    // the encoding.
    pwml_DisposeGWorld(world);
  } else {
    return graphicsInputKindErr;
  }
  if (image.isNull()) return graphicsDataErr;
  const QByteArray bytes = TiffBytes(image);
  if (bytes.isEmpty()) return graphicsDataErr;
  if (outputKind_ == OutputKind::kHandle) {
    if (!outputHandle_ || !PutBytesIn(outputHandle_, bytes)) return memFullErr;
  } else if (!pwfile::WriteFileSafely(path(), bytes)) {
    return graphicsDataErr;
  }
  if (size) *size = uint32_t(bytes.size());
  return noErr;
}

OSErr PWMLGraphicsTIFF::DrawInputImage(CGrafPtr port, GDHandle, const Rect*, const Rect* dstRect) {
  PicHandle picture = nullptr;
  const OSErr status = GetAsPicture(&picture);
  if (status != noErr) return status;
  PWMLGWorld* world = gPortMgr ? gPortMgr->FindGWorld(port) : nullptr;
  // When the port is a known world, drawing is pointed at its memory DC for this one picture;
  // otherwise the current DC stays in use.
  const HDC previous = world ? PWMLSetDrawingDC(world->memoryDC) : 0;
  pwml_DrawPicture(picture, dstRect ? dstRect : &destRect_);
  if (world) PWMLSetDrawingDC(previous);
  // GetAsPicture allocated this picture for the call, so it is released here.
  pwml_KillPicture(picture);
  return noErr;
}

}  // namespace pwml
