/*
 * Makes a picture's background transparent by redrawing it over a key colour and turning that
 * colour into alpha, and lists the GDI+ image encoders as self-contained descriptions. The picture
 * goes through a 32-bit world, a TIFF export and a fresh import, and the caller's slot changes
 * once the new picture exists. The descriptions own their texts, so they stay usable after the
 * block GDI+ filled is gone.
 */
#include "output/picture_keying.h"

#include <cstring>

#include "output/base_import_export.h"
#include "output/picture_conversion.h"
#include "platform/bytes.h"

namespace {

constexpr int16_t kFileTypeTIFF = 1;
constexpr int32_t kKeyedDepth = 32;

std::u16string TextOf(const WCHAR* text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}

}  // namespace

// Suppression lets the walk cover all rows without a progress window, since no progress answer can
// stop it. Afterwards the flag is false.
void KeyColourToAlpha(CGrafPtr world, const RGBColor* colour) {
  SetImportProgressSuppressed(true);
  MakeColourTransparent(world, colour, false);
  SetImportProgressSuppressed(false);
}

// Answers 1 when the slot holds the new picture and the old one has been killed, 0 when the slot
// is unchanged.
int16_t MakeTransparentPicture(PicHandle* slot) {
  if (!slot || !*slot || !**slot) return 0;
  Handle old = reinterpret_cast<Handle>(*slot);
  // Ten bytes hold the size word and the four big-endian words of the frame.
  if (pwml_GetHandleSize(old) < 10) return 0;
  // 1. Read before anything allocates: the picture's block may move.
  const auto* bytes = reinterpret_cast<const uint8_t*>(*old);
  Rect frame{pwbytes::GetI16BE(bytes + 2), pwbytes::GetI16BE(bytes + 4), pwbytes::GetI16BE(bytes + 6),
             pwbytes::GetI16BE(bytes + 8)};
  // Moved to the origin: top 10, left 20, bottom 110, right 220 become 0, 0, 100, 200, the size of
  // the world.
  pwml_MacOffsetRect(&frame, int16_t(-frame.left), int16_t(-frame.top));
  // 2.
  if (frame.bottom <= 0 || frame.right <= 0) return 0;
  GWorldPtr world = nullptr;
  if (pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &frame, nullptr, nullptr, 0) != noErr || !world)
    return 0;
  // 3.
  PixMapHandle pixels = pwml_GetGWorldPixMap(world);
  pwml_LockPixels(pixels);
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  pwml_GetGWorld(&savedPort, &savedDevice);
  pwml_SetGWorld(world, nullptr);
  pwml_ClipRect(&frame);
  pwml_RGBBackColor(&kTransparentKeyColour);
  // Whatever the picture leaves undrawn keeps the key colour and turns transparent; so does a
  // drawn pixel of exactly that colour.
  pwml_EraseRect(&frame);
  pwml_DrawPicture(*slot, &frame);
  pwml_UnlockPixels(pixels);
  pwml_SetGWorld(savedPort, savedDevice);
  // 4.
  KeyColourToAlpha(reinterpret_cast<CGrafPtr>(world), &kTransparentKeyColour);
  // 5.
  const ComponentInstance exporter = OpenGraphicsExporter(kFileTypeTIFF);
  if (!exporter) {
    pwml_DisposeGWorld(world);
    return 0;
  }
  pwml_GraphicsExportSetDepth(exporter, kKeyedDepth);
  if (pwml_GraphicsExportSetInputGWorld(exporter, world) != noErr) {
    pwml_DisposeGWorld(world);
    pwml_CloseComponent(exporter);
    return 0;
  }
  // 6.
  Handle output = pwml_NewHandle(0);
  if (!output || pwml_GraphicsExportSetOutputHandle(exporter, output) != noErr) {
    pwml_DisposeGWorld(world);
    pwml_CloseComponent(exporter);
    if (output) pwml_DisposeHandle(output);
    return 0;
  }
  // The result is kept until exporter and world are released, so success and failure share that
  // cleanup.
  const ComponentResult exported = pwml_GraphicsExportDoExport(exporter, nullptr);
  pwml_CloseComponent(exporter);
  pwml_DisposeGWorld(world);
  // 7.
  if (exported != noErr) {
    pwml_DisposeHandle(output);
    return 0;
  }
  // The import finds "tiff" among the alpha codecs and picks straight alpha at depth 32. It also
  // replaces the last image description with that of this TIFF.
  PicHandle keyed = ImportGraphicAsPicture(output, kFileTypeTIFF);
  pwml_DisposeHandle(output);
  // An import that gave no picture is a failure: the slot keeps the old picture.
  if (!keyed) return 0;
  pwml_KillPicture(*slot);
  *slot = keyed;
  return 1;
}

CodecDescription::CodecDescription(const pwgdiplus::ImageCodecInfo& info)
    : info_(info),
      mimeType_(TextOf(info.MimeType)),
      codecName_(TextOf(info.CodecName)),
      formatDescription_(TextOf(info.FormatDescription)),
      filenameExtension_(TextOf(info.FilenameExtension)) {
  PointAtOwnTexts();
}

// Copying info_ alone would leave its pointers on the other object's strings, so they are set
// again.
CodecDescription::CodecDescription(const CodecDescription& other)
    : info_(other.info_),
      mimeType_(other.mimeType_),
      codecName_(other.codecName_),
      formatDescription_(other.formatDescription_),
      filenameExtension_(other.filenameExtension_) {
  PointAtOwnTexts();
}

CodecDescription& CodecDescription::operator=(const CodecDescription& other) {
  if (this == &other) return *this;
  info_ = other.info_;
  mimeType_ = other.mimeType_;
  codecName_ = other.codecName_;
  formatDescription_ = other.formatDescription_;
  filenameExtension_ = other.filenameExtension_;
  PointAtOwnTexts();
  return *this;
}

// Must run after any change to the strings, which may move their storage.
void CodecDescription::PointAtOwnTexts() {
  info_.MimeType = reinterpret_cast<const WCHAR*>(mimeType_.c_str());
  info_.CodecName = reinterpret_cast<const WCHAR*>(codecName_.c_str());
  info_.FormatDescription = reinterpret_cast<const WCHAR*>(formatDescription_.c_str());
  info_.FilenameExtension = reinterpret_cast<const WCHAR*>(filenameExtension_.c_str());
  // These are not copied, so they are cleared rather than left pointing into the caller's block.
  info_.DllName = nullptr;
  info_.SigPattern = nullptr;
  info_.SigMask = nullptr;
}

std::vector<CodecDescription> ImageEncoderDescriptions() {
  UINT count = 0, size = 0;
  if (pwgdiplus::GetImageEncodersSize(&count, &size) != pwgdiplus::Ok || count == 0) return {};
  // The size covers the records and the texts they point to, so it is not count times the record
  // size.
  std::vector<uint8_t> block(size);
  auto* encoders = reinterpret_cast<pwgdiplus::ImageCodecInfo*>(block.data());
  if (pwgdiplus::GetImageEncoders(count, size, encoders) != pwgdiplus::Ok) return {};
  std::vector<CodecDescription> out;
  out.reserve(count);
  for (UINT i = 0; i < count; ++i) out.emplace_back(encoders[i]);
  return out;
}
