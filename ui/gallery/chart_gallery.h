#pragma once
// The chart gallery ("グラフギャラリー"): the modal dialog in which the user picks the chart to make
// on a page (a built-in type, a chart of the special library or of an open custom library) and
// how it is made (target canvas, auto plot, all data, sample data, axis titles, fonts). Its
// owner, the document view, answers its questions about canvases and data, and reads the choice
// through the accessors after DoModal. The settings live on in the profile section "Chart
// Gallery".
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "ui/controls/image_button.h"
#include "ui/gallery/gallery_items.h"
#include "ui/gallery/gallery_views.h"

class CCheckCombo;
class CChartListCtrl;
class CPWLibrary;
class LibMgrBar;
class QComboBox;
class QTreeWidget;

// The two templates: 222 for system dialog base heights of 19 pixels or more, else 245.
inline constexpr UINT kGalleryTemplateLarge = 222;
inline constexpr UINT kGalleryTemplateSmall = 245;
inline constexpr int kGalleryHelpTopic = 245;

// Control ids of the gallery.
inline constexpr int kGalleryViewThumbnails = 1045;
inline constexpr int kGalleryViewGrouped = 1046;
inline constexpr int kGalleryTree = 1105;
inline constexpr int kGalleryList = 1044;
inline constexpr int kGallerySelectedName = 1064;
inline constexpr int kGalleryDescriptionBox = 1073;
inline constexpr int kGalleryChartBox = 1072;
inline constexpr int kGallery2D = 1967;
inline constexpr int kGallery3D = 1048;
inline constexpr int kGalleryAllGroups = 1049;
inline constexpr int kGalleryBasic = 566;
inline constexpr int kGallerySpecial = 1060;
inline constexpr int kGalleryCustom = 1061;
inline constexpr int kGalleryCustomLabel = 1704;
inline constexpr int kGalleryCustomBox = 1062;
inline constexpr int kGalleryOpenLibrary = 1070;
inline constexpr int kGalleryTargetBox = 1063;
inline constexpr int kGalleryAutoPlot = 1065;
inline constexpr int kGalleryUseAllData = 1066;
inline constexpr int kGallerySampleData = 1067;
inline constexpr int kGallerySetAxisTitles = 1068;
inline constexpr int kGalleryWizardButton = 1042;
inline constexpr int kGalleryHelpButton = 1074;
inline constexpr int kGalleryTemplateFont = 3100;
inline constexpr int kGalleryPreferenceFont = 3101;

// The target canvas box's data of its two fixed entries.
inline constexpr int32_t kGalleryCurrentCanvas = -1;
inline constexpr int32_t kGalleryNewCanvas = -2;

inline constexpr char kGallerySection[] = "Chart Gallery";

// The gallery's template (222 or 245, whichever the base units choose), registered on first use.
UINT ChartGalleryTemplateId();

class CChartGallery : public CDialog, public GalleryViewOwner {
 public:
  DECLARE_DYNAMIC(CChartGallery)
  // parent: the view; the dialog's window goes over the parent's top-level window.
  explicit CChartGallery(CWnd* parent = nullptr);
  ~CChartGallery() override;

  // The window that answers 33808, 33809, 33811 and 35802 (the view).
  void SetOwner(HWND owner) { owner_ = owner; }
  HWND GetOwner() const { return owner_; }
  void SetSampleData(bool on) { m_sampleData = on ? 1 : 0; }
  // The library manager bar to use instead of the main frame's (null: the main frame's).
  void SetLibraryBar(LibMgrBar* bar) { givenBar_ = bar; }

  intptr_t DoModal() override;
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The profile, section "Chart Gallery". LoadSettings returns the last selection.
  void LoadSettings(int32_t* lastType, int32_t* lastSource, int32_t* lastItemId);
  void SaveSettings();
  void SaveLibraryChecks();
  void RestoreLibraryChecks();
  void OnOpenLibrary();
  void UpdateFontChoice() override;

