#pragma once
// The symbol dialog: the plot symbols of one or several series of a chart at once, as a built-in
// symbol, a character of a font, a library picture or none, with their size and colour. High-low
// and range charts keep separate symbols for the high, middle and low values. In preferences mode
// it edits the default symbols of series 1 to 21 instead, and the colour is not offered. Each
// Apply in chart mode leaves one step in the document's history, and Cancel takes them all back.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/series_symbol.h"
#include "platform/mfc/image_list.h"
#include "ui/colour/color_button.h"
#include "ui/dialogs/cancel_dialog.h"
#include "ui/format/font_lists.h"
#include "ui/format/symbol_palette.h"
#include "ui/library/lib_picto_button.h"

class PWDrawingWindow;
class LibMgrBar;
struct MultiPaletteEntry;
class CFlatCombo;
class QListWidget;
class QPainter;
class QWidget;

inline constexpr UINT kSymbolTemplate = 202;
inline constexpr int kDefaultSymbolCount = 21;

// The working copy of one series' symbol; read tells that its record was read, and only such
// entries are written back.
struct SeriesSymbol {
  int16_t font = 0;
  int16_t size = 0;
  int16_t symbol = 0;
  uint8_t colour = 0;
  uint8_t flags = 0;
  uint8_t picture = 0;
  uint8_t pictureByte1 = 0;
  uint8_t pictureByte2 = 0;
  int16_t charSetWord = 0;
  bool read = false;
};
SymbolFormat ToSymbolFormat(const SeriesSymbol& s);
SeriesSymbol FromSymbolFormat(const SymbolFormat& f);
// 5 none, 4 library picture, 2 built-in, 3 font character.
int GetSeriesKind(const SeriesSymbol& s);

// The default symbols of series 1 to 21, kept by the preferences for new charts.
struct DefaultSymbolTable {
  int16_t fonts[kDefaultSymbolCount] = {};
  int16_t symbols[kDefaultSymbolCount] = {};
  uint8_t sizes[kDefaultSymbolCount] = {};
  int16_t charSetWords[kDefaultSymbolCount] = {};
  uint8_t flags[kDefaultSymbolCount] = {};
};
// Where the preferences record keeps the five arrays.
inline constexpr size_t kPrefsSymbolFontsAt = 642, kPrefsSymbolCharsAt = 686, kPrefsSymbolSizesAt = 729,
                        kPrefsSymbolCharSetsAt = 826, kPrefsSymbolFlagsAt = 803;
// Reads or writes the table in the core's preferences record; false without one.
bool LoadDefaultSymbolTable(DefaultSymbolTable* table);
bool StoreDefaultSymbolTable(const DefaultSymbolTable& table);
// Series n (from 1) default symbol character of the preferences; 49 past series 21 or without
// preferences.
int16_t DefaultSymbolCharacter(int series);
// The chart types that draw symbols.
bool HasSymbols(int32_t chartType);
// The level's element type (record -21, -64 or -65), and whether the chart type has the level.
int16_t LevelElementType(int level);
bool LevelExists(int level, int32_t chartType);
// The series a chart with an overlay lists: n series, the overlay from series first on, the base
// and overlay chart types and the chart's own type (72 and 73 draw the overlay over one series
// more). 0 leaves the count as it is; *offset becomes the first listed series' index when the
// base part lists none.
int ListedSymbolSeries(int n, int first, int32_t baseType, int32_t overlayType, int32_t ownType, int* offset);
// The one-byte code of a typed character in the code page of a character set (the symbol page
// for set 2, the Japanese page otherwise); -1 when the page has no one-byte code for it.
int SymbolCodeForCharacter(char16_t ch, int charSet);
// The font box's enumeration (data: the holder list): one holder a face and pitch, vertical
// faces left out; always 1.
int SymbolFontEnumProc(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD type, LPARAM data);
// The sizes the size box lists.
inline constexpr unsigned kSymbolSizes[] = {8, 9, 10, 12, 14, 18, 24, 28, 36, 48, 72};
inline constexpr int kSmallestTypedSymbolSize = 2, kLargestTypedSymbolSize = 96;

class CSymbolDlg : public CCancelDialog {
 public:
  DECLARE_DYNAMIC(CSymbolDlg)
  static constexpr int kIdSeries = 1136, kIdHigh = 1137, kIdMiddle = 1140, kIdLow = 1141, kIdStyleGroup = 1138;
  static constexpr int kIdBuiltIn = 1142, kIdFont = 1143, kIdPicture = 1144, kIdNone = 1145, kIdFontBox = 1146;
  static constexpr int kIdPictureButton = 2522, kIdLookGroup = 1139, kIdColourLabel = 1147, kIdColour = 32810;
  static constexpr int kIdSizeLabel = 516, kIdSizeBox = 594, kIdCharLabel = 1150, kIdSymbolButton = 32811;
  static constexpr int kIdKeyLabel = 1153, kIdKey = 1154, kIdSample = 1155;
  static constexpr int kIdOK = 32798, kIdCancel = 32797, kIdApply = 32802, kIdHelpButton = 32812;
  static constexpr int kHelpTopicPreferences = 3202;
  static constexpr int kLevels = 4;

