/*
 * Builds an sRGB and a CMYK profile in memory with Little CMS and writes both to a folder. The
 * CMYK profile comes from no measured data: its two lookup tables are filled by converting between
 * ink and RGB with simple formulas, and between RGB and Lab with transforms made from the built-in
 * sRGB profile. A failed step yields empty bytes, which stop the installation before a file is
 * written.
 */
#include "platform/icm/icc_generator.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>

#include <QDir>

#include "platform/file/safe_file.h"
#include "platform/icm/icm.h"

namespace pwicm {
namespace {

constexpr char kCopyright[] = "No copyright, use freely";
// Points per input axis, so the table grows with the power of the inputs: 9^4 = 6561 nodes for
// CMYK and 17^3 = 4913 for Lab. Four inputs at 17 points would take 83521.
constexpr int kCMYKGridPoints = 9;
constexpr int kLabGridPoints = 17;

void SetTexts(cmsHPROFILE profile, const char* description) {
  for (const auto& [tag, text] : {std::pair{cmsSigProfileDescriptionTag, description},
                                  std::pair{cmsSigCopyrightTag, kCopyright}}) {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", text);
    // cmsWriteTag stores its own copy, so the text object is freed on each pass.
    cmsWriteTag(profile, tag, mlu);
    cmsMLUfree(mlu);
  }
}

// Saved bytes with the creation date fixed at 2026-01-01 00:00:00.
QByteArray Save(cmsHPROFILE profile) {
  // The first call, without a buffer, only reports the size. At least 128 bytes, the length of an
  // ICC header, must exist for the date to be patched in.
  cmsUInt32Number size = 0;
  if (!cmsSaveProfileToMem(profile, nullptr, &size) || size < 128) return {};
  QByteArray bytes(int(size), '\0');
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) return {};
  // Six big-endian 16-bit numbers, year first (0x07EA is 2026), over the header's date field at
  // bytes 24 to 35. The clock thus leaves no trace in the bytes.
  const uint8_t date[12] = {0x07, 0xEA, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
  std::copy(std::begin(date), std::end(date), bytes.begin() + 24);
  return bytes;
}

// The sampling transforms between sRGB and D50 Lab.
struct Sampling {
  cmsHTRANSFORM toLab = nullptr;
  cmsHTRANSFORM fromLab = nullptr;
};

cmsInt32Number SampleCMYKToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const auto* s = static_cast<const Sampling*>(cargo);
  const double k = in[3] / 65535.0;
  double rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = 1 - (k + (1 - k) * (in[i] / 65535.0));
  cmsCIELab lab;
  cmsDoTransform(s->toLab, rgb, &lab, 1);
  // The version 2 Lab encoding matches the 2.1 profile the table goes into; SampleLabToCMYK
  // decodes the same way.
  cmsFloat2LabEncodedV2(out, &lab);
  return 1;
}

cmsInt32Number SampleLabToCMYK(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) {
  const auto* s = static_cast<const Sampling*>(cargo);
  cmsCIELab lab;
  cmsLabEncoded2FloatV2(&lab, in);
  double rgb[3];
  cmsDoTransform(s->fromLab, &lab, rgb, 1);
  // Many Lab nodes lie outside the sRGB gamut and come back below 0 or above 1.
  for (double& v : rgb) v = std::clamp(v, 0.0, 1.0);
  // Black takes the whole share common to the three inks. RGB (0.25, 0.5, 0.5) gives k = 0.5, then
  // C = (0.75 - 0.5) / 0.5 = 0.5 and no M or Y, the inverse of SampleCMYKToLab. Pure black has k =
  // 1, where the division is skipped and the other inks stay 0.
  const double k = std::min({1.0, 1 - rgb[0], 1 - rgb[1], 1 - rgb[2]});
  for (int i = 0; i < 3; ++i) {
    const double ink = k < 1 ? (1 - rgb[i] - k) / (1 - k) : 0.0;
    out[i] = cmsUInt16Number(std::trunc(std::clamp(ink, 0.0, 1.0) * 65535));
  }
  out[3] = cmsUInt16Number(std::trunc(k * 65535));
  return 1;
}

bool WriteTable(cmsHPROFILE profile, cmsTagSignature tag, int grid, int inputs, int outputs,
                cmsSAMPLER16 sampler, Sampling* sampling) {
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, cmsUInt32Number(inputs), cmsUInt32Number(outputs));
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(grid), cmsUInt32Number(inputs),
                                           cmsUInt32Number(outputs), nullptr);
  bool ok = pipeline && table && cmsStageSampleCLut16bit(table, sampler, sampling, 0) &&
            cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, table);
  // Clearing the pointer prevents a second free below; if sampling or insertion failed, the table
  // is still freed here.
  if (ok) table = nullptr;  // the pipeline owns it now
  ok = ok && cmsWriteTag(profile, tag, pipeline);
  if (table) cmsStageFree(table);
  if (pipeline) cmsPipelineFree(pipeline);
  return ok;
}

}  // namespace

QByteArray MakeStandardRGBProfile() {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  if (!profile) return {};
  // The version is set before the texts are written, because Little CMS picks the description's
  // tag type from it.
  cmsSetProfileVersion(profile, 2.1);
  SetTexts(profile, "sRGB IEC61966-2.1");
  QByteArray bytes = Save(profile);
  cmsCloseProfile(profile);
  return bytes;
}

QByteArray MakeGenericCMYKProfile() {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHPROFILE lab = cmsCreateLab2Profile(nullptr);
  Sampling sampling;
  if (srgb && lab) {
    // Relative colorimetric maps sRGB white to Lab white, so a node without ink comes out as
    // white.
    sampling.toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                        cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    sampling.fromLab = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                          cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  }
  QByteArray bytes;
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  if (profile && sampling.toLab && sampling.fromLab) {
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsSetHeaderRenderingIntent(profile, INTENT_PERCEPTUAL);
    SetTexts(profile, kGenericCMYKDescription);
    // The chain stops at the first failed tag; bytes then stays empty and the cleanup below still
    // runs.
    const bool ok = cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ()) &&
                    WriteTable(profile, cmsSigAToB0Tag, kCMYKGridPoints, 4, 3, SampleCMYKToLab, &sampling) &&
                    WriteTable(profile, cmsSigBToA0Tag, kLabGridPoints, 3, 4, SampleLabToCMYK, &sampling);
    if (ok) bytes = Save(profile);
  }
  if (profile) cmsCloseProfile(profile);
  if (sampling.toLab) cmsDeleteTransform(sampling.toLab);
  if (sampling.fromLab) cmsDeleteTransform(sampling.fromLab);
  if (lab) cmsCloseProfile(lab);
  if (srgb) cmsCloseProfile(srgb);
  return bytes;
}

bool WriteInstalledProfiles(const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  // Both profiles are built before the first write, so a failed build leaves no file behind.
  const QByteArray rgb = MakeStandardRGBProfile(), cmyk = MakeGenericCMYKProfile();
  if (rgb.isEmpty() || cmyk.isEmpty()) return false;
  return pwfile::WriteFileSafely(folder + '/' + QLatin1String(kStandardRGBProfileName), rgb) &&
         pwfile::WriteFileSafely(folder + '/' + QLatin1String(kGenericCMYKProfileName), cmyk);
}

}  // namespace pwicm
