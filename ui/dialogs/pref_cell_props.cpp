/*
 * Shows one font page over a private copy of a cell value, and nothing here writes to the value
 * the caller passed in. The page and the dialog work through messages: WM_SHOW_CELL_VALUE hands
 * the copy to the page, and kPrefCellApply makes the dialog send WM_COLLECT_CELL_VALUE so that the
 * page writes its format back. The Apply state links the two, since OK collects from the page only
 * while Apply is on. The tab window, page host, page and sample must be built in that order before
 * the value is shown.
 */
#include "ui/dialogs/pref_cell_props.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "core/user_guide.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_style.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/dialogs/hosted_page.h"

IMPLEMENT_DYNAMIC(CPrefCellFontPage, CCPFont)
IMPLEMENT_DYNAMIC(CPrefCellProps, CDialog)

namespace {

constexpr DWORD kEsMultiline = 0x0004, kEsReadOnly = 0x0800, kWsBorder = 0x00800000;
constexpr UINT kTabWindowId = 59648;
// The tab window's strip on top, with the scroll styles the cell dialog's tab window has.
constexpr DWORD kWsVScroll = 0x00200000, kWsHScroll = 0x00100000;
constexpr UINT kTabOption = 0x20;
constexpr UINT kSampleId = 9037;

QString T(const char* text) { return QString::fromUtf8(text); }

using hostedpage::HostWindow;
using hostedpage::Loaded;

}  // namespace

void RegisterPrefCellPropsTemplate() {
  // The static's initializer runs on the first call only, so each further dialog finds the
  // template registered and does nothing here.
  static const bool registered = [] {
    using C = DialogItemClass;
    DialogTemplate t;
    t.cx = 296;
    t.cy = 281;
    t.caption = T("セルの書式");
    t.items = {
        {C::Button, kPrefCellSampleGroup, T(" サンプル "), 4, 166, 288, 88, BS_GROUPBOX},
        {C::Static, 2076, T(""), 4, 4, 40, 8, SS_LEFT},
        {C::Static, 2078, T(""), 4, 4, 40, 8, SS_LEFT},
        {C::Static, 2077, T(""), 4, 4, 40, 8, SS_LEFT},
        {C::Button, IDOK, T("OK"), 4, 262, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {C::Button, IDCANCEL, T("キャンセル"), 58, 262, 50, 14, WS_TABSTOP},
        {C::Button, kPrefCellApplyId, T("適用(&A)"), 112, 262, 50, 14, WS_TABSTOP},
        {C::Button, kPrefCellHelpId, T("ヘルプ"), 242, 262, 50, 14, WS_TABSTOP},
    };
    RegisterDialogTemplate(kPrefCellPropsTemplate, std::move(t));
    return true;
  }();
  (void)registered;
}

CPrefCellProps::CPrefCellProps(const PWCellValue& value, const QString& title, CWnd* parent)
    : CDialog(kPrefCellPropsTemplate, parent), m_pValue(new PWCellValue(value)), m_title(title) {
  RegisterPrefCellPropsTemplate();
  m_pageFont.SetOwner(this);
}

CPrefCellProps::~CPrefCellProps() {
  // The page's widgets live in the tab's page, which goes before the tab window and the dialog.
  pageHost_.reset();
  sampleHost_.reset();
  DestroyWidget();
  DestroyWindow();
  // The copy goes last: the page was given this very pointer, so its windows must be gone before
  // the value is.
  delete m_pValue;
  m_pValue = nullptr;
}

PWRichEdit* CPrefCellProps::GetSampleWindow() {
  // Null before the sample is created and after its window is gone, so callers have to test the
  // result.
  return pwmessages::IsWindow(m_wndSample.m_hWnd) ? &m_wndSample : nullptr;
}

void CPrefCellProps::SetApplyEnabled(BOOL enable) {
  const int state = enable ? 1 : 0;
  // The state has three values: 1 on, 0 off and -1 not yet known. As -1 equals neither of the
  // others, the first call after it always reaches the button.
  if (state == m_bApplyEnabled) return;
  m_bApplyEnabled = state;
  EnableDlgItem(kPrefCellApplyId, enable);
}

BOOL CPrefCellProps::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  QWidget* dialog = GetSafeWidget();
  for (int id : {2076, 2078, 2077})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  m_wndTabs.CreateTabWindow(this, WS_CHILD | WS_VISIBLE | kWsHScroll | kWsVScroll | kTabOption, kTabWindowId, dialog);
  QWidget* tabs = m_wndTabs.GetWidget();
  // The host is a child of the tab window and the parent of the page, so it is made between them.
  pageHost_ = std::make_unique<HostWindow>(m_wndTabs.m_hWnd, tabs, QStringLiteral("PWPrefCellPage"));
  QWidget* host = static_cast<HostWindow*>(pageHost_.get())->Widget();
  m_pageFont.Create(host);
  hostedpage::FillHolder(m_pageFont.GetSafeWidget(), host);
  hostedpage::PlaceTabs(tabs, MapDialogSize(278, 140));
  const QString label = Loaded(4460, "Text");
  m_wndTabs.AddPageWindow(pageHost_.get(), label, label);
  m_wndTabs.ShowPageAt(0);
  m_wndTabs.RecalcLayout();
  host->show();
  // 2.
  if (QWidget* group = GetDlgItem(kPrefCellSampleGroup); group && dialog) {
    QRect r;
    sampleHost_ = hostedpage::MakeSampleHost(m_hWnd, dialog, group->geometry(), QStringLiteral("PWPrefCellSample"), &r);
    // Created before the value is sent to the page, so that GetSampleWindow already has a window
    // to return if the page asks for it while loading.
    m_wndSample.Create(WS_CHILD | WS_VISIBLE | kWsBorder | kEsReadOnly | kEsMultiline, RECT{0, 0, r.width(), r.height()},
                       sampleHost_.get(), kSampleId);
  }
  // 3.
  if (pwmessages::IsWindow(m_pageFont.m_hWnd))
    pwmessages::SendMessage(m_pageFont.m_hWnd, WM_SHOW_CELL_VALUE, 0, LPARAM(m_pValue));
  // 4.
  if (m_bRelayout) {
    QWidget* ok = GetDlgItem(IDOK);
    QWidget* cancel = GetDlgItem(IDCANCEL);
    QWidget* apply = GetDlgItem(kPrefCellApplyId);
    if (ok && cancel && apply) {
      // Cancel's place is kept before Cancel moves, because OK needs it afterwards. In template
      // units OK goes from x 4 to 58 and Cancel from 58 to 112, where Apply was.
      const QRect cancelAt = cancel->geometry();
      cancel->setGeometry(apply->geometry());
      ok->setGeometry(cancelAt);
      SetDlgItemText(IDOK, Loaded(4424, "Continue"));
      apply->hide();
    }
  }
  // 5.
  m_bApplyEnabled = -1;
  // The -1 just set forces this call through to the button, whatever state the loading of the page
  // left behind, so the dialog starts with nothing to apply.
  SetApplyEnabled(FALSE);
  return TRUE;
}

