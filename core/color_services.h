#pragma once
// The colour manager as the layers below the application reach it. The manager lives in the
// colour subsystem, which installs these procedures at start-up; until then no manager is made,
// conversions answer false with their outputs untouched, no profile is named, no profile is
// embedded and no colour is a library colour.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "platform/win32/types.h"
#include "toolbox/pwml.h"

// The core's colour: seven channels from 0 to 10000 (hundredths of a per cent), then its kind.
struct ColorRecord {
  int16_t red;
  int16_t green;
  int16_t blue;
  int16_t cyan;
  int16_t magenta;
  int16_t yellow;
  int16_t black;
  uint16_t kind;
};
static_assert(sizeof(ColorRecord) == 16 && offsetof(ColorRecord, black) == 12 &&
              offsetof(ColorRecord, kind) == 14);

inline constexpr uint16_t kColorKindPlain = 0;
inline constexpr uint16_t kColorKindBook = 0xF000;
inline constexpr uint16_t kColorKindNamed = 0xBEEF;

// 16-bit inks: 0 no ink, 65535 full ink.
struct CMYKColor {
  uint16_t cyan;
  uint16_t magenta;
  uint16_t yellow;
  uint16_t black;
};
static_assert(sizeof(CMYKColor) == 8);

// Profile kinds.
inline constexpr int32_t kMonitorProfileKind = 0;
inline constexpr int32_t kRGBProfileKind = 1;
inline constexpr int32_t kCMYKProfileKind = 2;
// Characters of a profile file name buffer, its terminator included.
inline constexpr int kProfileNameChars = 260;

struct ColorManagerProcs {
  // A new manager; throws the class library's user exception when its construction fails.
  void* (*create)() = nullptr;
  void (*destroy)(void* manager) = nullptr;
  void (*toRGBColor)(void* manager, const ColorRecord* record, RGBColor* rgb) = nullptr;
  void (*fromRGBColor)(void* manager, const RGBColor* rgb, ColorRecord* record) = nullptr;
  int32_t (*rgbToCMYK)(void* manager, const RGBColor* rgb, CMYKColor* cmyk) = nullptr;
  // 1 and the name (kProfileNameChars), or 0 and an empty name.
  int32_t (*getProfileName)(void* manager, int32_t kind, WCHAR* name) = nullptr;
  // The CMYK profile into the PostScript output; 0, or -108 when its file cannot be read.
  int16_t (*embedCMYKProfile)() = nullptr;
  // Entry index of a NamedColorInfo handle.
  bool (*isSpotColorUsable)(Handle info, int32_t index) = nullptr;
  // The entry's name into at least 256 bytes; 1.
  int32_t (*getSpotColorName)(Handle info, int32_t index, char* name) = nullptr;
};
// Returns the procedures replaced.
ColorManagerProcs SetColorManagerProcs(const ColorManagerProcs& procs);
ColorManagerProcs GetColorManagerProcs();

// A colour manager for the object's lifetime, made and destroyed through the procedures.
class ColorManagerLink {
 public:
  ColorManagerLink();  // may throw the user exception of the manager's construction
  ~ColorManagerLink();
  ColorManagerLink(const ColorManagerLink&) = delete;
  ColorManagerLink& operator=(const ColorManagerLink&) = delete;

  bool HasManager() const { return manager_ != nullptr; }
  bool ToRGBColor(const ColorRecord& record, RGBColor* rgb) const;
  bool FromRGBColor(const RGBColor& rgb, ColorRecord* record) const;
  bool RGBToCMYK(const RGBColor& rgb, CMYKColor* cmyk) const;
  // 0 and the profile's file name, or -43 (no profile) and an empty name.
  int16_t GetRGBProfileName(QString* name) const;
  int16_t GetCMYKProfileName(QString* name) const;

 private:
  int16_t ProfileName(int32_t kind, QString* name) const;
  void* manager_ = nullptr;
};

// The PostScript writer's entry points: the CMYK profile embedded (EmbedCMYKProfile) and two
// questions about an entry of a NamedColorInfo handle.
int16_t EmitColorProfile();
bool IsSpotColorUsable(Handle info, int32_t index);
int32_t GetSpotColorName(Handle info, int32_t index, char* name);
