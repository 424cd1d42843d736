#pragma once
// The library manager bar: the open chart libraries, a menu button to choose among them and a
// tab window with two item lists (pictures, chart templates) of the library shown. Each list is
// also a library window for the core, with a port whose window record holds the library record.
#include <QImage>
#include <QListWidget>
#include <QPoint>
#include <QPointer>
#include <vector>

#include "platform/mfc/sizing_control_bar.h"
#include "toolbox/pwml.h"
#include "ui/library/chart_library.h"

class QWidget;
class QLabel;
class CFrameWnd;
class LibMgrBar;
class PWTabWind3D;
class PWContextMenu;
class CBkMenuButton;
class CPWCanvas;
struct LPoint;

inline constexpr int kMaxOpenLibraries = 12;
inline constexpr UINT kFirstLibraryCommand = 16384;
inline constexpr UINT kLastLibraryCommand = 16396;
inline constexpr int kThumbnailSide = 72;

// The item list of one tab: an icon view of thumbnails and names, in record order.
class CLibListCtrl : public CWnd {
 public:
  DECLARE_DYNAMIC(CLibListCtrl)
  CLibListCtrl();
  ~CLibListCtrl() override;
  CLibListCtrl(const CLibListCtrl&) = delete;
  CLibListCtrl& operator=(const CLibListCtrl&) = delete;

  QListWidget* GetList() const { return list_; }
  // The list control that widget belongs to (it or one of its parents); null when none.
  static CLibListCtrl* FromWidget(const QWidget* widget);
  // The list control under a screen point; null when none.
  static CLibListCtrl* FromScreenPoint(QPoint screen);

  // The window, its port and a zero-filled window record of the library kind; false on failure.
  bool OnCreate();
  void OnDestroy();
  GrafPtr GetPort() const { return port_; }
  void SetOwnerBar(LibMgrBar* bar) { owner_ = bar; }

  bool InsertLibraryItem(const LibraryTemplate* t, Handle picture);
  void RemoveAllItems();
  int GetSelectedIndex() const;
  // The owner bar's ApplyItem for the selected item; 0 without owner, canvas or selection.
  int ApplySelectedItem(CPWCanvas* canvas, const LPoint* at);
  // The drag of an item: started by the list, ended by the button's release at a screen point,
  // where the main frame's port and that port's canvas take the item.
  void OnBeginDrag();
  bool OnLButtonUp(QPoint screen);
  bool IsDragging() const { return dragging_; }
  // Context menu 340: its items enabled as their commands allow, then run at the screen point.
  void OnContextMenu(QPoint screen);
  void UpdateContextMenu(PWContextMenu* menu) const;
  // The list's commands (apply, rename, delete, copy, paste); TRUE when handled.
  BOOL OnListCommand(UINT command);
  // Paste is offered while the library is writable and the clipboard holds a library item.
  bool CanPasteItem() const;
  void OnDeleteItem();
  int32_t ItemIdAt(int index) const;
  // Starts editing the item's label (message 33931); 1.
  LRESULT OnEditItemLabel(int index);
  bool IsEditing() const { return editing_; }
  // Runs the naming dialog until it gives a name no item of the library has; 1 after OK, 0
  // after Cancel.
  LRESULT AskItemName(struct LibraryNameRequest* request);

 private:
  void OnBeginLabelEdit();
  // A label edit ended with text (null: cancelled); the item is renamed or the edit refused.
  void OnEndLabelEdit(QListWidgetItem* item, const QString& previous);
  // Another item (not index) with that label, ignoring case.
  bool HasOtherLabel(int index, const QString& label) const;

  QPointer<QListWidget> list_;  // owned by the bar's tab window once placed, else by this object
  friend class LibMgrBar;
  bool placed_ = false;
  LibMgrBar* owner_ = nullptr;
  GrafPtr port_ = nullptr;
  bool editing_ = false;
  bool dragging_ = false;
  bool settingLabel_ = false;
  QString editStartText_;
};

// The first template of the library window's record that is not deleted and has exactly that
// name; false without a record.
bool FindLibraryItemByName(GrafPtr port, const QString& name, int* index);

// The rectangle (0-based) a picture of that frame size takes in the rectangle: never enlarged,
// scaled down to fit, centred.
Rect FitPictureInRect(const Rect& frame, const Rect& rect);

class LibMgrBar : public CSizingControlBar {
 public:
  DECLARE_DYNAMIC(LibMgrBar)
  explicit LibMgrBar(CFrameWnd* frame = nullptr);
  ~LibMgrBar() override;