void CPrefCellProps::OnApply() {
  pwmessages::SendMessage(m_hWnd, kPrefCellApply, 0, 0);
  // Switched off after the send, so an EnableApply call made by the page while it writes cannot
  // leave the button on.
  SetApplyEnabled(FALSE);
}

void CPrefCellProps::OnOK() {
  // With Apply hidden by the relayout, this is how edits reach the copy. If nothing is pending,
  // the copy is left as it is.
  if (m_bApplyEnabled == 1) OnApply();
  EndDialog(IDOK);
}

BOOL CPrefCellProps::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    if (id == kPrefCellApplyId) {
      OnApply();
      return TRUE;
    }
    if (id == kPrefCellHelpId) {
      OpenUserGuide(kPrefCellHelpTopic);
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CPrefCellProps::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CELL_PANEL_NOTIFY: return 0;
    case kPrefCellApply:
      // Without a live page there is nothing to collect, and the copy keeps its last content.
      if (pwmessages::IsWindow(m_pageFont.m_hWnd))
        pwmessages::SendMessage(m_pageFont.m_hWnd, WM_COLLECT_CELL_VALUE, 0, LPARAM(m_pValue));
      return 0;
    case WM_GET_CELL_VALUE:
      // lParam is the address of a pointer to fill in. The receiver gets the dialog's own object,
      // not a copy, and must not keep it beyond the dialog; a null address is answered with 0.
      if (!lParam) return 0;
      *reinterpret_cast<PWCellInfo**>(lParam) = m_pValue;
      return 1;
    // The keys the page passes on, as the dialog manager takes them.
    case WM_KEYDOWN:
      if (hostedpage::TakeDialogKey(*this, wParam)) return 0;
      break;
    default: break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
