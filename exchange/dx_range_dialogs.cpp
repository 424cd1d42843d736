/*
 * Lets the user choose which cells an import or export covers and how they are placed or
 * delimited, through two modal dialogs. A runner copies the filter's fields into a RangeSettings
 * on its stack, runs the dialog on it, and copies the answers back to the filter only after IDOK.
 * Within a dialog, OnInitDialog fills the controls from those settings and the remembered profile
 * defaults, OnCommand keeps the controls consistent while the user works, and OnOK checks the
 * input before it stores the range and the defaults. The import dialog also asks the filter to
 * measure the source again whenever the sheet or delimiter changes.
 */
#include "exchange/dx_range_dialogs.h"

#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QWidget>

#include "exchange/dx_base_filter.h"
#include "exchange/dx_file_types.h"
#include "exchange/dx_junction.h"
#include "exchange/range_dialogs.h"
#include "platform/mfc/dialog_template.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

namespace {

// The section names, together with the entry names used below, are the keys of the remembered
// choices; renaming one makes the dialogs fall back to their built-in defaults.
const QString kImportSection = QStringLiteral("Import Data Defaults");
const QString kExportSection = QStringLiteral("Export Data Defaults");
constexpr UINT kMsgFloatStatus = 877;
constexpr int kStrRangeReversed = 945;
constexpr int kStrBadReference = 950;
constexpr int kIdImportSourceLabel = 500;
constexpr int kIdImportTargetLabel = 449;
constexpr int kIdExportRangeLabel = 666;
// The auto styles change the button's mark on the click itself, so the BN_CLICKED handlers below
// already read the new state.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

// A string resource that cannot be loaded becomes an empty text, so the dialog still opens, with
// that label blank.
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// Cuts after the last separator of either kind, so "a\b/c.csv" gives "c.csv". lastIndexOf returns
// -1 for a separator that is absent, so a bare name comes back whole; a null path gives an empty
// text.
QString FileNameOf(const char16_t* path) {
  if (!path) return QString();
  QString name = QString::fromUtf16(path);
  const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  return slash >= 0 ? name.mid(slash + 1) : name;
}

// Takes the row first, then the column, the reverse of the x, y order of POINT and RECT; callers
// pass top before left and y before x.
QString Ref(int32_t row, int32_t column) { return DXFormatCellReference(row, column); }

void Say(CDialog* dialog, int stringId) {
  pwui::MessageBox(dialog->m_hWnd, Text(stringId), dialog->GetWindowText(), MB_OK | MB_ICONEXCLAMATION);
}

// A drop-down list's template height includes its open list; closed it is one line high.
void FitDropDownList(CDialog* dialog, int id) {
  // The width stays as laid out; only the height drops to 12 dialog units, converted to pixels by
  // MapDialogSize.
  if (QWidget* w = dialog->GetDlgItem(id)) w->resize(w->width(), MapDialogSize(0, 12).height());
}

// Gives each control its numeric id as Qt object name, such as "500", so that it can be found
// through Qt's own lookup. Without a template nothing is named.
void NameControls(CDialog* dialog) {
  const DialogTemplate* t = dialog->GetTemplate();
  if (!t) return;
  for (const DialogItem& item : t->items)
    if (QWidget* w = dialog->GetDlgItem(item.id)) w->setObjectName(QString::number(item.id));
}

// The cast gives null for a missing control or one that is not a line edit, and the call then does
// nothing. The same holds for the two helpers that follow.
void SetReadOnly(CDialog* dialog, int id) {
  if (auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(id))) edit->setReadOnly(true);
}

void SetMaxLength(CDialog* dialog, int id, int length) {
  if (auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(id))) edit->setMaxLength(length);
}

// Selecting the whole text lets the next key typed replace it.
void FocusAndSelect(CDialog* dialog, int id) {
  if (auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(id))) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
  }
}

// A refused edit takes the focus back; its own leaving meanwhile is not asked about.
void TakeFocusBack(CDialog* dialog, int id, bool* refusing) {
  *refusing = true;
  // Moving the focus can make another edit report that it lost it. OnCommand looks at the same
  // flag before it handles EN_KILLFOCUS, so the flag has to be up for the whole call, or one
  // refusal could set off a second check and message.
  FocusAndSelect(dialog, id);
  *refusing = false;
}

// True when the edit names a cell; else message 950 and the focus back on it.
bool CheckReferenceOf(CDialog* dialog, int id, const DXCellLimits& limits, bool* refusing) {
  // The parsed position is dropped; only whether the text parses within the limits counts here.
  // OnOK parses the texts again for their values.
  int32_t row = 0, column = 0;
  if (ParseCellReference(dialog->GetDlgItemText(id), limits, &row, &column)) return true;
  Say(dialog, kStrBadReference);
  TakeFocusBack(dialog, id, refusing);
  return false;
}

// The focus went to the Cancel button: leaving the dialog is not a reason to check a field.
bool FocusGoesToCancel(CDialog* dialog) {
  // Relies on the focus having already moved when EN_KILLFOCUS is handled, so that focusWidget
  // names the control that gained it.
  QWidget* cancel = dialog->GetDlgItem(kIdRangeCancel);
  QWidget* now = QApplication::focusWidget();
  return cancel && now == cancel;
}

}  // namespace

