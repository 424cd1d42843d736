/*
 * Wraps LittleCMS for callers that deal in plain handles, paths and 16-bit channels. File lookups
 * start from ColorDirectory, whose override is one static string shared by the process; profiles
 * are opened from paths and handed out as raw handles that the caller closes. Colours go either
 * through a transform built and dropped inside one call, or through a longer-lived one that the
 * caller must give to DeleteColorTransform, which keeps the live count right. Failures come back
 * as null, false, 0 or an empty result.
 */
#include "platform/icm/icm.h"

#include <lcms2.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "platform/bytes.h"
#include "platform/file/data_folder.h"

namespace pwicm {
namespace {

// Held in a function-local static, so it is built on first use; an empty value means that no
// override is set.
QString& FolderOverride() {
  static QString folder;
  return folder;
}

// Gives 0 for a space that is not supported. TranslateColor refuses a profile on that 0, so its
// result array of four channels is enough for each space that gets through.
cmsUInt32Number Format16(uint32_t space) {
  if (space == kSpaceRGB) return TYPE_RGB_16;
  if (space == kSpaceCMYK) return TYPE_CMYK_16;
  return 0;
}

// Meaningful only once Format16 has accepted the space: whatever is not CMYK counts as 3 channels.
int Channels(uint32_t space) { return space == kSpaceCMYK ? 4 : 3; }

// The 128-byte header says it is a profile of that data colour space (0: any).
bool HeaderMatches(const QString& path, uint32_t dataColorSpace) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray header = file.read(128);
  // ICC headers are big-endian, with the file signature at byte 36 and the data colour space at
  // byte 16. A file shorter than 128 bytes is refused before either is read.
  if (header.size() < 128 || pwbytes::GetU32BE(header.constData() + 36) != Signature("acsp")) return false;
  return dataColorSpace == 0 || pwbytes::GetU32BE(header.constData() + 16) == dataColorSpace;
}

}  // namespace

QString ColorDirectory() {
  if (!FolderOverride().isEmpty()) return FolderOverride();
  return pwfile::DataFolder() + QStringLiteral("/ICC");
}

void SetColorDirectory(const QString& folder) { FolderOverride() = folder; }

QString StandardRGBProfilePath() {
  const QString path = ColorDirectory() + '/' + QLatin1String(kStandardRGBProfileName);
  return QFileInfo(path).isFile() ? path : QString();
}

HPROFILE OpenProfileFile(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
  return cmsOpenProfileFromFile(QFile::encodeName(path).constData(), "r");
}

void CloseProfile(HPROFILE profile) {
  if (profile) cmsCloseProfile(profile);
}

int32_t ProfileIntent(HPROFILE profile) {
  return profile ? int32_t(cmsGetHeaderRenderingIntent(profile)) : 0;
}

uint32_t ProfileColorSpace(HPROFILE profile) {
  return profile ? uint32_t(cmsGetColorSpace(profile)) : 0;
}

uint32_t ProfileClass(HPROFILE profile) { return profile ? uint32_t(cmsGetDeviceClass(profile)) : 0; }

int32_t ReadRawElement(HPROFILE profile, uint32_t signature, void* buffer, int32_t bufferSize) {
  if (!profile || !buffer || bufferSize <= 0) return 0;
  const auto sig = cmsTagSignature(signature);
  if (!cmsIsTag(profile, sig)) return 0;
  return int32_t(cmsReadRawTag(profile, sig, buffer, cmsUInt32Number(bufferSize)));
}

