#pragma once
// The canvas name dialog: the names of all canvases of a view in an editable drop-down list,
// starting on the current canvas. Any number of names are edited one after another and handed to
// the view on OK; the view keeps the names and is asked through its messages 0x8410 to 0x8413.
#include <cstdint>
#include <vector>

#include <QString>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"

inline constexpr UINT kSlideTitleTemplate = 201;
inline constexpr int kSlideTitleNameCombo = 1186;
inline constexpr int kSlideTitleNumberLabel = 1187;
inline constexpr int kStrNoCanvasName = 2505;
inline constexpr int kStrCanvasNumber = 2506;
inline constexpr int kStrEmptyCanvasName = 3453;

class CSlideTitleDlg : public CDialog {
 public:
  DECLARE_DYNAMIC(CSlideTitleDlg)
  // owner: the view (a CPWView's window); 0 for none.
  explicit CSlideTitleDlg(HWND owner);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The number label from the list's selection.
  void UpdateNumberLabel();
  // The edit text changed: the canvas it belongs to is marked edited.
  void OnNameEdited();
  void OnSelectionChanged();
  // The edit text goes into the list at index; FALSE (message 3453, the loaded name back) when
  // it is empty.
  BOOL CommitEdit(int index);
  // The list is about to drop down.
  void OnDropDown();

  int GetCurrent() const { return m_nCurrent; }
  CComboBox& GetNameCombo() { return m_combo; }
  const QString& GetNumberText() const { return m_strNumber; }

 protected:
  void BuildWindow() override;

 private:
  bool HasView() const;
  LRESULT SendToView(UINT message, WPARAM wParam, LPARAM lParam) const;

  CComboBox m_combo;
  QString m_strNumber;
  std::vector<QString> m_names;
  std::vector<int16_t> m_edited;
  HWND m_owner;
  int m_nCurrent = 0;
};
