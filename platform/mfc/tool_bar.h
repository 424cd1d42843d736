#pragma once
// The class library's tool bar on a QToolBar, and the flat tool bar of the tool-bar kit. Each
// button is an action of the bar's own whose data is its command id (so the bar's update
// handlers run through pwmfc::UpdateBarCommands) and whose icon comes from the bar's image lists;
// choosing it sends WM_COMMAND to the bar's owner.
#include <memory>
#include <vector>

#include <QImage>
#include <QSize>

#include "platform/mfc/control_bar.h"
#include "platform/mfc/image_list.h"

class QAction;
class QMenu;
class QToolBar;
class CMenu;

// Button styles (TBBS_*, with the drop-down style of the common control).
inline constexpr UINT TBBS_BUTTON = 0x0;
inline constexpr UINT TBBS_SEPARATOR = 0x1;
inline constexpr UINT TBBS_CHECKBOX = 0x2;
inline constexpr UINT TBBS_GROUP = 0x4;
inline constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
inline constexpr UINT TBSTYLE_DROPDOWN = 0x8;
// Tool bar notifications and messages the bars' owners see.
inline constexpr UINT TB_GETITEMRECT = 0x041D;
inline constexpr UINT TB_SETIMAGELIST = 0x0430;
inline constexpr UINT TB_SETDISABLEDIMAGELIST = 0x0436;
inline constexpr int TBN_DROPDOWN = -710;

class CToolBar : public CControlBar {
 public:
  DECLARE_DYNAMIC(CToolBar)
  CToolBar();
  ~CToolBar() override;

  // Makes the QToolBar as a child of parent (in a frame: placed in the area of the style's
  // alignment, not docked) with the window style's bar bits as its bar style and id as its
  // window id; ctrlStyle gives the control's own styles (TBSTYLE_FLAT...). FALSE when parent
  // has no widget or the window cannot be made.
  virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                      UINT id = AFX_IDW_TOOLBAR);
  virtual BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                        DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                        const RECT& borders = RECT{}, UINT id = AFX_IDW_TOOLBAR);
  QToolBar* GetToolBar() const;
  DWORD GetCtrlStyle() const { return ctrlStyle_; }

  // The buttons of tool bar resource id, and its images from bitmap resource id (one image per
  // button that is not a separator, in order, of the resource's image size). FALSE when the tool
  // bar resource is missing or malformed; a missing bitmap leaves the buttons without images.
  BOOL LoadToolBar(UINT resourceId);
  // The buttons from ids (0 a separator); images are kept by index.
  BOOL SetButtons(const UINT* ids, int count);

  // Every button's size, and the size of one image.
  void SetSizes(QSize button, QSize image);
  QSize GetButtonSize() const { return buttonSize_; }
  QSize GetImageSize() const { return imageSize_; }
  // The bar's thickness across its orientation (its height when horizontal).
  void SetHeight(int height);
  int GetHeight() const { return height_; }

  int GetCount() const;
  UINT GetItemID(int index) const;
  // The index of the button of a command; -1 when none.
  int CommandToIndex(UINT id) const;
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  // The place of button index in the bar's client coordinates; all zero out of range.
  void GetItemRect(int index, RECT* rect) const;
  // The bar's own action of button index; null out of range.
  QAction* GetButtonAction(int index) const;
  // A click on a button: the command goes to the owner (or to the command route without one). A
  // bar that acts on some of its buttons itself takes them here.
  virtual void OnButton(UINT id);
  // The image index of button index (-1 for a separator).
  int GetButtonImage(int index) const;

  // The image list of the buttons (normal and disabled images); the previous list is given back
  // (the caller destroys it). The bar owns what it holds.
  std::unique_ptr<CImageList> SetImageList(std::unique_ptr<CImageList> list);
  std::unique_ptr<CImageList> SetDisabledImageList(std::unique_ptr<CImageList> list);
  // The images shown while the pointer is over a button.
  std::unique_ptr<CImageList> SetHotImageList(std::unique_ptr<CImageList> list);
  CImageList* GetHotImageList() const { return hotImages_.get(); }
  CImageList* GetImageList() const { return images_.get(); }
  CImageList* GetDisabledImageList() const { return disabledImages_.get(); }
  // The images of a bitmap resource added to the bar's images (a list of the image size is made
  // when there is none); the index of the first, -1 when the bitmap cannot be loaded.
  int AddBitmap(UINT bitmapId);
  // The images of the bar replaced by those of a bitmap resource (LR_LOADMAP3DCOLORS colours);
  // FALSE when the bitmap cannot be loaded.
  BOOL ReplaceBitmap(UINT bitmapId);
  // Replaces the images by a bitmap already loaded.
  BOOL SetBitmap(const QImage& bitmap);

  // Gives button id the drop-down style with the first popup of menu resource menuId (the kit's
  // operation); arrow draws the separate arrow. FALSE when the button or menu is missing.
  BOOL AddDropDownButton(UINT id, UINT menuId, BOOL arrow);
  // The drop-down menu of button id; null when it has none.
  QMenu* GetDropDownMenu(UINT id) const;

  BOOL DestroyWindow() override;
  void OnSizeParent(AFX_SIZEPARENTPARAMS* params) override;
  UINT GetDockBarId() const override;

 protected:
  void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;
  void PlaceInFrame(QMainWindow* window, UINT dockBarId, const RECT* screenRect) override;
  void FloatInFrame(QMainWindow* window, POINT screenPoint, DWORD align) override;
  void RemoveFromFrame(QMainWindow* window) override;
  // Sets the icons of the buttons from the image lists.
  void RefreshButtonImages();
  void ApplyGeometry();
  // The bar's widget, made by CreateEx; a bar that lays out its buttons itself makes its own.
  virtual QToolBar* NewToolBarWidget(QWidget* parent);
  // ApplyGeometry has sized the buttons: a bar with a layout of its own applies it.
  virtual void OnGeometryApplied() {}

 private:
  struct Button {
    UINT id = 0;
    UINT style = TBBS_BUTTON;
    int image = -1;
    QAction* action = nullptr;  // owned by the QToolBar
    std::unique_ptr<CMenu> dropDown;
  };

  DWORD ctrlStyle_ = 0;
  QSize buttonSize_{23, 22};
  QSize imageSize_{16, 15};
  int height_ = 0;
  std::vector<Button> buttons_;
  std::unique_ptr<CImageList> images_;
  std::unique_ptr<CImageList> disabledImages_;
  std::unique_ptr<CImageList> hotImages_;
};

// The flat tool bar of the tool-bar kit: a tool bar made flat (TBSTYLE_FLAT) with a gripper.
class CFlatToolBar : public CToolBar {
 public:
  DECLARE_DYNAMIC(CFlatToolBar)
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
              UINT id = AFX_IDW_TOOLBAR) override;
};
