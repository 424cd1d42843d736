/*
 * Searches and replaces text either in the cells of a data sheet or in the text objects of a
 * view's canvases, as chosen at construction. The button handlers take the typed texts and then
 * call the search of that mode, which resumes from the place kept in the members and shows what it
 * finds. Both modes test text through MatchText and share m_matchPosition, the place of the last
 * match in its text or -1, and m_restart. Replacing moves these two on so that the next search
 * does not find the text just put in. Changing an option or the search text resets the place.
 */
#include "grid/find_dialog.h"

#include <QLineEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <vector>

#include "grid/grid_ctl.h"
#include "grid/win_cell.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/richedit/rich_edit_control.h"
#include "platform/richedit/rtf_reader.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "toolbox/memory.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CFindDialog, CDialog)

namespace {

constexpr char kSection[] = "PW Find and Replace";
// Outside the places SearchSheet reports, which count from 0.
constexpr int32_t kNoMatch = -100;
// NextSheetIndex answers this when there is no other sheet to go to; it is no valid index.
constexpr int kSingleSheet = -200;
constexpr int kEditReplaceCell = 4;
constexpr UINT kTextCodePage = 932;

// Both forms use the same ids for the controls they share, so one set of handlers serves both. A
// template already registered is left alone, so each new dialog may call this.
void RegisterTemplates() {
  using C = DialogItemClass;
  if (!FindDialogTemplate(kFindReplaceTemplate)) {
    DialogTemplate t;
    t.cx = 275;
    t.cy = 87;
    t.caption = QStringLiteral("置換");
    t.items = {
        {C::Static, -1, QStringLiteral("検索する文字列(&N):"), 5, 12, 65, 8, SS_LEFT},
        {C::Edit, kFindText, QString(), 72, 10, 142, 14, WS_TABSTOP},
        {C::Static, -1, QStringLiteral("置換後の文字列(&P):"), 5, 30, 65, 8, SS_LEFT},
        {C::Edit, kFindReplaceText, QString(), 72, 28, 142, 14, WS_TABSTOP},
        {C::Button, kFindWholeWord, QStringLiteral("単語単位で探す(&W)"), 6, 50, 127, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {C::Button, kFindMatchCase, QStringLiteral("大文字と小文字を区別する(&C)"), 6, 62, 131, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {C::Button, kFindWildcards, QStringLiteral("ワイルドカードを使用する(&U)"), 6, 74, 126, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {C::Button, kFindNext, QStringLiteral("次を検索(&F)"), 220, 8, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {C::Button, kFindReplace, QStringLiteral("置換(&R)"), 220, 26, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {C::Button, kFindReplaceAll, QStringLiteral("すべて置換(&A)"), 220, 44, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 220, 62, 50, 14, WS_TABSTOP},
    };
    RegisterDialogTemplate(kFindReplaceTemplate, std::move(t));
  }
  if (!FindDialogTemplate(kFindTemplate)) {
    DialogTemplate t;
    t.cx = 275;
    t.cy = 65;
    t.caption = QStringLiteral("検索");
    t.items = {
        {C::Static, -1, QStringLiteral("検索する文字列(&N):"), 4, 11, 61, 8, SS_LEFT},
        {C::Edit, kFindText, QString(), 66, 9, 147, 14, WS_TABSTOP},
        {C::Button, kFindWholeWord, QStringLiteral("単語単位で探す(&W)"), 7, 28, 134, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {C::Button, kFindMatchCase, QStringLiteral("大文字と小文字を区別する(&C)"), 7, 40, 147, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {C::Button, kFindWildcards, QStringLiteral("ワイルドカードを使用する(&U)"), 7, 52, 137, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {C::Button, kFindNext, QStringLiteral("次を検索(&F)"), 220, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 220, 25, 50, 14, WS_TABSTOP},
    };
    RegisterDialogTemplate(kFindTemplate, std::move(t));
  }
}

// The word that starts at a found position, as the whole-word rule takes it; null when none.
std::optional<QString> WordAt(const QString& text, qsizetype at) {
  // In "red apple", position 0 gives "red", which ends at the blank. Position 4 has no blank after
  // it but follows the first blank directly, so the rest, "apple", is taken.
  const qsizetype blank = text.indexOf(QLatin1Char(' '), at);
  if (blank >= 0) {
    QString word = text.mid(at, blank - at);
    while (word.endsWith(QLatin1Char(' '))) word.chop(1);
    return word;
  }
  const qsizetype first = text.indexOf(QLatin1Char(' '));
  if (first < 0) return text;
  if (at == first + 1) return text.mid(at);
  return std::nullopt;
}

// The plain text of a text object's stored (flattened) styled text; a rich text is read as the
// editor reads it. Bytes that do not hold a text give none.
QString StoredPlainText(Handle stored) {
  // Both the handle and the block it points to are tested, since either may be null.
  if (!stored || !*stored) return QString();
  const auto* bytes = reinterpret_cast<const uint8_t*>(*stored);
  int32_t at = 0, length = 0;
  uint16_t flags = 0;
  if (!FlattenedTextOf(bytes, pwml_GetHandleSize(stored), &at, &length, &flags)) return QString();
  const QByteArrayView text(reinterpret_cast<const char*>(bytes + at), length);
  // Text that begins with the RTF signature is read as rich text even when the flag is not set.
  if ((flags & kStyledRichText) || text.startsWith("{\\rtf")) {
    QTextDocument document;
    pwrichedit::ReadRtf(text, &document);
    return document.toPlainText();
  }
  return pwcodepage::ToUnicode(kTextCodePage, text);
}

// Null unless the canvas has a text open for editing, so callers need only this one test.
pwrichedit::RichEditControl* EditorOf(CPWCanvasWin* canvas) {
  return canvas && canvas->IsTextEditing() ? pwrichedit::RichEditOf(canvas->GetTextEditorWindow()) : nullptr;
}

}  // namespace

CFindDialog::CFindDialog(PWChartViewWindow* view, PWGridCtl* grid, UINT templateId, BOOL dataSheetMode, CWnd* parent)
    : CDialog(templateId, parent),
      m_view(view),
      m_grid(grid),
      m_dataSheetMode(dataSheetMode),
      m_replaceForm(templateId == kFindReplaceTemplate) {
  // The base class was given only the template's id, so the template has to be registered before
  // the dialog's window is made from it.
  RegisterTemplates();
}

void CFindDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, kFindMatchCase, m_matchCase);
  DDX_Check(dx, kFindWildcards, m_useWildcards);
  DDX_Check(dx, kFindWholeWord, m_wholeWord);
}

BOOL CFindDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_strFind = pwprofile::GetProfileString(QString::fromLatin1(kSection), QStringLiteral("Find"));
  m_strReplace = pwprofile::GetProfileString(QString::fromLatin1(kSection), QStringLiteral("Replace"));
  // m_strFind is already set, so a change notice from filling the field meets the same text in
  // OnChangeFindText and resets nothing.
  SetDlgItemText(kFindText, m_strFind);
  if (m_replaceForm) SetDlgItemText(kFindReplaceText, m_strReplace);
  // The wildcard choice changes no result, so it is never offered.
  if (QWidget* wildcards = GetDlgItem(kFindWildcards)) wildcards->hide();
  // Nothing has been found yet, so all three start disabled. Find Next and Replace All are enabled
  // below when a saved text exists; Replace waits for a match.
  for (int id : {kFindNext, kFindReplace, kFindReplaceAll}) EnableDlgItem(id, FALSE);
  if (m_dataSheetMode) {
    if (m_grid) m_sheet = m_grid->GetCurrentSheetIndex();
  } else if (m_view) {
    m_canvasCount = m_view->GetCanvasCount();
    m_currentCanvas = m_view->GetCurrentCanvasIndex();
    m_startCanvas = 0;
  }
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kFindText));
  if (!m_strFind.isEmpty()) EnableDlgItem(kFindNext, TRUE);
  // Replace All needs nothing but a text to find: it searches for the first match itself.
  if (m_replaceForm && !m_strFind.isEmpty()) EnableDlgItem(kFindReplaceAll, TRUE);
  if (edit) {
    edit->setFocus();
    if (!m_strFind.isEmpty()) edit->selectAll();
  }
  // FALSE tells the dialog that the focus was set here; TRUE would move it to the default control.
  return FALSE;
}

// Saves the texts last taken from the fields by a button or a loss of focus. The find form does
// not touch the saved replacement.
void CFindDialog::OnCancel() {
  pwprofile::WriteProfileString(QString::fromLatin1(kSection), QStringLiteral("Find"), m_strFind);
  if (m_replaceForm) pwprofile::WriteProfileString(QString::fromLatin1(kSection), QStringLiteral("Replace"), m_strReplace);
  CDialog::OnCancel();
}

// The ids listed count as handled whatever the notification code; other commands go to the base
// class.
BOOL CFindDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kFindNext:
      if (code == BN_CLICKED) OnFindNext();
      return TRUE;
    case kFindReplace:
      if (code == BN_CLICKED) OnReplace();
      return TRUE;
    case kFindReplaceAll:
      if (code == BN_CLICKED) OnReplaceAll();
      return TRUE;
    case kFindMatchCase:
      if (code == BN_CLICKED) OnMatchCase();
      return TRUE;
    case kFindWildcards:
      if (code == BN_CLICKED) OnUseWildcards();
      return TRUE;
    case kFindWholeWord:
      if (code == BN_CLICKED) OnWholeWord();
      return TRUE;
    case kFindText:
      if (code == EN_CHANGE) OnChangeFindText();
      if (code == EN_KILLFOCUS) OnKillFocusFindText();
      return TRUE;
    case kFindReplaceText:
      if (code == EN_CHANGE) OnChangeReplaceText();
      if (code == EN_KILLFOCUS) OnKillFocusReplaceText();
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

// Copies the one changed check box into its bit of m_options, which MatchText reads. UpdateData
// has to run first, as it brings the boxes into the members tested here. Earlier matches were made
// under the old rule, so the sheet search starts over.
void CFindDialog::TakeOption(uint16_t bit) {
  UpdateData(TRUE);
  const int value = bit == kOptionMatchCase ? m_matchCase : bit == kOptionWildcards ? m_useWildcards : m_wholeWord;
  if (value)
    m_options |= bit;
  else
    m_options &= uint16_t(~bit);
  ResetSheetPlace();
}

void CFindDialog::ResetSheetPlace() {
  m_foundBefore = FALSE;
  // Every cell SearchSheet visits comes after column -1, row -1, so the next search covers the
  // whole sheet.
  m_lastColumn = m_lastRow = -1;
  // A search from the top tests every cell from its start.
  m_restart = TRUE;
  m_matchPosition = -1;
}

void CFindDialog::TakeTexts() {
  // Without the control the text taken last stays as it is.
  if (GetDlgItem(kFindText)) m_strFind = GetDlgItemText(kFindText);
  if (m_replaceForm && GetDlgItem(kFindReplaceText)) m_strReplace = GetDlgItemText(kFindReplaceText);
}

void CFindDialog::Tell(int stringId) {
  pwui::MessageBox(m_hWnd, pwresources::LoadStringResource(stringId).value_or(QString()), QString(), MB_OK);
}

// Only ever enables: a later search that fails leaves the buttons usable.
void CFindDialog::EnableReplaceButtons() {
  if (!m_replaceForm) return;
  EnableDlgItem(kFindReplace, TRUE);
  EnableDlgItem(kFindReplaceAll, TRUE);
}

// ---- matching

bool CFindDialog::MatchText(const QString& text) {
  // An empty search text would match at every position, so it matches nothing.
  if (m_strFind.isEmpty()) return false;
  const QString lowered = text.toLower();
  const QString sought = m_strFind.toLower();
  // The search runs on lowercase copies and goes on one past the last match: with m_matchPosition
  // 4 it starts at 5, with -1 at 0. A failure leaves m_matchPosition as it was, and the callers
  // decide what to reset.
  qsizetype at = lowered.indexOf(sought, m_matchPosition < 0 ? 0 : m_matchPosition + 1);
  if (at < 0) return false;
  const bool matchCase = m_options & kOptionMatchCase;
  if (m_options & kOptionWholeWord) {
    const std::optional<QString> word = WordAt(text, at);
    const bool same = word && (matchCase ? *word == m_strFind : word->compare(m_strFind, Qt::CaseInsensitive) == 0);
    if (same) m_matchPosition = 0;
    return same;
  }
  // Looking for "Cat" in "cat Cat", the lowercase search stops at 0, where the case differs, and
  // then at 4, which is taken.
  if (matchCase) {
    // An occurrence in another case is passed over for a later exact one.
    while (at >= 0 && text.mid(at, m_strFind.size()) != m_strFind) at = lowered.indexOf(sought, at + 1);
    if (at < 0) return false;
  }
  m_matchPosition = int32_t(at);
  return true;
}

// ---- sheets

void CFindDialog::SearchSheet(int sheet, int32_t lastColumn, int32_t lastRow, int32_t* column, int32_t* row) {
  *column = *row = kNoMatch;
  // The caller has been given kNoMatch in both results by now, so each return without a match
  // reads as "not found".
  if (!m_grid) return;
  SIZE extent{};
  m_grid->GetDataExtent(&extent, FALSE, sheet);
  // Places are one more than the grid's indexes, so place 0 is column or row -1. An extent of 3
  // columns is searched as places 0 to 3, grid columns -1 to 2, which is why the end is included.
  // Each column is searched down its rows before the next.
  for (int32_t c = 0; c <= extent.cx; ++c) {
    for (int32_t r = 0; r <= extent.cy; ++r) {
      if (!m_grid->IsCellStored(sheet, c - 1, r - 1)) continue;
      // Of the places up to the last match only that match's own cell is tested again, and
      // only while its text is searched on after the match.
      const bool after = c > lastColumn || (c == lastColumn && r > lastRow);
      // After a match at place (2, 5), cell (2, 5) is tested again for a further occurrence in its
      // text, then (2, 6) and what follows. With m_restart set, the search begins at (2, 6).
      const bool atLast = c == lastColumn && r == lastRow;
      if (!after && (m_restart || !atLast)) continue;
      PWWinCell* cell = nullptr;
      m_grid->GetSheetGridCell(sheet, c - 1, r - 1, &cell);
      // A missing cell or text is tested as an empty string, which never matches.
      const char16_t* text = cell ? cell->GetText() : nullptr;
      if (MatchText(text ? QString::fromUtf16(text) : QString())) {
        // Lets the next search stay in this cell and look on after m_matchPosition.
        m_restart = FALSE;
        *column = c;
        *row = r;
        return;
      }
      // This cell is used up, so the next one is searched from its first character.
      m_restart = TRUE;
      m_matchPosition = -1;
    }
  }
}

// Goes round the sheets: with three of them 0 leads to 1, 1 to 2 and 2 back to 0. A lone sheet has
// no next one.
int CFindDialog::NextSheetIndex(int sheet) {
  const int n = m_grid ? m_grid->GetSheetCount() : 0;
  if (sheet < n - 1) return sheet + 1;
  if (sheet == n - 1 && sheet != 0) return 0;
  return kSingleSheet;
}

// Searches the rest of the current sheet, then the others in turn until it is back at m_sheet.
// Only a match changes m_sheet, m_lastColumn and m_lastRow, so a failed search keeps the place.
int CFindDialog::FindNextInSheets() {
  if (!m_grid) return 0;
  int32_t column = kNoMatch, row = kNoMatch;
  SearchSheet(m_sheet, m_lastColumn, m_lastRow, &column, &row);
  bool found = column != kNoMatch;
  if (!found) {
    int next = NextSheetIndex(m_sheet);
    if (next != kSingleSheet) {
      while (next != m_sheet) {
        // The place (-1, -1) makes the whole of the next sheet count as not yet searched.
        SearchSheet(next, -1, -1, &column, &row);
        if (column != kNoMatch) {
          m_sheet = next;
          found = true;
          break;
        }
        next = NextSheetIndex(next);
      }
      if (!found) m_endReached = TRUE;
    }
  }
  if (!found) {
    // A single sheet skips the round above, so the end is noted here once something has been
    // found. OnFindNext uses this to choose between "no more" and "not found".
    if (m_foundBefore) m_endReached = TRUE;
    return 0;
  }
  m_lastColumn = column;
  m_lastRow = row;
  m_grid->HighlightSheetTab(m_sheet, TRUE);
  // The stored places are turned back into grid indexes by taking off 1. The answer is 1 only when
  // GotoSheetCell returns 0.
  m_grid->SetCurrentCellQuietly(column - 1, row - 1);
  return m_grid->GotoSheetCell(column - 1, row - 1, m_sheet) == 0 ? 1 : 0;
}

// Works on the cell of the last match and does nothing when that cell is not stored.
void CFindDialog::ReplaceInCell() {
  if (!m_grid || m_strFind.isEmpty()) return;
  const int col = m_lastColumn - 1;
  const int32_t row = m_lastRow - 1;
  if (!m_grid->IsCellStored(m_sheet, col, row)) return;
  PWWinCell* cell = nullptr;
  m_grid->GetSheetGridCell(m_sheet, col, row, &cell);
  const char16_t* old = cell ? cell->GetText() : nullptr;
  QString text = old ? QString::fromUtf16(old) : QString();
  // Replaces every occurrence in the cell at once, so one call is enough for a cell with several.
  text.replace(m_strFind, m_strReplace, Qt::CaseSensitive);
  const RECT one{col, LONG(row), col, LONG(row)};
  // The edit is recorded while the cell still holds its old text; the rect covers that one cell.
  m_grid->RecordEdit(kEditReplaceCell, &one, 0, 0);
  m_grid->SetCellText(col, row, reinterpret_cast<const char16_t*>(text.utf16()), 1);
  m_grid->SetCurrentCellQuietly(col, row);
  // The next search starts after this cell: searching on inside the text just put in would
  // find the replacement itself when it holds the search text.
  m_restart = TRUE;
  m_matchPosition = -1;
}

// ---- canvases

QString CFindDialog::StoredText(Handle stored) { return StoredPlainText(stored); }

// m_editorText, when filled, is the editor's text after a replacement, which the object's stored
// record may not hold yet. Searching the stored text then would give positions that no longer fit
// the editor.
bool CFindDialog::MatchTextObject(Handle textRecord) {
  return MatchText(m_editorText.isEmpty() ? StoredPlainText(textRecord) : m_editorText);
}

// Answers 1 once a match is selected in the editor, 0 when the canvas has no object list or no
// further match. Only the two text kinds are looked at.
int CFindDialog::SearchCanvas(PWDrawingWindow* wnd) {
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle list = w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  if (!list) return 0;
  // The candidates first, so that nothing moves the list while it is walked.
  std::vector<int16_t> texts;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 0, 0)) {
    do {
      const ObjectRecord* r = loop.record();
      // Indexes are kept, not record pointers: selecting a match below opens and closes texts, so
      // each record is fetched again when its turn comes.
      if (r && (r->kind == kKindText || r->kind == kKindBulletText)) texts.push_back(loop.index);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  for (int16_t index : texts) {
    // m_objectLimit shuts out objects at or above an index already dealt with; 32000 is its
    // starting value. With m_restart set, the object of the last match is passed over.
    if (index >= m_objectLimit || (m_restart && index == m_lastObject)) continue;
    const ObjectRecord* r = ObjectRecordAt(list, index);
    if (!r) continue;
    if (MatchTextObject(pwbytes::FromSlot<char*>(r->data))) {
      if (SelectFoundText(index, wnd)) {
        m_lastObject = index;
        m_restart = FALSE;
        return 1;
      }
    } else if (m_matchPosition != -1) {
      // MatchText leaves m_matchPosition alone when it fails, so a value other than -1 here is
      // left from an earlier match. It is dropped with the editor's text, and the limit falls to
      // this index: a failure at object 7 leaves objects 0 to 6 for later passes.
      m_restart = TRUE;
      m_matchPosition = -1;
      m_objectLimit = index;
      m_editorText.clear();
    }
  }
  return 0;
}

int CFindDialog::SelectFoundText(int16_t objectIndex, PWDrawingWindow* wnd) {
  if (!m_view || !wnd) return 0;
  // The canvas is made current before its editor is opened or its selection changed.
  m_view->SetCurrentCanvas(short(m_currentCanvas));
  auto* canvas = dynamic_cast<CPWCanvasWin*>(wnd->GetCanvas());
  if (!canvas) return 0;
  int result = 1;
  // When this object is already being edited, the editor stays open and only the selection moves,
  // which keeps an unsaved replacement.
  if (canvas->GetEditObjectIndex() != objectIndex || !canvas->IsTextEditing()) {
    // Another text open in the editor is closed first, as a click beside it closes it, so that
    // what was put in it is stored.
    GrafPtr port = canvas->GetPort();
    const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
    if (Handle list = w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr) DeselectAllObjects(port, list);
    canvas->ResumeTextEdit(objectIndex);
    // The kept text belonged to the editor that was open before.
    m_editorText.clear();
    result = canvas->IsTextEditing() ? 1 : 0;
  }
  if (!result) return 0;
  if (pwrichedit::RichEditControl* editor = EditorOf(canvas)) {
    // The first position sets the anchor and the second extends from it: a match at 4 of a text 3
    // long selects 4 to 7. ReplaceInTextEditor later replaces this selection.
    QTextCursor cursor(editor->document());
    cursor.setPosition(std::max(m_matchPosition, 0));
    cursor.setPosition(std::max(m_matchPosition, 0) + int(m_strFind.size()), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
  }
  return m_matchPosition == -1 ? 0 : 1;
}

// Searching a canvas and stepping to the next take separate turns of the loop. m_foundBefore means
// here that the start canvas has been searched, unlike in the sheet mode, where it means that a
// match was found.
int CFindDialog::FindNextInCanvases() {
  if (!m_view || m_canvasCount <= 0) return 0;
  m_canvasSearched = FALSE;
  m_foundBefore = FALSE;
  // With two canvases and the start at 0, the turns are: search 0, step to 1, search 1, step to 0,
  // stop. That is five of the six turns allowed; the bound keeps the loop finite in any case.
  for (int guard = 0; guard < 2 * m_canvasCount + 2; ++guard) {
    if (!m_canvasSearched && (m_currentCanvas != m_startCanvas || !m_foundBefore)) {
      if (SearchCanvas(m_view->GetDrawingWindowAt(m_currentCanvas))) {
        // The next round is measured from the canvas of this match.
        m_startCanvas = m_currentCanvas;
        return 1;
      }
      m_canvasSearched = TRUE;
      if (m_currentCanvas == m_startCanvas) m_foundBefore = TRUE;
    } else if (m_canvasSearched) {
      // After the last canvas comes the first again.
      m_currentCanvas = m_currentCanvas >= m_canvasCount - 1 ? 0 : m_currentCanvas + 1;
      m_canvasSearched = FALSE;
      // A canvas taken up afresh is searched whole: the limit and the last object belong to
      // the canvas searched before.
      m_restart = TRUE;
      m_lastObject = -1;
      m_objectLimit = 32000;
      m_matchPosition = -1;
    } else {
      break;
    }
  }
  m_endReached = TRUE;
  return 0;
}

// Replaces the editor's selection, which SelectFoundText has set. Answers 0 when no text is being
// edited or nothing is selected, and this also ends the loop of Replace All.
int CFindDialog::ReplaceInTextEditor() {
  PWDrawingWindow* wnd = m_view ? m_view->GetDrawingWindowAt(m_currentCanvas) : nullptr;
  pwrichedit::RichEditControl* editor = EditorOf(wnd ? dynamic_cast<CPWCanvasWin*>(wnd->GetCanvas()) : nullptr);
  if (!editor) return 0;
  QTextCursor cursor = editor->textCursor();
  if (!cursor.hasSelection()) return 0;
  const int start = cursor.selectionStart();
  cursor.insertText(m_strReplace);
  editor->setTextCursor(cursor);
  // The next MatchTextObject searches this text, so positions include the replacement.
  m_editorText = editor->toPlainText();
  // The search goes on after what was put in, never inside it.
  m_matchPosition = start + int32_t(m_strReplace.size()) - 1;
  return 1;
}

// ---- buttons

void CFindDialog::OnFindNext() {
  // A button can be pressed by key without the field losing the focus, so the texts are read again
  // here.
  TakeTexts();
  if (m_dataSheetMode) {
    if (FindNextInSheets()) {
      m_foundBefore = TRUE;
      EnableReplaceButtons();
    } else if (m_foundBefore && m_endReached) {
      Tell(kStrFindNoMore);
      ResetSheetPlace();
      m_endReached = FALSE;
    } else {
      Tell(kStrFindNotFound);
    }
    return;
  }
  if (!FindNextInCanvases()) {
    Tell(kStrFindNoMore);
    // Clears the place of the canvas search, so the next press may take up all objects again.
    m_foundBefore = m_endReached = FALSE;
    m_lastObject = -1;
    m_matchPosition = -1;
    m_objectLimit = 32000;
    return;
  }
  if (m_replaceForm && m_strReplace != QLatin1String("NOT_SET")) EnableReplaceButtons();
}

void CFindDialog::OnReplace() {
  TakeTexts();
  if (m_dataSheetMode) {
    // The cell of the last match is changed first; the search then moves on to the next one, ready
    // for another press.
    ReplaceInCell();
    if (!FindNextInSheets()) Tell(kStrFindNotFound);
    return;
  }
  // Without a match nothing is replaced. The search runs only after a replacement, so the message
  // means that no further match followed it.
  if (m_matchPosition != -1 && ReplaceInTextEditor() && !FindNextInCanvases()) Tell(kStrFindNotFound);
}

void CFindDialog::OnReplaceAll() {
  TakeTexts();
  if (m_strFind.isEmpty()) return;
  if (m_dataSheetMode) {
    // Chosen before any Find: the first match is looked for first.
    if (!m_foundBefore) {
      if (!FindNextInSheets()) {
        Tell(kStrFindNotFound);
        return;
      }
      m_foundBefore = TRUE;
    }
    // A match is already known here, so the replacement comes before the search in each turn.
    do {
      ReplaceInCell();
    } while (FindNextInSheets());
  } else {
    // A match left by Find Next is replaced first; without one the first match is looked for.
    if (m_matchPosition == -1 && !FindNextInCanvases()) {
      Tell(kStrFindNotFound);
      return;
    }
    // The condition does all the work: it replaces the selected match, then finds and selects the
    // next, and stops when either fails.
    while (ReplaceInTextEditor() && FindNextInCanvases()) {
    }
  }
  Tell(kStrFindNoMore);
}

void CFindDialog::OnChangeFindText() {
  // Follows the field at each change, even when the text equals the one searched for last.
  if (m_replaceForm) EnableDlgItem(kFindReplaceAll, !GetDlgItemText(kFindText).isEmpty());
  // Typing back the same text keeps the place of the search; only a different text starts it over.
  if (GetDlgItemText(kFindText) == m_strFind) return;
  EnableDlgItem(kFindNext, TRUE);
  ResetSheetPlace();
}

void CFindDialog::OnKillFocusFindText() { m_strFind = GetDlgItemText(kFindText); }

void CFindDialog::OnChangeReplaceText() {
  // Replacing needs a match, so typing a replacement before one is found enables nothing.
  if (m_replaceForm && m_matchPosition != -1) EnableReplaceButtons();
}

void CFindDialog::OnKillFocusReplaceText() { m_strReplace = GetDlgItemText(kFindReplaceText); }