// A tab would be invisible in an edit, so it is shown as the two characters \t. A zero delimiter
// gives an empty text.
QString DXDelimiterText(char16_t delimiter) {
  if (delimiter == u'\t') return QStringLiteral("\\t");
  return delimiter ? QString(QChar(delimiter)) : QString();
}

// The reverse of DXDelimiterText for every delimiter but zero: an empty text reads as a comma.
// Only the first character counts, so ";x" gives a semicolon, unless it is a backslash with
// something after it. A backslash alone stands for itself.
char16_t DXDelimiterOfText(const QString& text) {
  if (text.isEmpty()) return u',';
  if (text.at(0) == u'\\' && text.size() > 1) {
    const QChar next = text.at(1);
    // Both \t and \T mean a tab; after a backslash any other character is taken literally, so "\;"
    // gives a semicolon.
    return (next == u't' || next == u'T') ? u'\t' : next.unicode();
  }
  return text.at(0).unicode();
}

// ---- import

void CDXImportRangeDialog::RegisterTemplate() {
  // Registers once for the id; later dialogs reuse the template, including the caption text loaded
  // the first time.
  if (FindDialogTemplate(kDXImportRangeDialogId)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 281;
  t.cy = 206;
  t.caption = Text(282);
  // Positions and sizes are in dialog units. WS_GROUP on the first source radio and on the first
  // target radio starts a new group at each, so choosing a target does not clear the choice of
  // source. Most texts are empty here because OnInitDialog sets them for the file type at hand.
  t.items = {
      {C::Static, kIdRangeIntro, QString(), 7, 6, 267, 18, SS_CENTER},
      {C::Button, kIdRangeSourceGroup, QString(), 7, 26, 267, 92, BS_GROUPBOX},
      {C::Static, kIdImportSourceLabel, QString(), 14, 38, 52, 8, SS_LEFT},
      {C::Button, kIdRangeWhole, QString(), 68, 37, 78, 10, kRadio | WS_GROUP},
      {C::Button, kIdRangeCells, QString(), 68, 50, 80, 10, kRadio},
      {C::Edit, kIdRangeStart, QString(), 150, 49, 50, 12, WS_TABSTOP},
      {C::Edit, kIdRangeEnd, QString(), 206, 49, 50, 12, WS_TABSTOP},
      {C::Static, kIdRangeSheetLabel, QString(), 14, 68, 70, 8, SS_LEFT | WS_DISABLED},
      {C::ComboBox, kIdRangeSheetList, QString(), 86, 66, 60, 60,
       CBS_DROPDOWNLIST | WS_TABSTOP | WS_DISABLED},
      {C::Static, kIdRangeDelimiterLabel, QString(), 148, 68, 94, 8, SS_RIGHT},
      {C::Edit, kIdRangeDelimiter, QString(), 244, 66, 22, 12, WS_TABSTOP},
      {C::Button, kIdRangeLabels, QString(), 14, 84, 250, 10, kCheck},
      {C::Button, kIdRangeMerge, QStringLiteral("連続した区切り文字は1文字として扱う"), 14, 98, 250, 10,
       kCheck},
      {C::Button, kIdRangeTargetGroup, QString(), 7, 122, 267, 62, BS_GROUPBOX},
      {C::Static, kIdImportTargetLabel, QString(), 14, 134, 52, 8, SS_LEFT},
      {C::Button, kIdRangeAtA1, QString(), 68, 133, 80, 10, kRadio | WS_GROUP},
      {C::Button, kIdRangeAtCurrent, QString(), 68, 146, 100, 10, kRadio},
      {C::Edit, kIdRangeCurrentCell, QString(), 172, 145, 50, 12, WS_TABSTOP},
      {C::Button, kIdRangeAtGiven, QString(), 68, 159, 100, 10, kRadio},
      {C::Edit, kIdRangeGivenCell, QString(), 172, 158, 50, 12, WS_TABSTOP},
      {C::Button, kIdRangeAddSheet, QStringLiteral("新規データシートを作成(&N)"), 14, 171, 124, 10,
       kCheck},
      {C::Button, kIdRangeInsert, QString(), 142, 171, 124, 10, kCheck},
      {C::Button, kIdRangeOK, QString(), 170, 188, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, kIdRangeCancel, QString(), 224, 188, 50, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kDXImportRangeDialogId, std::move(t));
}

// The settings are kept by pointer and written by the handlers, so they must outlive the dialog.
CDXImportRangeDialog::CDXImportRangeDialog(RangeSettings* settings, DXCellLimits limits)
    : CDialog(kDXImportRangeDialogId, nullptr), m_settings(settings), m_limits(limits) {
  RegisterTemplate();
}

LRESULT CDXImportRangeDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgFloatStatus) return 1;
  return CDialog::WindowProc(message, wParam, lParam);
}

void CDXImportRangeDialog::SetSourceEditsEnabled(bool enabled) {
  EnableDlgItem(kIdRangeStart, enabled);
  EnableDlgItem(kIdRangeEnd, enabled);
}

