#pragma once
// The program's owner-drawn pop-up menu: every item draws itself with a 16-pixel image in a box
// at the left, a pressed or raised box for checked and hot items, an embossed grey image for
// disabled ones, its text shortened to a fixed width and its accelerator right-aligned.
//
// The menu is a QMenu and, through CMenu, a menu handle. Items are the menu's own actions: the
// action's data is the command (so the command route and the update handlers see it), the
// item's record travels as its item data. A style of the menu's own asks MeasureItem and
// DrawItem for every item that has a record; they draw on a device context over the item's
// pixels. While attached, the menu takes over its owner's window procedure and user-data word so
// that the owner's WM_MEASUREITEM and WM_DRAWITEM come to it, as the system's menus send them.
#include <span>
#include <vector>

#include <QMenu>
#include <QPoint>
#include <QString>

#include "platform/messages/window.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/menu.h"
#include "platform/win32/owner_draw.h"
#include "platform/win32/types.h"

class CWnd;

// A command item's text from the command string's short name (its second line), keeping the
// current text's mnemonic and ellipsis; empty when the string has no short name.
QString CommandItemText(UINT command, const QString& current);

// Item flags beyond those of platform/mfc/menu.h.
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// The raster operation that paints the brush where the source is black and keeps the
// destination where it is white.
inline constexpr DWORD kRopPaintBlackWithBrush = 0x00B8074A;

struct tagPWContextMenuData {
  QString text;  // a tab separates the text from the accelerator text
  int image = -1;
  UINT flags = 0;
  void* data = nullptr;
};

// A command of a menu with its image in the menu's strip.
struct PWMenuItemImage {
  UINT command;
  int image;
};

// What the owner gets with PWM_MENUDRAWIMAGE.
struct PWMenuImageDrawInfo {
  HDC dc = 0;
  RECT box{};
  UINT command = 0;
};

class PWContextMenu : public QMenu, public CMenu {
 public:
  explicit PWContextMenu(QWidget* parent = nullptr);
  ~PWContextMenu() override;
  PWContextMenu(const PWContextMenu&) = delete;
  PWContextMenu& operator=(const PWContextMenu&) = delete;

