#pragma once
// The model every tab control of the program shares, the data sheet's own sheet tabs aside: the
// tab item, the strip window that keeps the items with one selection and tells its parent of
// clicks, and the page window that owns a strip and shows one child window, its page, per tab.
// Neither base draws anything; the three-dimensional strip and page window do.
#include <QString>
#include <memory>
#include <vector>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/types.h"

class QWidget;

// The strip's child id in its page window, and the first id of pages made without one.
inline constexpr UINT kTabStripId = 59952;
inline constexpr UINT kFirstTabPageId = 60160;

class PWTab : public CObject {
 public:
  ~PWTab() override = default;
  QString name;
  QString tip;
  int width = 0;
  int height = 0;
  bool selected = false;
  intptr_t id = 0;
  uintptr_t hMenu = 0;
  void* extra = nullptr;
};

// A window that can be made from its run-time class and then created as the class library
// creates windows. Pages made by a page window derive from it.
class PWCreatableWnd : public CWnd {
 public:
  DECLARE_DYNAMIC(PWCreatableWnd)
  virtual BOOL Create(const QString& className, const QString& title, DWORD style, const RECT& rect,
                      CWnd* parent, UINT id, void* context) = 0;
};

namespace pwtabs {
// A child window with its procedure: shown by a widget when the parent window has one (or a
// parent widget is given), headless otherwise. 0 on failure.
HWND MakeWindow(const QString& className, DWORD style, const RECT& rect, HWND parent,
                QWidget* parentWidget, pwmessages::WindowProc proc);
// Takes the procedure from the window and destroys it (and its widget).
void DisposeWindow(HWND hwnd);
// The class library's standard error box for one of its exceptions.
void ReportClassLibraryError(const std::exception& error, HWND owner);
}  // namespace pwtabs

class PWTabCtlBase : public CWnd {
 public:
  DECLARE_DYNAMIC(PWTabCtlBase)
  PWTabCtlBase();
  ~PWTabCtlBase() override;
  PWTabCtlBase(const PWTabCtlBase&) = delete;
  PWTabCtlBase& operator=(const PWTabCtlBase&) = delete;

  // 1 to 19, in the class's order.
  virtual BOOL CreateStrip(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  virtual void InitResources(DWORD style);
  virtual PWTab* NewTab();
  virtual void RecalcLayout();
  virtual void OnSelectionChanged(int index);
  virtual void FreeResources();
  virtual PWTab* InsertTab(int index, const QString& name, intptr_t id, uintptr_t hMenu, void* extra);
  virtual PWTab* AddTab(const QString& name, intptr_t id, uintptr_t hMenu, void* extra);
  virtual void SetTabIconByName(int index, const QString& resourceName, int cx, int cy);
  virtual void SetTabIconById(int index, int resourceId, int cx, int cy);
  virtual void SetTabIcon(int index, HICON icon);
  virtual void DeleteTab(int index);
  virtual void SetTabText(int index, const QString& text);
  virtual void SelectTab(int index);
  virtual void NotifyReselect();
  virtual void SetTabSelectedFlag(int index);
  virtual void ClearSelection();
  virtual void OnTabSelected(int index);
  virtual void InvalidateTab(int index);

  int GetTabCount() const { return int(items_.size()); }
  // Throws the class library's invalid-argument exception for an index outside the items.
  PWTab* GetTabAt(int index) const;
  bool IsValidTabIndex(int index) const { return index >= 0 && index < GetTabCount(); }
  // When several items carry the id, the last one.
  bool FindTabById(intptr_t id, int* outIndex) const;
  bool HasTabId(intptr_t id) const { return FindTabById(id, nullptr); }
  bool GetTabInfo(int index, QString* outName, bool* outSelected, intptr_t* outId, uintptr_t* outMenu,
                  void** outExtra) const;
  // Writes selectedIndex always; whether a tab is selected.
  bool GetSelection(int* outIndex) const;

  HWND GetParentWindow() const { return parent_; }
  UINT GetControlId() const { return ctrlId_; }
  QWidget* GetWidget() const;

 protected:
  // Whether a press at the point lands on the tab; the base knows no places.
  virtual bool HitTestTab(int index, POINT point) const;
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The press: each tab under the point in index order re-clicked or selected.
  void OnLButtonDown(POINT point);
  void OnDestroy();
  LRESULT SendToParent(UINT message, WPARAM wParam) const;

  std::vector<PWTab*> items_;
  bool itemsMade_ = false;
  int selectedIndex_ = 0;
  bool hasSelection_ = false;
  HWND parent_ = 0;
  UINT ctrlId_ = 0;
};

class PWTabWindBase : public PWCreatableWnd {
 public:
  DECLARE_DYNAMIC(PWTabWindBase)
  PWTabWindBase();
  ~PWTabWindBase() override;
  PWTabWindBase(const PWTabWindBase&) = delete;
  PWTabWindBase& operator=(const PWTabWindBase&) = delete;

