/*
 * Keeps the one OutputFlags instance, zeroed when first asked for.
 */
#include "draw/output_flags.h"

OutputFlags& GetOutputFlags() {
  static OutputFlags flags;
  return flags;
}
