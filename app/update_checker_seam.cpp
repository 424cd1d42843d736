/*
 * Counts the user's own checks for the whole process; automatic ones go uncounted.
 */
#include "app/update_checker_seam.h"

namespace {
int gManualChecks = 0;
}

bool CUpdateChecker::Check(bool automatic) {
  if (!automatic) ++gManualChecks;
  return false;
}

int CUpdateChecker::ManualChecks() { return gManualChecks; }
