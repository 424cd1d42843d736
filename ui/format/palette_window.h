#pragma once
// What the pop-up palettes and their buttons need of the window system beyond the registry: the
// window styles they are made with, a window with a non-client frame of its own (a Qt widget
// around the client's native window, drawn through a window device context), the mouse capture
// over Qt's mouse grab, and the 3D frames and edges the system draws for controls.
#include <functional>

#include <QImage>
#include <QObject>
#include <QString>

#include "platform/messages/window.h"
#include "platform/mfc/image_list.h"
#include "platform/win32/types.h"

class QWidget;

namespace pwpalette {

// Window styles and extended styles.
inline constexpr DWORD kWsBorder = 0x00800000;
inline constexpr DWORD kWsDlgFrame = 0x00400000;
inline constexpr DWORD kWsCaption = 0x00C00000;  // border and dialog frame
inline constexpr DWORD kWsClipChildren = 0x02000000;
inline constexpr DWORD kWsDisabled = 0x08000000;
inline constexpr DWORD kWsExDlgModalFrame = 0x00000001;
inline constexpr DWORD kWsExToolWindow = 0x00000080;
inline constexpr DWORD kWsExWindowEdge = 0x00000100;
inline constexpr DWORD kWsExClientEdge = 0x00000200;
inline constexpr DWORD kWsExStaticEdge = 0x00020000;

// Messages and answers the palettes handle beyond those of the message layer.
inline constexpr UINT kWmSetFont = 0x0030;
inline constexpr UINT kWmGetFont = 0x0031;
inline constexpr UINT kWmMouseActivate = 0x0021;
inline constexpr UINT kWmNcCalcSize = 0x0083;
inline constexpr UINT kWmNcHitTest = 0x0084;
inline constexpr UINT kWmNcLButtonUp = 0x00A2;
inline constexpr LRESULT kHtNowhere = 0;
inline constexpr LRESULT kHtClient = 1;
inline constexpr LRESULT kHtCaption = 2;
inline constexpr LRESULT kMaNoActivate = 3;
inline constexpr int kSwShowNa = 8;
inline constexpr int kVkSelect = 0x29;
inline constexpr UINT kTtmUpdate = 1053;

// RedrawWindow flags.
inline constexpr UINT kRdwInvalidate = 0x0001;
inline constexpr UINT kRdwErase = 0x0004;
inline constexpr UINT kRdwNoChildren = 0x0040;
inline constexpr UINT kRdwUpdateNow = 0x0100;
inline constexpr UINT kRdwEraseNow = 0x0200;
inline constexpr UINT kRdwFrame = 0x0400;

// DrawEdge: the borders and the sides.
inline constexpr UINT kBdrRaisedOuter = 0x1;
inline constexpr UINT kBdrSunkenOuter = 0x2;
inline constexpr UINT kBdrRaisedInner = 0x4;
inline constexpr UINT kBdrSunkenInner = 0x8;
inline constexpr UINT kEdgeRaised = kBdrRaisedOuter | kBdrRaisedInner;
inline constexpr UINT kEdgeSunken = kBdrSunkenOuter | kBdrSunkenInner;
inline constexpr UINT kEdgeEtched = kBdrSunkenOuter | kBdrRaisedInner;
inline constexpr UINT kEdgeBump = kBdrRaisedOuter | kBdrSunkenInner;
inline constexpr UINT kBfLeft = 0x1;
inline constexpr UINT kBfTop = 0x2;
inline constexpr UINT kBfRight = 0x4;
inline constexpr UINT kBfBottom = 0x8;
inline constexpr UINT kBfRect = 0xF;

// The widths of the non-client frame a window of these styles gets, caption included.
struct FrameInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
};
FrameInsets NonClientInsets(DWORD style, DWORD exStyle);

