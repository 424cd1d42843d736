#pragma once
// The font bar and the text-box bar until the controls subsystem's own bars exist. The font bar
// is a flat tool bar whose font-name (32901) and size (32824) buttons are covered by two lists:
// the faces of the font map and the sizes 8 to 45. It reloads the faces on PWM_REBUILDFONTS and
// asks the text target's view for the state of its items.
#include <functional>
#include <memory>

#include "platform/mfc/tool_bar.h"
#include "platform/win32/richedit.h"

class QComboBox;
class CCmdUI;
class CColorPalette;

inline constexpr UINT kFontBarFontName = 32901;
inline constexpr UINT kFontBarFontSize = 32824;

class CTextBar : public CFlatToolBar {
 public:
  DECLARE_DYNAMIC(CTextBar)
  CTextBar();
  ~CTextBar() override;
  // The bar (Create makes it this way too), sending the docking notices to its owner.
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, const RECT& borders = RECT{},
                UINT id = AFX_IDW_TOOLBAR) override;
  // The buttons of the resource with their prompts and tool tips from the string table.
  BOOL LoadToolBar(UINT resourceId);

  // Makes the two lists over their buttons on first call (the font list filled from the font
  // map as it is, the size list with 8, 9, 10, 12, 14, 16, 20, 24, 30, 45 and 12 selected, the
  // style and alignment buttons checkable), then lays the bar's frame out. Nothing when either
  // button is missing.
  void LayoutCombos();
  QComboBox* GetFontNameList() const { return fontNames_; }
  QComboBox* GetFontSizeList() const { return fontSizes_; }

  // The font list from the process font map: one item per face (sorted, a face once, vertical
  // "@" faces left out), item data character set | pitch and family << 16. With build, an empty
  // map is built first. FALSE (list unchanged) when the map has no font or the list is missing.
  BOOL FillFontList(bool build = false);

  // The window that answers PWM_UPDATETEXTCMD for an item: the text target's active view, or
  // the target when it has none; 0 when there is no target. The main frame installs it.
  using TargetLookup = std::function<HWND()>;
  void SetTargetLookup(TargetLookup lookup) { targetLookup_ = std::move(lookup); }
  // The state of item number (0 font name, 1 size, 2 colour, 3 bold, 4 italic, 5 underline,
  // 6 left, 7 centre, 8 right): the target decides; when none answers the item is disabled and
  // its button unchecked.
  void UpdateCommand(CCmdUI* cmdUI, int number);

  // The text target's window, which PWM_APPLYTEXTFORMAT reaches; 0 when there is none. The main
  // frame installs it.
  void SetFormatTargetLookup(TargetLookup lookup) { formatTargetLookup_ = std::move(lookup); }
  // The user's choice in the lists: the face (its name up to " [", its character set and pitch
  // and family from the item) or the size in points goes to the text target as a character
  // format whose mask names only that attribute. FALSE when there is no target or no item.
  BOOL ApplyFontName(int index);
  BOOL ApplyFontSize(int index);
  const CHARFORMAT2W& GetCharFormat() const { return charFormat_; }
  const PARAFORMAT2& GetParaFormat() const { return paraFormat_; }
  int GetColorIndex() const { return colorIndex_; }

  // The bar's own buttons. Bold (32899), italic (32902) and underline (32903) toggle their
  // effect and send it alone; left (32904), centre (32905) and right (32906) set the alignment;
  // the text colour (32907) is picked from the colour palette. Each goes to the text target,
  // which then has the focus back; other buttons are commands of the owner.
  void OnButton(UINT id) override;
  // The colour palette of the text colour button, made on first use.
  CColorPalette* GetColorPalette();

  // The selection's attributes from a drawing window; the format display is the controls
  // subsystem's, so nothing is shown yet.
  void RefreshSelectionAttributes(const void* record);

  // PWM_REBUILDFONTS: 1 when the font map could be had (the list reloaded), else 0.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  QComboBox* fontNames_ = nullptr;  // children of the bar's tool bar
  QComboBox* fontSizes_ = nullptr;
  TargetLookup targetLookup_;
  TargetLookup formatTargetLookup_;
  CHARFORMAT2W charFormat_{};
  PARAFORMAT2 paraFormat_{};
  int colorIndex_ = 0;
  std::unique_ptr<CColorPalette> palette_;

  HWND FormatTarget() const;
  void ToggleEffect(DWORD mask, DWORD effect);
  void SetAlignment(UINT id);
  void PickColor();
  // The target's frame is activated and the focus goes back to where it was inside it.
  static void ActivateTarget(HWND target);
};

// The text-box bar: a flat tool bar filled from its resource.
class CTextEditBar : public CFlatToolBar {
 public:
  DECLARE_DYNAMIC(CTextEditBar)
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, const RECT& borders = RECT{},
                UINT id = AFX_IDW_TOOLBAR) override;
  // The buttons of the resource with their prompts and tool tips from the string table.
  BOOL LoadToolBar(UINT resourceId);
};
