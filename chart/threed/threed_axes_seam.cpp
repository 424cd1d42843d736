#include "chart/threed/threed_axes.h"

// The box edges are not made yet: the frame is the walls and axis lines alone.
PWStatus Make3DAxes(const Walls3D&) {
  SetBackLabelEdgeMask(0);
  return kStatusOK;
}
