#pragma once
// The canvas selector of the chart tool bar: a flat button that shows the current canvas's name,
// drops down the list of canvases to switch to (with an item that adds one), and edits the
// current canvas's title in place. It knows no document: it asks its owner window (the document
// view) through the canvas-list messages, and the owner answers for backgrounds instead while
// they are edited.
#include <QString>
#include <QWidget>

#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"
#include "ui/controls/mbcs_edit.h"
#include "ui/controls/pw_context_menu.h"

inline constexpr UINT ID_PWMENUBUTTON_CANVAS_FIRST = 44268;
inline constexpr UINT kMenuButtonCanvasLast = 48268;
inline constexpr UINT ID_PWMENUBUTTON_ADD = 48318;
inline constexpr UINT ID_PWMENUBUTTON_EDITTITLE = 48368;
inline constexpr UINT kMenuEditId = 48418;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;

class CMenuButton;

// The in-place title editor: Enter or a loss of focus ends it and hands the text to the button;
// there is no cancel key.
class CMenuEdit : public CMBCSEdit {
 public:
  explicit CMenuEdit(CMenuButton* button);
  // Ends the edit when it is visible: the text goes to the button and the edit hides.
  LRESULT OnEnd();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void PostEnd();
  CMenuButton* button_;
  int opened_ = 0;  // an end posted before the edit opened again is stale

  friend class CMenuButton;
};

class CMenuButton : public QWidget, public CWnd {
 public:
  // Face states.
  enum { kNormal = 0, kPressed = 1, kHot = 2, kDisabledLook = 3 };

  explicit CMenuButton(QWidget* parent = nullptr);
  ~CMenuButton() override;

  // The window and the menu (with the item images of bitmap 2890); FALSE when the menu cannot
  // be made. owner answers the canvas-list messages.
  BOOL Create(QWidget* parent, UINT id, HWND owner);
  void SetOwnerWindow(HWND owner) { owner_ = owner; }
  HWND GetOwnerWindow() const { return owner_; }

  // The current canvas's name as the owner gives it.
  virtual void GetCurrentName(QString& name);
  // The prompt shown while the mouse is over the face (string 4282, 4290 for backgrounds).
  virtual void GetStatusText(QString& text);
  // The title menu at the cursor, its one item opening the title edit.
  virtual void ShowTitleMenu();
  // The drop-down list of canvases under the button; the choice is carried out at once.
  virtual void ShowPageMenu();

  // The button's commands: a canvas of the list, the add item, the title edit.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OpenTitleEdit();
  // The edited title handed back by the edit; lParam a character set for a new item font.
  LRESULT OnTitleDone(const QString& text, LPARAM charset);

  // The name as the face shows it in the given width (shortened with "..." when it does not fit)
  // and the x where it starts.
  QString FittedName(const QString& name, int width, int* x = nullptr) const;
  // What the face shows now.
  QString text();

  int GetFaceState() const { return face_; }
  void SetFaceState(int state) { face_ = state; update(); }
  BOOL IsHot() const { return hot_; }
  BOOL IsMenuOpen() const { return menuOpen_; }
  BOOL IsEditing() const { return editing_; }
  const QString& GetName() const { return name_; }
  CMenuEdit* GetTitleEdit() const { return edit_; }
  PWContextMenu& GetMenu() { return menu_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  LRESULT SendOwner(UINT message, WPARAM wParam, LPARAM lParam) const;
  void PostOwner(UINT message, WPARAM wParam, LPARAM lParam) const;
  bool BackgroundMode() const;
  QRect FaceRect() const;
  void Track(bool inside);
  void SetPrompt(const QString& text, UINT id);
  void RedrawNow();
  LRESULT DrawCanvasNumber(const PWMenuImageDrawInfo* info);
  LRESULT ButtonProc(UINT message, WPARAM wParam, LPARAM lParam);

  HWND owner_ = 0;
  PWContextMenu menu_;
  int face_ = kNormal;
  BOOL hot_ = FALSE;
  BOOL menuOpen_ = FALSE;
  BOOL editing_ = FALSE;
  QString name_;
  QString reopenText_;  // a refused title, shown again when the edit reopens
  CMenuEdit* edit_ = nullptr;
  pwmessages::WindowProc controlProc_;
};
