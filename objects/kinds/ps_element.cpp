/*
 * Fills an element's text buffer, measuring the source with a limit so the terminator fits.
 */
#include "objects/kinds/ps_element.h"

#include <cstring>

int16_t SetPSElementText(PSElement* element, const char* text) {
  if (!element) return 0;
  size_t n = text ? strnlen(text, kPSElementTextMax) : 0;
  if (n) std::memcpy(element->text, text, n);
  element->text[n] = 0;
  return int16_t(n);
}
