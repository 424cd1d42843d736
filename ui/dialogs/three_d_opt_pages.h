#pragma once
// The pages of the 3D options sheet. A page keeps each value twice, the current one bound to its
// control and the baseline as loaded or last applied; a bit of m_dwDirty is set while the values
// it stands for differ from their baselines. A page never touches the chart: the sheet fills its
// values before its window exists, and on Apply the page hands itself to the sheet's step.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "platform/mfc/image_list.h"
#include "platform/mfc/property_sheet.h"

class C3DOptionsSheet;
class QPainter;
class QObject;

inline constexpr UINT k3DGeneralPageId = 347;
inline constexpr UINT k3DAppearancePageId = 350;
inline constexpr UINT k3DGridsPageId = 353;
inline constexpr UINT k3DSizePageId = 356;
inline constexpr UINT k3DElementsPageId = 357;
inline constexpr UINT k3DWidthPageId = 359;
inline constexpr UINT k3DAppearanceXYZPageId = 360;

// The page templates; made once, on the first page's construction.
void RegisterThreeDOptionsTemplates();

class C3DOptionsBasePage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(C3DOptionsBasePage)
  explicit C3DOptionsBasePage(UINT templateId);

  uint32_t GetDirty() const { return m_dwDirty; }
  void SetKind(int32_t kind) { m_nKind = kind; }

  uint32_t m_dwDirty = 0;
  int32_t m_nKind = 0;

 protected:
  // The sheet, when the page's parent is a 3D options sheet; null for any other.
  C3DOptionsSheet* GetOptionsSheet() const;
  void MarkDirty(uint32_t bit, bool changed) { m_dwDirty = changed ? (m_dwDirty | bit) : (m_dwDirty & ~bit); }
  // The protocol's set-up after the controls show the values: baselines taken, bits cleared.
  void StartProtocol();
  // The protocol's Apply: the sheet's step runs while a bit is set; when it stores (or there is
  // no such sheet) the values become the baselines and the bits clear. A refused store keeps the
  // bits, so the page stays modified and Apply stays enabled.
  BOOL ApplyThroughSheet(const std::function<BOOL(C3DOptionsSheet&)>& step);
  virtual void TakeBaselines() = 0;
  // A step of a field the spin does not move itself: a negative change raises the value.
  static int SpinStep(int value, int delta, int step, int lowest, int highest);
  // The spin keeps the system's default range (upper 0, lower 100): the up arrow is a negative
  // change.
  void KeepDefaultSpinRange(int spinId);
  void ShowItem(int id, bool show);
  // An up-down notification of one of spins: its id and position change.
  // A field's number while it is being typed: taken when it is a number within the range, else
  // left for the reading of the controls (when the field is left or applied) to report.
  bool ReadFieldQuietly(int id, int lowest, int highest, int& value);
  // The page modified while a bit is set, or while a field holds a text it could not take: Apply
  // then reads the controls and reports that text, where a grey Apply left it shown untaken.
  void ShowModified() { SetModified(m_dwDirty != 0 || !unread_.empty()); }
  static bool IsSpinNotice(WPARAM wParam, LPARAM lParam, int spinId, int* delta);

 private:
  std::set<int> unread_;  // the fields whose text was not taken
};

class C3DGeneral : public C3DOptionsBasePage {
 public:
  DECLARE_DYNAMIC(C3DGeneral)
  static CObject* CreateObject();
  static constexpr int kIdLabelsGroup = 779;
  static constexpr int kId3D = 2039;
  static constexpr int kIdOutsidePlanes = 689;
  static constexpr int kIdExcludeOutside = 691;
  static constexpr int kIdFillGroup = 753;
  static constexpr int kIdFillWireframe = 757;
  static constexpr int kIdColorByValue = 761;
  C3DGeneral();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnValueChanged();

  int m_b3D = 0;
  int m_bOutsidePlanes = 1;
  int m_bExcludeOutside = 1;
  int m_bFillWireframe = 0;
  int m_bColorByValue = 0;

 protected:
  void TakeBaselines() override;

 private:
  int base3D_ = 0, baseOutside_ = 0, baseExclude_ = 0, baseFill_ = 0, baseColor_ = 0;
};

class C3DGrids : public C3DOptionsBasePage {
 public:
  DECLARE_DYNAMIC(C3DGrids)
  static CObject* CreateObject();
  static constexpr int kIdWest = 2042;
  static constexpr int kIdNorth = 2043;
  static constexpr int kIdBottom = 693;
  static constexpr int kIdSouth = 695;
  static constexpr int kIdEast = 697;
  static constexpr int kIdTop = 699;
  static constexpr int kIdAllPlanes = 704;
  static constexpr int kIdOnePlane = 707;
  static constexpr int kIdPlane = 710;
  static constexpr int kIdThickness = 713;
  static constexpr int kIdThicknessSpin = 715;
  static constexpr int kIdSquareGrid = 701;
  static constexpr int kIdPreview = 721;
  static constexpr int kMaxThickness = 35690;
  static constexpr int kNoPlane = 6;
  static constexpr UINT kPlanesBitmap = 2935;
  C3DGrids();
  ~C3DGrids() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnValueChanged();
  // The bits and the rules from the current values, without reading the controls.
  void ComputeBits();
  void OnThicknessSpin(int delta);
  // The preview of the plane under the mouse, drawn in page client coordinates.
  void OnPaint(QPainter& painter);
  // A mouse move anywhere on the page, at a point of the page's client area.
  void OnPageMouseMove(const QPoint& pagePoint);

