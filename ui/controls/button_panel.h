#pragma once
// A child window with a block of small push buttons, each a label and a tip, that tells its owner
// which one was clicked (WM_PWPANELBUTTON: the index, the string id). The formula dialog shows its
// operators with it.
#include <QString>
#include <vector>

#include "platform/mfc/wnd.h"
#include "platform/win32/richedit.h"
#include "platform/win32/types.h"

class QWidget;

inline constexpr UINT WM_PWPANELBUTTON = 33778;

// The tool-tip shapes the panel answers with.
inline constexpr UINT TTN_NEEDTEXTW = UINT(-530);  // 0xFDEE
inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT kToolNotAButton = 0x40000000;
inline const char16_t* const LPSTR_TEXTCALLBACKW = reinterpret_cast<const char16_t*>(intptr_t(-1));
struct TOOLINFOW {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  uintptr_t uId;
  RECT rect;
  uintptr_t hinst;
  const char16_t* lpszText;
};
inline constexpr UINT kToolInfoLeastSize = 40;
struct NMTTDISPINFOW {
  NMHDR hdr;
  const char16_t* lpszText;
  char16_t szText[80];
  uintptr_t hinst;
  UINT uFlags;
};

struct tagPanelButtonInfo {
  RECT rect;
  QString text;  // the label, then a line feed and the tip (optional)
  UINT id;
  int state;  // 0 normal, 1 pressed, 2 hot
};

struct ButtonPanelLayout {
  int count = 0;
  int rows = 0;
  RECT buttonRect{0, 0, 0, 0};
  UINT* stringIds = nullptr;
  // rowEnds[j]: the buttons of rows 0 to j; null for even rows.
  int* rowEnds = nullptr;
  HFONT font = 0;  // 0: the parent's font
};

class CButtonPanel : public CWnd {
 public:
  static constexpr int kGap = 6;
  static inline const QString kClassName = QStringLiteral("ButtonPanelClass");

  CButtonPanel();
  ~CButtonPanel() override;
  CButtonPanel(const CButtonPanel&) = delete;
  CButtonPanel& operator=(const CButtonPanel&) = delete;

  // Registers the class when needed and makes the window, its widget a child of parentWidget
  // (when given); owner receives the clicks. FALSE when the window could not be made.
  virtual BOOL Create(DWORD style, const RECT& rect, HWND owner, UINT id,
                      QWidget* parentWidget = nullptr);
  virtual int SetButtons(ButtonPanelLayout* layout);
  virtual void SetPanelFont(HFONT font);
  virtual void RemoveAllButtons();
  virtual void DrawButton(HDC dc, int index);
  virtual int HitTest(const POINT* point) const;
  // -1 when no button is under the point, else the panel's id (the info filled when it is big
  // enough to hold the fields).
  virtual intptr_t OnToolHitTest(POINT point, TOOLINFOW* info) const;
  // The tip of the button under the cursor into info (at most 79 characters); 1 when filled.
  LRESULT OnNeedText(NMTTDISPINFOW* info, POINT cursorClient);

  int GetButtonCount() const { return buttonCount_; }
  int GetRowCount() const { return rowCount_; }
  int GetHotIndex() const { return hotIndex_; }
  int GetPressedIndex() const { return pressedIndex_; }
  const tagPanelButtonInfo* GetButton(int index) const;
  HFONT GetPanelFont() const { return font_; }
  UINT GetControlId() const { return id_; }
  QWidget* GetWidget() const;
  HWND GetOwner() const { return owner_; }
  bool HasCapture() const { return captured_; }
  // What the panel drew last: the button and the state it was drawn in, in order.
  const std::vector<std::pair<int, int>>& DrawLog() const { return drawLog_; }
  void ClearDrawLog() { drawLog_.clear(); }

  static bool IsClassRegistered();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  void OnLButtonDown(POINT pt);
  void OnLButtonUp(POINT pt);
  void OnMouseMove(POINT pt);
  void Redraw(int index);

 private:
  int buttonCount_ = 0;
  int rowCount_ = 0;
  HWND previousCapture_ = 0;
  int hotIndex_ = -1;
  int pressedIndex_ = -1;
  std::vector<tagPanelButtonInfo*> buttons_;
  HFONT font_ = 0;
  HWND owner_ = 0;
  UINT id_ = 0;
  bool captured_ = false;
  std::vector<std::pair<int, int>> drawLog_;
};

// The label of a button string: the text before the first line feed (all of it without one).
QString PanelButtonLabel(const QString& text);
// The tip: the text after the first line feed, empty without one.
QString PanelButtonTip(const QString& text);
