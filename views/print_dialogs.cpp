/*
 * Adds to the common print dialog a choice of what to print, in one dialog for data sheets and one
 * for canvases. The constructors put the template, a hook and the object's own address into the
 * print record; MakeTemplate builds the controls, OnInitDialog fills them, and OnOK turns their
 * state into PD_ flags and an array of ticks that the printing code queries later. The hooks are
 * static and find their dialog through file-wide pointers, set at WM_INITDIALOG and cleared by the
 * destructors, so one dialog of each kind is served at a time.
 */
#include "views/print_dialogs.h"

#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/child_frame.h"
#include "core/user_guide.h"
#include "document/doc_windows.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/win32/richedit.h"
#include "ui/controls/check_combo.h"
#include "views/pw_view.h"
#include "core/view_messages.h"

IMPLEMENT_DYNAMIC(CPrintDataDlg, CPrintDialog)
IMPLEMENT_DYNAMIC(CPrintSlidesDlg, CPrintDialog)

namespace {

constexpr DWORD kListComboStyle = CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
constexpr int kStrClickToDisplay = 1131;
constexpr int kStrAllObjects = 2516;
constexpr int kStrChartsAndNotes = 2517;
// The help notification of the common dialog's page.
constexpr UINT kHelpNotification = UINT(-605);

// The string table's text, or the fallback when the table has none; the fallback is read as
// Latin-1, so Japanese text would not survive here.
QString StringOr(int id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromLatin1(fallback));
}

// The dialogs of the job under way, for their hooks.
CPrintDataDlg* gPrintDataDlg = nullptr;
HWND gPrintDataDlgWnd = 0;
CPrintSlidesDlg* gPrintSlidesDlg = nullptr;
HWND gPrintSlidesDlgWnd = 0;

// Labels for MakeRangeControls, as UTF-8: all, current and chosen become the three radios, in that
// order.
struct TemplateTexts {
  const char* all;
  const char* current;
  const char* chosen;
  const char* note;
  const char* help;
};

// The range radios, the check combo beside the last, and the note below: both templates' part.
CCheckCombo* MakeRangeControls(CDialog* dialog, QWidget* page, QGridLayout* grid,
                               const TemplateTexts& texts) {
  // One index ties together control id, label and grid row, so the radio for chosen sheets or
  // canvases stands in row 2, where the combo is placed beside it.
  const int ids[] = {kPrintAllRadio, kPrintSelectionRadio, kPrintPagesRadio};
  const char* labels[] = {texts.all, texts.current, texts.chosen};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(labels[i]), page);
    grid->addWidget(radio, i, 0);
    dialog->AddDlgItem(ids[i], radio);
  }
  grid->setColumnStretch(2, 1);  // the list stays beside its radio
  auto* combo = new CCheckCombo;
  // A result of 0 means the combo was not made. It is then deleted and not registered, so the
  // dialogs later find no list and skip the steps that need one.
  if (combo->Create(kListComboStyle, RECT{0, 0, 180, 22}, page, kPrintListCombo) == 0) {
    combo->setMinimumWidth(180);
    grid->addWidget(combo, 2, 1);
    dialog->AddDlgItem(kPrintListCombo, combo);
  } else {
    delete combo;
    combo = nullptr;
  }
  return combo;
}

QLabel* MakeNote(QWidget* page, const char* text) {
  auto* note = new QLabel(QString::fromUtf8(text), page);
  note->setWordWrap(true);
  return note;
}

QPushButton* MakeHelp(CDialog* dialog, QWidget* page, const char* text) {
  auto* help = new QPushButton(QString::fromUtf8(text), page);
  // Without this, Qt could make the help button the one that Enter presses in a dialog.
  help->setAutoDefault(false);
  dialog->AddDlgItem(kPrintHelpButton, help);
  return help;
}

// WM_COMMAND carries the control's id in the low word of wParam and the notification code in the
// high word.
WORD CommandId(WPARAM wParam) { return LOWORD(uint32_t(wParam)); }
WORD CommandCode(WPARAM wParam) { return HIWORD(uint32_t(wParam)); }

