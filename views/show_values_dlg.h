#pragma once
// The show-values dialog: where the value labels of the current chart (and of its overlay) sit,
// what they say, how they turn and, for stacked bars, whether totals show. It edits its own copy
// of each 60-byte value-label record and writes them at Apply; each Apply leaves one step in the
// document's history, and Cancel takes them all back.
#include <cstdint>

#include "ui/dialogs/cancel_dialog.h"

class CDrawingWnd;

inline constexpr UINT kShowValuesTemplate = 228;
inline constexpr int16_t kUndoShowValues = 53;
// The drawing tool made current after Apply.
inline constexpr int16_t kShowValuesTool = 53;
inline constexpr int32_t kValueLabelRecordSize = 60;

// Byte offsets in the value-label record.
inline constexpr int kValueLabelPositionAt = 32;
inline constexpr int kValueLabelTextAt = 33;
inline constexpr int kValueLabelRotationAt = 34;
inline constexpr int kValueLabelFlagsAt = 52;
inline constexpr int kValueLabelWideRotationAt = 58;
inline constexpr uint32_t kValueLabelWideRotationValid = 1;
inline constexpr uint32_t kValueLabelTotals = 2;
inline constexpr int8_t kValueLabelAtCursor = 20;

// The label kind of a chart type and its value-label record: kind 0 and record 0 for a type
// without one. The overlay column leaves out the types that cannot be overlays.
struct ValueLabelKind {
  int16_t kind = 0;
  int16_t recordId = 0;
};
ValueLabelKind ValueLabelKindOf(int32_t chartType, bool overlay);
// Types 17, 18, 65, 66, 72 and 73.
bool IsStackedBarType(int32_t chartType);

class CShowValuesDlg : public CCancelDialog {
 public:
  DECLARE_DYNAMIC(CShowValuesDlg)
  static constexpr int kIdApply = 2251, kIdHelpButton = 2250;
  static constexpr int kIdPosition = 2252, kIdRotation = 2253, kIdText = 2254, kIdTotals = 2255, kIdTip = 2256;
  static constexpr int kIdOtherLabel = 2257, kIdOtherEdit = 2258, kIdChart = 2259, kIdGroup = 2260;
  static constexpr int kEditingBase = 2, kEditingOverlay = 3;

  // The view (its frame is the parent) and the drawing window that holds the chart; an overlay
  // type of 0 or 4 is no overlay.
  CShowValuesDlg(int32_t chartType, int32_t overlayType, CWnd* view, CDrawingWnd* window);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnChartSelChange();
  void OnPositionSelChange();
  void OnRotationSelChange();
  void OnTextSelChange();
  void OnTotals();
  void OnApply();
  void OnShowValuesOK();

  int Editing() const { return editing_; }
  bool Changed() const { return changed_; }
  bool HasOverlay() const { return hasOverlay_; }
  const uint8_t* BaseRecord() const { return base_; }
  const uint8_t* OverlayRecord() const { return overlay_; }
  // The rotation a record reads as: the 16-bit code when valid, else the 8-bit one; 1 at the
  // cursor location.
  static int32_t RotationOf(const uint8_t* record);

 private:
  uint8_t* Edited() { return editing_ == kEditingOverlay ? overlay_ : base_; }
  int16_t EditedKind() const { return editing_ == kEditingOverlay ? overlayKind_ : baseKind_; }
  void FillLists(int16_t kind);
  void SetControls(const uint8_t* record);
  void MarkEdited();

  CDrawingWnd* window_;
  int32_t chartType_;
  int32_t overlayType_;
  bool hasOverlay_;
  int16_t baseRecord_ = 0, baseKind_ = 0;
  int16_t overlayRecord_ = 0, overlayKind_ = 0;
  bool stacked_ = false;
  int editing_ = kEditingBase;
  bool changed_ = false;
  uint8_t base_[kValueLabelRecordSize] = {};
  uint8_t overlay_[kValueLabelRecordSize] = {};
};
