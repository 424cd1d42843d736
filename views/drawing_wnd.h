#pragma once
// The drawing window: the child window of a document view that shows one canvas (one page). It
// owns the canvas (a CPWCanvasWin bound to its window), sizes itself to the page grid at its
// zoom plus the 5-pixel page shadow, and keeps the display units, grid and snap settings that a
// view copies from one canvas window to the next. This form paints its page white and leaves
// input, painting the page's objects and the canvas's requests to the full window.
#include <QString>

#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"

class QWidget;
class CPWCanvas;
class CPWDoc;

// The drawing windows' class, and the constants every window shares.
inline constexpr char kDrawingWndClass[] = "EfxCanvas";
inline constexpr int kDrawingWndShadow = 5;
inline constexpr double kDrawingWndMinZoom = 0.25;
inline constexpr double kDrawingWndMaxZoom = 4.0;
// Display units.
inline constexpr int kUnitsInches = 0;
inline constexpr int kUnitsCentimetres = 1;
inline constexpr int kUnitsPoints = 2;
inline constexpr int kUnitsPicas = 3;
inline constexpr int kUnitsCiceros = 4;

// A size in display units.
struct DrawingWndUnitsSize {
  double width = 0;
  double height = 0;
};

class CDrawingWnd : public CWnd {
 public:
  DECLARE_DYNAMIC(CDrawingWnd)
  CDrawingWnd();
  ~CDrawingWnd() override;
  CDrawingWnd(const CDrawingWnd&) = delete;
  CDrawingWnd& operator=(const CDrawingWnd&) = delete;

  // A child window of parent (a window backed by a widget, normally the view's) at rect in the
  // parent's client coordinates; a rectangle of (-1, -1, -1, -1) makes an empty window there.
  // doc is the document whose paper the page takes (none: the default page). FALSE when the
  // window or its canvas cannot be made.
  virtual BOOL Create(HWND parent, DWORD style, const RECT& rect, UINT id, CPWDoc* doc);
  BOOL IsWindow() const;
  virtual void DestroyWindow();
  QWidget* GetWidget() const;
  CPWDoc* GetDocument() const { return document_; }

  // The create handler: the canvas for the window, its ruler settings and page size; -1 fails
  // the creation.
  virtual int OnCreate();
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  CPWCanvas* GetCanvas() const { return canvas_; }
  // Deletes the canvas (any exception of its destructor is dropped).
  virtual void DestroyCanvas();
  // Units, grid spacing, grid display and snapping from the ruler preferences.
  virtual void ApplyRulerPrefs();

  // The page (thousandths of an inch) and its grid; the window takes columns x page pixels + 5
  // by rows x page pixels + 5. fit adds columns and rows until the page's objects fit.
  virtual void SetPageSize(int32_t width, int32_t height, BOOL fit);
  SIZE GetPageSize() const { return pageSize_; }
  virtual DrawingWndUnitsSize GetPageSizeInUnits();
  // The page at the current zoom in pixels.
  virtual SIZE GetPagePixelSize();
  // Columns and rows, each at least 1.
  virtual SIZE GetPageGrid();
  // Accepted for 1 to 10 each when they differ from the grid; the grid before the call.
  virtual SIZE SetPageGrid(int columns, int rows);

  virtual double GetZoom() const { return zoom_; }
  // Clamped to 0.25 .. 4.0; 1.
  virtual int SetZoom(double zoom);
  virtual void ApplyZoom(double zoom);

  virtual int GetUnits() const { return units_; }
  // The previous units; redraw marks the document changed.
  virtual int SetUnits(int units, BOOL redraw);
  virtual BOOL SetGridSpacing(double value, BOOL redraw);
  // In display units; 1.0 without a canvas.
  virtual double GetGridSpacing();
  virtual BOOL SetGridShown(BOOL on, BOOL redraw);
  virtual BOOL IsGridShown();
  virtual BOOL SetSnapToGrid(BOOL on, BOOL redraw);
  virtual BOOL IsSnapToGrid();

  // The rectangle the next paint uses in place of the update region; emptied by every paint.
  void SetPendingUpdateRect(const RECT& rect) { pendingUpdate_ = rect; }
  RECT GetPendingUpdateRect() const { return pendingUpdate_; }

  // The window's place in its parent's client area and its size.
  RECT GetWindowRectInParent() const;

 protected:
  virtual void OnPaint();

  CPWCanvas* canvas_ = nullptr;
  int units_ = kUnitsInches;
  SIZE pageSize_{8500, 11000};
  double zoom_ = 1.0;
  RECT pendingUpdate_{};
  CPWDoc* document_ = nullptr;
  QWidget* widget_ = nullptr;  // deleted with its window
  SIZE grid_{1, 1};            // the page grid while the window has no valid canvas
};