// The check states of the list's items into the array, at each item's sheet or canvas index.
void StoreChecks(CCheckCombo* combo, std::vector<UINT>* checks) {
  if (!combo) return;
  for (int i = 0; i < combo->count(); ++i) {
    bool ok = false;
    // The item's data, not its position, says which sheet or canvas it stands for, because the
    // fill functions leave out those without a name. With sheet 1 of 0, 1 and 2 left out, item 1
    // holds the value 2 and its tick goes to checks[2].
    const int index = combo->itemData(i).toInt(&ok);
    if (ok && index >= 0 && index < int(checks->size())) (*checks)[size_t(index)] = combo->GetCheck(i);
  }
}

}  // namespace

// A null view fails both casts and gives null, which the data dialog treats as having no sheets.
PWGridCtl* PrintDataGrid(CWnd* view) {
  if (auto* data = dynamic_cast<DataWind*>(view)) return data->GetGridCtl();
  if (auto* chartView = dynamic_cast<CPWView*>(view))
    if (auto* frame = dynamic_cast<CChildFrame*>(chartView->GetParentFrame()))
      if (DataWind* data = frame->GetDataWindow()) return data->GetGridCtl();
  return nullptr;
}

// ---- data

CPrintDataDlg::CPrintDataDlg(BOOL printSetupOnly, DWORD flags, CWnd* v, PWGridCtl* grid)
    : CPrintDialog(printSetupOnly, flags | PD_ENABLEPRINTTEMPLATE | PD_ENABLEPRINTHOOK, v),
      view(v),
      grid_(grid ? grid : PrintDataGrid(v)) {
  // A setup-only dialog offers no choice of sheets, so its record gets neither template nor hook
  // from here.
  if (!printSetupOnly) {
    // Kept before it is overwritten, because HookProc passes on to it the messages it does not
    // finish itself.
    m_classHook = m_pd.lpfnPrintHook;
    m_pd.lpPrintTemplateName = kPrintDataTemplate;
    m_pd.lpfnPrintHook = &CPrintDataDlg::HookProc;
    // The static hook's way back to this object; HookProc reads it from the record at
    // WM_INITDIALOG.
    m_pd.lCustData = reinterpret_cast<LPARAM>(this);
    m_pd.nMinPage = 1;
    // The dialog's page range counts sheets, not sheets of paper.
    m_pd.nMaxPage = WORD(grid_ ? grid_->GetSheetCount() : 0);
  }
}

// A dialog that goes is no longer the job's.
CPrintDataDlg::~CPrintDataDlg() {
  // Another dialog of this kind may have registered since, and its entry must stay.
  if (gPrintDataDlg == this) {
    gPrintDataDlg = nullptr;
    gPrintDataDlgWnd = 0;
  }
}

QString CPrintDataDlg::TemplateTitle() const { return QStringLiteral("データの印刷"); }

void CPrintDataDlg::MakeTemplate(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  column->addLayout(grid);
  sheetCombo = MakeRangeControls(
      this, page, grid, {"すべて(&A)", "現在のシート(&U)", "シートを指定(&E):", nullptr, nullptr});
  // The data dialog's own fourth radio, below the shared three. No PD_ flag stands for it; OnOK
  // records it in printSelectedPart.
  auto* part = new QRadioButton(QStringLiteral("選択した部分(&S)"), page);
  grid->addWidget(part, 3, 0);
  AddDlgItem(kPrintSelectedPartRadio, part);
  column->addWidget(MakeNote(
      page, "ドロップダウンリストをクリックすると、データウィンドウのワークシートの一覧が表示されます。"));
  column->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(MakeHelp(this, page, "ヘルプ"));
  column->addLayout(buttons);
}

BOOL CPrintDataDlg::OnInitDialog() {
  CPrintDialog::OnInitDialog();
  // The collation icon has no place here: the copies are the dialog's own.
  sheetCombo = dynamic_cast<CCheckCombo*>(GetDlgItem(kPrintListCombo));
  if (sheetCombo) FillSheetList();
  // The list stays disabled until HookProc sees a click on the radio for chosen sheets.
  EnableDlgItem(kPrintListCombo, FALSE);
  EnableDlgItem(kPrintPagesRadio, TRUE);
  if (sheetCombo) sheetCombo->SetEditText(StringOr(kStrClickToDisplay, "(Click to display)"));
  return TRUE;
}

