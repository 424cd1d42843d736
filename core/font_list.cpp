#include "core/font_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
std::vector<int16_t> gFonts;
FontStyleKeyProvider gKeyProvider = nullptr;
}  // namespace

void NewFontList() { gFonts.clear(); }

void NoteFontUsed(int16_t font) {
  if (std::find(gFonts.begin(), gFonts.end(), font) == gFonts.end()) gFonts.push_back(font);
}

Handle FinishFontList() {
  Handle h = pwml_NewHandle(Size(gFonts.size() * sizeof(int16_t)));
  if (h && !gFonts.empty()) std::memcpy(*h, gFonts.data(), gFonts.size() * sizeof(int16_t));
  gFonts.clear();
  return h;
}

void SetFontStyleKeyProvider(FontStyleKeyProvider provider) { gKeyProvider = provider; }

int16_t GetFontCharsetAndPitch(const TextStyle* style) {
  return gKeyProvider && style ? gKeyProvider(style) : int16_t(0);
}