  // Chart mode: series number from 1 (0 none), the chart type, the element type of a clicked
  // symbol (21, 64 or 65; 0 none) and the drawing window.
  CSymbolDlg(CWnd* parent, int series, int32_t chartType, int32_t elementType, PWDrawingWindow* window);
  // Preferences mode.
  CSymbolDlg(CWnd* parent, DefaultSymbolTable* table);
  ~CSymbolDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  void BuildLevelArrays();
  void SetupLevels();
  void FillSeriesList();
  // The kind of the first selected series (0 without a selection), or 1 when the selected
  // series differ; -1 when a selected item lies outside the list.
  int GetSelectionKind();
  int UpdateStyleControls(bool radioUpdate);
  void OnSeriesChanged();
  void OnLevel(int level);
  void OnStyleBuiltIn();
  void OnStyleFont();
  void OnStylePicture();
  void OnStyleNone();
  void OnSymbolChosen(int code);
  // The look controls.
  void FillFontBox();
  void FillSizeBox();
  void OnFontChanged();
  void SelectSymbolFont();
  void UpdateFontBox(bool on);
  void UpdateSizeBox();
  void OnSizeChanged();
  void OnSizeKillFocus();
  void OnKeyChanged();
  void OnColorChosen();
  // The library pictures.
  void HookLibraryBar();
  bool CanUseLibraryPictures() const;
  void EnablePictureButton(bool on);
  // 0 when the chosen picture could not be had, else 1.
  int OnPictureChosen(const MultiPaletteEntry* choice);
  // The previews.
  void RebuildSeriesImages();
  void InvalidateSample();
  void PaintSample(QPainter& painter);
  void PaintSeparator(QPainter& painter);
  void ApplySymbols();
  BOOL EnableApply(BOOL enable);
  void OnDialogHelp();

  // State, for the tests.
  int GetListedCount() const { return listed_; }
  int GetFirstSeriesOffset() const { return offset_; }
  int GetCurrentLevel() const { return level_; }
  int GetStyleValue() const { return styleValue_; }
  int GetSelectedSeries() const { return selectedSeries_; }
  bool IsMultiple() const { return multiple_; }
  bool IsPreferencesMode() const { return preferences_; }
  const std::vector<SeriesSymbol>& Level(int level) const { return levels_[size_t(level)]; }
  bool HasLevel(int level) const { return hasLevel_[size_t(level)]; }
  QListWidget* SeriesList() const;
  CFlatCombo* FontBox() const { return fontBox_; }
  CFlatCombo* SizeBox() const { return sizeBox_; }
  int GetSymbolFontIndex() const { return symbolFontIndex_; }
  const CPWFontHolderList& FontList() const { return fonts_; }
  int GetSampleBuilds() const { return sampleBuilds_; }
  int GetImageBuilds() const { return imageBuilds_; }
  bool IsSampleShown() const { return sampleShown_; }
  CSymbolButton& SymbolButton() { return symbolButton_; }
  CColorButton& ColourButton() { return colourButton_; }
  CLibPictoButton& PictureButton() { return pictureButton_; }
  // The entries of the chart's picture list this dialog added; Cancel removes them.
  const std::vector<int16_t>& AddedPictures() const { return addedPictures_; }
  bool IsControlEnabled(int id) const;

  int m_styleRadio = -1;
  int m_levelRadio = -1;

 protected:
  void BuildWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void EnableControl(int id, bool on);
  void ClearStyleRadios();
  void SelectLevelArray();
  std::vector<int> SelectedItems() const;
  void FlagSelectedSeries();
  void SetStyleBits(uint8_t set, uint8_t clear, bool none);
  void EnsureSymbolCharacters();
  void RefreshSymbolButton(bool withKey = true);
  void MakeLookBoxes();
  void SetSizeOfSelected(int size, bool* changed);
  void EnsureBitmap(HBITMAP* bitmap, int width, int height);
  RECT SampleArea() const;
  void ReadControls() { UpdateData(TRUE); }
  bool GetSeriesSymbols(int16_t elementType, std::vector<SeriesSymbol>& out, int first, int count);
  LRESULT DrawSymbol(const SymbolSampleRequest* request, const RECT* rect);
  LRESULT DrawSymbolGrid(const SymbolSampleRequest* request, const RECT* rect);

  CColorButton colourButton_;
  CSymbolButton symbolButton_;
  CLibPictoButton pictureButton_;
  LibMgrBar* libraryBar_ = nullptr;
  std::vector<int16_t> addedPictures_;
  int elementType_ = 0;
  int selectedSeries_ = 0;
  PWDrawingWindow* window_ = nullptr;
  int32_t chartType_ = 0;
  int level_ = 0;
  int styleValue_ = 1;
  int listed_ = 0;
  std::vector<SeriesSymbol> levels_[kLevels];
  bool hasLevel_[kLevels] = {};
  std::vector<SeriesSymbol>* current_ = nullptr;
  SeriesSymbol* currentSeries_ = nullptr;
  bool multiple_ = false;
  RECT sampleRect_{0, 0, 0, 0};
  bool imagesDirty_ = true;
  bool sampleDirty_ = false;
  bool preferences_ = false;
  std::vector<uint8_t> imageFlags_;
  DefaultSymbolTable* table_ = nullptr;
  int offset_ = 0;
  int16_t chartId_ = 0;
  bool filling_ = false;
  std::vector<int> lastSelection_;
  CFlatCombo* fontBox_ = nullptr;
  CFlatCombo* sizeBox_ = nullptr;
  CImageList fontImages_;
  CPWFontHolderList fonts_;
  int symbolFontIndex_ = -1;
  bool sizeEdited_ = false;
  bool inKeyChange_ = false;
  HBITMAP listBitmap_ = 0;
  HBITMAP sampleBitmap_ = 0;
  QWidget* samplePane_ = nullptr;
  int sampleBuilds_ = 0;
  int imageBuilds_ = 0;
  bool sampleShown_ = false;
};