// The class library's drawing helpers on a context.
void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour);
// Top and left in one colour, bottom and right in the other, one pixel wide.
void Draw3dRect(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
// The system's edges in the 3D colours of the virtual screen; the rectangle shrinks by what
// was drawn on the sides of flags.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

// The frame a colour or palette button draws around itself at r: disabled, dropped down, under
// the mouse or at rest, in frameStyle (0 to 3 the system's etched, bump, raised and sunken edges,
// 4 flat). The flat dropped frame's lines take pens of penWidth.
void DrawButtonFrame(HDC dc, const RECT& r, bool enabled, bool dropped, bool hover, int frameStyle, int penWidth);

// The mouse capture: the window whose widget grabs Qt's mouse. SetCapture answers the window
// that held it (0 for none); a window without a widget cannot take it.
HWND SetCapture(HWND hwnd);
HWND GetCapture();
bool ReleaseCapture();

// The rectangle of the whole window in screen coordinates: its frame for a framed window, the
// client area for any other.
bool GetWindowRect(HWND hwnd, RECT* rect);

class FrameWidget;
class ClientWidget;

// A window with a non-client frame: an outer widget of the window's size holds the client
// area's native window at the frame's insets. WM_NCPAINT draws the frame through GetWindowDC
// into a layer of the window's size that lies over both (transparent where nothing was drawn),
// so a frame drawn on a window without a non-client area shows over its client as the system
// shows it.
class FramedWindow {
 public:
  FramedWindow() = default;
  ~FramedWindow();
  FramedWindow(const FramedWindow&) = delete;
  FramedWindow& operator=(const FramedWindow&) = delete;

  // Makes the window of the class (or procedure) of spec at the window rectangle: screen
  // coordinates for a top-level tool window (toolWindow true: never activated, never focused),
  // else coordinates in the parent widget, which defaults to the widget of spec.parent. The
  // client handle, 0 when it could not be made.
  HWND Create(const pwmessages::WindowSpec& spec, DWORD style, DWORD exStyle, const RECT& windowRect,
              bool toolWindow, QWidget* parentWidget = nullptr);
  void Destroy();
  bool Exists() const;
  HWND Hwnd() const { return Exists() ? hwnd_ : 0; }
  QWidget* Frame() const;
  QWidget* Client() const;

  DWORD Style() const { return style_; }
  DWORD ExStyle() const { return exStyle_; }
  FrameInsets Insets() const { return insets_; }
  // The window rectangle: screen coordinates for a top-level window, parent coordinates else.
  RECT WindowRect() const;
  RECT ScreenWindowRect() const;
  // Moves and sizes the whole window (coordinates as WindowRect).
  void Move(const RECT& windowRect, bool repaint);
  void Show(int command);
  bool Enable(bool enable);
  bool IsEnabled() const { return !(style_ & kWsDisabled); }

  // A context over the frame layer in window coordinates; ReleaseWindowDC shows it.
  HDC GetWindowDC();
  void ReleaseWindowDC(HDC dc);
  // Clears the frame layer and sends WM_NCPAINT.
  void PaintFrame();
  // The system's own non-client painting of the window's styles (edges and caption background).
  void DefaultNcPaint();
  // RedrawWindow of the client and, with kRdwFrame, the frame.
  void Redraw(UINT flags);
  // What the window shows: the client's back buffer at its place with the frame layer over it.
  QImage WindowImage() const;

  // The framed window of a client handle, null for any other window.
  static FramedWindow* OfWindow(HWND hwnd);

 private:
  friend class FrameWidget;
  friend class ClientWidget;
  HWND hwnd_ = 0;
  DWORD style_ = 0, exStyle_ = 0;
  FrameInsets insets_;
  bool topLevel_ = false;
  FrameWidget* frame_ = nullptr;  // deleted with the window
  ClientWidget* client_ = nullptr;
  QImage layer_;                  // ARGB32, the window's size
};

// An image of the list drawn as ILD_NORMAL draws it: the pixels the mask keeps, at at.
void DrawListImage(HDC dc, const CImageList& list, int index, POINT at);

// Qt's leave drives a palette button's hover state as a move away from it does. Qt says leave on
// its way to the next event too: only a pointer that is off the button once the events have run
// counts, and none while the button holds the capture.
class ButtonLeaveFilter : public QObject {
 public:
  ButtonLeaveFilter(HWND hwnd, QObject* parent) : QObject(parent), hwnd_(hwnd) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HWND hwnd_;
};

// Qt's tool-tip request over a pop-up palette answered with the text tip gives at the cursor, the
// tip hidden when there is none.
class TipFilter : public QObject {
 public:
  TipFilter(std::function<QString()> tip, QObject* parent) : QObject(parent), tip_(std::move(tip)) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<QString()> tip_;
};

// Where a screen point falls on a pop-up palette: its client, its caption strip (only when
// captioned) or nowhere.
LRESULT PaletteHitTest(const FramedWindow& window, POINT screen, bool captioned);
// The palette's caption bar in the active caption colour, the title in font at textLeft past the
// frame's inset.
void DrawPaletteCaption(FramedWindow& window, HFONT font, const QString& title, int textLeft);

}  // namespace pwpalette
