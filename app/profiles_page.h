#pragma once
// The colour profiles page of the preferences sheet: the monitor and printer (CMYK) profiles and
// the rendering intent of colour management, through the page's own colour manager, and the
// colour editor's "Show RGB Swatch" option. A change that touches CMYK colours offers to
// recompute the CMYK palettes of the open documents.
#include <memory>

#include <QString>

#include "platform/mfc/property_sheet.h"

class PWWinColorMgr;
class QComboBox;

inline constexpr UINT kProfilesPageTemplate = 195;
inline constexpr int kProfilesMonitor = 1116;
inline constexpr int kProfilesPrinter = 1117;
inline constexpr int kProfilesRGB = 1118;
inline constexpr int kProfilesIntent = 1119;
inline constexpr int kProfilesShowSwatch = 1123;
// To the main window: recompute the CMYK channels of the open documents' colour tables.
inline constexpr UINT WM_UPDATE_CMYK_PALETTES = 36069;

class CProfilesPage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CProfilesPage)
  CProfilesPage();
  ~CProfilesPage() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnMonitorProfileChange();
  void OnPrinterProfileChange();
  void OnIntentChange();

  QComboBox* List(int id) const;
  // The tip of a control; for a profile list it alternates between the profile's path and the
  // intent its header gives, through the list's tip counter.
  QString GetToolTipText(int control);
  // A showing of a tip puts each counter back to one of its two resting values.
  void NormaliseTipCounters();
  // The page's manager; null when none could be made.
  PWWinColorMgr* Manager() const { return manager_.get(); }

 private:
  void ClearProfileLists();
  void FillProfileLists();
  void FillIntentList();
  void SelectDescription(int listId, int16_t status, const char16_t* description);
  void SelectCurrentPrinter();
  void SelectCurrentIntent();
  int ApplyProfile(int kind);
  int ApplyIntent();
  bool AskGoOn();

  int m_illuminant = -1;
  int m_showRGBSwatch = 0;
  int m_exportProfiles = 0;
  int m_importProfiles = 1;
  std::unique_ptr<PWWinColorMgr> manager_;
  int tipCounters_[3] = {5, 5, 5};
};
