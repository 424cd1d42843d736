#pragma once
// The "軸ブレーク" page of the axis sheet: one break of a value axis, on the main or the twin
// axis of the selector: whether the axis is broken, where the break starts and ends (numbers, or
// dates on a date/time axis), the major interval and minor count beyond it, and how it is drawn
// (symbol position, gap width, symbol and its size).
#include <cstdint>

#include <QString>

#include "ui/axis/axis_page.h"
#include "ui/dialogs/chart_attr_request.h"

namespace pwaxis {

// The next 1-2-5 interval above (up) or below the value; 0 or less, or no number, has none and
// answers the value itself.
double StepBreakInterval(double value, bool up);
// The largest gap width and symbol size in a unit, and their up-down step.
double BreakLengthLimit(int16_t units);
double BreakLengthStep(int16_t units);

}  // namespace pwaxis

class CAxisBreakPage : public CAxisPage {
 public:
  DECLARE_DYNAMIC(CAxisBreakPage)
  static constexpr UINT kTemplateId = 216;
  static constexpr int kStrStartNotBelowEnd = 3521;
  enum : int {
    kIdFrame = 1303, kIdUseBreak = 1355,
    kIdStartLabel = 1343, kIdStart = 1356, kIdEndLabel = 1344, kIdEnd = 1341,
    kIdStartSpin = 1334, kIdEndSpin = 1335,
    kIdMajorLabel = 1346, kIdMajor = 1342, kIdMajorSpin = 1357,
    kIdAutoHeading = 1345, kIdAutoMajor = 1340,
    kIdMinorLabel = 1347, kIdMinor = 1361, kIdMinorSpin = 1358, kIdAutoMinor = 1339,
    kIdDrawingTitle = 1348,
    kIdPositionLabel = 1349, kIdPosition = 1331, kIdPositionSpin = 1336, kIdPercent = 1351,
    kIdWidthLabel = 1350, kIdWidth = 1332, kIdWidthSpin = 1337, kIdWidthUnit = 1352,
    kIdSymbolLabel = 1353, kIdSymbol = 1359,
    kIdSizeLabel = 1354, kIdSize = 1333, kIdSizeSpin = 1338, kIdSizeUnit = 1360,
  };

  CAxisBreakPage();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnVScroll(UINT code, UINT pos, int controlId) override;

  void LoadBreakControls(ChartAttrRequest* r);
  void EnableBreakControls(BOOL enable);
  void EnableAfterBreakEdits(BOOL enable);
  // FALSE (with 3521 and the focus on the end) while the shown axis's break starts at or above
  // its end; kept as the valid flag.
  BOOL ValidateBreak();

  BOOL IsValid() const { return m_bValid; }

  static void RegisterTemplate();

 protected:
  bool IsNumberEdit(int id) const override;
  BOOL OnCommitEdit(int id, const QString& text) override;
  void OnAxisSelected(int index) override;
  void OnSecondaryShown(bool shown) override;

 private:
  void OnUseBreak();
  void OnAuto(bool major);
  void OnSymbolSelChange();
  // The start and end edits' texts as the selected axis's break values.
  void StoreBreakStart();
  void StoreBreakEnd();
  void StoreBreakValue(bool end);
  void ShowBreakValueTaken(bool end);
  BOOL CommitMajor(const QString& text);
  BOOL CommitMinor(const QString& text);
  BOOL CommitPosition(const QString& text);
  BOOL CommitLength(int id, const QString& text);
  void StepMajor(int delta);
  void StepLength(int id, int delta);
  QString DateText(double seconds, double range) const;
  void PlaceSeparators();

  ChartAttrRequest* m_pMain = nullptr;
  ChartAttrRequest* m_pTwin = nullptr;
  int16_t* m_pUnits = nullptr;
  // The scale's range of the axis last loaded: the date texts' form follows it.
  double m_range = 0;
  BOOL m_bValid = FALSE;
};
