#pragma once
// The pages of the preferences sheet until their own issues land: each is an empty page of its
// dialog template and caption, which applies nothing.
#include "platform/mfc/property_sheet.h"

inline constexpr UINT kProfilesPageTemplate = 195;

// Registers the empty templates that no page has registered yet.
void RegisterEmptyPrefsTemplates();

#define PW_EMPTY_PREFS_PAGE(Name, Template)                  \
  class Name : public CPropertyPage {                        \
   public:                                                   \
    DECLARE_DYNAMIC(Name)                                    \
    Name() : CPropertyPage(Template) {}                      \
  };

PW_EMPTY_PREFS_PAGE(CProfilesPage, kProfilesPageTemplate)

#undef PW_EMPTY_PREFS_PAGE