// Lists the sheets by name with the sheet index as item data, and ticks the current one, so that
// choosing the list without touching it still prints that sheet. The ticks live in the combo until
// OnOK copies them to sheetChecks.
void CPrintDataDlg::FillSheetList() {
  const int n = grid_ ? grid_->GetSheetCount() : 0;
  const int current = grid_ ? grid_->GetCurrentSheetIndex() : -1;
  for (int i = 0; i < n; ++i) {
    std::u16string name;
    if (grid_->GetSheetName(i, &name) != 0) continue;
    sheetCombo->addItem(QString::fromStdU16String(name), i);
    if (i == current) sheetCombo->ToggleCheck(sheetCombo->count() - 1);
  }
  sheetCombo->setCurrentIndex(current < sheetCombo->count() ? current : -1);
  // One slot for each sheet rather than for each listed item, so an index taken from item data
  // fits even when a sheet was left out of the list.
  sheetChecks.assign(size_t(std::max(n, 0)), 0);
  m_pd.nMinPage = 1;
  m_pd.nMaxPage = WORD(std::max(n, 0));
}

void CPrintDataDlg::OnOK() {
  CPrintDialog::OnOK();
  // The two flags exclude each other: whichever choice is made, the other's flag is cleared, since
  // the record may still carry it from before.
  if (IsDlgButtonChecked(kPrintSelectionRadio)) {
    m_pd.Flags = (m_pd.Flags & ~PD_PAGENUMS) | PD_SELECTION;
    printSelectedPart = 0;
  } else if (IsDlgButtonChecked(kPrintPagesRadio)) {
    m_pd.Flags = (m_pd.Flags & ~PD_SELECTION) | PD_PAGENUMS;
    printSelectedPart = 0;
  } else {
    // Having neither flag stands for two choices, all sheets and the selected part, and
    // printSelectedPart tells them apart.
    m_pd.Flags &= ~(PD_SELECTION | PD_PAGENUMS);
    printSelectedPart = IsDlgButtonChecked(kPrintSelectedPartRadio) ? 1 : 0;
  }
  if (m_pd.Flags & PD_PAGENUMS) StoreChecks(sheetCombo, &sheetChecks);
}

// Says no while PD_PAGENUMS is off, even for a sheet that will be printed because all are;
// IsPrintAllSheets answers that case.
bool CPrintDataDlg::IsSheetChecked(int sheet) const {
  return (m_pd.Flags & PD_PAGENUMS) && sheet >= 0 && sheet < int(sheetChecks.size()) &&
         sheetChecks[size_t(sheet)] != 0;
}

bool CPrintDataDlg::IsPrintAllSheets() const {
  return !(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION)) && printSelectedPart == 0;
}

// Static because the print record takes a plain function pointer. It answers 1 when it has handled
// a message itself and otherwise whatever the former hook says; messages that arrive before a
// dialog is known get 0.
uintptr_t CPrintDataDlg::HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* pd = reinterpret_cast<PRINTDLG*>(lParam);
    gPrintDataDlg = pd ? reinterpret_cast<CPrintDataDlg*>(pd->lCustData) : nullptr;
    gPrintDataDlgWnd = hwnd;
  }
  CPrintDataDlg* dlg = gPrintDataDlg;
  if (!dlg) return 0;
  // Help can come as a notification from the common dialog's page or as a command from the
  // template's own button, and both lead to the same topic.
  if (message == WM_NOTIFY && lParam && reinterpret_cast<const NMHDR*>(lParam)->code == kHelpNotification) {
    OpenUserGuide(kPrintDataTemplate);
    return 1;
  }
  if (message == WM_COMMAND) {
    const int id = CommandId(wParam);
    if (id == kPrintAllRadio || id == kPrintSelectionRadio || id == kPrintPagesRadio ||
        id == kPrintSelectedPartRadio) {
      // The list can be used only while its radio is the chosen one.
      dlg->EnableDlgItem(kPrintListCombo, id == kPrintPagesRadio);
      // The fourth radio is set by hand on each click, so choosing one of the shared three clears
      // it.
      dlg->CheckDlgButton(kPrintSelectedPartRadio, id == kPrintSelectedPartRadio);
    } else if (id == kPrintHelpButton) {
      OpenUserGuide(kPrintDataTemplate);
      return 1;
    }
  }
  return dlg->m_classHook ? dlg->m_classHook(hwnd, message, wParam, lParam) : 0;
}

