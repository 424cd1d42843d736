#pragma once
// The Find and Replace dialog: seeks a text through the cells of the data sheets of a grid or the
// text objects of a view's canvases, moves to each match and, in the Replace form, puts the
// replacement text in its place. The two texts are kept in the user's profile between uses.
#include <QString>
#include <cstdint>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "toolbox/pwml.h"

class PWChartViewWindow;
class PWDrawingWindow;
class PWGridCtl;

inline constexpr UINT kFindReplaceTemplate = 438;
inline constexpr UINT kFindTemplate = 439;
inline constexpr int kFindText = 2167;
inline constexpr int kFindNext = 2168;
inline constexpr int kFindReplace = 2169;
inline constexpr int kFindReplaceAll = 2170;
inline constexpr int kFindWholeWord = 2171;
inline constexpr int kFindMatchCase = 2172;
inline constexpr int kFindWildcards = 2173;
inline constexpr int kFindReplaceText = 2174;
inline constexpr int kStrFindNotFound = 4419;
inline constexpr int kStrFindNoMore = 4425;

class CFindDialog : public CDialog {
 public:
  DECLARE_DYNAMIC(CFindDialog)
  CFindDialog(PWChartViewWindow* view, PWGridCtl* grid, UINT templateId, BOOL dataSheetMode, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnFindNext();
  void OnReplace();
  void OnReplaceAll();
  void OnChangeFindText();
  void OnKillFocusFindText();
  void OnChangeReplaceText();
  void OnKillFocusReplaceText();
  void OnMatchCase() { TakeOption(kOptionMatchCase); }
  void OnUseWildcards() { TakeOption(kOptionWildcards); }
  void OnWholeWord() { TakeOption(kOptionWholeWord); }

  // The search proper, open for the tests.
  // True when the text holds the search text under the options, from the match position on.
  bool MatchText(const QString& text);
  // The (position + 1) of the next match in the sheet after the last one, (-100, -100) when none.
  void SearchSheet(int sheet, int32_t lastColumn, int32_t lastRow, int32_t* column, int32_t* row);
  // The sheet after sheet, 0 after the last, -200 when the grid has only one.
  int NextSheetIndex(int sheet);
  int FindNextInSheets();
  void ReplaceInCell();
  int SearchCanvas(PWDrawingWindow* wnd);
  // The text of a text object's styled text record under MatchText (the editor's text while
  // the search goes on inside an edited one).
  bool MatchTextObject(Handle textRecord);
  int SelectFoundText(int16_t objectIndex, PWDrawingWindow* wnd);
  int FindNextInCanvases();
  int ReplaceInTextEditor();

  // The plain text of a text object's stored styled text (its data), as the search reads it.
  static QString StoredText(Handle stored);

  void SetSearchText(const QString& text) { m_strFind = text; }
  void SetReplacementText(const QString& text) { m_strReplace = text; }
  void SetOptions(uint16_t options) { m_options = options; }
  int32_t GetLastColumn() const { return m_lastColumn; }
  int32_t GetLastRow() const { return m_lastRow; }
  int GetSheet() const { return m_sheet; }
  int32_t GetMatchPosition() const { return m_matchPosition; }
  BOOL IsFoundBefore() const { return m_foundBefore; }
  BOOL IsEndReached() const { return m_endReached; }

  static constexpr uint16_t kOptionMatchCase = 1, kOptionWildcards = 2, kOptionWholeWord = 4;

 private:
  void TakeOption(uint16_t bit);
  // Changing the search text or an option starts the sheets' search again from the top.
  void ResetSheetPlace();
  // The texts the edits hold now: Enter presses Find next without the edit losing the focus.
  void TakeTexts();
  void EnableReplaceButtons();
  void Tell(int stringId);

  int m_matchCase = 0;
  int m_useWildcards = 0;
  int m_wholeWord = 0;
  PWChartViewWindow* m_view;
  PWGridCtl* m_grid;
  BOOL m_dataSheetMode;
  BOOL m_replaceForm;
  BOOL m_foundBefore = FALSE;
  BOOL m_endReached = FALSE;
  QString m_strFind;
  QString m_strReplace = QStringLiteral("NOT_SET");
  int32_t m_lastColumn = -1;
  int32_t m_lastRow = -1;
  int m_sheet = 0;
  uint16_t m_options = 0;
  QString m_editorText;
  int m_currentCanvas = 0;
  int m_startCanvas = 0;
  BOOL m_canvasSearched = FALSE;
  BOOL m_restart = TRUE;
  int32_t m_matchPosition = -1;
  int m_canvasCount = 0;
  int16_t m_lastObject = -1;
  int16_t m_objectLimit = 32000;
};
