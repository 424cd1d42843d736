#pragma once
// The formula dialog of a data sheet column: the user builds the column's formula from the
// sheets' columns, the functions and the operator buttons, moves between the columns of the
// sheet and has the column computed through the document's data bridge. The formula text stays
// with the column, in the grid's formula cell.
#include <deque>
#include <memory>

#include <QString>
#include <QTextEdit>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "platform/win32/messages.h"
#include "ui/controls/button_panel.h"

class PWGridCtl;
class QListWidget;

inline constexpr UINT kFormulaDialogTemplate = 2900;
inline constexpr UINT WM_FORMULA_INSERT = WM_APP + 2400;
inline constexpr UINT WM_BUTTONPANEL_CLICK = WM_PWPANELBUTTON;

// Control ids of the dialog.
inline constexpr int kIdFormulaCalculate = 990;
inline constexpr int kIdFormulaNext = 992;
inline constexpr int kIdFormulaPrevious = 994;
inline constexpr int kIdFormulaPanelBox = 3089;
inline constexpr int kIdFormulaDescriptionBox = 3091;
inline constexpr int kIdFormulaFunctions = 3092;
inline constexpr int kIdFormulaBox = 3093;
inline constexpr int kIdFormulaSheets = 3094;
inline constexpr int kIdFormulaColumns = 3095;
inline constexpr int kIdFormulaTarget = 3096;
inline constexpr int kIdFormulaPanel = 3097;
inline constexpr int kIdFormulaDescription = 3098;
inline constexpr int kIdFormulaHelp = 3099;
inline constexpr UINT kFormulaCmdCancel = 386;
inline constexpr UINT kFormulaContextMenu = 570;

// Insertion styles of WM_FORMULA_INSERT.
enum FormulaInsertStyle { kInsertOperator = 0, kInsertFunction = 1, kInsertColumn = 2 };

// The formula box: a rich text box whose context menu offers the clipboard commands.
class CFormulaRichEdit : public QTextEdit {
 public:
  explicit CFormulaRichEdit(QWidget* parent = nullptr);
  // Copy (57634), cut (57635) and paste (57637) go to the box; TRUE when the command is one.
  BOOL OnCommand(UINT id);
  // The submenu of menu 570 with the items greyed as the box's state says; the caller owns it.
  QMenu* MakeContextMenu();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class CFormulaDialog : public CDialog {
 public:
  DECLARE_DYNAMIC(CFormulaDialog)
  CFormulaDialog(PWGridCtl* grid, int sheet, int column);
  ~CFormulaDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The steps of the dialog, by their buttons and lists.
  // 0 done; 1 not calculated (no handle, or the bridge's failure).
  int OnCalculate();
  void OnPrevious();
  void OnNext();
  void OnHelp();
  void OnSheetChange();
  void OnFunctionSelect();
  void OnFunctionInsert();
  void OnColumnInsert();
  LRESULT OnPanelClick(WPARAM index, LPARAM stringId);
  LRESULT OnFormulaInsert(const QString* text, int style);

  int GetTargetColumn() const { return m_targetColumn; }
  int GetSourceSheet() const { return m_sourceSheet; }
  CFormulaRichEdit* GetFormulaBox() const;
  QListWidget* GetFunctionList() const;
  QListWidget* GetColumnList() const;
  CButtonPanel* GetPanel() const { return m_panel.get(); }
  const ButtonPanelLayout& GetPanelLayout() const { return m_panelLayout; }
  // The fixed tip of the panel as a whole.
  static QString PanelTip();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void BuildWindow() override;
  void FillColumnList();
  void UpdateColumnButtons();
  void StoreFormulaText();
  void ReloadFormulaBox();
  void EnableCalculate(BOOL enable);
  BOOL IsCalculateEnabled() const;
  QString ColumnLabel(int column) const;
  QString FormulaCellText(int column) const;
  static void RegisterTemplate();

 private:
  PWGridCtl* m_grid;
  int m_sourceSheet;
  int m_targetSheet;
  int16_t m_targetSheetId;
  int m_targetColumn;
  QString m_previousFormat;
  QString m_nextFormat;
  QString m_targetText;
  QString m_descriptionText;
  std::unique_ptr<CButtonPanel> m_panel;
  ButtonPanelLayout m_panelLayout;
  UINT* m_buttonIds = nullptr;
  int* m_rowEnds = nullptr;
  HFONT m_font = 0;
  // Texts posted for insertion; they stay until the dialog goes.
  std::deque<QString> m_postedTexts;
  std::u16string m_tipText;
};

// Opens the formula dialog of the grid on its current sheet and current column and runs it.
intptr_t ShowFormulaDialog(PWGridCtl* grid);
