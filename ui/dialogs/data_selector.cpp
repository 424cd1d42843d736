/*
 * Shows a modeless dialog that stays up while the user selects data for a chart. kMsgStartDataPick
 * starts RunPick, which hands the grid window to DataPicker and waits in its nested loop. During
 * that loop the picker posts kMsgDataPicked for mouse moves and releases over the grid, and each
 * one makes OnDataPicked decide again whether Plot is enabled. Close takes the window down, and
 * RunPick then clears the caller's pointer and returns whether Plot was chosen.
 */
#include "ui/dialogs/data_selector.h"

#include <QDialog>
#include <QWidget>

#include "core/user_guide.h"
#include "grid/grid_ctl.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/data_picker.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CDataSelector, CDialog)

namespace {

constexpr int kFrameId = -1;
int made = 0;

void RegisterTemplate() {
  if (FindDialogTemplate(kDataSelectorTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 236;
  t.cy = 58;
  t.caption = QStringLiteral("データの選択");
  t.items = {
      {C::Static, kFrameId, QStringLiteral("データの範囲を選択し、[プロット]をクリックしてください。"), 7, 7, 222, 9,
       SS_LEFT | SS_NOPREFIX},
      {C::Static, kFrameId, QStringLiteral("軸の表題を設定することもできます。"), 7, 19, 222, 9, SS_LEFT},
      {C::Button, kSelectorPlot, QStringLiteral("プロット(&P)"), 7, 37, 50, 14,
       BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED | WS_GROUP},
      {C::Button, kSelectorAxisTitles, QStringLiteral("軸の表題(&A)..."), 61, 37, 60, 14, WS_TABSTOP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 125, 37, 50, 14, WS_TABSTOP},
      {C::Button, kSelectorHelp, QStringLiteral("ヘルプ"), 179, 37, 50, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kDataSelectorTemplate, std::move(t));
}

}  // namespace

int CDataSelector::MadeCount() { return made; }

CDataSelector::CDataSelector(CWnd* parent, int16_t chartType, PWGridCtl* grid, CWnd** callerPointer)
    : CDialog(kDataSelectorTemplate, nullptr),
      m_pOwner(parent),
      m_pGrid(grid),
      m_chartType(chartType),
      m_pCallerPointer(callerPointer) {
  // Create looks the template up and fails without it, so it is registered here first.
  RegisterTemplate();
  // The top-level frame of the parent window.
  QWidget* widget = parent ? pwmessages::WindowWidget(parent->m_hWnd) : nullptr;
  if (widget) SetParentWidget(widget->window());
}

BOOL CDataSelector::Create(UINT templateId, HWND owner) {
  if (templateId != kDataSelectorTemplate || !FindDialogTemplate(templateId)) return FALSE;
  if (owner && !pwmessages::IsWindow(owner)) return FALSE;
  // Counts attempts that pass the checks above, even if the dialog widget then turns out to be
  // missing.
  ++made;
  BuildWindow();
  QDialog* dialog = GetDialogWidget();
  if (!dialog) return FALSE;
  dialog->setModal(false);
  // Called by hand because the dialog is built here and not through DoModal.
  OnInitDialog();
  // Over the main window, its bottom 24 pixels above the main window's, so the data window
  // above stays free to click in.
  if (QWidget* main = owner ? pwmessages::WindowWidget(owner) : dialog->parentWidget()) {
    const QRect frame = main->window()->frameGeometry();
    dialog->adjustSize();
    const QSize size = dialog->frameGeometry().size();
    // QRect::bottom() is the last pixel inside, hence the + 1. With a main window from 0 to 799
    // and a dialog 100 high, the top is 799 + 1 - 24 - 100 = 676 and the dialog ends 24 pixels
    // above the main window's edge.
    dialog->move(frame.left() + (frame.width() - size.width()) / 2, frame.bottom() + 1 - 24 - size.height());
  }
  return TRUE;
}

void CDataSelector::BuildWindow() {
  CDialog::BuildWindow();
  // Set while the window is being built, because setWindowFlag hides a widget that is already
  // showing. Staying on top keeps the dialog in view when a click activates the data window.
  if (QDialog* d = GetDialogWidget()) d->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

BOOL CDataSelector::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

BOOL CDataSelector::RunPick() {
  QDialog* dialog = GetDialogWidget();
  if (!dialog || !pwmessages::IsWindow(m_hWnd)) return FALSE;
  // Brought to the front for the pick.
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  m_picking = true;
  // A modal hook (tests, a start without a person) answers the pick as Plot (IDOK) or not.
  const pwui::ModalRequest request{QString::fromLatin1(GetRuntimeClass()->m_lpszClassName),
                                   int(kDataSelectorTemplate), this};
  if (std::optional<int> answer = pwui::AnswerModal(request)) {
    if (pwmessages::IsWindow(m_hWnd) && *answer == IDOK) m_plotChosen = true;
  } else {
    HWND gridWnd = 0;
    // Without a grid the handle stays 0, which Pick refuses, so the result is the same as a
    // cancel.
    if (m_pGrid) m_pGrid->GetGridWindow(&gridWnd);
    DataPicker picker;
    // Blocks until the pick ends. Its answer replaces whatever Close stored in m_plotChosen
    // meanwhile.
    m_plotChosen = picker.Pick(gridWnd, m_hWnd) != 0;
  }
  m_picking = false;
  // Cleared on both paths, answered or picked, and before the window is destroyed, so the caller's
  // pointer does not outlast the pick.
  if (m_pCallerPointer) *m_pCallerPointer = nullptr;
  // Close may already have destroyed the window during the loop.
  if (pwmessages::IsWindow(m_hWnd)) CDialog::DestroyWindow();
  if (QWidget* w = GetSafeWidget()) w->hide();
  return m_plotChosen ? TRUE : FALSE;
}

LRESULT CDataSelector::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgStartDataPick) {
    // The message is answered only when the whole pick is over; the picker's own messages arrive
    // inside this call.
    RunPick();
    return 1;
  }
  // The mouse message and point it carries are not used: it only prompts a new look at the data.
  if (message == kMsgDataPicked) return OnDataPicked();
  return CDialog::WindowProc(message, wParam, lParam);
}

LRESULT CDataSelector::OnDataPicked() {
  auto* view = dynamic_cast<PWChartViewWindow*>(m_pOwner);
  PWDrawingWindow* wnd = view ? view->GetCurrentDrawingWindow() : nullptr;
  // Plot starts disabled in the template and can be disabled again here. An owner that is not a
  // chart view, or has no current drawing window, counts as too little data.
  EnableDlgItem(kSelectorPlot, wnd && wnd->HasEnoughData(m_chartType) ? TRUE : FALSE);
  return 1;
}

void CDataSelector::OnAxisTitles() {
  auto* view = dynamic_cast<PWChartViewWindow*>(m_pOwner);
  if (!view || !pwmessages::IsWindow(view->m_hWnd)) return;
  QWidget* dialog = GetSafeWidget();
  if (dialog) dialog->hide();
  // Holds the outcome of the latest call only, so a later one that returns FALSE clears an earlier
  // success.
  m_titlesSet = view->OpenAxisTitles(m_chartType) != FALSE;
  if (dialog && pwmessages::IsWindow(m_hWnd)) dialog->show();
  // Checks the data again at once, without waiting for the next mouse message.
  OnDataPicked();
}

void CDataSelector::Close(bool plot) {
  m_plotChosen = plot;
  // The pick sees its window go; the widget is in its own click and goes with the dialog.
  if (QWidget* w = GetSafeWidget()) w->hide();
  if (pwmessages::IsWindow(m_hWnd)) pwmessages::DestroyWindow(m_hWnd);
}

void CDataSelector::OnCancel() { Close(false); }

BOOL CDataSelector::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Commands from a menu or an accelerator have lParam 0, and an accelerator's high word is 1, so
  // testing for BN_CLICKED alone would miss it.
  if (HIWORD(wParam) == BN_CLICKED || lParam == 0) {
    switch (id) {
      case kSelectorPlot: Close(true); return TRUE;
      case IDCANCEL: Close(false); return TRUE;
      case kSelectorAxisTitles: OnAxisTitles(); return TRUE;
      case kSelectorHelp:
      case int(kIdHelp): OpenUserGuide(int(kDataSelectorTemplate)); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}