// Trims m_range itself and not just the texts, so the whole-sheet choice in OnOK is trimmed too.
// Rows and columns count from 0: with 1000 rows allowed, a bottom of 5000 becomes 999.
void CDXImportRangeDialog::ShowRange() {
  m_range.right = std::min(m_range.right, LONG(m_limits.maxColumns - 1));
  m_range.bottom = std::min(m_range.bottom, LONG(m_limits.maxRows - 1));
  SetDlgItemText(kIdRangeStart, Ref(m_range.top, m_range.left));
  SetDlgItemText(kIdRangeEnd, Ref(m_range.bottom, m_range.right));
}

// A new sheet has no cells to push aside, so insert mode is cleared and locked while the box is
// ticked. Unticking it unlocks insert mode but does not bring back an earlier tick.
void CDXImportRangeDialog::ApplyAddSheet() {
  if (IsDlgButtonChecked(kIdRangeAddSheet)) {
    CheckDlgButton(kIdRangeInsert, FALSE);
    EnableDlgItem(kIdRangeInsert, FALSE);
  } else {
    EnableDlgItem(kIdRangeInsert, TRUE);
  }
}

BOOL CDXImportRangeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  NameControls(this);
  RangeSettings& s = *m_settings;
  m_textType = IsTextFileType(s.fileType);
  m_workbookType = IsWorkbookFileType(s.fileType);
  SetReadOnly(this, kIdRangeCurrentCell);
  // Two characters leave room for an escaped delimiter such as \t.
  SetMaxLength(this, kIdRangeDelimiter, 2);
  // 1.
  m_range = s.range;
  ShowRange();
  // The resource text carries a %s where the file name, without its directory, goes.
  SetDlgItemText(kIdRangeIntro, Text(543).replace(QStringLiteral("%s"), FileNameOf(s.path)));
  SetDlgItemText(kIdRangeSourceGroup, Text(4467));
  FitDropDownList(this, kIdRangeSheetList);
  SetDlgItemText(kIdImportSourceLabel, Text(475));
  SetDlgItemText(kIdRangeWhole, Text(483));
  SetDlgItemText(kIdRangeCells, Text(489));
  // One list serves two purposes, the delimiter choices of a text file and the sheets of a
  // workbook, so its label depends on the type.
  SetDlgItemText(kIdRangeSheetLabel, Text(m_textType ? 577 : 541));
  SetDlgItemText(kIdRangeDelimiterLabel, Text(564));
  SetDlgItemText(kIdRangeLabels, Text(HasFieldNames(s.fileType) ? 450 : 397));
  SetDlgItemText(kIdRangeTargetGroup, Text(302));
  SetDlgItemText(kIdImportTargetLabel, Text(501));
  SetDlgItemText(kIdRangeAtA1, Text(460));
  SetDlgItemText(kIdRangeAtCurrent, Text(469));
  SetDlgItemText(kIdRangeAtGiven, Text(518));
  SetDlgItemText(kIdRangeInsert, Text(507));
  SetDlgItemText(kIdRangeOK, Text(332));
  SetDlgItemText(kIdRangeCancel, Text(362));
  // 2.
  const int rangeKind = pwprofile::GetProfileInt(kImportSection, QStringLiteral("Import Range"), 0);
  CheckDlgButton(rangeKind == 1 ? kIdRangeCells : kIdRangeWhole, TRUE);
  SetSourceEditsEnabled(rangeKind == 1);
  // 3. The delimiter's choice, or the workbook's sheets.
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdRangeSheetList));
  ShowWindowOf(kIdRangeDelimiterLabel, m_textType);
  ShowWindowOf(kIdRangeDelimiter, m_textType);
  if (m_workbookType && list) {
    // The names lie one after another, each ended by a null, and an empty name ends the list: "A",
    // null, "B", null, null gives two entries. Each step skips the text and its null, and the
    // capacity check stops the walk at the buffer's end.
    for (const char16_t* name = s.sheetNames; name && *name;) {
      const QString text = QString::fromUtf16(name);
      list->addItem(text);
      name += text.size() + 1;
      if (s.sheetNamesCapacity > 0 && name >= s.sheetNames + s.sheetNamesCapacity) break;
    }
    // A remembered index past the last sheet selects the last one. With no sheets the count less 1
    // is -1, which selects nothing.
    list->setCurrentIndex(std::min(s.sheetOrDelimiter, int32_t(list->count() - 1)));
  } else if (m_textType && list) {
    list->addItem(Text(567));
    list->addItem(Text(571));
    list->addItem(Text(574));
    char16_t delimiter = char16_t(s.sheetOrDelimiter);
    // Zero means the filter brought no delimiter, so the remembered one is used, or 44, the comma,
    // when none is stored.
    if (delimiter == 0)
      delimiter = char16_t(pwprofile::GetProfileInt(kImportSection, QStringLiteral("Text Delimiter"), 44));
    // Written back before OnSheetListChange runs, because that method reads the delimiter from the
    // settings.
    s.sheetOrDelimiter = delimiter;
    // Comma and tab have entries of their own; any other delimiter selects the third, which opens
    // the edit.
    list->setCurrentIndex(delimiter == u',' ? 0 : delimiter == u'\t' ? 1 : 2);
    SetDlgItemText(kIdRangeDelimiter, DXDelimiterText(delimiter));
  }
  if (m_workbookType || m_textType) {
    EnableDlgItem(kIdRangeSheetList, TRUE);
    EnableDlgItem(kIdRangeSheetLabel, TRUE);
    // The list's own handler does the first enabling and measuring, so the selection must be set
    // before this. The flag keeps it from replacing a remembered delimiter with "?". The handler
    // also selects the whole sheet, whatever range kind was restored above.
    m_initialising = true;
    OnSheetListChange();
    m_initialising = false;
  }
  // 4.
  CheckDlgButton(kIdRangeLabels,
                 pwprofile::GetProfileInt(kImportSection, QStringLiteral("Column Labels"), 0) == 1 ||
                     HasFieldNames(s.fileType));
  // 5.
  int location = pwprofile::GetProfileInt(kImportSection, QStringLiteral("Import Location"), 0);
  // A negative coordinate means there is no current cell, so the remembered location gives way to
  // the sheet's first cell.
  if (s.currentCell.x < 0 || s.currentCell.y < 0) {
    location = 0;
    EnableDlgItem(kIdRangeCurrentCell, FALSE);
  }
  // The profile can hold any integer; a stored 7, for instance, is treated as 2, the given cell.
  location = std::clamp(location, 0, 2);
  CheckDlgButton(location == 0 ? kIdRangeAtA1 : location == 1 ? kIdRangeAtCurrent : kIdRangeAtGiven,
                 TRUE);
  SetDlgItemText(kIdRangeCurrentCell, Ref(s.currentCell.y, s.currentCell.x));
  SetDlgItemText(kIdRangeGivenCell, Ref(s.startRow, s.startColumn));
  EnableDlgItem(kIdRangeGivenCell, location == 2);
  // Both ticks are restored before ApplyAddSheet runs, so that a remembered insert mode is cleared
  // when a new sheet is to be added.
  CheckDlgButton(kIdRangeAddSheet, pwprofile::GetProfileInt(kImportSection, QStringLiteral("Add Sheet"), 0));
  CheckDlgButton(kIdRangeInsert, pwprofile::GetProfileInt(kImportSection, QStringLiteral("Insert Mode"), 0));
  CheckDlgButton(kIdRangeMerge, s.mergeDelimiters);
  // 6.
  ApplyAddSheet();
  return TRUE;
}

