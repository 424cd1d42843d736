#pragma once
// The RTF renderer's display list as text, one line per item:
//   font #<index> h=<lfHeight> w=<lfWeight> i=<lfItalic> cs=<lfCharSet> pf=0x<2 hex> "<face>"
//   select #<index>
//   color 0x<6 hex>                       (COLORREF: blue, green, red)
//   align <align>
//   text (<left>,<top>,<right>,<bottom>) at (<x>,<y>) "<UTF-8 text>" dx=<a>,<b>,...
//   blt (<left>,<top>,<right>,<bottom>) dest (<x>,<y>) <cx>x<cy> bitmap|bar
//   fill (<left>,<top>,<right>,<bottom>) 0x<6 hex>
#include <string>

#include "platform/richedit/rtf_render.h"

namespace pwtest {

std::string DumpRenderItem(const pwrichedit::RenderItem& item);
std::string DumpRenderList(const pwrichedit::RenderList& list);

}  // namespace pwtest
