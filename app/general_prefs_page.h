#pragma once
// The general page of the preferences sheet: the document template of new documents, the
// style-set prompt, the rulers and grid of new windows, backups, TIFF on the clipboard, the
// start-up dialog, the length of the recent-file list and the import of metafile images.
#include <cstdint>

#include <QString>

#include "platform/mfc/dialog_template.h"
#include "platform/mfc/property_sheet.h"
#include "views/rulers_grid_dlg.h"

inline constexpr UINT kGeneralPrefsTemplate = 4175;

inline constexpr int kGeneralTemplatePath = 705;
inline constexpr int kGeneralBrowse = 708;
inline constexpr int kGeneralPromptStyleSet = 1038;
inline constexpr int kGeneralRulersGrid = 1037;
inline constexpr int kGeneralBackup = 11173;
inline constexpr int kGeneralTiff = 2261;
inline constexpr int kGeneralStartupDialog = 716;
inline constexpr int kGeneralRecentCount = 719;
inline constexpr int kGeneralRecentSpin = 2263;
inline constexpr int kGeneralMetafile = 1711;
inline constexpr int kGeneralPreview = 2264;
// Posted to the page as it becomes active: the template is checked.
inline constexpr UINT kMsgCheckTemplate = 36172;

inline constexpr uint32_t kPrefsMetafileObjects = 0x4000;
inline constexpr uint32_t kPrefsTiffClipboard = 0x2000000;
inline constexpr uint32_t kPrefsNoPictPreview = 0x4000000;
inline constexpr uint32_t kPrefsBackupFiles = 0x8000;

// Page units to the display unit given, kept to four decimals; and back.
double PageUnitsToDisplay(double units, int displayUnit);
double DisplayToPageUnits(double value, int displayUnit);

class CGeneralPrefsPage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CGeneralPrefsPage)
  CGeneralPrefsPage();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnApply() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnBrowse();
  void OnRulersGrid();
  void OnCheckTemplate();
  // Focus left the count: out of 1..10 it says so and the count is limited. Whether it was good.
  bool CorrectRecentCount();

  // The default template path and the profile key of this run (embedded or not).
  QString DefaultTemplatePath() const;
  QString TemplateKey() const;
  const QString& GetTemplatePath() const { return m_templatePath; }
  RulersAndGridSettings& GetRulerSettings() { return m_rulers; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowTemplatePath();

  int m_promptStyleSet = 0;
  int m_backup = 0;
  int m_tiff = 0;
  int m_startupDialog = 1;
  int m_metafile = 0;
  int m_preview = 0;
  int m_recentCount = 5;
  QString m_templatePath;
  RulersAndGridSettings m_rulers{};
  CSpinButtonCtrl m_spin;
};
