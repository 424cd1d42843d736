#pragma once
// The default cell format of new data sheets: one text tab over the dialog's own copy of the
// caller's value, with a sample. Cancel leaves the caller's value as it was; after 続行 (OK) the
// caller copies GetValue().
#include <memory>

#include <QString>

#include "data/cell_info.h"
#include "platform/mfc/dialog.h"
#include "ui/controls/pw_rich_edit.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/format/cell_appearance.h"
#include "ui/format/cell_text_panel.h"

inline constexpr UINT kPrefCellPropsTemplate = 441;
inline constexpr int kPrefCellApplyId = 12321;
inline constexpr int kPrefCellHelpId = 2079;
inline constexpr int kPrefCellSampleGroup = 2075;
inline constexpr int kPrefCellHelpTopic = 3081;
// To the dialog: apply, that is, the page writes its format into the dialog's copy.
inline constexpr UINT kPrefCellApply = 34870;
void RegisterPrefCellPropsTemplate();

// The font page: the text panel of the data sheet's cell dialog, which builds, loads and writes
// the same character format over the same messages.
class CPrefCellFontPage : public CCPFont {
 public:
  DECLARE_DYNAMIC(CPrefCellFontPage)
  explicit CPrefCellFontPage(CWnd* parent = nullptr) : CCPFont(parent) {}
};

class CPrefCellProps : public CDialog, public CellPropsPanelOwner {
 public:
  DECLARE_DYNAMIC(CPrefCellProps)
  // The title is not shown: the template has the caption.
  CPrefCellProps(const PWCellValue& value, const QString& title, CWnd* parent);
  ~CPrefCellProps() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;

  HWND GetOwnerWindow() const override { return m_hWnd; }
  uint32_t* GetChangeFlags() override { return &m_dwChanged; }
  void EnableApply(BOOL enable) override { SetApplyEnabled(enable); }
  uint8_t GetSelectionFlags() const override { return 1; }
  PWRichEdit* GetSampleWindow() override;
  BOOL IsApplyEnabled() const override { return m_bApplyEnabled == 1; }

  void SetApplyEnabled(BOOL enable);
  void OnApply();

  // The edited copy, which the caller takes on IDOK.
  PWCellValue& GetValue() { return *m_pValue; }
  const QString& GetTitle() const { return m_title; }
  CPrefCellFontPage& FontPage() { return m_pageFont; }
  PWTabWind3D& Tabs() { return m_wndTabs; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  PWCellValue* m_pValue;
  QString m_title;
  PWTabWind3D m_wndTabs;
  CPrefCellFontPage m_pageFont;
  PWRichEdit m_wndSample;
  int m_bApplyEnabled = -1;
  uint32_t m_dwChanged = 0;
  // Moves OK and Cancel one place right, renames OK and hides Apply; on in this use.
  bool m_bRelayout = true;
  std::unique_ptr<CWnd> pageHost_;
  std::unique_ptr<CWnd> sampleHost_;
};
