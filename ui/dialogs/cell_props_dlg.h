#pragma once
// The data sheet's modeless cell format dialog: the data type, text and appearance panels in a
// tab window over one working cell value, a sample of it, and Apply, which hands the value and
// the word of changed attributes to the grid. One dialog per grid, kept while the grid lives; it
// reloads itself from the selection when the grid says the selection changed and when it is
// activated after an inactive spell.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/cell_info.h"
#include "platform/mfc/dialog.h"
#include "ui/controls/pw_rich_edit.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/format/cell_appearance.h"
#include "ui/format/cell_data_type.h"
#include "ui/format/cell_text_panel.h"

class PWGridCtl;
class PWWinValueCell;
class QWidget;

// Between the grid and the dialog, wParam a format: to the grid, fill it with the selection's;
// to the dialog, the selection changed.
inline constexpr UINT kGridMsgGetSelectionFormat = 34983;
// To the dialog: a page changed the value kind (wParam the old, lParam the new kind).
inline constexpr UINT kCellPropsKindChanged = 34868;
// To the dialog: apply; and collect the pages into the value.
inline constexpr UINT kCellPropsApply = 34870;
inline constexpr UINT kCellPropsCollect = 34871;

inline constexpr UINT kCellPropsTemplate = 68;
inline constexpr int kCellPropsApplyId = 12321;
inline constexpr int kCellPropsHelpId = 467;
inline constexpr int kCellPropsSampleGroup = 3087;
inline constexpr UINT kCellPropsTabWindowId = 59648;
void RegisterCellPropsTemplate();

class CDlgCellProps : public CDialog, public CellPropsPanelOwner {
 public:
  DECLARE_DYNAMIC(CDlgCellProps)
  // The title is kept but not shown: the template has the caption.
  CDlgCellProps(const PWCellValue& value, const std::u16string& title, PWGridCtl* grid);
  ~CDlgCellProps() override;

  // The modeless window over the grid's; false when it could not be made.
  virtual bool Create(HWND parent);
  bool IsWindow() const;
  void ShowWindow(bool show);
  bool IsVisible() const;
  void SetFocus();
  bool HasFocus() const;
  // A message to the dialog's window.
  LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  // The panels' side.
  HWND GetOwnerWindow() const override { return m_hWnd; }
  uint32_t* GetChangeFlags() override { return &m_dwChanged; }
  void EnableApply(BOOL enable) override { SetApplyEnabled(enable); }
  uint8_t GetSelectionFlags() const override { return m_bySelectionFlags; }
  PWRichEdit* GetSampleWindow() override;
  void EnableActivateRefresh(BOOL enable) override { m_bSuspendRefresh = !enable; }
  BOOL IsApplyEnabled() const override;

  void SetApplyEnabled(BOOL enable);
  void SetChangeFlags(uint32_t flags) { m_dwChanged = flags; }
  void SetSelectionFlags(uint32_t flags) { m_bySelectionFlags = uint8_t(flags); }
  void OnApply();
  void OnHelp();

  PWCellValue& Value();
  const std::u16string& Title() const { return m_title; }
  PWGridCtl* Grid() const { return m_pGrid; }
  int ShownPage() const { return m_nPage; }
  BOOL IsRefreshSuspended() const { return m_bSuspendRefresh; }
  PWTabWind3D& Tabs() { return m_wndTabs; }
  CCPDataType& DataTypePage() { return m_pageDataType; }
  CCPFont& TextPage() { return m_pageText; }
  CCPAppearance& AppearancePage() { return m_pageAppearance; }
  // How often an activation found the dialog newly active, and how often it asked the grid.
  int ActivationCount() const { return activations_; }
  int ReloadCount() const { return reloads_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnActivate(UINT state);
  void OnRefresh(WPARAM trigger);
  void OnTabSelected(int index);
  void OnKindChanged(uint16_t before, uint16_t after);
  void SendToPages(UINT message, PWCellInfo* value, bool textFirst);
  bool PagesMade() const;
  void AskGrid(PWCellInfo* value);
  CWnd* HolderOf(int index) const;

  PWGridCtl* m_pGrid;
  PWWinValueCell* m_pValue;
  PWTabWind3D m_wndTabs;
  CCPAppearance m_pageAppearance;
  CCPDataType m_pageDataType;
  CCPFont m_pageText;
  int m_bApplyEnabled = -1;
  uint32_t m_dwChanged = 0;
  uint8_t m_bySelectionFlags = 0;
  int m_nPage = 0;
  PWRichEdit m_wndSample;
  int m_bSuspendRefresh = 0;

  std::u16string m_title;
  // The tab window's pages: windows of their own that carry the panels' widgets.
  std::vector<std::unique_ptr<CWnd>> holders_;
  std::unique_ptr<CWnd> sampleHost_;
  QObject* activationFilter_ = nullptr;
  int activations_ = 0;
  int reloads_ = 0;
};
