/*
 * Answers either profile name query with error -43 and clears the caller's string, if given.
 */
#include "output/color_mgr_seam.h"

namespace {
constexpr int16_t kNoProfileErr = -43;
}

int16_t PWWinColorMgr::GetRGBProfileName(QString* name) const {
  if (name) name->clear();
  return kNoProfileErr;
}

int16_t PWWinColorMgr::GetCMYKProfileName(QString* name) const {
  if (name) name->clear();
  return kNoProfileErr;
}
