#pragma once
// The colour management the colour manager is written against, over LittleCMS 2: file profiles
// opened read-only, their header fields and raw elements, one-colour 16-bit transforms made and
// deleted per call, and the profiles of the colour folder by name and data colour space. The
// colour folder is ICC/ of the data folder unless one is set.
#include <cstdint>

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace pwicm {

using HPROFILE = void*;

inline constexpr uint32_t Signature(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}
inline constexpr uint32_t kSpaceRGB = Signature("RGB ");
inline constexpr uint32_t kSpaceCMYK = Signature("CMYK");
inline constexpr uint32_t kSpaceXYZ = Signature("XYZ ");
inline constexpr uint32_t kSpaceLab = Signature("Lab ");
inline constexpr uint32_t kTagDescription = Signature("desc");

inline constexpr int32_t kIntentPerceptual = 0;
inline constexpr int32_t kIntentRelativeColorimetric = 1;
inline constexpr int32_t kIntentSaturation = 2;
inline constexpr int32_t kIntentAbsoluteColorimetric = 3;

// The file name of the standard sRGB profile in the colour folder.
inline constexpr char kStandardRGBProfileName[] = "sRGB.icc";

QString ColorDirectory();
// Points the colour folder elsewhere (tests); an empty path puts ICC/ of the data folder back.
void SetColorDirectory(const QString& folder);
// The standard sRGB profile's path; empty when the colour folder has no such file.
QString StandardRGBProfilePath();

// Null when the file is missing or is not a valid profile.
HPROFILE OpenProfileFile(const QString& path);
void CloseProfile(HPROFILE profile);

// Header fields; a null profile gives 0.
int32_t ProfileIntent(HPROFILE profile);
uint32_t ProfileColorSpace(HPROFILE profile);
uint32_t ProfileClass(HPROFILE profile);

// The element's bytes as stored, at most bufferSize of them; the number copied, 0 when the
// profile has no such element.
int32_t ReadRawElement(HPROFILE profile, uint32_t signature, void* buffer, int32_t bufferSize);

// Translates one colour of 16-bit channels from the source's data colour space to the
// destination's (RGB 3 channels, CMYK 4, 0 no ink) through a transform made for the call;
// false, out untouched, when it cannot be made.
bool TranslateColor(HPROFILE source, HPROFILE destination, int32_t intent, const uint16_t* in,
                    uint16_t* out);

// A transform kept for many colours, made from a chain of profiles (the first the source, the
// last the destination) with one intent, RGB 16-bit channels in and out; null when it cannot be
// made (a null or non-RGB profile, fewer than two).
using HTRANSFORM = void*;
HTRANSFORM CreateMultiProfileTransform(const HPROFILE* profiles, int32_t count, int32_t intent);
// count RGB colours of three 16-bit channels; false, out untouched, for a null transform.
bool TranslateColors(HTRANSFORM transform, const uint16_t* in, uint16_t* out, int32_t count);
void DeleteColorTransform(HTRANSFORM transform);
// Transforms alive, for leak checks.
int32_t LiveColorTransforms();

// The pixels of a 32-bit image (ARGB32 or RGB32) from the colours of an embedded RGB profile's
// bytes to sRGB, perceptual, alpha kept; false, image untouched, for bytes that are no RGB
// profile or a transform that cannot be made.
bool ConvertImageToStandardRGB(QImage* image, const QByteArray& profile);

// The file names of the folder's valid profiles of that data colour space (0: any), sorted.
QStringList EnumerateProfiles(const QString& folder, uint32_t dataColorSpace);

}  // namespace pwicm
