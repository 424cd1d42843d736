/*
 * Registers a bare 252 by 180 template with a caption for each listed page whose template id is
 * still free, so an earlier registration wins.
 */
#include "app/pref_pages_seam.h"

#include <QWidget>

#include "platform/mfc/dialog_template.h"

IMPLEMENT_DYNAMIC(CProfilesPage, CPropertyPage)

void RegisterEmptyPrefsTemplates() {
  const struct {
    UINT id;
    const char* caption;
  } pages[] = {{kProfilesPageTemplate, "プロファイル"}};
  for (const auto& page : pages) {
    if (FindDialogTemplate(page.id)) continue;
    DialogTemplate t;
    t.cx = 252;
    t.cy = 180;
    t.caption = QString::fromUtf8(page.caption);
    RegisterDialogTemplate(page.id, std::move(t));
  }
}