void CDXImportRangeDialog::ShowWindowOf(int id, bool show) {
  if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

// Runs when the user picks an entry and once from OnInitDialog. It turns the choice into
// s.sheetOrDelimiter, has the filter measure the source with it, and shows the result. When the
// filter measures nothing, the earlier range stays.
void CDXImportRangeDialog::OnSheetListChange() {
  RangeSettings& s = *m_settings;
  auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdRangeSheetList));
  if (!list) return;
  const int choice = list->currentIndex();
  RECT measured = m_range;
  bool haveRange = false;
  if (m_textType) {
    const bool other = choice == 2;
    EnableDlgItem(kIdRangeDelimiterLabel, other);
    EnableDlgItem(kIdRangeDelimiter, other);
    if (choice == 0) s.sheetOrDelimiter = u',';
    if (choice == 1) s.sheetOrDelimiter = u'\t';
    // The edit shows the chosen delimiter too, since OK reads the delimiter from it.
    if (!other) SetDlgItemText(kIdRangeDelimiter, DXDelimiterText(char16_t(s.sheetOrDelimiter)));
    // A delimiter of the user's own is not measured here, since it is still to be typed;
    // OnDelimiterLeft measures once the edit is left.
    if (other) {
      SetDlgItemText(kIdRangeDelimiter, DXDelimiterText(char16_t(s.sheetOrDelimiter)));
      // A remembered delimiter of its own stays as it is when the dialog opens.
      if (!m_initialising) {
        // The question mark is a selected placeholder that the next key replaces. Until then it
        // counts as the delimiter, so the settings and the edit agree.
        SetDlgItemText(kIdRangeDelimiter, QStringLiteral("?"));
        FocusAndSelect(this, kIdRangeDelimiter);
        s.sheetOrDelimiter = DXDelimiterOfText(GetDlgItemText(kIdRangeDelimiter));
      }
    } else if (s.filter) {
      haveRange = s.filter->MeasureSheet(s.sheetOrDelimiter, &measured) != 0;
    }
  } else if (m_workbookType && s.filter) {
    measured = RECT{0, 0, 0, 0};
    // An empty list has index -1, which is taken as sheet 0.
    s.sheetOrDelimiter = std::max(choice, 0);
    haveRange = s.filter->MeasureSheet(s.sheetOrDelimiter, &measured) != 0;
  }
  if (haveRange) m_range = measured;
  ShowRange();
  // A range typed for the earlier sheet or delimiter need not fit the new one, so the choice
  // returns to the whole source.
  SetSourceEditsEnabled(false);
  CheckDlgButton(kIdRangeWhole, TRUE);
}

// An empty edit is refused with a beep and keeps the focus. Otherwise the text is split anew with
// the typed delimiter, which can change the number of columns, and both range edits are rewritten
// from the result.
void CDXImportRangeDialog::OnDelimiterLeft() {
  RangeSettings& s = *m_settings;
  const QString text = GetDlgItemText(kIdRangeDelimiter);
  if (text.isEmpty()) {
    pwui::MessageBeep(MB_ICONHAND);
    TakeFocusBack(this, kIdRangeDelimiter, &m_refusing);
    return;
  }
  s.sheetOrDelimiter = DXDelimiterOfText(text);
  RECT measured = m_range;
  if (s.filter && s.filter->MeasureSheet(s.sheetOrDelimiter, &measured)) m_range = measured;
  ShowRange();
}

