/*
 * Collects the seven pages into one tabbed sheet and carries the last used tab from one session to
 * the next through the profile. The constructor adds the pages and then chooses the start page;
 * OnCommand writes the index back on OK.
 */
#include "app/pref_sheet.h"

#include <QWidget>

#include "core/user_guide.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/profile/profile.h"
#include "platform/win32/dialogs.h"

IMPLEMENT_DYNAMIC(CPrefSheet, CPropertySheet)

namespace {
const QString kSection = QStringLiteral("Preferences");
const QString kLastPanel = QStringLiteral("Last Panel");
}  // namespace

CPrefSheet::CPrefSheet(UINT captionId, CWnd* parent, UINT selectPage) : CPropertySheet(captionId, parent, selectPage) {
  // The stored index counts tabs in this order, so moving a page here makes an old value open
  // another tab.
  for (CPropertyPage* page : {static_cast<CPropertyPage*>(&generalPage_), static_cast<CPropertyPage*>(&slidePage_),
                              static_cast<CPropertyPage*>(&dataPage_), static_cast<CPropertyPage*>(&profilesPage_),
                              static_cast<CPropertyPage*>(&libraryPage_), static_cast<CPropertyPage*>(&toolboxPage_),
                              static_cast<CPropertyPage*>(&softwareUpdatePage_)})
    AddPage(page);
  const int last = pwprofile::GetProfileInt(kSection, kLastPanel, 0);
  // Must follow the AddPage calls, as the page count bounds the value: 6 is kept, 7 or -1 gives 0.
  m_psh.nStartPage = UINT(last >= 0 && last < GetPageCount() ? last : 0);
}

CPrefSheet::~CPrefSheet() = default;

void CPrefSheet::BuildWindow() {
  CPropertySheet::BuildWindow();
  // Stacked tabs: the tabs wrap into rows instead of scrolling.
  strip_ = UseStackedTabs(GetTabControl());
}

BOOL CPrefSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDOK) pwprofile::WriteProfileInt(kSection, kLastPanel, GetActiveIndex());
  if (LOWORD(wParam) == kIdHelp) {
    OnHelp();
    return TRUE;
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

void CPrefSheet::OnHelp() {
  const CPropertyPage* page = GetActivePage();
  // A page whose template id is 0 also falls back to the general topic.
  const UINT topic = page && page->GetTemplateId() ? page->GetTemplateId() : kGeneralPrefsTemplate;
  OpenUserGuide(int(topic));
}