bool TranslateColor(HPROFILE source, HPROFILE destination, int32_t intent, const uint16_t* in,
                    uint16_t* out) {
  if (!source || !destination || !in || !out || intent < 0) return false;
  const uint32_t from = ProfileColorSpace(source), to = ProfileColorSpace(destination);
  if (!Format16(from) || !Format16(to)) return false;
  // One colour: exact evaluation is both the best result and the quickest set-up.
  cmsHTRANSFORM transform =
      cmsCreateTransform(source, Format16(from), destination, Format16(to), cmsUInt32Number(intent),
                         cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  if (!transform) return false;
  // The result lands in a local array of the largest size and only the destination's channels are
  // copied on: 3 for RGB, so such a caller may pass an out of three elements, and 4 for CMYK.
  uint16_t result[4] = {};
  cmsDoTransform(transform, in, result, 1);
  cmsDeleteTransform(transform);
  for (int i = 0; i < Channels(to); ++i) out[i] = result[i];
  return true;
}

namespace {
int32_t gLiveTransforms = 0;
}  // namespace

HTRANSFORM CreateMultiProfileTransform(const HPROFILE* profiles, int32_t count, int32_t intent) {
  // A chain needs a source and a destination, hence at least two profiles, and LittleCMS takes no
  // more than 255.
  if (!profiles || count < 2 || count > 255 || intent < 0) return nullptr;
  for (int32_t i = 0; i < count; ++i)
    if (!profiles[i] || ProfileColorSpace(profiles[i]) != kSpaceRGB) return nullptr;
  std::vector<cmsHPROFILE> chain(profiles, profiles + count);
  cmsHTRANSFORM transform = cmsCreateMultiprofileTransform(
      chain.data(), cmsUInt32Number(count), TYPE_RGB_16, TYPE_RGB_16, cmsUInt32Number(intent), 0);
  // Counted only on success, to match DeleteColorTransform, which lowers the count only for a
  // non-null handle.
  if (transform) ++gLiveTransforms;
  return transform;
}

bool TranslateColors(HTRANSFORM transform, const uint16_t* in, uint16_t* out, int32_t count) {
  if (!transform || !in || !out || count < 0) return false;
  cmsDoTransform(transform, in, out, cmsUInt32Number(count));
  return true;
}

void DeleteColorTransform(HTRANSFORM transform) {
  if (!transform) return;
  cmsDeleteTransform(transform);
  --gLiveTransforms;
}

int32_t LiveColorTransforms() { return gLiveTransforms; }

QStringList EnumerateProfiles(const QString& folder, uint32_t dataColorSpace) {
  QStringList names;
  // QDir would take an empty path as the current directory.
  if (folder.isEmpty()) return names;
  const QDir dir(folder);
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name)) {
    // The 128-byte check comes first, so files of another kind or colour space never reach
    // LittleCMS; the open that follows drops files it cannot read as a profile despite a fitting
    // header.
    if (!HeaderMatches(info.filePath(), dataColorSpace)) continue;
    HPROFILE profile = OpenProfileFile(info.filePath());
    if (!profile) continue;
    CloseProfile(profile);
    names << info.fileName();
  }
  return names;
}

bool ConvertImageToStandardRGB(QImage* image, const QByteArray& profile) {
  if (!image || image->isNull() || profile.isEmpty()) return false;
  if (image->format() != QImage::Format_ARGB32 && image->format() != QImage::Format_RGB32) return false;
  cmsHPROFILE source = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
  if (!source) return false;
  // The transform below reads BGRA pixels, which a CMYK or grey profile could not describe.
  if (cmsGetColorSpace(source) != cmsSigRgbData) {
    cmsCloseProfile(source);
    return false;
  }
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  // Qt's 32-bit pixels lie in memory as blue, green, red, alpha.
  cmsHTRANSFORM transform = srgb ? cmsCreateTransform(source, TYPE_BGRA_8, srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL,
                                                      cmsFLAGS_COPY_ALPHA)
                                 : nullptr;
  // A LittleCMS transform no longer needs its profiles once made, so both are closed here whether
  // or not it was created.
  if (srgb) cmsCloseProfile(srgb);
  cmsCloseProfile(source);
  if (!transform) return false;
  // Goes line by line because lines may be padded in memory. Source and destination pixels have
  // the same layout, so each row is converted in place.
  for (int y = 0; y < image->height(); ++y) {
    uchar* row = image->scanLine(y);
    cmsDoTransform(transform, row, row, cmsUInt32Number(image->width()));
  }
  cmsDeleteTransform(transform);
  return true;
}

}  // namespace pwicm