// ---- canvases

CPrintSlidesDlg::CPrintSlidesDlg(BOOL printSetupOnly, DWORD flags, CWnd* v)
    : CPrintDialog(printSetupOnly, flags | PD_ENABLEPRINTTEMPLATE | PD_ENABLEPRINTHOOK, v), view(v) {
  if (!printSetupOnly) {
    m_classHook = m_pd.lpfnPrintHook;
    m_pd.lpPrintTemplateName = kPrintSlidesTemplate;
    m_pd.lpfnPrintHook = &CPrintSlidesDlg::HookProc;
    m_pd.lCustData = reinterpret_cast<LPARAM>(this);
    // The number of pages is not known yet; the normal canvas strategy writes it into this record
    // when printing begins.
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 1;
  }
}

CPrintSlidesDlg::~CPrintSlidesDlg() {
  if (gPrintSlidesDlg == this) {
    gPrintSlidesDlg = nullptr;
    gPrintSlidesDlgWnd = 0;
  }
}

QString CPrintSlidesDlg::TemplateTitle() const { return QStringLiteral("キャンバスの印刷"); }

void CPrintSlidesDlg::MakeTemplate(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  column->addLayout(grid);
  canvasCombo = MakeRangeControls(this, page, grid,
                                  {"すべてのキャンバス(&A)", "現在のキャンバス(&U)",
                                   "キャンバスを指定(&V):", nullptr, nullptr});
  column->addWidget(MakeNote(
      page, "ドロップダウンリストをクリックすると、現在の文書のキャンバス一覧が表示されます。"));
  auto* what = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("印刷対象(&W):"), page);
  auto* combo = new QComboBox(page);
  // The buddy link lets the label's Alt+W shortcut move the focus to the combo box.
  label->setBuddy(combo);
  what->addWidget(label);
  what->addWidget(combo, 1);
  column->addLayout(what);
  AddDlgItem(kPrintWhatLabel, label);
  AddDlgItem(kPrintWhatCombo, combo);
  auto* bitmap = new QCheckBox(QStringLiteral("テキストをビットマップとして印刷(&B)"), page);
  column->addWidget(bitmap);
  AddDlgItem(kPrintTextAsBitmapCheck, bitmap);
  column->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(MakeHelp(this, page, "ヘルプ(&H)"));
  column->addLayout(buttons);
}

BOOL CPrintSlidesDlg::OnInitDialog() {
  CPrintDialog::OnInitDialog();
  canvasCombo = dynamic_cast<CCheckCombo*>(GetDlgItem(kPrintListCombo));
  if (canvasCombo) FillCanvasList();
  printWhatCombo = qobject_cast<QComboBox*>(GetDlgItem(kPrintWhatCombo));
  if (printWhatCombo) {
    // The position in this box is the value GetPrintWhat returns, so the order of the two items
    // must not change.
    printWhatCombo->addItem(StringOr(kStrAllObjects, "All Objects"));
    printWhatCombo->addItem(StringOr(kStrChartsAndNotes, "Charts and Notes"));
  }
  // The current canvas is the starting choice, not all of them.
  CheckRadioButton(kPrintAllRadio, kPrintAllRadio + 3, kPrintSelectionRadio);
  EnableDlgItem(kPrintListCombo, FALSE);
  EnableDlgItem(kPrintPagesRadio, TRUE);
  // printTextAsBitmap and printWhat are public, so values set before the dialog opens show up as
  // its first state.
  CheckDlgButton(kPrintTextAsBitmapCheck, printTextAsBitmap != 0);
  // Must follow the two addItem calls, as an empty box has no index to select.
  if (printWhatCombo) printWhatCombo->setCurrentIndex(printWhat);
  if (canvasCombo) canvasCombo->SetEditText(StringOr(kStrClickToDisplay, "(Click to display)"));
  return TRUE;
}

