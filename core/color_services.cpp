/*
 * Routes colour work through one process-wide table of procedures. A ColorManagerLink gets its
 * manager from the table when constructed, passes it to each conversion and gives it back when
 * destroyed. Since the table is read afresh on every call, it must be installed before the first
 * link is made and stay the same while links live.
 */
#include "core/color_services.h"

namespace {

constexpr int16_t kNoProfileErr = -43;
constexpr int16_t kFileReadErr = -108;

ColorManagerProcs gProcs;

}  // namespace

ColorManagerProcs SetColorManagerProcs(const ColorManagerProcs& procs) {
  const ColorManagerProcs old = gProcs;
  gProcs = procs;
  return old;
}

ColorManagerProcs GetColorManagerProcs() { return gProcs; }

ColorManagerLink::ColorManagerLink() {
  // Both procedures are required, so that no manager is made that the destructor could not
  // release.
  if (gProcs.create && gProcs.destroy) manager_ = gProcs.create();
}

ColorManagerLink::~ColorManagerLink() {
  if (manager_ && gProcs.destroy) gProcs.destroy(manager_);
}

bool ColorManagerLink::ToRGBColor(const ColorRecord& record, RGBColor* rgb) const {
  if (!manager_ || !gProcs.toRGBColor || !rgb) return false;
  gProcs.toRGBColor(manager_, &record, rgb);
  return true;
}

bool ColorManagerLink::FromRGBColor(const RGBColor& rgb, ColorRecord* record) const {
  if (!manager_ || !gProcs.fromRGBColor || !record) return false;
  gProcs.fromRGBColor(manager_, &rgb, record);
  return true;
}

bool ColorManagerLink::RGBToCMYK(const RGBColor& rgb, CMYKColor* cmyk) const {
  if (!manager_ || !gProcs.rgbToCMYK || !cmyk) return false;
  // Unlike the two conversions above, this answers the procedure's own result, not merely that it
  // was called.
  return gProcs.rgbToCMYK(manager_, &rgb, cmyk) != 0;
}

int16_t ColorManagerLink::ProfileName(int32_t kind, QString* name) const {
  if (name) name->clear();
  // Zero-filled, so that a procedure that reports success without writing a name still ends in
  // -43.
  WCHAR buffer[kProfileNameChars] = {};
  if (!manager_ || !gProcs.getProfileName || !gProcs.getProfileName(manager_, kind, buffer) || !buffer[0])
    return kNoProfileErr;
  if (name) *name = QString::fromUtf16(buffer);
  return 0;
}

int16_t ColorManagerLink::GetRGBProfileName(QString* name) const { return ProfileName(kRGBProfileKind, name); }

int16_t ColorManagerLink::GetCMYKProfileName(QString* name) const {
  return ProfileName(kCMYKProfileKind, name);
}

int16_t EmitColorProfile() { return gProcs.embedCMYKProfile ? gProcs.embedCMYKProfile() : kFileReadErr; }

bool IsSpotColorUsable(Handle info, int32_t index) {
  return gProcs.isSpotColorUsable && gProcs.isSpotColorUsable(info, index);
}

int32_t GetSpotColorName(Handle info, int32_t index, char* name) {
  if (gProcs.getSpotColorName) return gProcs.getSpotColorName(info, index, name);
  if (name) name[0] = 0;
  return 0;
}