  // The class library's creation: the class name, title, rectangle and context are not used.
  BOOL Create(const QString& className, const QString& title, DWORD style, const RECT& rect, CWnd* parent,
              UINT id, void* context) override;

  // 1 to 26, in the class's order. parentWidget, when given, holds the window's widget (else the
  // parent window's widget does).
  virtual BOOL CreateTabWindow(CWnd* parent, DWORD style, UINT id, QWidget* parentWidget = nullptr);
  virtual BOOL CreateScrollBarCtrl(DWORD style, UINT id);
  virtual BOOL CreateTabStrip(DWORD style, UINT id);
  virtual PWTab* InsertPage(const CRuntimeClass* pageClass, int index, const QString& name, void* context,
                            int childId);
  virtual PWTab* InsertPageWindow(CWnd* page, int index, const QString& name);
  virtual PWTab* AddPage(const CRuntimeClass* pageClass, const QString& name, void* context, int childId);
  virtual PWTab* AddPageWindow(CWnd* page, const QString& name, const QString& tip = QString());
  virtual void SetPageIconByName(int index, const QString& resourceName);
  virtual void SetPageIconById(int index, int resourceId);
  virtual void SetPageIcon(int index, HICON icon);
  virtual void OnPageAdded(int index, int reserved);
  virtual void RemovePageAt(int index);
  virtual void RemovePage(CWnd* page);
  virtual void SetPageTextAt(int index, const QString& text);
  virtual void SetPageText(CWnd* page, const QString& text);
  virtual void ShowPageAt(int index);
  virtual void ShowPage(CWnd* page);
  virtual void ActivatePage(CWnd* page, int index);
  virtual void ClearPageSelection();
  virtual void NotifyTabSelected(int index);
  virtual void NotifyPageSelected(CWnd* page);
  virtual void ReactivateCurrentPage();
  virtual void SetNotifyOwner(CWnd* window);
  virtual CWnd* GetNotifyOwner() const;
  virtual void GetPageRect(RECT* rect) const;
  virtual void RecalcLayout();

  int GetPageCount() const;
  bool IsValidPageIndex(int index) const;
  bool HasPage(CWnd* page) const;
  bool FindPageIndex(CWnd* page, int* outIndex) const;
  bool GetPageInfo(int index, QString* outName, bool* outSelected, CWnd** outPage, void** outExtra) const;
  bool GetSelectedTab(int* outIndex) const;
  bool GetSelectedPage(CWnd** outPage) const;
  void ResetStripResources();

  PWTabCtlBase* GetStrip() const { return strip_; }
  CWnd* GetCurrentPage() const { return currentPage_; }
  CWnd* GetPageBeingCreated() const { return pageBeingCreated_; }
  UINT GetControlId() const { return ctrlId_; }
  QWidget* GetWidget() const;

 protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  CWnd* MakePage(const CRuntimeClass* pageClass, void* context, int childId);
  void OnDestroy();

  PWTabCtlBase* strip_ = nullptr;
  CWnd* currentPage_ = nullptr;
  CWnd* pageBeingCreated_ = nullptr;
  CWnd* owner_ = nullptr;
  CWnd* parentWnd_ = nullptr;
  UINT ctrlId_ = 0;
  // Pages made from their run-time classes belong to the page window.
  std::vector<std::unique_ptr<CObject>> madePages_;
};
