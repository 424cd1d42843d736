/*
 * Keeps the one shared flags object, clear when first asked for and changed through the returned
 * reference.
 */
#include "core/render_flags.h"

RenderFlags& GetRenderFlags() {
  static RenderFlags flags;
  return flags;
}
