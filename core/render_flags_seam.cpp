/*
 * Gives callers the same mutable flags object, built with its flags false on the first call.
 */
#include "core/render_flags_seam.h"

RenderFlags& GetRenderFlags() {
  static RenderFlags flags;
  return flags;
}