bool CDXImportRangeDialog::CheckReference(int id) { return CheckReferenceOf(this, id, m_limits, &m_refusing); }

// The low word of wParam is the control's id and the high word the notification code. What is not
// handled here goes on to CDialog.
BOOL CDXImportRangeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdRangeOK: OnOK(); return TRUE;
      case kIdRangeCancel: OnCancel(); return TRUE;
      case kIdRangeWhole: SetSourceEditsEnabled(!IsDlgButtonChecked(kIdRangeWhole)); return TRUE;
      case kIdRangeCells: SetSourceEditsEnabled(IsDlgButtonChecked(kIdRangeCells)); return TRUE;
      // The given-cell edit is open only while its own radio is chosen, so a mark on either of the
      // other two closes it.
      case kIdRangeAtA1:
      case kIdRangeAtCurrent: EnableDlgItem(kIdRangeGivenCell, !IsDlgButtonChecked(id)); return TRUE;
      case kIdRangeAtGiven: EnableDlgItem(kIdRangeGivenCell, IsDlgButtonChecked(id)); return TRUE;
      case kIdRangeAddSheet: ApplyAddSheet(); return TRUE;
      default: break;
    }
  }
  if (code == CBN_SELCHANGE && id == kIdRangeSheetList) {
    OnSheetListChange();
    return TRUE;
  }
  // Two departures are not checked: one caused by a refusal that is giving the focus back, and one
  // to the Cancel button, so a bad entry cannot keep the user in the dialog.
  if (code == EN_KILLFOCUS && !m_refusing && !FocusGoesToCancel(this)) {
    if (id == kIdRangeDelimiter) {
      OnDelimiterLeft();
      return TRUE;
    }
    if (id == kIdRangeStart || id == kIdRangeEnd || id == kIdRangeGivenCell) {
      CheckReference(id);
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDXImportRangeDialog::OnOK() {
  RangeSettings& s = *m_settings;
  // Everything is checked before anything is kept.
  RECT range = s.range;
  int rangeKind = 0;
  if (IsDlgButtonChecked(kIdRangeWhole)) {
    // The whole source begins at the first cell even when the measured range begins later: left 2,
    // top 2, right 5, bottom 19 becomes 0, 0, 5, 19. Right and bottom are the last column and row
    // themselves, not one past them.
    range = RECT{0, 0, m_range.right, m_range.bottom};
  } else if (IsDlgButtonChecked(kIdRangeCells)) {
    rangeKind = 1;
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (ParseCellReference(GetDlgItemText(kIdRangeStart), m_limits, &r1, &c1) &&
        ParseCellReference(GetDlgItemText(kIdRangeEnd), m_limits, &r2, &c2)) {
      // The end may not lie before the start on either axis; equal references are accepted and
      // mean a single cell.
      if (r2 < r1 || c2 < c1) {
        Say(this, kStrRangeReversed);
        return;
      }
      // RECT takes left, top, right, bottom, so the column precedes the row, unlike in the parsed
      // pairs.
      range = RECT{c1, r1, c2, r2};
    }
  }
  // Collected in a local so that a refusal further down leaves the remaining settings as they
  // were. The list and delimiter handlers do write s.sheetOrDelimiter at once, which the runner
  // ignores after a cancel.
  int32_t sheetOrDelimiter = s.sheetOrDelimiter;
  if (m_workbookType) {
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(kIdRangeSheetList)))
      sheetOrDelimiter = std::max(list->currentIndex(), 0);
  } else if (m_textType) {
    sheetOrDelimiter = DXDelimiterOfText(GetDlgItemText(kIdRangeDelimiter));
  }
  // Location 0 is the first cell, so the start stays at row 0, column 0 unless one of the other
  // radios is chosen.
  int location = 0;
  int32_t startRow = 0, startColumn = 0;
  if (IsDlgButtonChecked(kIdRangeAtCurrent)) {
    location = 1;
    startRow = s.currentCell.y;
    startColumn = s.currentCell.x;
  } else if (IsDlgButtonChecked(kIdRangeAtGiven)) {
    location = 2;
    if (!ParseCellReference(GetDlgItemText(kIdRangeGivenCell), m_limits, &startRow, &startColumn)) {
      Say(this, kStrBadReference);
      FocusAndSelect(this, kIdRangeGivenCell);
      return;
    }
  }
  s.range = range;
  s.sheetOrDelimiter = sheetOrDelimiter;
  s.firstRowAsLabels = IsDlgButtonChecked(kIdRangeLabels) ? 1 : 0;
  s.startRow = startRow;
  s.startColumn = startColumn;
  s.addSheet = IsDlgButtonChecked(kIdRangeAddSheet) ? 1 : 0;
  s.insertMode = IsDlgButtonChecked(kIdRangeInsert) ? 1 : 0;
  s.mergeDelimiters = IsDlgButtonChecked(kIdRangeMerge) ? 1 : 0;
  // The defaults are stored only once all checks have passed, so a cancelled dialog does not
  // change what the next one offers.
  pwprofile::WriteProfileInt(kImportSection, QStringLiteral("Import Range"), rangeKind);
  // For a workbook the same variable holds a sheet index, which must not end up as the remembered
  // delimiter.
  if (m_textType)
    pwprofile::WriteProfileInt(kImportSection, QStringLiteral("Text Delimiter"), sheetOrDelimiter);
  pwprofile::WriteProfileInt(kImportSection, QStringLiteral("Column Labels"), s.firstRowAsLabels);
  pwprofile::WriteProfileInt(kImportSection, QStringLiteral("Import Location"), location);
  pwprofile::WriteProfileInt(kImportSection, QStringLiteral("Add Sheet"), s.addSheet);
  pwprofile::WriteProfileInt(kImportSection, QStringLiteral("Insert Mode"), s.insertMode);
  EndDialog(IDOK);
}

