/*
 * Registers an empty, captioned dialog template on demand, so that a page without controls can
 * already stand as a tab.
 */
#include "ui/axis/axis_pages.h"

#include "platform/mfc/dialog_template.h"

IMPLEMENT_DYNAMIC(CAxisPendingPage, CPropertyPage)

namespace {

// The axis pages' common size, that of the appearance page's template.
constexpr int kPageWidth = 300;
constexpr int kPageHeight = 170;

// Called while the base constructor's argument is evaluated, so the template exists before
// CPropertyPage receives the id. An id already registered keeps its template and caption.
UINT Registered(UINT id, const char* caption) {
  if (!FindDialogTemplate(id)) {
    DialogTemplate t;
    t.cx = kPageWidth;
    t.cy = kPageHeight;
    t.caption = QString::fromUtf8(caption);
    RegisterDialogTemplate(id, std::move(t));
  }
  return id;
}

}  // namespace

CAxisPendingPage::CAxisPendingPage(UINT templateId, const char* caption)
    : CPropertyPage(Registered(templateId, caption)) {}

#define PW_AXIS_PENDING_PAGE_IMPL(name, caption)              \
  IMPLEMENT_DYNAMIC(name, CAxisPendingPage)                   \
  name::name() : CAxisPendingPage(kTemplateId, caption) {}


#undef PW_AXIS_PENDING_PAGE_IMPL