  // The first popup of menu resource menuId with its items owner-drawn and, for bitmapId, the
  // images of that strip (the disabled list from the same strip, transparent). FALSE when the
  // menu does not load; the owner stays taken over until a reset.
  BOOL LoadPopup(HINSTANCE images, CWnd* owner, UINT menuId, UINT bitmapId);
  // An empty menu, with the images of bitmapId and no disabled images.
  BOOL CreatePopup(HINSTANCE images, CWnd* owner, UINT bitmapId);
  // An owner-drawn item; an empty text becomes "(無題)".
  BOOL ContextMenuAddItem(UINT flags, UINT command, const QString& text, int image);
  // The same with a string's text; the record is kept even when the string does not load.
  BOOL AddItemByStringId(UINT flags, UINT command, UINT stringId, int image);
  // Changes an item (MF_BYPOSITION: item is a position) to owner-drawn with the new id or, with
  // MF_POPUP, the submenu handle; a non-empty text replaces the record's. TRUE also when the
  // item is missing.
  BOOL ModifyItem(UINT flags, UINT item, uintptr_t newIdOrSubmenu, const QString& text, int image);
  BOOL ModifyItemByStringId(UINT flags, UINT item, UINT newId, UINT stringId, int image);
  void ContextMenuSetItemData(UINT flags, UINT item, void* data);
  void* ContextMenuGetItemData(UINT flags, UINT item) const;
  BOOL ContextMenuRemoveItem(UINT item, UINT flags);
  void MakeItemsOwnerDrawn(HMENU menu);
  void RemoveAllItems();
  // Gives the owner back its procedure and user data, forgets the images, the font and the
  // items. The disabled images stay.
  void Reset();
  virtual int SetMaxTextWidth(int width);
  // Shows the menu at the screen point; the command chosen is posted to the owner as
  // WM_COMMAND (answered instead with TPM_RETURNCMD). A test answers through the modal hook
  // (name "PWContextMenu", the menu as dialog) with the command to choose, 0 for none.
  virtual BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* exclude);
  // The screen point of the last tracking, as it was given.
  QPoint GetTrackPoint() const { return trackPoint_; }
  // The menu font of the screen, made on first use.
  HFONT GetMenuFont();
  virtual void MeasureItem(MEASUREITEMSTRUCT* measure);
  virtual void DrawItem(DRAWITEMSTRUCT* draw);

  // Item states on one level of the menu (this one, or the submenu given): MF_GRAYED,
  // MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, MF_OWNERDRAW; -1 (as UINT) when missing.
  static UINT GetMenuState(QMenu* level, UINT item, UINT flags);
  UINT GetMenuState(UINT item, UINT flags) { return GetMenuState(this, item, flags); }
  static BOOL EnableMenuItem(QMenu* level, UINT item, UINT flags);
  BOOL EnableMenuItem(UINT item, UINT flags) { return EnableMenuItem(this, item, flags); }
  // A plain item (or separator) inserted before position (the end when past it).
  BOOL InsertMenu(UINT position, UINT flags, UINT command, const QString& text);

  int GetMaxTextWidth() const { return maxTextWidth_; }
  int GetItemCount() const { return count_; }
  const std::vector<tagPWContextMenuData*>& GetItemRecords() const { return records_; }
  const CImageList& GetImageList() const { return images_; }
  const CImageList& GetDisabledImageList() const { return disabledImages_; }
  CWnd* GetOwner() const { return owner_; }
  static tagPWContextMenuData* RecordOf(const QAction* action);
  // The window procedure that serves a menu's owner.
  static LRESULT ContextMenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // The forms the library bar and the background button use.
  BOOL LoadPopup(int menuId, int bitmapId) { return LoadPopup(0, nullptr, UINT(menuId), UINT(bitmapId)); }
  QAction* AppendItem(const QString& text, UINT command, uintptr_t data = 0, bool checked = false);
  // The item's text from the command string's short name (keeping the item's mnemonic) and an
  // image of the strip.
  bool ModifyItemByStringId(UINT command, int image);
  // The items of the commands owner-drawn with their menu texts and images, each keeping the
  // state the menu gives it (0 for a missing item).
  void GiveItemImages(std::span<const PWMenuItemImage> items);
  QAction* FindCommand(UINT command) const;
  static UINT CommandOf(const QAction* action);
  void SetMinimumWidth(int width) { setMinimumWidth(width); }
  // Removes the items from position on.
  void RemoveFrom(int position);

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

 private:
  void TakeOverOwner(CWnd* owner);
  tagPWContextMenuData* Store(tagPWContextMenuData* record);
  void ForgetRecord(tagPWContextMenuData* record);
  // The position of a command on this level, searched from the last record's position down.
  int PositionOf(UINT item, UINT flags) const;

  CWnd* owner_ = nullptr;
  HFONT font_ = 0;
  CImageList images_;
  CImageList disabledImages_;
  std::vector<tagPWContextMenuData*> records_;
  int count_ = 0;
  pwmessages::WindowProc savedProc_;
  uintptr_t savedUserData_ = 0;
  bool ownerTaken_ = false;
  HWND ownerWindow_ = 0;
  int maxTextWidth_ = 100;
  QPoint trackPoint_;
};

// The drawing helpers of the menu, on any device context.
// The embossed grey form of an image: highlight at (x + 1, y + 1), shadow at (x, y).
void DrawDisabledImage(HDC dc, const CImageList& list, int image, int x, int y);
// The image drawn with its transparent pixels left out.
void DrawImageTransparent(HDC dc, const CImageList& list, int image, int x, int y);
// The checker of the button face and highlight colours.
void FillDither(HDC dc, const RECT& rect);
void FillSolid(HDC dc, const RECT& rect, COLORREF colour);
// A check bitmap (the system's check mark when bitmap is 0) in a sunken box.
void DrawCheckBitmap(HDC dc, const RECT& box, bool selected, HBITMAP bitmap);
// The system's check-mark bitmap (13 by 13, monochrome, black mark on white), made once.
HBITMAP SystemCheckBitmap();