// ---- export

void CDXExportRangeDialog::RegisterTemplate() {
  if (FindDialogTemplate(kDXExportRangeDialogId)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 237;
  t.cy = 165;
  t.caption = Text(654);
  // The three range radios form one group. The two selection edits have no tab stop, as they only
  // display the sheet's selection and are made read-only in OnInitDialog.
  t.items = {
      {C::Static, kIdExportIntro, QString(), 7, 2, 223, 28, SS_CENTER},
      {C::Button, kIdRangeSourceGroup, QString(), 7, 32, 223, 76, BS_GROUPBOX},
      {C::Static, kIdExportRangeLabel, QString(), 14, 44, 30, 8, SS_LEFT},
      {C::Button, kIdExportWhole, QString(), 46, 43, 100, 10, kRadio | WS_GROUP},
      {C::Button, kIdExportSelected, QString(), 46, 57, 70, 10, kRadio},
      {C::Edit, kIdExportSelectionStart, QString(), 120, 56, 48, 12, 0},
      {C::Edit, kIdExportSelectionEnd, QString(), 172, 56, 48, 12, 0},
      {C::Button, kIdExportCells, QString(), 46, 71, 70, 10, kRadio},
      {C::Edit, kIdRangeStart, QString(), 120, 70, 48, 12, WS_TABSTOP},
      {C::Edit, kIdRangeEnd, QString(), 172, 70, 48, 12, WS_TABSTOP},
      {C::Static, kIdRangeDelimiterLabel, QString(), 14, 90, 90, 8, SS_LEFT},
      {C::Edit, kIdExportDelimiter, QString(), 106, 88, 24, 12, WS_TABSTOP},
      {C::Button, kIdExportColumnLabels, QString(), 14, 116, 100, 10, kCheck},
      {C::Button, kIdExportRowLabels, QString(), 120, 116, 100, 10, kCheck},
      {C::Button, kIdRangeOK, QString(), 126, 145, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, kIdRangeCancel, QString(), 180, 145, 50, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kDXExportRangeDialogId, std::move(t));
}

CDXExportRangeDialog::CDXExportRangeDialog(RangeSettings* settings, DXCellLimits limits)
    : CDialog(kDXExportRangeDialogId, nullptr), m_settings(settings), m_limits(limits) {
  RegisterTemplate();
}

LRESULT CDXExportRangeDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgFloatStatus) return 1;
  return CDialog::WindowProc(message, wParam, lParam);
}

// Opens only the pair of edits that belongs to the chosen radio; with the whole sheet chosen both
// pairs are closed. It reads the radios' state, so OnInitDialog must set them before calling it.
void CDXExportRangeDialog::ApplyType() {
  const bool selected = IsDlgButtonChecked(kIdExportSelected);
  const bool cells = IsDlgButtonChecked(kIdExportCells);
  EnableDlgItem(kIdExportSelectionStart, selected);
  EnableDlgItem(kIdExportSelectionEnd, selected);
  EnableDlgItem(kIdRangeStart, cells);
  EnableDlgItem(kIdRangeEnd, cells);
}

