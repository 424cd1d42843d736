#pragma once
// The class library's dialog. A dialog is a window of the registry whose widget is a QDialog (a
// property page's is a plain QWidget inside its sheet). Its controls come from a dialog template
// in dialog units and are kept by their ids; they report to the dialog's window procedure as
// WM_COMMAND, WM_NOTIFY and WM_HSCROLL/WM_VSCROLL, which end in OnCommand, OnNotify and OnHScroll/
// OnVScroll. DoModal asks the modal hook first (name the class name, the template id, the dialog);
// the dialog is then shown, so a hook may work its widgets with real input; a hook's answer stands
// unless the hook's input ended the dialog, whose result then stands.
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <QRect>

#include <QPointer>
#include <QString>

#include "platform/mfc/exceptions.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/messages.h"

class QDialog;
class QWidget;
class CDataExchange;
struct DialogTemplate;

inline constexpr UINT WM_INITDIALOG = 0x0110;
// Notification codes of WM_COMMAND's high word.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_EDITCHANGE = 5;
// The help command of dialogs and sheets (ID_HELP of the command ids).
inline constexpr UINT kIdHelp = 57670;

class CDialog : public CWnd {
 public:
  DECLARE_DYNAMIC(CDialog)
  explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
  ~CDialog() override;
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // The base runs UpdateData(FALSE) and gives the focus to the first control (TRUE).
  virtual BOOL OnInitDialog();
  // The base: UpdateData(TRUE), then EndDialog(IDOK) when the data was good.
  virtual void OnOK();
  virtual void OnCancel();
  // Makes the window, asks the modal hook or runs the dialog, and destroys the window.
  virtual intptr_t DoModal();
  // Ends a running dialog with result; the window goes when DoModal returns.
  void EndDialog(int result);

  // WM_COMMAND: IDOK and IDCANCEL end a dialog made from its template (OnOK, OnCancel); every
  // other command goes through the command route of the class.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // WM_NOTIFY (lParam an NMHDR and the control's record); *result the answer. FALSE: not handled.
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // WM_HSCROLL / WM_VSCROLL of a slider or up-down: code, thumb position and the control's id.
  virtual void OnHScroll(UINT code, UINT pos, int controlId);
  virtual void OnVScroll(UINT code, UINT pos, int controlId);
  // Keys reach it before the focused control; TRUE eats the key (WM_KEYDOWN / WM_KEYUP, wParam
  // the virtual key).
  virtual BOOL PreTranslateMessage(MSG* msg);

  // Data exchange between the members and the controls: TRUE saves the controls into the
  // members (and validates), FALSE shows the members. FALSE when a check failed.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  // The controls by their ids: a button's clicks and a combo box's choices come to the window
  // procedure as WM_COMMAND (id, BN_CLICKED or CBN_SELCHANGE; lParam 0).
  void AddDlgItem(int id, QWidget* control);
  QWidget* GetDlgItem(int id) const;
  BOOL IsDlgButtonChecked(int id) const;
  void CheckDlgButton(int id, BOOL check);
  // Checks id and unchecks the other buttons from first to last.
  void CheckRadioButton(int first, int last, int id);
  // The checked button from first to last, 0 when none.
  int GetCheckedRadioButton(int first, int last) const;
  void EnableDlgItem(int id, BOOL enable);
  BOOL IsDlgItemEnabled(int id) const;
  void SetDlgItemText(int id, const QString& text);
  QString GetDlgItemText(int id) const;
  int GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void SetDlgItemInt(int id, int value, BOOL isSigned = TRUE);
  // Sends a message to the control's owner as the control would (WM_COMMAND and the like).
  LRESULT SendToOwner(UINT message, WPARAM wParam, LPARAM lParam);

  UINT GetTemplateId() const { return templateId_; }
  // The template the dialog is made of; the base looks up its id.
  virtual const DialogTemplate* GetTemplate() const;
  CWnd* GetParentWnd() const { return parent_; }
  void SetParentWidget(QWidget* parent) { parentWidget_ = parent; }
  // The dialog's widget while it is made, else null.
  virtual QDialog* GetDialogWidget() const;
  // The first control Tab stops at, by the template's order: shown, enabled, with a tab stop (of
  // a group of radio buttons, the checked one); null when there is none.
  QWidget* FirstTabStop() const;
  // The widget of the window (a QDialog, or a page's QWidget), null while there is none.
  QWidget* GetSafeWidget() const { return widget_.data(); }
  BOOL IsWindowMade() const { return widget_ != nullptr; }
  // The caption of the dialog's window.
  void SetWindowText(const QString& text);
  QString GetWindowText() const;

 protected:
  // Every message of the dialog's window; unhandled ones get DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  void MakeWindow();
  void DestroyWindow();
  // Makes the widget: a QDialog (or, with asChild, a QWidget in parent) with the template's
  // controls at their places in pixels; FALSE when it is made already.
  BOOL CreateFromTemplate(QWidget* parent, bool asChild);
  // Makes the widget of the window before OnInitDialog; the base makes it from the template.
  virtual void BuildWindow();
  // Where the focus goes when OnInitDialog returns TRUE; the base gives it to the first tab stop.
  virtual void SetDefaultFocus();
  // Tab follows the template's order, the controls OnInitDialog put in the place of a template's
  // item included (made later, they would come last).
  void KeepTemplateTabOrder();
  bool ended_ = false;
  int endResult_ = 0;
  bool fromTemplate_ = false;

  void DestroyWidget();

 private:
  UINT templateId_;
  CWnd* parent_;
  QWidget* parentWidget_ = nullptr;
  QString caption_;
  std::map<int, QPointer<QWidget>> items_;
  // The labels whose mnemonic moves the focus to a control, with that control's id.
  std::vector<std::pair<QPointer<QWidget>, int>> labelBuddies_;
  QPointer<QWidget> widget_;
  QObject* keyFilter_ = nullptr;
  friend class CDataExchange;
  friend class CPropertySheet;
  friend class DialogKeyFilter;
};

// The state of one UpdateData: the direction and the control last prepared, which takes the focus
// again when a check fails.
class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  QWidget* PrepareCtrl(int id);
  QWidget* PrepareEditCtrl(int id);
  // Shows the last valid value again (when the exchange left one), gives the prepared control
  // the focus and ends the exchange with a CUserException (UpdateData answers FALSE).
  [[noreturn]] void Fail();

  CDialog* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  int m_idLastControl = 0;
  bool m_bEditLastControl = false;
  // Puts back the member and the field of the value last saved, for a failed range check.
  std::function<void()> m_restoreLast;
};


class CDlgControl;
void DDX_Control(CDataExchange* dx, int id, CDlgControl& control);
// 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* dx, int id, int& value);
// The radio group that starts at id (the template's following radio buttons up to the next
// WS_GROUP item): the index of the checked one, -1 when none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, QString& value);
// The chosen entry's text of a list box; shown: the entry of that text chosen, or none.
void DDX_LBString(CDataExchange* dx, int id, QString& value);
// A field that is not a whole number gives a message and fails.
void DDX_Text(CDataExchange* dx, int id, int& value);
// A value outside min..max gives a message naming the range; the field shows the last valid
// value again and keeps the focus.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);

// A modal window that closed over others (screen coordinates of its frame): the windows it
// uncovered show their contents again at once, before the caller goes on. What follows a dialog
// is often a long step (an open, an export), and the uncovered area would keep the dialog's
// picture until it ends.
void RepaintUncovered(const QRect& screenArea);
