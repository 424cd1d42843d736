#pragma once
// The axis editing sheet: the pages an axis kind needs, the four requests it reads from the chart
// when it is built (the edited axis, its twin of the same direction and the two axes of the other
// direction), the dirt flags the pages set in their OnApply and the writing of exactly those
// groups back to the chart on Apply and OK. The deferred form edits a block of tick defaults for a
// preferences page on the appearance page alone and writes nothing to a chart.
#include <cstdint>

#include "platform/mfc/object.h"
#include "ui/dialogs/cancel_dialog.h"
#include "ui/dialogs/chart_attr_request.h"

class PWChartViewWindow;
class CPWCanvas;
class PWDrawingWindow;

// The page classes of the sheet, in the order of its page pointers.
enum class AxisPageClass : int {
  kValue, kBreak, kTitleLabel, kAppearance, kCategory, kAngleValue, kAngleAppearance, kRadiusAppearance,
  kBubbleAppearance, kBubbleLabels, kTernaryValue, kBinning, kColourGradient, kAppearance3D, kTitlesLabels3D,
  kTimeLineTicks, kSpiderLabels, kCount
};

// The deferred form's block: four 40-byte tick records (-3 to -6), then the four words of the
// 16-byte block of record -62.
inline constexpr int kTickDefaultsSize = 4 * 40 + 16;

// The profile place of the page shown last.
inline constexpr const char* kAxisEditingSection = "Axis Editing";
inline constexpr const char* kAxisLastPanelEntry = "Last Panel";

// The axis scale class of an axis record's flags: 3 series, 5 and 4 the special classes,
// 1 category, 2 value.
int16_t GetAxisScaleClass(uint32_t flags);
// The caption string a double-click on the axis passes for a sheet kind; 0 for no kind.
UINT AxisSheetCaption(int32_t kind);
// The groups read into the main request of a kind; 3D groups in mask2.
ChartAttrGroups AxisSheetMainGroups(int32_t kind, int16_t chartType);
// Each chart type's five axis positions: kinds and orientations (7 horizontal, 8 vertical,
// 9 depth, 0 none), 78 types from type 1.
void GetChartTypeAxisTables(const uint8_t** kinds, const uint8_t** orientations);

class CAxisDialogPropSheet : public CCancelDialogPropSheet {
 public:
  DECLARE_DYNAMIC(CAxisDialogPropSheet)
  // A sheet with no chart and no pages, for pages that are added by their caller.
  CAxisDialogPropSheet();
  // Chart editing: the kind's pages over the chart's axis, read through the view's current
  // drawing window; start page 0 opens the page shown last.
  CAxisDialogPropSheet(int32_t kind, int16_t chartId, int16_t axis, UINT captionId, PWChartViewWindow* view, int32_t startPage);
  // Tick defaults: the appearance page alone over a copy of the caller's block (kTickDefaultsSize
  // bytes, or none), copied back when the sheet ends with OK.
  CAxisDialogPropSheet(int32_t kind, UINT captionId, CWnd* parent, uint8_t* tickDefaults);
  ~CAxisDialogPropSheet() override;

  ChartAttrRequest* GetPrimaryRequest() { return &requests_[0]; }
  ChartAttrRequest* GetSecondaryRequest() { return &requests_[1]; }
  ChartAttrRequest* GetCrossingRequest() { return &requests_[2]; }
  ChartAttrRequest* GetCrossingSecondaryRequest() { return &requests_[3]; }
  int32_t GetAxisKind() const { return kind_; }
  int16_t* GetUnits() { return &units_; }
  PWChartViewWindow* GetView() const { return view_; }
  bool IsPrimaryAxisSelected() const { return primarySelected_ != 0; }
  void SetPrimaryAxisSelected(bool primary) { primarySelected_ = primary ? 1 : 0; }
  int32_t GetTernaryAxis() const { return ternaryAxis_; }
  void SetTernaryAxis(int32_t axis) { ternaryAxis_ = axis; }
  // The place the 3D pages edit, shared between them: 0 none yet, 1 to 4 one edge, 5 all four.
  int32_t GetCurrentPlace() const { return currentPlace_; }
  void SetCurrentPlace(int32_t place) { currentPlace_ = place; }
  BOOL IsDeferred() const { return deferred_; }
  BOOL IsTickSettingsOnly() const { return deferred_; }

  // The dirt word of axis 1 to 100; for any other number the scratch word, set to 0 first.
  uint32_t* GetDirtFlags(int16_t axis);
  // The one 3D dirt word for axes 1 to 6; the zeroed scratch word for any other.
  uint32_t* Get3DDirtFlags(int16_t axis);
  void GetDirtyFlags(int16_t axis, int32_t** flags);
  void GetSharedDirtyFlags(int16_t axis, int32_t** flags);
  // 1 ternary, 100 vector, 200 quality control, else 0, by the main request's chart type.
  int32_t GetChartFamily() const;
  CPropertyPage* GetPageOf(AxisPageClass pageClass) const { return pages_[int(pageClass)]; }

  // What a sheet built without a chart is set to (and tests).
  void SetAxisKind(int32_t kind) { kind_ = kind; }
  void SetView(PWChartViewWindow* view) { view_ = view; }
  void SetTickSettingsOnly(BOOL only) { deferred_ = only; }

  // A page's own write to the chart from its OnApply, with regeneration: false when the chart
  // refused it (told with 3490) or could not be drawn with it (told by the regeneration). Either
  // way the chart may hold it, so a failed Apply takes its step back.
  bool WriteFromPage(ChartAttrRequest& request);
  // A page stored into the chart itself (a scale stored at once): a failed Apply takes it back.
  void NoteWrittenByPage() { pageWrote_ = true; }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  intptr_t DoModal() override;

 private:
  void Init(int16_t chartId, int16_t axis, int32_t startPage);
  void AddKindPages();
  void Add(AxisPageClass pageClass, int form = 0);
  void ChooseStartPage(int32_t startPage);
  // The profile value that names a page class; 0 for none.
  UINT ProfileIdOf(const CPropertyPage* page) const;
  PWDrawingWindow* DrawingWnd() const;
  CPWCanvas* Canvas() const;
  // Writes the requests by their dirt flags; false when the chart refused one (told with 3490)
  // or could not be drawn with them (told by the regeneration).
  bool WriteRequests();
  enum class Stored { kStored, kRefused, kNotDrawn };
  Stored Store(ChartAttrRequest& request, bool regenerate);

  CPropertyPage* pages_[int(AxisPageClass::kCount)] = {};
  int32_t ternaryAxis_ = 0;
  ChartAttrRequest requests_[4];
  // The groups each request was read with; a write never goes beyond them.
  uint64_t readMasks_[4] = {};
  uint8_t primarySelected_ = 1;
  int16_t units_ = 0;
  PWChartViewWindow* view_ = nullptr;
  int32_t kind_ = 1;
  uint32_t dirt_[100] = {};
  uint32_t scratch_ = 0;
  uint32_t dirt3D_ = 0;
  uint8_t* tickDefaults_ = nullptr;
  BOOL deferred_ = FALSE;
  // The page group of the kind: 1 value, 2 category, 0 none.
  int group_ = 0;
  int32_t currentPlace_ = 0;
  // Set while the pages apply when one of them wrote to the chart on its own.
  bool pageWrote_ = false;
};
