/*
 * Answers version, platform and revision questions from three stored numbers, with the ordered
 * version tests resting on IsLaterThan and the file kinds built on those.
 */
#include "translate/streams/vpr_info.h"

namespace PWIO {

bool VPRInfo::IsVersion(int32_t t) const { return version_ == t; }

// Versions above 7 do not count as later than 1 to 6: version 7 is later than 6, version 8 is not.
// Threshold 0 accepts every version but 0, kAny included, and a threshold below 0 or above 7 gives
// true.
bool VPRInfo::IsLaterThan(int32_t t) const {
  if (t == 0) return version_ != 0;
  if (t >= 1 && t <= 6) return version_ > t && version_ <= kLatestVersion;
  if (t == kLatestVersion) return false;
  return true;
}

bool VPRInfo::IsAtLeast(int32_t t) const { return IsLaterThan(t) || IsVersion(t); }
bool VPRInfo::IsBefore(int32_t t) const { return !IsAtLeast(t); }
bool VPRInfo::IsAtMost(int32_t t) const { return IsBefore(t) || IsVersion(t); }

bool VPRInfo::IsMac() const { return platform_ == kPlatformMac; }
bool VPRInfo::IsPC() const { return platform_ == kPlatformPC; }
bool VPRInfo::IsMemory() const { return revision_ == kRevisionMemory; }
bool VPRInfo::IsFile() const { return revision_ == kRevisionFile; }
bool VPRInfo::IsMacFile() const { return IsMac() && IsFile(); }
bool VPRInfo::IsPCFile() const { return IsPC() && IsFile(); }
bool VPRInfo::IsMacMemory() const { return IsMac() && IsMemory(); }
bool VPRInfo::IsWinMem() const { return IsPC() && IsMemory(); }
bool VPRInfo::IsWinMemV5() const { return IsWinMem() && version_ == 5; }
bool VPRInfo::IsWinMemV6() const { return IsWinMem() && version_ == 6; }
bool VPRInfo::IsPFile() const { return version_ == 5 && IsPCFile(); }
// Holds for versions 6 and 7 on either platform.
bool VPRInfo::IsCommonFile() const { return IsAtLeast(6) && IsFile(); }
// By exclusion: any other file image is taken for a Mac version-5 file.
bool VPRInfo::IsMFile() const { return IsFile() && !IsCommonFile() && !IsPFile(); }
bool VPRInfo::IsPFileOrCommonFile() const { return IsPFile() || IsCommonFile(); }

}  // namespace PWIO
