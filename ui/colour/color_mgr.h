#pragma once
// The colour manager: three ICC profiles (monitor, RGB, CMYK) open through the colour management
// layer, the user's choice of them and of the rendering intent in the "Color Management" profile
// section, enumeration of the installed profiles, and conversions between the core's colour
// record, RGBColor and 16-bit CMYK: through the profiles where they are open, through simple
// formulas where not. Made wherever a conversion is needed; every construction reloads the
// choices and every destruction writes them back, so all managers of a run agree.
#include <cstdint>

#include "core/color_services.h"
#include "platform/icm/icm.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

using pwicm::HPROFILE;

// Statuses of the manager.
inline constexpr int16_t kColorMgrNoProfile = 6;
// Characters of the manager's own texts (file names, descriptions), the terminator included.
inline constexpr int kColorMgrTextChars = 256;
// Characters of a profile path buffer: the colour folder, a separator and a file name.
inline constexpr int kProfilePathChars = 2 * kColorMgrTextChars + 8;

inline constexpr char kColorManagementSection[] = "Color Management";

// Channel scales: record channel (0 to 10000) to 16 bits and back.
uint16_t RecordTo16(int16_t channel);
int16_t Record16ToChannel(uint16_t value);

void SimpleRGBToCMYK(const RGBColor* rgb, CMYKColor* cmyk);
void SimpleCMYKToRGB(const CMYKColor* cmyk, RGBColor* rgb);

class PWWinColorMgr {
 public:
  PWWinColorMgr();  // throws CUserException the first time in a run that no default profile loads
  virtual ~PWWinColorMgr();
  PWWinColorMgr(const PWWinColorMgr&) = delete;
  PWWinColorMgr& operator=(const PWWinColorMgr&) = delete;

  virtual void FromRGBColor(const RGBColor* rgb, ColorRecord* record);
  virtual void ToRGBColor(const ColorRecord* record, RGBColor* rgb);
  virtual void ToCMYKColor(const ColorRecord* record, CMYKColor* cmyk);
  virtual void CMYKToRGBColor(ColorRecord* record, RGBColor* rgb);
  virtual int32_t RGBToCMYK(const RGBColor* rgb, CMYKColor* cmyk);
  virtual int32_t CMYKToRGB(const CMYKColor* cmyk, RGBColor* rgb);
  virtual int32_t RGBToMonitor(const RGBColor* in, RGBColor* out);
  virtual int16_t GetNamedColorCMYK(Handle info, int32_t index, CMYKColor* cmyk);
  // name holds kProfileNameChars, description kColorMgrTextChars. The first name's length, 0 when
  // the folder has no profile, -1 when none is kept or on a bad argument.
  virtual int32_t FirstProfile(int32_t kind, WCHAR* name, WCHAR* description);
  // The next name's length, -1 at the end or for another kind than the running enumeration's.
  virtual int32_t NextProfile(int32_t kind, WCHAR* name, WCHAR* description);
  virtual int32_t GetProfileName(int32_t kind, WCHAR* name);  // name holds kProfileNameChars
  virtual int32_t GetProfilePath(int32_t kind, WCHAR* path);  // path holds kProfilePathChars
  virtual int32_t SetProfile(int32_t kind, const WCHAR* name);
  // Status 0 and a text valid until the next description call on this manager, or 6.
  virtual int16_t GetMonitorProfileDescription(const WCHAR** text);
  virtual int16_t GetRGBProfileDescription(const WCHAR** text);
  virtual int16_t GetCMYKProfileDescription(const WCHAR** text);
  virtual HPROFILE GetRGBProfile() { return m_RGBProfile; }
  virtual HPROFILE GetMonitorProfile() { return m_MonitorProfile; }
  virtual HPROFILE GetCMYKProfile() { return m_CMYKProfile; }
  virtual int32_t GetMonitorProfileIntent() { return GetProfileHeaderIntent(m_MonitorProfile); }
  virtual int32_t GetRGBProfileIntent() { return GetProfileHeaderIntent(m_RGBProfile); }
  virtual int32_t GetCMYKProfileIntent() { return GetProfileHeaderIntent(m_CMYKProfile); }
  virtual int32_t GetRenderingIntent() { return m_RenderingIntent; }
  virtual int32_t SetRenderingIntent(int32_t intent, int32_t save);
  virtual int32_t LoadProfiles();
  virtual int32_t SaveSettings();

  // The file name (at most 255 characters) into the scratch text; 1 when a default exists.
  int32_t FindDefaultProfile(int32_t kind, const WCHAR** name);
  bool HasAllProfiles() const { return m_MonitorProfile && m_RGBProfile && m_CMYKProfile; }

  static int16_t OpenProfileByName(const WCHAR* name, HPROFILE* profile);
  // out holds kColorMgrTextChars.
  static int16_t ReadProfileDescription(HPROFILE profile, WCHAR* out);
  static int16_t DescribeProfileFile(const WCHAR* name, WCHAR* out);
  static int32_t GetProfileHeaderIntent(HPROFILE profile);
  static int32_t GetProfileColorSpace(HPROFILE profile);

 private:
  HPROFILE* ProfileOf(int32_t kind);
  WCHAR* NameOf(int32_t kind);
  int32_t* ChangedOf(int32_t kind);
  // Copies the name, closes the kind's profile and opens the new one; 0 when it opened.
  int16_t ReplaceProfile(int32_t kind, const WCHAR* name);
  void CloseProfiles();
  int16_t Describe(HPROFILE profile, const WCHAR** text);

  int32_t m_RenderingIntent = 0;
  Handle m_EnumList = nullptr;
  uint32_t m_EnumColorSpace = 0;  // the filter's data colour space
  int32_t m_EnumPosition = 0;
  int32_t m_EnumKind = 0;
  HPROFILE m_MonitorProfile = nullptr;
  HPROFILE m_RGBProfile = nullptr;
  HPROFILE m_CMYKProfile = nullptr;
  WCHAR m_MonitorProfileName[kColorMgrTextChars] = {};
  WCHAR m_RGBProfileName[kColorMgrTextChars] = {};
  WCHAR m_CMYKProfileName[kColorMgrTextChars] = {};
  int32_t m_MonitorChanged = 0;
  int32_t m_RGBChanged = 0;
  int32_t m_CMYKChanged = 0;
  WCHAR m_Scratch[kColorMgrTextChars] = {};
};

// The process-wide colour folder as the last construction read it.
const WCHAR* GetColorDirectoryText();
// Reads the colour folder into the process-wide text.
void ReadColorDirectory();
// Clears the profile-warning flag, so that the next failing construction warns again (a fresh run).
void ResetColorManagerState();