  // The answers after DoModal.
  int32_t GetSelectedChartType() const;
  bool IsLibraryItemSelected() const;
  bool GetSelectedLibraryItem(CPWLibrary** library, int32_t* itemId) const;
  bool SelectedItemHasData() const;
  bool GetSampleData() const { return m_sampleData != 0; }
  bool GetAutoPlot() const { return m_autoPlot != 0; }
  bool GetUseAllData() const { return m_useAllData != 0; }
  bool GetSetAxisTitles() const { return m_setAxisTitles != 0; }
  bool UsePreferenceFont() const { return m_chartFont == 1; }
  int32_t GetTargetCanvas() const { return targetCanvas_; }

  // The parts, for tests and the views.
  GalleryItems& Items() { return *items_; }
  GalleryViews* Views() const { return views_.get(); }
  CChartListCtrl* List() const;
  QTreeWidget* Tree() const;
  CCheckCombo* CustomBox() const;
  QComboBox* CustomCombo() const;

  // GalleryViewOwner.
  GalleryFilter GetFilter() const override;
  LibMgrBar* GetLibraryBar() const override { return bar_; }
  CPWLibrary* GetSpecialLibrary() const override { return special_; }
  int GetCustomLibraryCount() const override;
  CPWLibrary* GetCustomLibrary(int entry) const override;
  bool IsCustomLibraryChecked(int entry) const override;
  void EnableOK(bool enable) override;
  void ShowSelectedName(const QString& name) override;
  void ShowGroupSwitches(bool show) override;
  bool IsFocusInCustomLibraryBox() const override;
  HWND GetGalleryWindow() const override { return m_hWnd; }
  void InvalidatePreview() override;
  void InvalidateDescription() override;
  QFont GetDialogFont() const override;

  // The settings (exchanged with the controls).
  int m_dimension = 0;
  int m_allGroups = 1;
  int m_bar = 1, m_line = 1, m_scatter = 1, m_area = 1, m_pie = 1, m_table = 1, m_contour = 1,
      m_statistics = 1, m_vector = 1;
  int m_basic = 1, m_special = 1, m_custom = 0;
  int m_view = 0;
  int m_autoPlot = 1, m_useAllData = 0, m_sampleData = 0, m_setAxisTitles = 0;
  int m_chartFont = 0;
  QString m_selectedName;

 protected:
  void BuildWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT AskOwner(UINT message, WPARAM wParam, LPARAM lParam) const;
  LibMgrBar* FindLibraryBar() const;
  // The entry text of a library: its file name without folder and extension.
  static QString LibraryEntryText(const CPWLibrary* library);
  // Adds the library in its sorted place; its index.
  int AddCustomEntry(CPWLibrary* library);
  int FindCustomBoxEntry(const CPWLibrary* library) const;
  void OnDimensionClick(int id);
  void OnAllGroupsClick();
  void OnGroupSwitchClick(int id);
  void OnSourceClick(int id);
  void OnCustomClick();
  void OnTargetChange();
  void OnWizardButton();
  void OnHelp();
  void EnableCustomControls(bool enable);
  void Enable2DOnlySwitches(bool enable);
  GalleryPaintAreas PaintAreas() const;
  QRect ControlRect(int id) const;
  void PaintGallery(class QPainter* painter);
  int* GroupSwitchMember(int id);

  HWND owner_ = 0;
  LibMgrBar* givenBar_ = nullptr;
  LibMgrBar* bar_ = nullptr;
  CPWLibrary* special_ = nullptr;
  CPWLibrary* chosen_ = nullptr;
  int32_t targetCanvas_ = kGalleryCurrentCanvas;
  std::unique_ptr<GalleryItems> items_;
  std::unique_ptr<GalleryViews> views_;
  CImageButton wizardButton_;
  QObject* paintFilter_ = nullptr;
  friend class GalleryPaintFilter;
};

// Runs the gallery for the view's window as the view's gallery command does, with sample data as
// given; the dialog's answer (the chart is made by the view's chart commands).
intptr_t RunChartGalleryForView(CWnd* view, HWND viewWindow, bool sampleData);
