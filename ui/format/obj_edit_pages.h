#pragma once
// The seven pages of the object format sheet. Each is a page of its own template and caption;
// the sheet reaches them through these classes. Their controls come with the pages' own work.
#include <cstdint>

#include "platform/mfc/property_sheet.h"

// The pages' dialog templates, also the values of "Last Panel" and the help topics.
inline constexpr UINT kColorsPageId = 105;
inline constexpr UINT kArrowsPageId = 204;
inline constexpr UINT kLinesPageId = 205;
inline constexpr UINT kFontsPageId = 206;
inline constexpr UINT kShadowsPageId = 207;
inline constexpr UINT kSpacingPageId = 4171;
inline constexpr UINT kDataPageId = 4183;

// Registers the seven templates (once per process; later calls change nothing).
void RegisterObjEditTemplates();

class CObjEditPage : public CPropertyPage {
 public:
  explicit CObjEditPage(UINT templateId);
};

class CObjEditArrows : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditArrows)
  CObjEditArrows();
  // The arrow state of the selection: bits 0x8000, 0x40000 and 0x80000 of the sheet's hide mask.
  void SetArrowFlags(int32_t flags) { arrowFlags_ = flags; }
  int32_t GetArrowFlags() const { return arrowFlags_; }

 private:
  int32_t arrowFlags_ = 0;
};

class CObjEditColors : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditColors)
  CObjEditColors();
};

class CObjEditLines : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditLines)
  CObjEditLines();
};

class CObjEditShadows : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditShadows)
  CObjEditShadows();
};

class CObjEditFonts : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditFonts)
  CObjEditFonts();
  // Whether the page applied a text size of its own; it applies none yet.
  BOOL IsSizeApplied() const { return FALSE; }
};

class CObjEditSpacing : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditSpacing)
  CObjEditSpacing();
};

class CObjEditData : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditData)
  CObjEditData();
};
