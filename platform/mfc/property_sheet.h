#pragma once
// The class library's property sheet and page. A sheet is a dialog over a tab widget with OK,
// Cancel, Apply (12321) and, with PSH_HASHELP, Help (57670); a page is a dialog made of its
// template inside its tab, and only when it is first activated, so a page never shown has no
// window and is left out of Apply. A page's SetModified enables Apply; Apply and OK ask the active
// page to let go (OnKillActive), then every made page to apply (OnApply) in tab order; a page
// that refuses becomes active and the sheet stays. The buttons' commands reach the sheet's
// OnCommand, so a derived sheet sees them before the base carries them out.
//
// The wizard form (PSH_WIZARD) stacks the pages instead of tabbing them and has Back (12323),
// Next (12324), Finish (12325), Cancel and Help (9) in a row below a divider line (12326), placed
// in pixels without a layout so that a wizard may move them itself; Back and Next ask the active
// page where to go (OnWizardBack, OnWizardNext), Finish asks it whether to end (OnWizardFinish).
// Create makes a sheet modeless: it then ends only when its window is destroyed.
#include <vector>

#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

#include "platform/mfc/dialog.h"

class QPushButton;
class CPropertySheet;

inline constexpr int ID_APPLY_NOW = 12321;
inline constexpr DWORD PSH_HASHELP = 0x00000200;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
inline constexpr DWORD PSH_WIZARD = 0x00000020;
inline constexpr int ID_WIZBACK = 12323;
inline constexpr int ID_WIZNEXT = 12324;
inline constexpr int ID_WIZFINISH = 12325;
inline constexpr int kIdWizardDivider = 12326;
// SetWizardButtons.
inline constexpr DWORD PSWIZB_BACK = 1;
inline constexpr DWORD PSWIZB_NEXT = 2;
inline constexpr DWORD PSWIZB_FINISH = 4;

struct PROPSHEETHEADER {
  DWORD dwFlags = 0;
  UINT nStartPage = 0;
};

class CPropertyPage : public CDialog {
 public:
  DECLARE_DYNAMIC(CPropertyPage)
  // The caption is the template's unless captionId names a string.
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  // A page that goes before its sheet (a member of a derived sheet) leaves the sheet first.
  ~CPropertyPage() override;

  // The base makes the page's controls show the members (OnInitDialog of CDialog).
  virtual BOOL OnSetActive();
  // The base saves and checks the controls' data; FALSE keeps the page active.
  virtual BOOL OnKillActive();
  // The base runs OnOK and clears the modified flag; FALSE keeps the sheet open on this page.
  virtual BOOL OnApply();
  // Cancel of the sheet reaches every made page: OnReset, which runs OnCancel.
  virtual void OnReset();
  virtual BOOL OnQueryCancel();
  void OnOK() override {}
  void OnCancel() override {}
  // Wizard form: 0 goes to the next (previous) page, -1 stays, a page's template id goes to it.
  virtual LRESULT OnWizardBack() { return 0; }
  virtual LRESULT OnWizardNext() { return 0; }
  // TRUE lets the wizard end.
  virtual BOOL OnWizardFinish() { return TRUE; }

  // Enables the sheet's Apply while any page is modified.
  void SetModified(BOOL changed = TRUE);
  BOOL IsModified() const { return modified_; }
  CPropertySheet* GetSheet() const { return sheet_; }
  QString GetCaption() const;
  intptr_t DoModal() override { return -1; }

 private:
  friend class CPropertySheet;
  BOOL MakePage(QWidget* container);
  void DestroyPage();
  UINT captionId_;
  CPropertySheet* sheet_ = nullptr;
  BOOL modified_ = FALSE;
};

class CPropertySheet : public CDialog {
 public:
  DECLARE_DYNAMIC(CPropertySheet)
  CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  CPropertySheet(const QString& caption, CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return int(pages_.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  // The active page; before the sheet is shown, the page it will open on.
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  void SetTitle(const QString& title);
  QTabWidget* GetTabControl() const { return tabs_.data(); }
  // The wizard form's page stack; its pages' widgets sit in the sheet's client coordinates.
  QStackedWidget* GetPageStack() const { return stack_.data(); }
  BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
  void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
  // Enables Back, Next and Finish by the PSWIZB_ bits.
  void SetWizardButtons(DWORD flags);
  // Makes the window modeless and shows the start page; the window shows with WS_VISIBLE.
  virtual BOOL Create(DWORD style = WS_VISIBLE);
  BOOL IsModeless() const { return modeless_; }
  // A modeless sheet's window and its pages' windows go; the sheet object stays.
  void DestroySheetWindow();
  QPushButton* GetButton(int id) const;

  // Runs the sheet; every page's window goes when it ends.
  intptr_t DoModal() override;
  // F1 asks for help (kIdHelp).
  BOOL PreTranslateMessage(MSG* msg) override;
  // Shows the start page (made and activated).
  BOOL OnInitDialog() override;
  // IDOK, ID_APPLY_NOW and IDCANCEL as the class library's sheet does them; other commands go
  // through the command route.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // A page's modified flag changed: Apply follows the pages.
  void PageChanged();
  // A page going away: the sheet forgets it without touching it.
  void ForgetPage(CPropertyPage* page);

  PROPSHEETHEADER m_psh;

 protected:
  void BuildWindow() override;
  // The first tab stop of the active page, else OK.
  void SetDefaultFocus() override;
  // Every page's place as small as the active page's widget, and the window fitted to it: for a
  // sheet whose one page shows less than its template.
  void FitToActivePage();
  // The active page left (its checks passed) and every made page applied: what OK and Apply do
  // before a sheet writes; false when a page refused.
  bool ApplyPages();

 private:
  void ActivateTab(int index);
  void ShowIndex(int index);
  bool Built() const { return tabs_ || stack_; }
  void BuildWizardWindow(QWidget* dialog);
  void GoToWizardPage(int direction, LRESULT answer);
  std::vector<CPropertyPage*> pages_;
  std::vector<QPointer<QWidget>> containers_;
  QPointer<QTabWidget> tabs_;
  QPointer<QStackedWidget> stack_;
  bool modeless_ = false;
  int active_ = -1;
  bool switching_ = false;
};