  BOOL Create(const QString& title, CWnd* parent, QSize defaultSize, BOOL gripper, UINT id,
              DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP) override;
  BOOL DestroyWindow() override;
  CLibListCtrl* GetListCtrl() { return &pictureList_; }
  CLibListCtrl* GetChartList() { return &chartList_; }
  CLibListCtrl* GetPictureList() { return &pictureList_; }
  PWTabWind3D* GetTabWindow() const { return tabs_; }
  // The selected tab of the tab window, -1 when none.
  int CurrentTab() const;
  CBkMenuButton* GetMenuButton() const { return menuButton_; }
  PWContextMenu* GetLibraryMenu() const { return libraryMenu_; }
  CFrameWnd* GetFrame() const { return frame_; }

  bool OpenLibraryFile(CWnd* parent = nullptr);
  bool OpenLibrary(const QString& path, bool keepHidden);
  bool NewLibraryFile();
  void ShowLibrary(CPWWinLibrary* library);
  int GetOpenLibraryCount() const { return int(libraries_.size()); }
  const std::vector<CPWWinLibrary*>& GetLibraries() const { return libraries_; }
  CPWWinLibrary* GetLastOpenedLibrary() const { return current_; }
  CPWWinLibrary* GetSpecialLibrary() const { return special_; }
  bool IsLibraryReadOnly() const { return !current_ || current_->IsReadOnly(); }
  bool IsMacLibrary() const { return current_ && current_->IsMacLibrary(); }
  GrafPtr GetLibraryListPort(bool charts, bool activate);
  bool AddLibraryItem(LibraryTemplate* t, LibraryItemData* data);
  bool DeleteLibraryItem(int32_t itemId);
  bool RenameLibraryItem(int32_t itemId, const QString& name);
  // Renders the picture fitted into a white bitmap of the rectangle's size through a 32-bit
  // offscreen world; with badge the data badge sits in the bottom-right corner.
  bool DrawPictureToBitmap(PicHandle picture, QImage* bitmap, const Rect& rect, bool badge);

  // Non-zero when the bar has no current library or it refuses additions.
  BOOL RefusesNewItems() const { return IsLibraryReadOnly(); }
  // The current library's view flags bit 0 (chart templates shown).
  int GetCurrentLibraryKind() const { return current_ ? (current_->GetViewFlags() & 1) : 0; }
  BOOL HasSelection() const;
  // A new window's port for the core (message 33327): null without a writable library.
  GrafPtr NewWindowPort(int16_t first, int16_t second);
  int ApplySelectedItem(void* canvas);
  // Applies the library item to the canvas's port at the point (none: (0, 0)); 0 without a
  // library, a port of the canvas or the item.
  int ApplyItem(GrafPtr contextPort, CPWCanvas* canvas, int32_t itemId, const LPoint* at);
  // Puts the item on the clipboard as the program's library block; false without a library or
  // the item, or when its blocks cannot be read.
  bool CopyItem(GrafPtr contextPort, int32_t itemId);

  BOOL OnNewLibrary();
  BOOL OnOpenLibrary();
  void OnCloseLibrary();
  // A command of the library menu: the library at that place of the menu becomes current.
  void OnSelectLibrary(UINT command);
  void OnRebuildLibraryMenu();
  LRESULT OnGetLibraryTitle(char16_t* buffer);
  void OnTabChanged(int index);
  void CloseAllLibraries();
  // The tip of a control: the part after the first line feed of the string of its id; empty
  // when there is none.
  QString OnToolTipText(UINT controlId);
  QLabel* GetLabel() const { return label_; }
  HFONT GetCaptionFont(int kind) const { return captionFonts_[kind & 1]; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDockStateChanged() override;
  void OnCollapse(BOOL collapsed) override;

 private:
  void ShowBar();
  void FillLibraryLists();
  bool InsertListItem(const LibraryTemplate* t, Handle picture);
  void UpdateTitle();
  void DeleteCaptionFonts();
  // Turns an old library into a new one at a chosen path; null (and the old one kept) on failure.
  CPWWinLibrary* ConvertLibrary(CPWWinLibrary* old, bool* cancelled);

  CFrameWnd* frame_;
  PWTabWind3D* tabs_ = nullptr;
  HICON tabIcons_[2] = {0, 0};
  QLabel* label_ = nullptr;
  CLibListCtrl chartList_;
  CLibListCtrl pictureList_;
  CBkMenuButton* menuButton_ = nullptr;
  PWContextMenu* libraryMenu_ = nullptr;
  std::vector<CPWWinLibrary*> libraries_;
  CPWWinLibrary* current_ = nullptr;
  CPWWinLibrary* special_ = nullptr;
  HFONT captionFonts_[2] = {0, 0};
  QString tipText_;
};

int GetOpenLibraryCount(const LibMgrBar* bar);
// The same file, by canonical path (both must exist).
bool IsSameLibraryFile(const QString& a, const QString& b);
