/*
 * Fills a table of captureless lambdas that turn the core's opaque manager pointers into
 * PWWinColorMgr calls, then registers it. The profile embedding and spot colour entries take no
 * manager and go straight to free functions.
 */
#include "ui/colour/color_install.h"

#include "core/color_services.h"
#include "ui/colour/color_mgr.h"
#include "ui/colour/color_tables.h"
#include "ui/colour/profile_services.h"
#include "ui/colour/swatch_libraries.h"

namespace {

// The cast is unchecked: only a pointer that came from procs.create may be passed in.
PWWinColorMgr* Manager(void* manager) { return static_cast<PWWinColorMgr*>(manager); }

}  // namespace

void InstallColorManager() {
  ColorManagerProcs procs;
  // The caller owns the result and returns it through destroy, whose delete also saves the
  // settings.
  procs.create = []() -> void* { return new PWWinColorMgr(); };
  procs.destroy = [](void* manager) { delete Manager(manager); };
  procs.toRGBColor = [](void* manager, const ColorRecord* record, RGBColor* rgb) {
    Manager(manager)->ToRGBColor(record, rgb);
  };
  procs.fromRGBColor = [](void* manager, const RGBColor* rgb, ColorRecord* record) {
    Manager(manager)->FromRGBColor(rgb, record);
  };
  procs.rgbToCMYK = [](void* manager, const RGBColor* rgb, CMYKColor* cmyk) {
    return Manager(manager)->RGBToCMYK(rgb, cmyk);
  };
  procs.getProfileName = [](void* manager, int32_t kind, WCHAR* name) {
    return Manager(manager)->GetProfileName(kind, name);
  };
  procs.embedCMYKProfile = [] { return ::EmbedCMYKProfile(); };
  procs.isSpotColorUsable = [](Handle info, int32_t index) { return IsLibraryColor(info, index); };
  procs.getSpotColorName = [](Handle info, int32_t index, char* name) {
    return GetNamedColorName(info, index, name);
  };
  SetColorManagerProcs(procs);
  InstallPortColorTableBuilder();
}
