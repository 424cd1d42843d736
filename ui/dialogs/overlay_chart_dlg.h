#pragma once
// The overlay dialog: from a chosen series on, the current chart's series are drawn as a second
// chart of a compatible type, which may have its own value and category axes and its own legend.
// Each Apply leaves one step in the document's history, and Cancel takes them all back.
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/overlay_settings.h"
#include "platform/mfc/image_list.h"
#include "ui/dialogs/cancel_dialog.h"

class CChartListCtrl;
class PWDrawingWindow;

inline constexpr UINT kOverlayTemplate = 345;

// One chart type the dialog can offer, with its thumbnail and its gallery group.
struct OverlayTypeEntry {
  int32_t image;
  int32_t chartType;
  int32_t group;
  int32_t nameId;  // 11000 + chart type
  int32_t variant;
  char16_t name[256];
};

class COverlayChartDlg : public CCancelDialog {
 public:
  DECLARE_DYNAMIC(COverlayChartDlg)
  static constexpr int kIdShow = 1743, kIdList = 1740, kIdTypeName = 1064, kIdSeriesGroup = 653;
  static constexpr int kIdFirstLabel = 897, kIdFirst = 2192, kIdFirstSpin = 2193, kIdAuto = 2194;
  static constexpr int kIdSeparate = 1744, kIdAxisGroup = 1748, kIdValueAxis = 1741, kIdCategoryAxis = 1742;
  static constexpr int kIdApply = 106, kIdHelpButton = 1746;
  static constexpr int kEntryCount = 64;
  static constexpr UINT kThumbnailBitmap = 237;
  static constexpr int kMessageNoTable = 3432;

  COverlayChartDlg(CWnd* parent, PWDrawingWindow* window);
  ~COverlayChartDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // Whether an entry is offered for a chart of the type and flags.
  static bool IsTypeOffered(const OverlayTypeEntry& entry, int32_t chartType, uint32_t chartFlags);
  // The fixed table, names loaded; null when it cannot be made.
  static std::unique_ptr<OverlayTypeEntry[]> BuildTypeTable();

  bool ApplyOverlay();
  BOOL EnableApply(BOOL enable);
  void EnableOverlayControls(bool on);
  void ValidateFirstSeries();
  void OnAutoFirstSeries();
  void OnShowOverlay();
  void OnTypeChanged(int item);
  void OnTypeDoubleClick();
  // The chosen thumbnail keeps a highlight, the focus look, while another control has the focus.
  void OnTypeListKillFocus();
  void RefreshAxisBoxes();

  CChartListCtrl* GetList() const;
  // The chart types of the listed entries, in list order.
  std::vector<int32_t> ListedTypes() const;
  const OverlaySettings& GetSettings() const { return m_settings; }
  int GetLowerBound() const { return lower_; }
  int GetUpperBound() const { return upper_; }

  int m_bShow = 0;
  int m_bCategoryAxis = 0;
  int m_bValueAxis = 0;
  int m_bSeparate = 0;
  QString m_strTypeName;
  OverlaySettings m_settings{};

 protected:
  void BuildWindow() override;

 private:
  void ReadOverlaySettings();
  void FillTypeList();
  void SelectCurrentType();
  void SetupFirstSeries(int first);
  bool BaseUsesFirstColumn() const { return chartType_ == 72 || chartType_ == 73; }
  int SeriesCount();
  void SetSpinPos(int pos);

  PWDrawingWindow* window_;
  std::unique_ptr<OverlayTypeEntry[]> table_;
  int entries_ = kEntryCount;
  int listed_ = 0;
  int selected_ = -1;
  int lower_ = 0, upper_ = 0;
  bool focused_ = false;
  CImageList thumbnails_;
  int16_t chartId_ = 0;
  int32_t chartType_ = 0;
  uint32_t chartFlags_ = 0;
  bool infoRead_ = false;
};
