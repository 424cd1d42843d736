// The drawing-layer calls a C host makes on the port's font object, which C cannot name.
#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "toolbox/pwml.h"

extern "C" int host_text_width(void* port, void* font, const char* text) {
  const auto dc = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(static_cast<GrafPtr>(port))));
  const auto f = HFONT(reinterpret_cast<uintptr_t>(font));
  const HGDIOBJ old = SelectObject(dc, f);
  SIZE size{};
  const BOOL measured = GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
  SelectObject(dc, old);
  DeleteObject(f);
  return measured ? int(size.cx) : -1;
}