  int m_bWest = 0;
  int m_bNorth = 0;
  int m_bBottom = 0;
  int m_bSouth = 0;
  int m_bEast = 0;
  int m_bTop = 0;
  int m_nThicknessMode = 0;  // 0 all planes, 1 one plane only
  int m_nPlane = 0;          // index in the list: west, north, bottom, south, east, top
  int m_nThickness = 1;      // points
  int m_bSquareGrid = 0;
  int m_anPlaneThickness[6] = {};  // points, in the list's order
  int m_nHotPlane = kNoPlane;
  CImageList m_imlPlanes;

 protected:
  void TakeBaselines() override;

 private:
  void UpdateThicknessBit();
  int basePlanes_[6] = {};
  int baseSquare_ = 0;
  int basePlane_ = 0;
  int baseThickness_ = 0;
  int basePlaneThickness_[6] = {};
  QObject* mouseWatch_ = nullptr;
  QWidget* preview_ = nullptr;
};

class C3DAppearance : public C3DOptionsBasePage {
 public:
  DECLARE_DYNAMIC(C3DAppearance)
  static CObject* CreateObject();
  static constexpr int kIdSeriesWidth = 718;
  static constexpr int kIdCategoryWidth = 723;
  static constexpr int kIdBar = 725;
  static constexpr int kIdPyramid = 727;
  static constexpr int kIdSpire = 729;
  static constexpr int kIdCylinder = 731;
  C3DAppearance();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnValueChanged();
  // The bits and the rules from the current values, without reading the controls.
  void ComputeBits();

  int m_nSeriesWidth = 0;
  int m_nCategoryWidth = 0;
  int m_nShape = 0;

 protected:
  void TakeBaselines() override;

 private:
  int baseSeries_ = 0, baseCategory_ = 0, baseShape_ = 0;
};

class C3DAppearanceXYZ : public C3DOptionsBasePage {
 public:
  DECLARE_DYNAMIC(C3DAppearanceXYZ)
  static CObject* CreateObject();
  static constexpr int kIdFillUnder = 765;
  static constexpr int kIdNoProjection = 767;
  static constexpr int kIdProjectLines = 769;
  static constexpr int kIdProjectSurface = 771;
  static constexpr int kIdContourGroup = 773;
  static constexpr int kIdContoursOnSurface = 775;
  static constexpr int kIdContoursOnTop = 777;
  C3DAppearanceXYZ();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnValueChanged();

  int m_bFillUnderSurface = 0;
  int m_nProjection = 0;
  int m_bContoursOnSurface = 0;
  int m_bContoursOnTop = 0;

 protected:
  void TakeBaselines() override;

 private:
  int baseFill_ = 0, baseProjection_ = 0, baseSurface_ = 0, baseTop_ = 0;
};

class C3DElements : public C3DOptionsBasePage {
 public:
  DECLARE_DYNAMIC(C3DElements)
  static CObject* CreateObject();
  static constexpr int kIdDropXY = 741;
  static constexpr int kIdDropYZ = 743;
  static constexpr int kIdDropXZ = 747;
  static constexpr int kIdDropNone = 751;
  static constexpr int kIdFaceXY = 755;
  static constexpr int kIdFaceYZ = 759;
  static constexpr int kIdFaceXZ = 763;
  static constexpr int kIdDropSample = 2184;
  static constexpr int kIdSymbolSample = 2183;
  static constexpr UINT kDropSamples[4] = {446, 2939, 2943, 2947};
  static constexpr UINT kSymbolSamples[3] = {2951, 2952, 2953};
  C3DElements();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnValueChanged();
  void UpdateSample();
  // The bitmaps the two samples show now; 0 before the page's window exists.
  UINT ShownDropSample() const { return shownDrop_; }
  UINT ShownSymbolSample() const { return shownSymbol_; }

  int m_nDropLines = 0;    // 0 XY, 1 YZ, 2 XZ, 3 none
  int m_nSymbolPlane = 0;  // 0 XY, 1 YZ, 2 XZ

 protected:
  void TakeBaselines() override;

 private:
  int baseDrop_ = 0, baseSymbol_ = 0;
  UINT shownDrop_ = 0, shownSymbol_ = 0;
};

class C3DSize : public C3DOptionsBasePage {
 public:
  DECLARE_DYNAMIC(C3DSize)
  static CObject* CreateObject();
  static constexpr int kIdThickness = 737;
  static constexpr int kIdThicknessSpin = 739;
  static constexpr int kIdWidth = 733;
  static constexpr int kIdWidthSpin = 735;
  static constexpr int kMaxWidth = 250;
  C3DSize();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnValueChanged();
  // The bits and the rules from the current values, without reading the controls.
  void ComputeBits();

  int m_nRibbonThickness = 1;  // percent of the grid
  int m_nRibbonWidth = 1;      // points

 protected:
  void TakeBaselines() override;

 private:
  int baseThickness_ = 0, baseWidth_ = 0;
};

class C3DWidth : public C3DOptionsBasePage {
 public:
  DECLARE_DYNAMIC(C3DWidth)
  static CObject* CreateObject();
  static constexpr int kIdWidth = 745;
  static constexpr int kIdWidthSpin = 749;
  C3DWidth();

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnValueChanged();
  // The bits and the rules from the current values, without reading the controls.
  void ComputeBits();

  int m_nSurfaceWidth = 1;  // percent of the grid

 protected:
  void TakeBaselines() override;

 private:
  int baseWidth_ = 0;
};
