#pragma once
// The preferences sheet: seven pages in a fixed order, opened on the page that was active when it
// was last closed with OK, with help going to the user's guide at the active page's template.
// The sheet stores nothing itself but that page's index ("Preferences" / "Last Panel").
#include "app/general_prefs_page.h"
#include "app/library_prefs_page.h"
#include "app/profiles_page.h"
#include "app/slide_prefs_page.h"
#include "app/toolbox_update_prefs_pages.h"
#include "ui/dialogs/data_prefs_page.h"
#include "platform/mfc/property_sheet.h"

class StackedTabStrip;

inline constexpr UINT kStrPreferencesCaption = 934;

class CPrefSheet : public CPropertySheet {
 public:
  DECLARE_DYNAMIC(CPrefSheet)
  CPrefSheet(UINT captionId, CWnd* parent, UINT selectPage = 0);
  ~CPrefSheet() override;

  // OK records the active page's index first; every command then goes to the sheet.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The user's guide at the active page's template (4175 without a page).
  void OnHelp();
  StackedTabStrip* GetTabStrip() const { return strip_; }

 protected:
  void BuildWindow() override;

 private:
  // Made in this order, added in the tabs' order; destroyed in the reverse of the making.
  CSoftwareUpdatePrefsPage softwareUpdatePage_;
  CDataPrefsPage dataPage_;
  CSlidePrefsPage slidePage_;
  CProfilesPage profilesPage_;
  CGeneralPrefsPage generalPage_;
  CLibraryPrefsPage libraryPage_;
  CToolboxPrefsPage toolboxPage_;
  StackedTabStrip* strip_ = nullptr;
};
