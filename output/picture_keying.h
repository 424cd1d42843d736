#pragma once
// A picture turned into a 32-bit picture whose background key colour is transparent, through the
// TIFF exporter and importer, and the codec descriptions that the export and import lists keep
// of the image encoders. Main thread only.
#include <string>
#include <vector>

#include "platform/gdiplus/image_codecs.h"
#include "toolbox/pwml.h"

// The background the picture is drawn on before it is keyed: RGB 0xFEED, 0xBEEF, 0xCAFF.
inline constexpr RGBColor kTransparentKeyColour{0xFEED, 0xBEEF, 0xCAFF};

// Replaces the picture in the slot by its 32-bit form with the key colour transparent: 1, or 0
// with the slot's picture kept (a handle under 10 bytes, an empty frame, no TIFF exporter or
// importer, a failed export or import).
int16_t MakeTransparentPicture(PicHandle* slot);
// The key colour pass over a 32-bit world with the import progress suppressed for it.
void KeyColourToAlpha(CGrafPtr world, const RGBColor* colour);

// One image encoder or decoder with its texts. The record is copied; its text pointers name the
// description's own copies, and the pointers into the codec list that would not outlive it (the
// DLL name and the signatures) are cleared.
class CodecDescription {
 public:
  explicit CodecDescription(const pwgdiplus::ImageCodecInfo& info);
  CodecDescription(const CodecDescription& other);
  CodecDescription& operator=(const CodecDescription& other);

  const pwgdiplus::ImageCodecInfo& Info() const { return info_; }
  const std::u16string& MimeType() const { return mimeType_; }
  const std::u16string& CodecName() const { return codecName_; }
  const std::u16string& FormatDescription() const { return formatDescription_; }
  const std::u16string& FilenameExtension() const { return filenameExtension_; }

 private:
  void PointAtOwnTexts();

  pwgdiplus::ImageCodecInfo info_;
  std::u16string mimeType_, codecName_, formatDescription_, filenameExtension_;
};

// A description of each entry of the encoder list, in its order; empty when the list cannot be
// read.
std::vector<CodecDescription> ImageEncoderDescriptions();
