#pragma once
// Which image of a document a stream reads or writes: format version, platform layout, and
// whether it is a file or an in-memory image. Translators branch on its predicates.
#include <cstdint>

namespace PWIO {

class VPRInfo {
 public:
  static constexpr int32_t kAny = -1;
  static constexpr int32_t kLatestVersion = 7;
  static constexpr int32_t kPlatformMac = 0;
  static constexpr int32_t kPlatformPC = 1;
  static constexpr int32_t kRevisionFile = 0;
  static constexpr int32_t kRevisionMemory = 1;

  VPRInfo() = default;  // an image that does not matter
  VPRInfo(int32_t version, int32_t platform, int32_t revision)
      : version_(version), platform_(platform), revision_(revision) {}
  VPRInfo(const VPRInfo&) = default;
  VPRInfo& operator=(const VPRInfo&) = default;
  virtual ~VPRInfo() = default;

  int32_t GetVersion() const { return version_; }
  int32_t GetPlatform() const { return platform_; }
  int32_t GetRevision() const { return revision_; }

  bool IsVersion(int32_t t) const;
  bool IsLaterThan(int32_t t) const;
  bool IsAtLeast(int32_t t) const;
  bool IsBefore(int32_t t) const;
  bool IsAtMost(int32_t t) const;
  bool IsMac() const;
  bool IsPC() const;
  bool IsMemory() const;
  bool IsFile() const;
  bool IsMacFile() const;
  bool IsPCFile() const;
  bool IsMacMemory() const;
  bool IsWinMem() const;
  bool IsWinMemV5() const;
  bool IsWinMemV6() const;
  bool IsPFile() const;
  bool IsCommonFile() const;
  bool IsMFile() const;
  bool IsPFileOrCommonFile() const;

 private:
  int32_t version_ = kAny;
  int32_t platform_ = kAny;
  int32_t revision_ = kAny;
};

}  // namespace PWIO
