#pragma once
// The comment dialog of a chart: its name, type and the two dates of its note, and the comment,
// which the user edits over several lines; OK hands the comment back to the notes object.
#include <QString>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"

class CChartNotesObject;

inline constexpr UINT kChartNotesTemplate = 371;
inline constexpr int kChartNotesComment = 2147;
inline constexpr int kChartNotesName = 2148;
inline constexpr int kChartNotesType = 2149;
inline constexpr int kChartNotesCreated = 2150;
inline constexpr int kChartNotesModified = 2151;
inline constexpr int kChartNotesHelp = 2145;

class CDlgChartNotes : public CDialog {
 public:
  DECLARE_DYNAMIC(CDlgChartNotes)
  // owner: the window whose top-level frame becomes the parent; 0 for the default owner.
  CDlgChartNotes(CChartNotesObject* notes, HWND owner);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnHelp();

  const QString& GetComment() const { return m_strComment; }

 protected:
  void BuildWindow() override;

 private:
  CChartNotesObject* m_pNotes;
  QString m_strComment;
};
