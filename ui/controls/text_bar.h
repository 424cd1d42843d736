#pragma once
// The text format bar and the paragraph format bar. The text format bar is the application's
// flat tool bar of character and paragraph formatting: a font name list and a font size list
// over their buttons (32901, 32824), the text colour button and the bold, italic, underline and
// alignment buttons. It sends what the user changes to the main frame's text target as a
// CHARFORMAT2W or PARAFORMAT2 whose mask names only the changed attributes, and shows the format
// of the current selection (a text object of a page, or a data-sheet cell) in its controls. The
// paragraph format bar switches bullets and paragraph numbering the same way.
#include <functional>
#include <memory>

#include <QPoint>
#include <QString>

#include "platform/mfc/image_list.h"
#include "platform/mfc/tool_bar.h"
#include "platform/win32/fonts.h"
#include "platform/win32/richedit.h"
#include "ui/format/font_lists.h"

class QComboBox;
class QObject;
class CCmdUI;
class CColorPalette;
class CFlatCombo;
class PWCellInfo;
struct ObjectRecord;

inline constexpr UINT kFontBarFontName = 32901;
inline constexpr UINT kFontBarFontSize = 32824;
inline constexpr UINT kFontBarTextColour = 32907;
inline constexpr UINT kFontBarBold = 32899;
inline constexpr UINT kFontBarItalic = 32902;
inline constexpr UINT kFontBarUnderline = 32903;
inline constexpr UINT kFontBarAlignLeft = 32904;
inline constexpr UINT kFontBarAlignCentre = 32905;
inline constexpr UINT kFontBarAlignRight = 32906;
inline constexpr UINT kTextEditBarBullets = 32913;
inline constexpr UINT kTextEditBarNumbers = 32912;

// The missing-font warning and its title.
inline constexpr int kStrMissingFont = 4600;
inline constexpr int kStrMissingFont2 = 4601;
inline constexpr int kStrMissingFont3 = 4602;

// How the bar enumerates the installed fonts; the platform's enumeration unless a test puts its
// own in place (null puts the platform's back).
using TextBarFontEnumerator = int (*)(HDC, const LOGFONTW*, FONTENUMPROCW, LPARAM, DWORD);
void SetTextBarFontEnumerator(TextBarFontEnumerator enumerator);

