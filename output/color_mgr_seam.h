#pragma once
// The colour manager in its least form until the colour subsystem lands: no colour management
// library is bound, so it loads no profile, never fails to be made, and names no profile.
#include <QString>
#include <cstdint>

class PWWinColorMgr {
 public:
  PWWinColorMgr() = default;
  ~PWWinColorMgr() = default;
  PWWinColorMgr(const PWWinColorMgr&) = delete;
  PWWinColorMgr& operator=(const PWWinColorMgr&) = delete;

  // -43 (no profile) and an empty name.
  int16_t GetRGBProfileName(QString* name) const;
  int16_t GetCMYKProfileName(QString* name) const;
};
