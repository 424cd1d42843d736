#pragma once
// The "表題とラベル" page of three-dimensional axes: for one edge of the chart's box the axis is
// drawn along (a place) or for all of them at once, whether the title and the labels are shown,
// their rotation, how they stand against the axis and the title text; the cell the title is
// linked to; and the label interval of category and series axes.
#include <cstdint>

#include <QString>

#include "ui/axis/axis_page.h"
#include "ui/dialogs/chart_attr_request.h"
#include "ui/dialogs/three_d_image_button.h"

class CAxisTitlesLabels3D : public CAxisPage {
 public:
  DECLARE_DYNAMIC(CAxisTitlesLabels3D)
  static constexpr UINT kTemplateId = 352;
  enum : int {
    kIdAllPlaces = 1400, kIdOnePlace = 1402, kIdPlaceImage = 1661, kIdShowTitle = 1626, kIdTitleAuto = 1628,
    kIdTitleTurnLabel = 1666, kIdTitleTurn = 1631, kIdTitleTurnSpin = 1632, kIdTitleStandLabel = 1667,
    kIdTitleStand = 1630, kIdShowLabels = 1627, kIdLabelAuto = 1629, kIdLabelTurnLabel = 1668, kIdLabelTurn = 1633,
    kIdLabelTurnSpin = 1634, kIdLabelStandLabel = 1669, kIdLabelStand = 1635, kIdIntervalLabel = 1670,
    kIdInterval = 1636, kIdIntervalSpin = 1637, kIdIntervalNoun = 1671, kIdTitle = 1638, kIdCell = 1639,
  };
  static constexpr UINT kMsgPlacePicked = 0x8401;
  // The place records' places.
  enum : int { kAtFlags = 32, kAtTurnA = 44, kAtTurnB = 46, kAtStand = 48, kAtText = 50 };

  CAxisTitlesLabels3D();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  int CurrentPlace() const { return m_nPlace; }
  bool ModeA() const;
  C3DImageButton& PlaceImage() { return m_image; }

  static void RegisterTemplate();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Load();
  void EnableGroup(bool title);
  // The working copy of the current place's title (or label) block, and its writing back.
  void ReadCopy(bool title, uint8_t* copy) const;
  void WriteCopy(bool title, const uint8_t* copy);
  void OnShow(bool title);
  void OnAuto(bool title);
  void OnStand(bool title);
  void CommitTurn(bool title);
  void CommitTitle();
  void CommitInterval();
  void OnIntervalSpin(int delta);
  void OnPlace(bool all);
  LRESULT OnPlacePicked();
  int TurnAt() const { return ModeA() ? kAtTurnA : kAtTurnB; }
  uint32_t AutoBit() const { return ModeA() ? 0x2 : 0x4; }
  bool HasInterval() const;

  ChartAttrRequest* m_pMain = nullptr;
  ChartAttrRequest* m_pTwin = nullptr;
  int m_nPlace = 0;
  bool m_refusing = false;
  bool m_editing = false;
  bool m_intervalChanged = false;
  C3DImageButton m_image;
};
