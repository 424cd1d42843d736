#pragma once
// The "表題とラベル" page of the axis sheet: whether the axis title and the tick labels are shown,
// their side of the axis and rotation, the title's text and its data cell, and the label interval
// of category axes, for the edited axis and its twin. A ternary chart's three axes take a second
// form of the page, whose selector names the triangle's sides.
#include <cstdint>

#include <QPointer>
#include <QString>

#include "platform/mfc/dialog_template.h"
#include "ui/axis/axis_page.h"
#include "ui/controls/mbcs_edit.h"
#include "ui/dialogs/chart_attr_request.h"

class CAxisTitleLabelPage : public CAxisPage {
 public:
  DECLARE_DYNAMIC(CAxisTitleLabelPage)
  static constexpr UINT kTemplateId = 310;
  enum : int {
    kIdFrame = 2037, kIdSelector = 1308, kIdShowSecondary = 1376,
    kIdShowTitle = 1438, kIdTitlePlaceLabel = 1415, kIdTitlePlace = 1439, kIdTitleTurnLabel = 1429,
    kIdTitleTurn = 1440, kIdTitleAngleLabel = 1430, kIdTitleAngle = 1441, kIdTitleAngleSpin = 1442,
    kIdTitleFollows = 651,
    kIdShowLabels = 1555, kIdLabelPlaceLabel = 1431, kIdLabelPlace = 1547, kIdLabelTurnLabel = 1432,
    kIdLabelTurn = 1548, kIdLabelAngleLabel = 1433, kIdLabelAngle = 1549, kIdLabelAngleSpin = 1550,
    kIdLabelsFollow = 1538,
    kIdIntervalLabel = 1443, kIdInterval = 1559, kIdIntervalSpin = 1560, kIdIntervalNoun = 1444,
    kIdExtraLabel = 1434, kIdExtra = 1428,
    kIdTitleTextLabel = 1435, kIdTitleText = 1551, kIdCellLabel = 1436, kIdCell = 1552, kIdHint = 1437,
  };
  // Record -98's flags.
  static constexpr uint32_t kTitleFar = 0x1, kLabelsFar = 0x2, kTitleAuto = 0x4, kLabelsAuto = 0x8;
  static constexpr uint32_t kTitleHidden = 0x4000, kLabelsHidden = 0x8000;
  // Rotation codes: 1 to 4 the right angles, 5 automatic, 100 + n n degrees.
  static constexpr int kTurnAuto = 5, kTurnOther = 6, kTurnDegrees = 100;

  CAxisTitleLabelPage();
  ~CAxisTitleLabelPage() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // State, for tests.
  bool IsTernaryForm() const { return m_ternary; }
  bool IsIntervalMode() const { return m_intervalMode; }
  uint32_t PrivateMask(int index) const { return m_masks[index & 1]; }
  CMBCSEdit* TitleEdit() const { return m_titleEdit; }

  static void RegisterTemplate();

 private:
  // The request shown and the index of its private mask.
  ChartAttrRequest* Shown() const;
  int ShownIndex() const;
  bool LinkSkipped() const;
  bool IndexOneSelected() const;
  void Mark(uint32_t bits) { m_masks[ShownIndex()] |= bits; }

  void ReloadShown();
  void LoadAxis(ChartAttrRequest* r);
  void LoadCommon(ChartAttrRequest* r);
  void EnableGroups();
  void UpdateIntervalNoun();
  void OnShowPart(bool title);
  void OnTitleTextChanged();
  void CommitTitleText();
  void OnPlace(bool title);
  void OnTurn(bool title);
  void CommitAngle(bool title);
  void CommitInterval();
  void OnIntervalSpin(const NMUPDOWN& n);
  void OnSecondaryAxis();
  double IntervalBound(const ChartAttrRequest* r) const;
  void Refuse(int editId, const QString& message);

  // The ternary form.
  void FillTernarySelector();
  void ShowTernaryControls();
  void LoadTernaryAxis(int32_t axis);
  void EnableTernaryGroup(bool title, bool state);
  void OnTernaryShow(bool title);
  void OnTernaryPlace();
  void OnTernaryFollows(bool title);
  ChartAttrRequest* TernaryRequest(int32_t axis) const;

  void Show(std::initializer_list<int> ids, bool show);
  void Enable(std::initializer_list<int> ids, bool enable);
  bool SelectByData(int listId, int data);

  QPointer<CMBCSEdit> m_titleEdit;
  bool m_attachEarly = false;
  bool m_loading = false;
  bool m_intervalMode = false;
  bool m_ternary = false;
  bool m_refusing = false;
  uint32_t m_masks[2] = {0, 0};
  int m_angleMin = 0, m_angleMax = 359;
  QString m_nouns[2];
  QString m_extra;
};
