#pragma once
// The rich edit control: a QTextEdit shown as a child window of the registry, answering the
// control's messages (stream-in and stream-out of RTF through the reader and writer here,
// character and paragraph formats as the records of platform/win32/richedit.h, selection,
// background, event mask, resize requests, text and redraw). Input reaches the window first, as
// the messages a procedure put in front reads; the widget gets it when the message comes through
// to the control's own procedure.
#include <QString>
#include <QTextEdit>
#include <vector>

#include "platform/win32/richedit.h"
#include "platform/win32/types.h"

namespace pwrichedit {

class RichEditControl : public QTextEdit {
 public:
  explicit RichEditControl(QWidget* parent);

  HWND Hwnd() const { return hwnd_; }
  void SetHwnd(HWND hwnd) { hwnd_ = hwnd; }
  UINT Id() const { return id_; }
  void SetId(UINT id) { id_ = id; }
  DWORD EventMask() const { return eventMask_; }
  void SetEventMask(DWORD mask) { eventMask_ = mask; }
  COLORREF Background() const { return background_; }
  void SetBackground(COLORREF colour);
  DWORD Style() const { return style_; }
  void SetStyle(DWORD style) { style_ = style; }
  // Sends a notification: reflected to the control's own window first (its answer is the
  // result), then to the parent as WM_NOTIFY.
  LRESULT Notify(NMHDR* header);
  // Types an open composition as it stands and closes it, as completing it through the input
  // method does; false when none was open.
  bool CompleteComposition();
  // With detection on, text of a link scheme up to white space is marked as a link (underlined,
  // with its text as the anchor) as it is typed or loaded.
  void SetAutoUrlDetect(bool on);
  // The character range of the link at a position; false when none is there.
  bool LinkRangeAt(int position, CHARRANGE* range) const;
  // The owner's drawing over the control's own, through a context over the client area: called
  // at the end of every paint with the update rectangle.
  using PaintOverlay = void (*)(HWND hwnd, HDC dc, const RECT& update);
  void SetPaintOverlay(PaintOverlay overlay) { overlay_ = overlay; }
  // A client column drawn as a line with R2_NOT would be: inverted over whatever is painted,
  // and gone when drawn a second time. Painted at once.
  void InvertColumn(int x);
  // The columns shown inverted, as a paint that covers them forgets them.
  void ForgetInvertedColumns() { inverted_.clear(); }
  const std::vector<int>& InvertedColumns() const { return inverted_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // Typed text takes the format before the caret, less what only the RTF reader put there.
  void PrepareTypingFormat();
  // The filter of the key and input-method events: true when the owner keeps the event.
  bool FilterKey(UINT message, WPARAM key);
  void DetectUrls();

  bool autoUrl_ = false;
  bool detecting_ = false;

  HWND hwnd_ = 0;
  UINT id_ = 0;
  DWORD eventMask_ = 0;
  COLORREF background_ = 0x00FFFFFF;
  DWORD style_ = 0;
  QString composition_;  // the open composition's text
  PaintOverlay overlay_ = nullptr;
  std::vector<int> inverted_;
};

// Makes the control as a child of a widget-backed window: its client rectangle in the parent,
// its style (WS_VISIBLE shows it) and control id. 0 when the parent has no widget.
HWND CreateRichEditWindow(const QString& className, DWORD style, const RECT& rect, HWND parent, UINT id);
// The control of a window made by CreateRichEditWindow; null for any other.
RichEditControl* RichEditOf(HWND hwnd);
// The control's own procedure: the messages above, the input messages on to the widget and
// the rest to the default procedure.
LRESULT RichEditWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace pwrichedit
