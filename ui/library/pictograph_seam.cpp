/*
 * Holds one shared set of pictograph procedures, swapped as a whole; the previous set is returned
 * for restoring.
 */
#include "ui/library/pictograph_seam.h"

namespace {
PictographProcs gProcs;
}  // namespace

PictographProcs SetPictographProcs_seam(const PictographProcs& procs) {
  const PictographProcs before = gProcs;
  gProcs = procs;
  return before;
}

const PictographProcs& GetPictographProcs_seam() { return gProcs; }
