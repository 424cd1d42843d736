#pragma once
// The ruler strips along a drawing view: a scale in the view's unit at its zoom that follows the
// scrolling, an inverted cursor line and a pair of inverted extent lines; while a text object is
// edited the scale is confined to the text, and the horizontal ruler shows and edits the
// paragraph's indents and tab stops, sending each change to the view's current canvas.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"

class CPWCanvas;
class CScrollTarget;
class CTabButton;
class QWidget;

inline constexpr int kRulerVertical = 0;
inline constexpr int kRulerHorizontal = 1;

// A tab entry of the paragraph: its position from the text's left edge in page units, its kind.
struct RulerTabEntry {
  int32_t position;
  uint8_t kind;
  uint8_t pad[3];
};
static_assert(sizeof(RulerTabEntry) == 8);

// What the editor reports of the edited paragraph.
struct RulerParagraphInfo {
  RECT rect{};                 // the text object in view pixels
  int32_t firstLineOffset = 0; // pixels, from the left indent
  int32_t leftIndent = 0;      // pixels
  int32_t rightIndent = 0;     // pixels
  uint16_t flags = 0;          // 0x800: the tab stops cannot be edited
  int16_t tabCount = 0;
  const RulerTabEntry* tabs = nullptr;
  // The page position of the text's left edge: the canvas takes tab stops as page positions.
  int32_t pageLeft = 0;
};
inline constexpr uint16_t kRulerTabsLocked = 0x800;

// One tab stop on the ruler.
struct tagPWTabBag {
  int id = 0;
  int kind = 0;   // 0 left, 1 centre, 2 right, 3 decimal
  int x = 0;      // ruler client pixels
  int flags = 0;  // bit 0 outside the edit area, bit 1 moved and not committed
  RECT rect{};
};

// The scale the ruler draws for a unit, zoom, rectangle and scroll position.
struct RulerScale {
  struct Tick {
    int pos;
    int level;  // 0 major, 1 half, 2 second, 3 third
    int from, to;
  };
  struct Label {
    int pos;
    QString text;
  };
  int spacing = 0;  // pixels between major ticks
  std::vector<Tick> ticks;
  std::vector<Label> labels;
};

class CPWRuler : public CWnd {
 public:
  DECLARE_DYNAMIC(CPWRuler)
  CPWRuler();
  ~CPWRuler() override;
  CPWRuler(const CPWRuler&) = delete;
  CPWRuler& operator=(const CPWRuler&) = delete;

  // A child of the view's window; FALSE for another orientation or when it cannot be made.
  virtual BOOL CreateRuler(CScrollTarget* view, int orientation, UINT id, int thickness);
  virtual void Redraw(BOOL now);
  // Along the view, 2 pixels inside the corner square, and shown.
  virtual void Reposition();
  virtual void DrawScale(HDC dc, POINT scroll);
  virtual void TrackCursor(int pos);
  // rect null keeps the stored extent.
  virtual void SetExtentLines(const RECT* rect, BOOL erase);
  virtual void AdjustForScrollBars(RECT* rect);
  // 0 leaves text mode, 1 enters it (or reports a new paragraph), 2 only moves the text.
  virtual void SetTextMode(int mode, const RulerParagraphInfo* info);
  virtual void SetTabKindButton(CTabButton* button) { tabKindButton_ = button; }

  // From the menu and from a click: a new stop of the kind at the last x, or the remembered
  // stop takes the kind.
  void ChangeTabKind(int kind);
  // The four tab kinds of the ruler's menu are its own commands.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  BOOL IsWindow() const;
  void DestroyWindow();
  QWidget* GetWidget() const;
  CTabButton* GetTabKindButton() const { return tabKindButton_; }
  // Which scroll-bar control of the view stands for a bar (none by default).
  void SetScrollBarQuery(std::function<HWND(int bar)> query) { scrollBarQuery_ = std::move(query); }

  // The scale of a unit at a zoom, for the rectangle R along the ruler: major ticks every
  // `spacing` pixels with their labels and minor ticks; `dpi` the screen's horizontal one.
  static RulerScale ComputeScale(int unit, double zoom, int dpi, const RECT& r, int scrollAlong, bool textMode,
                                 bool horizontal);

  int GetOrientation() const { return orientation_; }
  int GetThickness() const { return thickness_; }
  int GetCursorPos() const { return cursorPos_; }
  bool IsCursorDrawn() const { return cursorDrawn_; }
  const RECT& GetExtent() const { return extent_; }
  bool IsExtentDrawn() const { return extentDrawn_; }
  bool IsTextMode() const { return textMode_; }
  bool AreTabsLocked() const { return tabsLocked_; }
  int GetFirstIndent() const { return firstIndent_; }
  int GetLeftIndent() const { return leftIndent_; }
  int GetRightIndent() const { return rightIndent_; }
  const std::vector<std::unique_ptr<tagPWTabBag>>& GetTabStops() const { return tabStops_; }
  // The edit area in client coordinates (empty outside text mode).
  RECT GetEditArea() const;
  // The symbol rectangles: 1 first line (icicle), 2 left (house), 3 right (cabin).
  RECT SymbolRect(int symbol) const;
  static RECT TabRect(int kind, int x, int clientBottom);
  int redrawCount = 0;

 private:
  LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  void OnEraseBkgnd(HDC dc);
  void DrawTextModeFrame(HDC dc);
  void DrawIndentSymbols(HDC dc);
  void DrawTabStops(HDC dc);
  void DrawTrackLine(HDC dc, int pos);
  POINT ScrollPosition() const;
  int ViewUnits() const;
  double ViewZoom() const;
  CPWCanvas* Canvas();
  int32_t ToPage(int pixels);
  int ToPixels(int32_t value);

  // Tab stops.
  void DeleteAllTabs();
  void LoadTabStops(const RulerParagraphInfo& info);
  int AddTab(int kind, POINT point, bool notify);
  void MoveTab(int id, POINT point, bool commit);
  void DeleteTab(int id);
  int IndexOfTab(int id) const;
  tagPWTabBag* FindTab(int id) const;
  int TabAt(POINT point) const;
  void InsertSorted(std::unique_ptr<tagPWTabBag> tab);
  void SendEditTab(int index, int kind, int operation, int32_t value);

  // Mouse in text mode; false when the message gets default processing only.
  bool OnLButtonDown(POINT point);
  void OnMouseMove(POINT point);
  void OnLButtonUp(POINT point);
  void RepaintNow(const RECT& rect);

  CScrollTarget* view_ = nullptr;
  HWND viewWindow_ = 0;
  int orientation_ = kRulerVertical;
  int thickness_ = 0;
  int cursorPos_ = 0;
  // The rectangles come before the flags: RECT is packed, and a member of one at an odd offset
  // cannot be read through a reference.
  RECT extent_{};
  RECT textRect_{};
  bool cursorDrawn_ = false;
  bool extentDrawn_ = false;
  bool textMode_ = false;
  int firstIndent_ = 0, leftIndent_ = 0, rightIndent_ = 0;
  int dragSymbol_ = 0;
  int lastX_ = 0;
  bool dragBoth_ = false;
  CTabButton* tabKindButton_ = nullptr;
  int dragTabId_ = 0;
  std::vector<std::unique_ptr<tagPWTabBag>> tabStops_;
  int lastTabId_ = 0;
  int menuTabId_ = 0;
  CPWCanvas* canvas_ = nullptr;
  bool tabsLocked_ = false;
  int32_t pageLeft_ = 0;
  std::function<HWND(int)> scrollBarQuery_;
  QWidget* widget_ = nullptr;  // deleted with its window
};
