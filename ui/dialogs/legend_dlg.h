#pragma once
// The legend dialog: whether the legends of the current chart of a page are shown, which of its
// two legends (base and overlay part, or a colour scale's "目盛" and "シリーズ") are shown or
// combined, their order, the legend items' width and height and a spacing adjustment. It edits
// its own copies of the chart's legend and overlay settings and writes them at Apply; each Apply
// leaves one step in the document's history, and Cancel takes them all back.
#include <cstdint>

#include "model/overlay_settings.h"
#include "ui/dialogs/cancel_dialog.h"

class PWDrawingWindow;

inline constexpr UINT kLegendTemplate = 203;

// The block of the canvas's legend options: 17 signed 32-bit values in this order. Sizes are
// whole points.
struct LegendSettings {
  int32_t chartType;
  int32_t baseFlags;  // 0x2000 legend hidden, 0x400000 reversed, 0x1000 a scale's width applies
  int32_t baseWidth;
  int32_t baseHeight;
  int32_t baseSpacing;
  int32_t overlayType;
  int32_t overlayFlags;
  int32_t overlayWidth;
  int32_t overlayHeight;
  int32_t overlaySpacing;
  int32_t secondLegendExists;
  int32_t twoLegendsPossible;
  int32_t baseHidden;
  int32_t baseReversed;
  int32_t overlayHidden;
  int32_t overlayReversed;
  int32_t layoutFlag;
};
static_assert(sizeof(LegendSettings) == 68);

class CLegendDlg : public CCancelDialog {
 public:
  DECLARE_DYNAMIC(CLegendDlg)
  static constexpr int kIdShow = 1158;
  static constexpr int kIdList = 1159;
  static constexpr int kIdFirstGroup = 1160;
  static constexpr int kIdSecondGroup = 1161;
  static constexpr int kIdFirstReverse = 1170;
  static constexpr int kIdSecondReverse = 1162;
  static constexpr int kIdFirstSize = 1163, kIdFirstWidthText = 1164, kIdFirstWidth = 1166, kIdFirstWidthSpin = 1168;
  static constexpr int kIdFirstHeightText = 1165, kIdFirstHeight = 1167, kIdFirstHeightSpin = 1169;
  static constexpr int kIdSecondSize = 1171, kIdSecondWidthText = 1172, kIdSecondWidth = 1174,
                       kIdSecondWidthSpin = 1176;
  static constexpr int kIdSecondHeightText = 1173, kIdSecondHeight = 1175, kIdSecondHeightSpin = 1177;
  static constexpr int kIdFirstSpacingText = 11171, kIdFirstSpacing = 11167, kIdFirstSpacingSpin = 11168;
  static constexpr int kIdSecondSpacingText = 11172, kIdSecondSpacing = 11169, kIdSecondSpacingSpin = 11170;
  static constexpr int kIdOK = 32801, kIdCancel = 32800, kIdApply = 32813, kIdHelpButton = 32809;
  static constexpr int kMessageBadSize = 3483;

  // The chart-type classes: which part's legend is a colour scale.
  enum class Kind { kPlain, kScaleOnly, kScaleFirst, kScaleSecond };

  // The view's frame is the parent; the drawing window holds the chart.
  CLegendDlg(CWnd* view, PWDrawingWindow* window);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  void OnLegendSelChange();
  void OnShowLegend();
  void OnLegendApply();
  void OnLegendOK();
  void OnLegendCancel();
  // An edit left: its number stored when it lies in its spin's range, else message 3483.
  void OnSizeKillFocus(int editId);

  // The show box from the legends the selection names, and the list enabled unless it is cleared.
  void ComputeShowState();

  Kind GetKind() const { return kind_; }
  static Kind KindOf(int32_t chartType, bool twoLegendsPossible);

  int m_bFirstReverse = 0;
  int m_bSecondReverse = 0;
  int m_nShow = 0;  // 0 cleared, 1 set, 2 indeterminate
  LegendSettings m_legend{};
  OverlaySettings m_overlay{};
  LegendSettings written_{};  // what the chart was given last, or had when the dialog opened

 private:
  // The parts that the first and the second group edit: the overlay's first for scale-second
  // charts.
  bool FirstEditsOverlay() const { return kind_ == Kind::kScaleSecond; }
  bool BaseShown() const { return !m_legend.baseHidden; }
  bool OverlayShown() const { return !m_legend.overlayHidden; }
  void ShowBase(bool shown);
  void ShowOverlay(bool shown);
  int Selection() const;
  // The parts a selection names: base, overlay.
  void NamedParts(int selection, bool* base, bool* overlay) const;
  void ApplyEnableRule();
  void EnableApply();
  void FillList();
  void LayOutFirstGroup();
  void LayOutSecondGroup();
  void Show(std::initializer_list<int> ids, bool shown);
  void Enable(std::initializer_list<int> ids, bool enabled);
  void SetSpin(int spinId, int editId, int lower, int upper, int32_t value);
  int SpinPos(int spinId) const;

  PWDrawingWindow* window_;
  Kind kind_ = Kind::kPlain;
  bool twoLegends_ = false;
};
