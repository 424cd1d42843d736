#pragma once
// The welcome dialog of the program's start: five ways to begin (import data, enter new data, a
// chart from sample data, a new document, open a document from the list), the list of recent
// documents or, on the first run, of the sample documents. It only collects the choice and writes
// two preferences; the main frame carries the choice out.
#include <array>

#include <QString>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "ui/controls/hot_track_radio.h"

class QAbstractButton;

inline constexpr UINT kStartupTemplate = 72;
inline constexpr int kStartupImport = 1276;
inline constexpr int kStartupEnterData = 1280;
inline constexpr int kStartupSampleChart = 1281;
inline constexpr int kStartupNewDocument = 1284;
inline constexpr int kStartupOpen = 1285;
inline constexpr int kStartupOpenLabel = 1258;
inline constexpr int kStartupSamplesLabel = 1259;
inline constexpr int kStartupList = 1274;
inline constexpr int kStartupOtherFiles = 1260;
inline constexpr int kStartupDontShow = 1291;

class CDlgStartup : public CDialog {
 public:
  DECLARE_DYNAMIC(CDlgStartup)
  // parent: a window whose top-level frame the dialog stands over; 0 for none.
  explicit CDlgStartup(HWND parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_bDontShow = 0;
  QString m_strFile;
  int m_nChoice = 5;

  // The picture button of a choice (0 to 4), and its control.
  QAbstractButton* GetChoiceButton(int index) const;
  CHotTrackRadio* GetChoiceRadio(int index);
  CListBox& GetList() { return m_list; }

 protected:
  void BuildWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void FillFirstRunList();
  void FillRecentList();
  void WidenListExtent();

  std::array<CHotTrackRadio, 5> m_buttons;
  CListBox m_list;
};

// The document's file extension the sample search uses: the filter extension of the first
// document template that holds a document of the program's own class, else of the last
// template; ".pw6" when that is empty.
QString StartupDocumentExtension();

// Runs the dialog over the main frame; IDOK with the choice and the chosen file, or IDCANCEL.
int RunStartupDialogBox(HWND parent, int* choice, QString* path);
