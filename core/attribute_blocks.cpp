#include "core/attribute_blocks.h"

#include <cstring>

#include "core/font_list.h"

void InitDefaultObjectAttributes(ObjectAttributes* a, TextStyle* s) {
  if (a) {
    std::memset(a, 0, sizeof(*a));
    a->fillPattern = 3;
    a->linePattern = 3;
    a->fillColor = 0;
    a->lineColor = 1;
    a->fillBackColor = 1;
    a->lineBackColor = 0;
    a->lineWidth = 256;
    a->cornerSize = 8192;
    a->shadowColor = 1;
    a->shadowPattern = 3;
    a->shadowDx = 5;
    a->shadowDy = 5;
  }
  if (s) {
    // Built aside: the style may lie in a block, and the font lookup may move blocks.
    TextStyle t{};
    t.font = kDefaultFontNumber;
    t.size = 12;
    t.color = 1;
    t.styleByte11 = 1;
    t.textShadowColor = 1;
    t.textShadowDx = 2;
    t.textShadowDy = 2;
    t.styleKey = GetFontCharsetAndPitch(&t);
    std::memcpy(s, &t, sizeof t);
  }
}
