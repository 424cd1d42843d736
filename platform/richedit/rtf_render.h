#pragma once
// The rich edit stand-in's renderer: a QTextDocument laid out at a device's resolution and turned
// into a display list whose items are the enhanced-metafile records the control's drawing gives
// (font creation, selection, text colour, text alignment, text runs with one advance a character,
// block transfers for pictures and for underline and strike-out bars), with highlight fills as
// items of their own; and the players of a list onto a GDI+ graphics and onto a device context,
// so that a recording context holds the same records.
#include <QImage>
#include <QTextDocument>
#include <string>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/fonts.h"
#include "platform/win32/types.h"

namespace pwrichedit {

// Item types: the metafile record numbers, and one of ours.
inline constexpr uint32_t kItemSetTextAlign = 22;
inline constexpr uint32_t kItemSetTextColor = 24;
inline constexpr uint32_t kItemSelectObject = 37;
inline constexpr uint32_t kItemBitBlt = 76;
inline constexpr uint32_t kItemCreateFont = 82;
inline constexpr uint32_t kItemTextOut = 84;
inline constexpr uint32_t kItemHighlight = 0x10000;  // a background fill; no record of the table

struct RenderItem {
  uint32_t type = 0;
  uint32_t index = 0;     // 82 and 37: the font's object index
  LOGFONTW font{};        // 82
  COLORREF color = 0;     // 24, and the highlight's fill
  UINT align = 0;         // 22
  RECT bounds{};          // 84, 76 (inclusive, as the records keep it), highlight
  POINT reference{};      // 84: the start of the baseline; 76: the destination's top left
  SIZE extent{};          // 76: the destination's size
  std::u16string text;    // 84
  std::vector<INT> dx;    // 84: one advance per UTF-16 unit
  QImage image;           // 76: a picture; null for a bar
};
using RenderList = std::vector<RenderItem>;

// Makes the document lay out at dpi (a device of that resolution stands behind its layout).
void SetLayoutResolution(QTextDocument* document, int dpi);
// The display list of a document already given its resolution and text width.
RenderList BuildRenderList(QTextDocument* document);

// Plays a list onto a graphics (world units = the list's device pixels): glyph outlines filled
// in the text colour, bars and highlights as rectangles, pictures as images.
void PlayRenderList(const RenderList& list, pwgdiplus::Graphics* graphics);
// Plays a list onto a context through its calls (CreateFontIndirectW, SelectObject,
// SetTextColor, SetTextAlign, ExtTextOutW with the advances, PatBlt for bars, StretchDIBits for
// pictures, FillRect for highlights); the context's font, colour and alignment come back after.
void PlayRenderList(const RenderList& list, HDC dc);

}  // namespace pwrichedit