BOOL CDXExportRangeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  NameControls(this);
  RangeSettings& s = *m_settings;
  m_textType = IsTextFileType(s.fileType);
  SetReadOnly(this, kIdExportSelectionStart);
  SetReadOnly(this, kIdExportSelectionEnd);
  SetMaxLength(this, kIdExportDelimiter, 2);
  SetDlgItemText(kIdExportIntro, Text(656).replace(QStringLiteral("%s"), FileNameOf(s.path)));
  SetDlgItemText(kIdRangeSourceGroup, Text(4467));
  SetDlgItemText(kIdExportRangeLabel, Text(658));
  SetDlgItemText(kIdExportWhole, Text(664));
  SetDlgItemText(kIdExportSelected, Text(660));
  SetDlgItemText(kIdExportCells, Text(662));
  SetDlgItemText(kIdRangeDelimiterLabel, Text(564));
  SetDlgItemText(kIdExportColumnLabels, Text(671));
  SetDlgItemText(kIdExportRowLabels, Text(669));
  SetDlgItemText(kIdRangeOK, Text(332));
  SetDlgItemText(kIdRangeCancel, Text(362));
  m_range = s.range;
  // Export types are 0 for the whole sheet, 1 for the selection and 2 for typed cells; a stored
  // value outside these is moved to the nearest.
  const int type =
      std::clamp(pwprofile::GetProfileInt(kExportSection, QStringLiteral("Export Type"), 0), 0, 2);
  CheckDlgButton(type == 0 ? kIdExportWhole : type == 1 ? kIdExportSelected : kIdExportCells, TRUE);
  SetDlgItemText(kIdExportSelectionStart, Ref(s.selection.top, s.selection.left));
  SetDlgItemText(kIdExportSelectionEnd, Ref(s.selection.bottom, s.selection.right));
  SetDlgItemText(kIdRangeStart, Ref(m_range.top, m_range.left));
  SetDlgItemText(kIdRangeEnd, Ref(m_range.bottom, m_range.right));
  if (QWidget* w = GetDlgItem(kIdRangeDelimiterLabel)) w->setVisible(m_textType);
  if (QWidget* w = GetDlgItem(kIdExportDelimiter)) w->setVisible(m_textType);
  if (m_textType) {
    SetDlgItemText(kIdExportDelimiter,
                   DXDelimiterText(char16_t(
                       pwprofile::GetProfileInt(kExportSection, QStringLiteral("Text Delimiter"), 44))));
  }
  // On entry includeColumnLabels tells whether labels are on offer; after OK it holds the user's
  // tick. Types with field names show the caller's value in a locked box, while the others take
  // their tick from the profile and open the box only when the value is not zero.
  if (HasFieldNames(s.fileType)) {
    EnableDlgItem(kIdExportColumnLabels, FALSE);
    CheckDlgButton(kIdExportColumnLabels, s.includeColumnLabels);
  } else {
    EnableDlgItem(kIdExportColumnLabels, s.includeColumnLabels != 0);
    CheckDlgButton(kIdExportColumnLabels,
                   pwprofile::GetProfileInt(kExportSection, QStringLiteral("Column Labels"), 0));
  }
  // includeRowLabels has the same double role: permission on the way in, the user's choice on the
  // way out.
  EnableDlgItem(kIdExportRowLabels, s.includeRowLabels != 0);
  CheckDlgButton(kIdExportRowLabels, pwprofile::GetProfileInt(kExportSection, QStringLiteral("Row Labels"), 0));
  ApplyType();
  return TRUE;
}

bool CDXExportRangeDialog::CheckReference(int id) { return CheckReferenceOf(this, id, m_limits, &m_refusing); }

