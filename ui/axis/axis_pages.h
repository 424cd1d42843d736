#pragma once
// The axis sheet's pages whose controls and rules come with their own work: each is its
// template's caption on an empty page until then, so that the sheet's page sets, tabs and start
// pages stand as they will.
#include "platform/mfc/property_sheet.h"

class CAxisPendingPage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CAxisPendingPage)
  CAxisPendingPage(UINT templateId, const char* caption);
};

#define PW_AXIS_PENDING_PAGE(name, id)      \
  class name : public CAxisPendingPage {    \
   public:                                  \
    DECLARE_DYNAMIC(name)                   \
    static constexpr UINT kTemplateId = id; \
    name();                                 \
  };


#undef PW_AXIS_PENDING_PAGE

#include "ui/axis/axis_appearance_3d.h"