// Asks the view's window by message for the current index and the names, but takes the count from
// the document view class; a view of another class gives a count of 0 and an empty list. Canvases
// that report no name are skipped, though they keep their slot in canvasChecks.
void CPrintSlidesDlg::FillCanvasList() {
  const HWND hwnd = view ? view->m_hWnd : 0;
  const int current = int(pwmessages::SendMessage(hwnd, PWM_VIEWCURRENTINDEX, 0, 0));
  auto* docView = dynamic_cast<PWDocViewWindow*>(view);
  const int n = docView ? docView->GetCanvasCount() : 0;
  for (int i = 0; i < n; ++i) {
    char16_t name[256] = {};
    if (!pwmessages::SendMessage(hwnd, PWM_GETCANVASNAME, WPARAM(i), reinterpret_cast<LPARAM>(name)))
      continue;
    canvasCombo->addItem(QString::fromUtf16(name), i);
    if (i == current) canvasCombo->ToggleCheck(canvasCombo->count() - 1);
  }
  canvasCombo->setCurrentIndex(current < canvasCombo->count() ? current : -1);
  canvasChecks.assign(size_t(std::max(n, 0)), 0);
}

void CPrintSlidesDlg::OnOK() {
  CPrintDialog::OnOK();
  // With neither radio checked the flags stay as the base class left them.
  if (IsDlgButtonChecked(kPrintSelectionRadio))
    m_pd.Flags = (m_pd.Flags & ~PD_PAGENUMS) | PD_SELECTION;
  else if (IsDlgButtonChecked(kPrintPagesRadio))
    m_pd.Flags = (m_pd.Flags & ~PD_SELECTION) | PD_PAGENUMS;
  // A missing box or one with nothing selected counts as 0, all objects.
  printWhat = printWhatCombo && printWhatCombo->currentIndex() >= 0 ? printWhatCombo->currentIndex() : 0;
  printTextAsBitmap = IsDlgButtonChecked(kPrintTextAsBitmapCheck) ? 1 : 0;
  if (m_pd.Flags & PD_PAGENUMS) StoreChecks(canvasCombo, &canvasChecks);
}

bool CPrintSlidesDlg::IsCanvasChecked(int canvas) const {
  return (m_pd.Flags & PD_PAGENUMS) && canvas >= 0 && canvas < int(canvasChecks.size()) &&
         canvasChecks[size_t(canvas)] != 0;
}

// Works as the data dialog's hook does, with three radios instead of four: it keeps the list's
// enabled state in step with them and then lets the former hook see the click.
uintptr_t CPrintSlidesDlg::HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* pd = reinterpret_cast<PRINTDLG*>(lParam);
    gPrintSlidesDlg = pd ? reinterpret_cast<CPrintSlidesDlg*>(pd->lCustData) : nullptr;
    gPrintSlidesDlgWnd = hwnd;
  }
  CPrintSlidesDlg* dlg = gPrintSlidesDlg;
  if (!dlg) return 0;
  if (message == WM_COMMAND) {
    const int id = CommandId(wParam);
    if (id == kPrintAllRadio || id == kPrintSelectionRadio || id == kPrintPagesRadio) {
      dlg->EnableDlgItem(kPrintListCombo, id == kPrintPagesRadio);
    } else if (id == kPrintHelpButton) {
      OpenUserGuide(kPrintSlidesTemplate);
      return 0;
    } else if (id == kPrinterNameCombo && CommandCode(wParam) == CBN_SELCHANGE) {
      return dlg->m_classHook ? dlg->m_classHook(hwnd, message, wParam, lParam) : 0;
    }
  }
  return dlg->m_classHook ? dlg->m_classHook(hwnd, message, wParam, lParam) : 0;
}
