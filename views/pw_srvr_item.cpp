/*
 * Builds the size and the picture that a document offers of itself as an embedded item, both taken
 * from its first view. Drawing first asks for the visible part of the canvas, then recomputes the
 * extent, and then records that part as a metafile and plays it into the target context. The
 * extent passes between the methods through m_sizeExtent, from which drawing fills its caller's
 * size at the end. Without a view there is a default extent but no picture.
 */
#include "views/pw_srvr_item.h"

#include <QString>
#include <QWidget>

#include "document/pw_doc.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "output/picture_conversion.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/metafile/metafile.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/string_table.h"
#include "platform/win32/mapmodes.h"
#include "platform/win32/muldiv.h"
#include "views/drawing_wnd.h"
#include "ui/controls/scroll_manager.h"
#include "views/pw_view.h"

namespace {

constexpr int kHimetricPerInch = 2540;

SIZE ClientSize(CPWView* view) {
  QWidget* client = view ? view->GetClientWidget() : nullptr;
  return client ? SIZE{client->width(), client->height()} : SIZE{0, 0};
}

}  // namespace

CPWView* CPWSrvrItem::GetFirstView() const {
  if (!document_) return nullptr;
  // A first view of some other class gives null here, just as a document with no views does, so
  // callers have one case to test.
  return document_->GetViewCount() > 0 ? dynamic_cast<CPWView*>(document_->GetView(0)) : nullptr;
}

BOOL CPWSrvrItem::OnGetExtent(int drawKind, SIZE& size) {
  // 1.
  if (drawKind != kSrvrItemContent) return FALSE;
  SIZE extent{kSrvrItemDefaultWidth, kSrvrItemDefaultHeight};
  // 2. The view's client size in device pixels, at the resolution of the screen it is on.
  if (CPWView* view = GetFirstView()) {
    const SIZE pixels = ClientSize(view);
    const HDC screen = pwgdi::ScreenDC();
    const int dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    const int dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    // Pixels become hundredths of a millimetre: 640 pixels at 96 dpi give 640 * 2540 / 96 = 16933.
    // A resolution reported as zero or less is replaced by 96, which keeps the division defined.
    extent = SIZE{MulDiv(pixels.cx, kHimetricPerInch, dpiX > 0 ? dpiX : 96),
                  MulDiv(pixels.cy, kHimetricPerInch, dpiY > 0 ? dpiY : 96)};
  }
  // 4.
  m_sizeExtent = extent;
  size = extent;
  return TRUE;
}

BOOL CPWSrvrItem::GetVisibleRect(RECT* rect) const {
  CPWView* view = GetFirstView();
  if (!view || !rect) return FALSE;
  const SIZE client = ClientSize(view);
  const POINT scroll{view->GetScrollPosition(kScrollBarHorz), view->GetScrollPosition(kScrollBarVert)};
  const POINT offset = view->GetCanvasOffset();
  const int top = view->GetCanvasTop(view->GetCurrentCanvasIndex());
  // One pixel narrower at the left and right, one taller at the top and bottom.
  rect->left = scroll.x - offset.x;
  // The vertical scroll position also counts the canvas's own top, so that comes off too: scrolled
  // to 150 with a top of 20 and an offset of 5, the rectangle starts at 125.
  rect->top = scroll.y - top - offset.y;
  rect->right = rect->left + (client.cx - 2);
  rect->bottom = rect->top + (client.cy + 2);
  return TRUE;
}

BOOL CPWSrvrItem::OnDraw(HDC dc, SIZE& size) {
  // 1, 2.
  CPWView* view = GetFirstView();
  RECT r{};
  if (!view || !GetVisibleRect(&r)) return FALSE;
  // 3.
  SIZE extent{};
  OnGetExtent(kSrvrItemContent, extent);
  // 4. No printer is asked for: the screen is the reference.
  const HDC reference = pwmessages::GetDC(0);
  // 5.
  const int width = r.right - r.left, height = r.bottom - r.top;
  // The mapping mode is set first because GDI ignores window and viewport extents in the fixed
  // modes. Equal extents then make one logical unit one device unit.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, width, height, nullptr);
  SetViewportExtEx(dc, width, height, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  // 6. Recorded at the screen's resolution, so that the picture is the view's.
  CDrawingWnd* wnd = view->GetCurrentCanvasWnd();
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (canvas && reference) {
    const Rect area{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
    if (void* made = canvas->RenderToMetafile(reference, &area, 0, 1, int16_t(GetScreenDpiX()))) {
      const HMETAFILE picture = EnhMetafileToMetafile(reference, HENHMETAFILE(reinterpret_cast<uintptr_t>(made)));
      // The recorded picture is released through the canvas as soon as the conversion has
      // returned; what is played and deleted below is the converted handle.
      canvas->DeleteMetafile(made);
      if (picture) {
        PlayMetaFile(dc, picture);
        DeleteMetaFile(picture);
      }
    }
  }
  // 7. A document whose data waits in its container shows a cross and how to open it.
  const std::optional<QString> hint = pwresources::LoadStringResource(kStrActivateHint);
  if (document_ && document_->deferredDataPending && hint) {
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, r.left, r.top, nullptr);
    LineTo(dc, r.right, r.bottom);
    MoveToEx(dc, r.right, r.top, nullptr);
    LineTo(dc, r.left, r.bottom);
    LOGFONTW lf{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    const int referenceDpi = reference ? GetDeviceCaps(reference, LOGPIXELSX) : GetScreenDpiX();
    lf.lfHeight = MulDiv(lf.lfHeight, referenceDpi, GetScreenDpiX());
    const HFONT font = pwfonts::CreateFontIndirectW(&lf);
    const HGDIOBJ oldFont = font ? SelectObject(dc, HGDIOBJ(font)) : 0;
    const std::u16string text = hint->toStdU16String();
    SIZE measured{};
    GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(text.c_str()), int(text.size()), &measured);
    ExtTextOutW(dc, 30, r.top + 2 * measured.cy, ETO_CLIPPED, &r, reinterpret_cast<const WCHAR*>(text.c_str()),
                UINT(text.size()), nullptr);
    SelectObject(dc, oldPen);
    // A font has to be out of the context before it is deleted, so the old one goes back first.
    if (font) {
      SelectObject(dc, oldFont);
      pwfonts::DeleteFont(font);
    }
  }
  // 8.
  if (reference) pwmessages::ReleaseDC(0, reference);
  // 9.
  if (m_sizeExtent.cx && m_sizeExtent.cy) size = m_sizeExtent;
  return TRUE;
}