BOOL CDXExportRangeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdRangeOK: OnOK(); return TRUE;
      case kIdRangeCancel: OnCancel(); return TRUE;
      case kIdExportWhole:
      case kIdExportSelected:
      case kIdExportCells: ApplyType(); return TRUE;
      default: break;
    }
  }
  if (code == EN_KILLFOCUS && !m_refusing && !FocusGoesToCancel(this)) {
    // Only an empty delimiter is refused. Unlike in the import dialog nothing is measured again
    // here; OnOK reads the text.
    if (id == kIdExportDelimiter) {
      if (GetDlgItemText(id).isEmpty()) {
        pwui::MessageBeep(MB_ICONHAND);
        TakeFocusBack(this, id, &m_refusing);
      }
      return TRUE;
    }
    if (id == kIdRangeStart || id == kIdRangeEnd) {
      CheckReference(id);
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDXExportRangeDialog::OnOK() {
  RangeSettings& s = *m_settings;
  RECT range = s.range;
  int type = 0;
  // Reads one pair of edits into a range and reports why it refuses. The output is written only on
  // success, and a false result makes OnOK return with the dialog still open and the settings
  // untouched.
  auto parsed = [this](int startId, int endId, RECT* out) {
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!ParseCellReference(GetDlgItemText(startId), m_limits, &r1, &c1) ||
        !ParseCellReference(GetDlgItemText(endId), m_limits, &r2, &c2)) {
      Say(this, kStrBadReference);
      return false;
    }
    // The end may lie before the start on neither axis.
    if (r2 < r1 || c2 < c1) {
      Say(this, kStrRangeReversed);
      return false;
    }
    *out = RECT{c1, r1, c2, r2};
    return true;
  };
  if (IsDlgButtonChecked(kIdExportWhole)) {
    range = RECT{0, 0, m_range.right, m_range.bottom};
  } else if (IsDlgButtonChecked(kIdExportSelected)) {
    type = 1;
    // The selection's edits are parsed back from their text like typed cells, so a selection
    // beyond the limits or with its end before its start is refused as well.
    if (!parsed(kIdExportSelectionStart, kIdExportSelectionEnd, &range)) return;
  } else if (IsDlgButtonChecked(kIdExportCells)) {
    type = 2;
    if (!parsed(kIdRangeStart, kIdRangeEnd, &range)) return;
  }
  // The flag is kept beside the range because a typed range can cover the same cells as the whole
  // sheet without being that choice.
  s.wholeSheet = type == 0 ? 1 : 0;
  s.range = range;
  if (m_textType) {
    s.delimiter = DXDelimiterOfText(GetDlgItemText(kIdExportDelimiter));
    pwprofile::WriteProfileInt(kExportSection, QStringLiteral("Text Delimiter"), s.delimiter);
  }
  s.includeColumnLabels = IsDlgButtonChecked(kIdExportColumnLabels) ? 1 : 0;
  s.includeRowLabels = IsDlgButtonChecked(kIdExportRowLabels) ? 1 : 0;
  pwprofile::WriteProfileInt(kExportSection, QStringLiteral("Export Type"), type);
  pwprofile::WriteProfileInt(kExportSection, QStringLiteral("Column Labels"), s.includeColumnLabels);
  pwprofile::WriteProfileInt(kExportSection, QStringLiteral("Row Labels"), s.includeRowLabels);
  EndDialog(IDOK);
}

// ---- the runners

namespace {

// The defaults are set first and stand when there is no junction to ask.
DXCellLimits LimitsOf(DX_Junction* junction) {
  int32_t rows = DX_Junction::kDefaultMaxRows, columns = DX_Junction::kDefaultMaxColumns;
  if (junction) junction->GetLimits(&rows, &columns);
  return DXCellLimits{rows, columns};
}

}  // namespace

// Returns 1 when the user confirmed and the filter holds the new choices, 0 for a null filter or
// any other way out of the dialog.
int RunDXImportRangeDialogOn(DX_BaseFilter* filter) {
  if (!filter) return 0;
  DX_Junction* junction = filter->junction;
  RangeSettings s;
  s.owner = junction ? junction->GetOwnerWindow() : 0;
  s.fileType = filter->fileType;
  s.path = filter->path;
  if (junction) junction->GetCurrentCell(&s.currentCell);
  std::vector<char16_t> names;
  if (IsWorkbookFileType(filter->fileType)) {
    // The buffer size is given in bytes and a char16_t takes two, hence the half.
    const int32_t capacity = DX_Junction::kBufferBytes / 2;
    // Zero-filled, so a filter that writes no names leaves an empty list. The vector must stay
    // alive until DoModal returns, as the settings only point into it.
    names.assign(size_t(capacity), u'\0');
    filter->GetSheetNames(names.data(), capacity);
    // Forces a null at the very end, so that reading a name stops inside the buffer even when the
    // names fill it.
    names.back() = u'\0';
    s.sheetNames = names.data();
    s.sheetNamesCapacity = capacity;
  }
  // Only text and workbook sources have a delimiter or sheet to measure by; for the other types
  // s.filter is not set here.
  if (IsWorkbookFileType(filter->fileType) || IsTextFileType(filter->fileType)) s.filter = filter;
  s.range = filter->range;
  s.firstRowAsLabels = filter->firstRowAsLabels;
  s.startColumn = filter->startColumn;
  s.startRow = filter->startRow;
  s.insertMode = filter->insertMode;
  s.addSheet = filter->addSheet;
  s.mergeDelimiters = filter->mergeDelimiters;
  // One field carries the delimiter of a text file or the sheet index of any other type; the same
  // test on the file type sorts it back after the dialog.
  s.sheetOrDelimiter = IsTextFileType(filter->fileType) ? filter->delimiter : filter->sheetIndex;
  CDXImportRangeDialog dialog(&s, LimitsOf(junction));
  if (dialog.DoModal() != IDOK) return 0;
  filter->range = s.range;
  // Column labels are given up when the start row is negative.
  filter->firstRowAsLabels = s.startRow < 0 ? 0 : s.firstRowAsLabels;
  filter->startColumn = s.startColumn;
  filter->startRow = s.startRow;
  filter->insertMode = s.insertMode;
  filter->addSheet = s.addSheet;
  filter->mergeDelimiters = s.mergeDelimiters;
  if (IsTextFileType(filter->fileType)) filter->delimiter = char16_t(s.sheetOrDelimiter);
  else filter->sheetIndex = s.sheetOrDelimiter;
  // The sheet is added last, after OK and only with a junction, so cancelling adds none.
  if (filter->addSheet && junction) junction->AddSheet();
  return 1;
}

// The counterpart for export, with the same results of 1 and 0. It passes no filter to the dialog,
// since nothing is measured there.
int RunDXExportRangeDialogOn(DX_BaseFilter* filter) {
  if (!filter) return 0;
  DX_Junction* junction = filter->junction;
  RangeSettings s;
  s.owner = junction ? junction->GetOwnerWindow() : 0;
  s.fileType = filter->fileType;
  s.path = filter->path;
  if (junction) junction->GetSelection(&s.selection);
  s.range = filter->range;
  s.includeColumnLabels = filter->includeColumnLabels;
  s.includeRowLabels = filter->includeRowLabels;
  s.delimiter = filter->delimiter;
  CDXExportRangeDialog dialog(&s, LimitsOf(junction));
  if (dialog.DoModal() != IDOK) return 0;
  filter->range = s.range;
  filter->includeColumnLabels = s.includeColumnLabels;
  filter->includeRowLabels = s.includeRowLabels;
  filter->wholeSheet = s.wholeSheet;
  // Any start position the filter held before is cleared; the exported cells are given by the
  // range alone.
  filter->startRow = 0;
  filter->startColumn = 0;
  if (IsTextFileType(filter->fileType)) filter->delimiter = s.delimiter;
  return 1;
}

// Passes the runners as plain function pointers, so both must keep the signature that takes a
// filter and returns an int.
void InstallDXRangeDialogs() {
  SetDXRangeDialogRunners(&RunDXImportRangeDialogOn, &RunDXExportRangeDialogOn);
}