// The face of the first family that matches lf on the screen, copied into face (32 characters);
// face is left as it was when none matches.
void FindFirstFaceName(const LOGFONTW* lf, WCHAR* face);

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

  // Makes the two lists over their buttons on first call (the font list filled, the size list
  // with 8 to 45 and 12 selected, the style and alignment buttons checkable), then puts them on
  // their buttons and lays the frame out. Nothing when either button is missing.
  void LayoutCombos();
  QComboBox* GetFontNameList() const;
  QComboBox* GetFontSizeList() const;

  // The installed fonts into the bar's font list (one record a face, vertical "@" faces and
  // OEM faces left out, sorted) and the font name list. With build the font table is built first.
  // FALSE when the name list is missing.
  BOOL FillFontList(bool build = false);
  const CPWFontHolderList& GetFontList() const { return fonts_; }

  // The item of the name list whose face is face (with anyCharSet, or one of the English and
  // local names of the bar's current face; otherwise of that character set too); -1 when none.
  int FindFontItem(const QString& face, int charSet, BOOL anyCharSet);
  // The position in the font list of the record of face (and charSet unless anyCharSet); -1.
  int FindFontRecord(const QString& face, int charSet, BOOL anyCharSet);
  // The index of size (points) in the size list, inserted in order when absent.
  int FindOrInsertSize(int size);

  // The format of the selected object (or the current page's selected text) in the controls.
  void ShowObjectFormat(const ObjectRecord* object);
  // The format of the data sheet's current cell in the controls.
  void ShowCellFormat(const PWCellInfo& cell);
  // Warns once for every second request of a path (alternating is its flag); never after the
  // user cancelled the warning.
  void WarnMissingFont(const QString& face, int charSet, bool* alternating);
  BOOL IsFontWarningOff() const { return noFontWarning_; }
  // The attributes the canvas reports for the selection.
  void RefreshSelectionAttributes(const void* record);

  // The window that answers PWM_UPDATETEXTCMD for an item: the text target's active view, or
  // the target when it has none; 0 when there is no target. The main frame installs it.
  using TargetLookup = std::function<HWND()>;
  void SetTargetLookup(TargetLookup lookup) { targetLookup_ = std::move(lookup); }
  // The state of item number (0 font name, 1 size, 2 colour, 3 bold, 4 italic, 5 underline,
  // 6 left, 7 centre, 8 right): the target decides; when none answers the item is disabled and
  // its button unchecked.
  void UpdateCommand(CCmdUI* cmdUI, int number);

  // The text target's window, which PWM_APPLYTEXTFORMAT reaches; 0 when there is none. The main
  // frame installs it, and the answer whether that target is the data window.
  void SetFormatTargetLookup(TargetLookup lookup) { formatTargetLookup_ = std::move(lookup); }
  void SetDataTargetQuery(std::function<bool()> query) { dataTargetQuery_ = std::move(query); }
  bool IsDataWindowTarget() const { return dataTargetQuery_ && dataTargetQuery_(); }

  // The user's choice in the lists goes to the text target. FALSE when there is no target or
  // no such item.
  BOOL ApplyFontName(int index);
  BOOL ApplyFontSize(int index);
  const CHARFORMAT2W& GetCharFormat() const { return charFormat_; }
  const PARAFORMAT2& GetParaFormat() const { return paraFormat_; }
  int GetColorIndex() const { return colorIndex_; }

  // The bar's own buttons after their release: bold, italic and underline toggle and send their
  // effect alone, the alignments set the paragraph's; other buttons are commands of the owner.
  void OnButton(UINT id) override;
  // The colour palette of the text colour button, made on first use.
  CColorPalette* GetColorPalette();
  // Asks window for the colour set (PWM_GETCOLORSET) and gives it to the palette.
  void SetColorSet(CWnd* window);

  // The fly-by help of the buttons goes to the main window's status line.
  void SetStatusText(const QString& text);
  // A right press: the control-bar menu of the text target's view at the screen point.
  void ShowBarsMenu(QPoint screen);

  // PWM_REBUILDFONTS, the close box and the display change.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class TextBarInput;
  CFlatCombo* fontNames_ = nullptr;  // children of the bar's tool bar
  CFlatCombo* fontSizes_ = nullptr;
  CImageList fontImages_;
  CPWFontHolderList fonts_;
  TargetLookup targetLookup_;
  TargetLookup formatTargetLookup_;
  std::function<bool()> dataTargetQuery_;
  CHARFORMAT2W charFormat_{};
  PARAFORMAT2 paraFormat_{};
  int colorIndex_ = 0;
  BOOL noFontWarning_ = FALSE;
  std::unique_ptr<CColorPalette> palette_;
  QObject* input_ = nullptr;

  HWND FormatTarget() const;
  void ToggleEffect(DWORD mask, DWORD effect);
  void SetAlignment(UINT id);
  // Checks the alignment's button and stores it, sending nothing.
  void ShowAlignment(WORD alignment);
  void SetChecked(UINT id, bool on);
  void PickColor();
  void FreeFonts();
  void SelectSize(LONG height);
  // The target's frame is activated and the focus goes back to where it was inside it.
  static void ActivateTarget(HWND target);
};

// The paragraph format bar: bullets (32913) and numbering (32912) go to the text target.
class CTextEditBar : public CFlatToolBar {
 public:
  DECLARE_DYNAMIC(CTextEditBar)
  CTextEditBar();
  ~CTextEditBar() override;
  BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, const RECT& borders = RECT{},
                UINT id = AFX_IDW_TOOLBAR) override;
  // The buttons of the resource with their prompts and tool tips from the string table.
  BOOL LoadToolBar(UINT resourceId);

  // The receiver of the numbering: the main window while the program runs embedded, else the
  // main frame's text target. Installed by the main frame.
  using TargetLookup = std::function<HWND()>;
  void SetFormatTargetLookup(TargetLookup lookup) { formatTargetLookup_ = std::move(lookup); }
  const PARAFORMAT2& GetParaFormat() const { return paraFormat_; }

  // After the release of 32912 or 32913: the numbering switched and sent.
  void OnButtonReleased(UINT id, bool wasChecked);
  void OnButton(UINT id) override;
  void SetStatusText(const QString& text);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // A move to another side posts PWM_RELAYOUTBAR to the owner.
  void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;

 private:
  PARAFORMAT2 paraFormat_{};
  TargetLookup formatTargetLookup_;
  QObject* input_ = nullptr;
};
