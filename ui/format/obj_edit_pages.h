#pragma once
// The seven pages of the object format sheet. Each is a page of its own template and caption;
// the sheet reaches them through these classes. The lines, colours, shadows and arrows pages edit
// the sheet's graphic record in place and apply their groups of it to the canvas; the spacing page
// reads and writes the canvas's text boxes themselves.
#include <cstdint>
#include <memory>

#include <QFrame>
#include <QPointer>

#include "objects/object_attributes.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/property_sheet.h"
#include "platform/win32/richedit.h"
#include "toolbox/palettes.h"
#include "ui/colour/color_button.h"
#include "ui/colour/color_palette.h"
#include "ui/format/dash_style_palette.h"
#include "ui/format/font_lists.h"
#include "ui/format/fore_back_ctrl.h"
#include "ui/controls/hot_track_radio.h"
#include "ui/format/line_width_palette.h"
#include "ui/format/number_formats.h"
#include "ui/format/palette_window.h"
#include "ui/format/pattern_palette.h"

class CObjEditSheet;
class ObjEditCanvasCalls;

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
void RegisterLinesTemplate();
void RegisterColorsTemplate();
void RegisterFontsTemplate();
void RegisterShadowsTemplate();
void RegisterArrowsTemplate();
void RegisterSpacingTemplate();

class CObjEditPage : public CPropertyPage {
 public:
  explicit CObjEditPage(UINT templateId);

 protected:
  // Drop-down lists shut to one line (their template height is the open list's) and labels
  // show their mnemonic letter underlined.
  void ShapeTemplateControls();
};

class CObjEditArrows : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditArrows)
  enum : int {
    kIdPlaceLabel = 601, kIdAtEnd = 604, kIdHeightLabel = 606, kIdHeight = 608, kIdHeightSpin = 610,
    kIdWidthLabel = 612, kIdWidth = 614, kIdWidthSpin = 616, kIdHeightUnit = 618, kIdWidthUnit = 620,
    kIdAtStart = 623,
  };
  static constexpr UINT kSizeMessage = 3502;
  static constexpr int32_t kFixedArrow = 0x8000, kStartHead = 0x40000, kEndHead = 0x80000;
  CObjEditArrows();
  ~CObjEditArrows() override;
  // The arrow state of the selection: bits 0x8000, 0x40000 and 0x80000 of the sheet's hide mask.
  void SetArrowFlags(int32_t flags) { m_arrowFlags = flags; }
  int32_t GetArrowFlags() const { return m_arrowFlags; }

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnVScroll(UINT code, UINT pos, int controlId) override;
  void DoDataExchange(CDataExchange* dx) override;
  void SetModified(BOOL changed = TRUE);
  void EnableSizeControls(BOOL enable);

  // State, for tests.
  int AtEnd() const { return m_atEnd; }
  int AtStart() const { return m_atStart; }
  bool IsModifiedByPage() const { return m_modified != 0; }
  GrafPtr Port() const { return m_port; }
  const RECT& PreviewRect() const { return m_previewRect; }
  const RECT& EndRow() const { return m_endRow; }
  const RECT& StartRow() const { return m_startRow; }
  HWND PreviewWindow() const { return m_previewWindow.Hwnd(); }
  QWidget* PreviewWidget() const { return m_previewWindow.Client(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CObjEditSheet* Sheet() const;
  // The page's port on a copy of the canvas's window record at 1:1; false without a canvas.
  bool MakePort();
  void DestroyPort();
  void OnEndClicked(bool end);
  void OnSizeChange(bool height);
  void OnSizeKillFocus(bool height);
  void RedrawRows(bool end, bool start, bool now);
  void DrawPreview(HDC dc, POINT origin);
  static LRESULT PreviewProc(CObjEditArrows* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  CSpinButtonCtrl m_heightSpin, m_widthSpin;
  CEdit m_widthEdit, m_heightEdit;
  int m_atEnd = 0;
  int m_atStart = 0;
  GrafPtr m_port = nullptr;
  Handle m_windowRecord = nullptr;
  ObjectAttributes* m_attributes = nullptr;
  int m_modified = 0;
  RECT m_previewRect{0, 0, 0, 0}, m_endRow{0, 0, 0, 0}, m_startRow{0, 0, 0, 0};
  int32_t m_arrowFlags = 0;
  bool m_loading = false;
  // The preview lies in a child window of its own: the page's area cannot be painted into.
  pwpalette::FramedWindow m_previewWindow;
};

class CObjEditColors : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditColors)
  enum : int {
    kIdPatternRadio = 1190, kIdGradientRadio = 1191, kIdPatternLabel = 1192, kIdGradientLabel = 1193,
    kIdPatternButton = 1194, kIdDirectionText = 1195, kIdSampleFrame = 1196, kIdStepsLabel = 1198,
    kIdSteps = 1199, kIdStepsSpin = 1200, kIdGradientStyle = 641, kIdTransparency = 4510,
    kIdTransparencyLabel = 4511, kIdBackLabel = 1188, kIdForeLabel = 1189, kIdForeBack = 1764,
  };
  static constexpr UINT kStepsMessage = 3496;
  CObjEditColors();
  ~CObjEditColors() override;

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnHScroll(UINT code, UINT pos, int controlId) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void SetModified(BOOL changed = TRUE);

  void EnableFillControls();
  // Selects the list item of the style code of the gradient byte; any other code clears it.
  void SelectGradientStyle(int gradientByte);
  // The gradient of the record in the sample rectangle (client coordinates of dc's window).
  void DrawGradientSample(HDC dc, const RECT& sample);
  // A click at a point of the page's client area: inside the sample it sets the centre.
  void OnLButtonDown(POINT pt);
  void OnStepsChange();
  void OnStepsKillFocus();
  void OnTransparencyReleased();

  // State, for tests.
  CPatternButton& PatternButton() { return m_patternButton; }
  CForeBackCtrl& ForeBack() { return m_foreBack; }
  const RECT& SampleRect() const { return m_sampleRect; }
  GrafPtr Port() const { return m_port; }
  int FillKind() const { return m_fillKind; }
  bool IsModifiedByPage() const { return m_modified != 0; }
  HWND SampleWindow() const { return m_sampleWindow.Hwnd(); }
  QWidget* SampleWidget() const { return m_sampleWindow.Client(); }
  PaletteHandle WindowPalette() const { return m_palette; }
  HPALETTE GdiPalette() const { return m_gdiPalette; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CObjEditSheet* Sheet() const;
  void MakePort();
  void DestroyPort();
  void OnFillKind(int kind);
  void OnGradientStyle();
  LRESULT OnColorChoice(WPARAM kind, LPARAM index);
  void RedrawSample();
  void BuildPalettes();
  COLORREF ColorOfIndex(int index) const;
  static LRESULT SampleProc(CObjEditColors* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  CComboBox m_gradientCombo;
  CSpinButtonCtrl m_stepsSpin;
  CEdit m_stepsEdit;
  CSliderCtrl m_transparency;
  CPatternButton m_patternButton;
  CForeBackCtrl m_foreBack;
  int m_fillKind = 0;
  RECT m_sampleRect{0, 0, 0, 0};
  GrafPtr m_port = nullptr;
  ObjectAttributes* m_attributes = nullptr;
  int m_modified = 0;
  ColorSetInfo m_colorSet{};
  int m_gradientItem = 0;
  PaletteHandle m_palette = nullptr;
  HPALETTE m_gdiPalette = 0;
  // The sample lies in a child window of its own: the page's area cannot be painted into.
  pwpalette::FramedWindow m_sampleWindow;
  // Whether the gradient was mixed when the page opened, and whether the user set it since.
  bool m_gradientMixed = false;
  bool m_gradientEdited = false;
  bool m_initialising = false;
};

class CObjEditLines : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditLines)
  enum : int {
    kIdBackLabel = 1188, kIdForeLabel = 1189, kIdPatternLabel = 1201, kIdPatternButton = 1202,
    kIdWidthLabel = 1203, kIdWidthButton = 1204, kIdCustomWidth = 1205, kIdWidthEdit = 1206,
    kIdWidthSpin = 1207, kIdDashGroup = 1208, kIdDashOn = 1209, kIdStyleLabel = 1210,
    kIdDashButton = 1211, kIdLengthLabel = 1212, kIdRoundEnds = 1214, kIdLength = 597,
    kIdBackColor = 599, kIdForeColor = 602,
  };
  static constexpr UINT kWidthMessage = 3497;
  static constexpr UINT kPointsString = 2509;
  static constexpr UINT kPatternTitle = 4291;
  CObjEditLines();
  ~CObjEditLines() override;

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  void SetModified(BOOL changed = TRUE);

  void FormatWidthText(double points);
  void OnWidthKillFocus();

  // State, for tests.
  CPatternButton& PatternButton() { return m_patternButton; }
  CDashStyleButton& DashButton() { return m_dashButton; }
  CLineWidthButton& WidthButton() { return m_widthButton; }
  CColorButton& ForeColorButton() { return m_foreColorButton; }
  CColorButton& BackColorButton() { return m_backColorButton; }
  int CustomWidth() const { return m_customWidth; }
  int DashOn() const { return m_dashOn; }
  bool IsModifiedByPage() const { return m_modified != 0; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CObjEditSheet* Sheet() const;
  void EnableCustomWidth();
  void EnableDash();
  LRESULT OnPaletteChoice(WPARAM index, LPARAM id);
  LRESULT OnColorChoice(LPARAM id);

  CEdit m_widthEdit;
  CSpinButtonCtrl m_widthSpin;
  CComboBox m_lengthCombo;
  CButton m_roundEnds;
  CDashStyleButton m_dashButton;
  CLineWidthButton m_widthButton;
  CPatternButton m_patternButton;
  CColorButton m_foreColorButton;
  CColorButton m_backColorButton;
  int m_customWidth = 0;
  int m_dashOn = 0;
  ObjectAttributes* m_attributes = nullptr;
  int m_modified = 0;
  // Whether width and dash were mixed when the page opened, and whether the user set them since.
  bool m_widthMixed = false;
  bool m_dashMixed = false;
  bool m_widthEdited = false;
  bool m_dashEdited = false;
};

class CObjEditShadows : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditShadows)
  enum : int {
    kIdNone = 621, kIdOutside = 624, kIdInset = 628, kIdBackLabel = 630, kIdForeLabel = 632, kIdForeColor = 634,
    kIdBackColor = 636, kIdHint = 638, kIdPatternLabel = 640, kIdPatternButton = 1234, kIdHorzLabel = 1235,
    kIdVertLabel = 1236, kIdHorz = 1237, kIdHorzSpin = 1238, kIdVert = 1239, kIdVertSpin = 1240,
    kIdHorzUnit = 1241, kIdVertUnit = 1242, kIdPreviewFrame = 1196,
  };
  static constexpr UINT kOffsetMessage = 3501;
  static constexpr UINT kOutsideHint = 2510, kInsetHint = 2511;
  CObjEditShadows();
  ~CObjEditShadows() override;

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnVScroll(UINT code, UINT pos, int controlId) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  void SetModified(BOOL changed = TRUE);

  void EnableShadowControls();
  void SwapShadowColors();
  // The square's drag, in the page's client coordinates.
  void OnLButtonDown(POINT pt);
  void OnMouseMove(POINT pt);
  void OnLButtonUp();

  // State, for tests.
  CPatternButton& PatternButton() { return m_patternButton; }
  CColorButton& ForeColorButton() { return m_foreColorButton; }
  CColorButton& BackColorButton() { return m_backColorButton; }
  int ShadowStyle() const { return m_shadowStyle; }
  bool IsModifiedByPage() const { return m_modified != 0; }
  bool IsDragging() const { return m_dragging != 0; }
  GrafPtr Port() const { return m_port; }
  const RECT& PreviewRect() const { return m_previewRect; }
  const RECT& SquareRect() const { return m_squareRect; }
  HWND PreviewWindow() const { return m_previewWindow.Hwnd(); }
  QWidget* PreviewWidget() const { return m_previewWindow.Client(); }
  // Where the preview window's client area starts, in the page's client coordinates.
  POINT PreviewOrigin() const { return m_previewOrigin; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CObjEditSheet* Sheet() const;
  void MakePort();
  void DestroyPort();
  void OnStyle(int style);
  void OnOffsetChange(bool horizontal);
  void OnOffsetKillFocus(bool horizontal);
  void RedrawPreview(bool now);
  void DrawPreview(HDC dc);
  LRESULT OnColorChoice(LPARAM id);
  static LRESULT PreviewProc(CObjEditShadows* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  int m_shadowStyle = 0;
  CColorButton m_foreColorButton, m_backColorButton;
  CPatternButton m_patternButton;
  CSpinButtonCtrl m_vertSpin, m_horzSpin;
  CEdit m_vertEdit, m_horzEdit;
  GrafPtr m_port = nullptr;
  ObjectAttributes* m_attributes = nullptr;
  RECT m_squareRect{0, 0, 0, 0};
  RECT m_previewRect{0, 0, 0, 0};
  RECT m_frameRect{0, 0, 0, 0};
  RECT m_hintRect{0, 0, 0, 0};
  POINT m_previewOrigin{0, 0};
  int m_modified = 0;
  int m_dragging = 0;
  POINT m_lastMouse{0, 0};
  bool m_loading = false;
  ColorSetInfo m_colorSet{};
  QPointer<QFrame> m_frame;
  // The frame and preview are a child window of their own: the page's area cannot be painted into.
  pwpalette::FramedWindow m_previewWindow;
};

class CObjEditFonts : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditFonts)
  enum : int {
    kIdFont = 1248, kIdStyle = 1249, kIdSize = 1197, kIdScript = 1252, kIdScriptLabel = 1253,
    kIdColorLabel = 1147, kIdTextColor = 1251, kIdStrikeOut = 1243, kIdUnderline = 1247,
    kIdSuperscript = 644, kIdSubscript = 646, kIdAlignGroup = 1250, kIdAlignLeft = 1716,
    kIdAlignCentre = 1717, kIdAlignRight = 1718, kIdShadowGroup = 1715, kIdInstruction = 640,
    kIdPreview = 1256, kIdDxLabel = 1235, kIdDx = 1237, kIdDxSpin = 1238, kIdDxUnit = 1241,
    kIdDyLabel = 1236, kIdDy = 1239, kIdDySpin = 1240, kIdDyUnit = 1242, kIdShadowColorLabel = 632,
    kIdShadowColor = 642,
  };
  static constexpr UINT kEnumerateFontsMessage = 34195;
  static constexpr UINT kSizeMessage = 3513;
  static constexpr UINT kOffsetMessage = 3501;
  // What Apply may send, one mark each, set only by the user's edits.
  enum Group : uint32_t {
    kFontGroup = 0x1, kStyleGroup = 0x2, kSizeGroup = 0x4, kColorGroup = 0x8, kUnderlineGroup = 0x10,
    kStrikeOutGroup = 0x20, kScriptGroup = 0x40, kShadowGroup = 0x80, kAlignGroup = 0x100,
  };
  CObjEditFonts();
  ~CObjEditFonts() override;

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnVScroll(UINT code, UINT pos, int controlId) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;
  void SetModified(BOOL changed = TRUE);
  BOOL IsSizeApplied() const { return m_sizeApplied; }

  void OnEnumerateFonts();
  void FillFontCombo();
  void OnFontSelChange();
  void OnSizeKillFocus();
  // A shadow offset typed or stepped (horizontal or vertical); out of range is left for leaving.
  void OnShadowOffsetChange(bool horizontal);
  void OnShadowOffsetKillFocus(bool horizontal);
  // The letter's drag, in the page's client coordinates.
  void OnLButtonDown(POINT pt);
  void OnMouseMove(POINT pt);
  void OnLButtonUp();

  // State, for tests.
  const CPWFontHolderList& FontList() const { return m_fontList; }
  CColorButton& TextColorButton() { return m_textColorButton; }
  CColorButton& ShadowColorButton() { return m_shadowColorButton; }
  uint32_t EditedGroups() const { return m_edited; }
  const RECT& PreviewArea() const { return m_previewArea; }
  const RECT& LetterTop() const { return m_letterTop; }
  const RECT& LetterStem() const { return m_letterStem; }
  HWND PreviewWindow() const { return m_previewWindow.Hwnd(); }
  QWidget* PreviewWidget() const { return m_previewWindow.Client(); }
  bool IsDragging() const { return m_dragging != 0; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CObjEditSheet* Sheet() const;
  void Edited(Group group);
  void SetShadowFlag();
  void RedrawPreview();
  void DrawPreview(HDC dc, POINT origin);
  void OnStyleSelChange();
  void OnSizeSelChange();
  void OnScriptSelChange();
  void OnCheck(int id);
  void OnAlign(int id);
  LRESULT OnColorChanged(LPARAM id);
  // The style as the text editor's character format, in m_charFormat.
  void BuildCharFormat();
  void ApplyToCanvas(ObjEditCanvasCalls* canvas);
  static LRESULT PreviewProc(CObjEditFonts* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  CHotTrackRadio m_alignLeft, m_alignCentre, m_alignRight;
  CComboBox m_sizeCombo, m_scriptCombo, m_styleCombo, m_fontCombo;
  CSpinButtonCtrl m_shadowDySpin, m_shadowDxSpin;
  CColorButton m_textColorButton, m_shadowColorButton;
  int m_strikeOut = 0, m_underline = 0, m_superscript = 0, m_subscript = 0;
  TextStyle* m_textStyle = nullptr;
  CHARFORMAT2W m_charFormat{};
  int m_modified = 0;
  CPWFontHolderList m_fontList;
  CImageList m_fontImages;
  CImageList m_alignImages;
  RECT m_previewArea{0, 0, 0, 0}, m_letterBox{0, 0, 0, 0}, m_letterTop{0, 0, 0, 0}, m_letterStem{0, 0, 0, 0};
  int m_dragging = 0;
  POINT m_lastMouse{0, 0};
  BOOL m_sizeApplied = FALSE;
  uint32_t m_edited = 0;
  bool m_loading = false;
  pwpalette::FramedWindow m_previewWindow;
};

class CObjEditSpacing : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditSpacing)
  enum : int {
    kIdSizeText = 834, kIdSpacing = 836, kIdLineLabel = 838, kIdLine = 840, kIdLineSpin = 842, kIdPara = 845,
    kIdParaSpin = 847, kIdHint = 849, kIdLineUnit = 2144,
  };
  static constexpr int kCustom = 0x8000;
  static constexpr int kDefaultLineHeight = 16;
  CObjEditSpacing();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void DoDataExchange(CDataExchange* dx) override;
  void SetModified(BOOL changed = TRUE);

  void UpdateSizeText();
  int ComputeLineHeight();
  void EnableCustomSpacing(int data);

  // State, for tests.
  int LineHeight() const { return m_lineHeight; }
  int LineSpacing() const { return m_lineSpacing; }
  int ParaSpacing() const { return m_paraSpacing; }
  const QString& SizeText() const { return m_sizeText; }
  bool IsModifiedByPage() const { return m_modified != 0; }

 private:
  void OnSpacingSelChange();
  void OnEditKillFocus(bool line);

  CSpinButtonCtrl m_paraSpin, m_lineSpin;
  CComboBox m_spacingCombo;
  int m_lineSpacing = 0;
  int m_paraSpacing = 0;
  QString m_hint;
  QString m_sizeText;
  CObjEditSheet* m_sheet = nullptr;
  TextStyle* m_textStyle = nullptr;
  int m_modified = 0;
  int m_lineHeight = 0;
};

void RegisterDataTemplate();

// How the numbers in the objects' text show: a number kind with its decimals, a date and time,
// or a currency amount of a locale. It edits the sheet's number-format word and locale only.
class CObjEditData : public CObjEditPage {
 public:
  DECLARE_DYNAMIC(CObjEditData)
  enum : int {
    kIdNegativeGroup = 393, kIdDecimalsLabel = 339, kIdDecimalsSpin = 965, kIdDecimals = 967, kIdMinus = 969,
    kIdParentheses = 971, kIdNumberType = 997, kIdDateType = 1002, kIdCurrencyType = 1006, kIdNumberList = 1009,
    kIdSeparators = 2154, kIdSample = 2155, kIdDateLabel = 2157, kIdTimeLabel = 2158, kIdDateCombo = 2159,
    kIdTimeCombo = 2160, kIdNoDate = 2161, kIdNoTime = 2162, kIdCurrencyCombo = 2163, kIdNumberLabel = 2164,
    kIdSampleGroup = 2165, kIdCurrencyLabel = 2166,
  };
  static constexpr double kSampleValue = 54.72384227;
  static constexpr int kMostDecimals = 127;
  CObjEditData();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void DoDataExchange(CDataExchange* dx) override;
  void SetModified(BOOL changed = TRUE);

  void ShowFormat();
  void ShowControlsForType(int type);
  void UpdateSample();

  // State, for tests.
  int DataType() const { return m_dataType; }
  const QString& SampleText() const { return m_sampleText; }
  bool IsModifiedByPage() const { return m_modified != 0; }
  CComboBox& CurrencyCombo() { return m_currencyCombo; }

 private:
  uint8_t FormatByte() const;
  void SetFormatByte(uint8_t format);
  int Decimals() const;
  void SetDecimals(int decimals);
  // Runs a type button's change: false when the type chosen is the one shown.
  bool TypeChanged();
  void OnNumberType();
  void OnCurrencyType();
  void OnDateType();
  LRESULT OnDecimalsSpin(const NMUPDOWN& n);
  void OnDecimalsChange();
  void OnNumberFormatSelChange();
  void OnSeparators();
  void OnMinusSign();
  void OnParentheses();
  void OnDateFormatSelChange();
  void OnTimeFormatSelChange();
  void OnNoPart(bool date);
  void OnCurrencySelChange();
  void SelectNumberKind(int kind);
  void SelectCodeRow(CComboBox& combo, const FormatChoice* rows, int count, int code);

  CStatic m_timeLabel;
  CComboBox m_timeCombo;
  CButton m_noTimeCheck;
  CButton m_noDateCheck;
  CStatic m_dateLabel;
  CComboBox m_dateCombo;
  CButton m_separatorCheck;
  CStatic m_numberFormatLabel;
  CStatic m_decimalsLabel;
  CEdit m_decimalsEdit;
  CListBox m_numberFormatList;
  CButton m_minusRadio;
  CButton m_negativeGroup;
  CSpinButtonCtrl m_decimalsSpin;
  CStatic m_currencyLabel;
  CComboBox m_currencyCombo;
  int m_dataType = -1;
  QString m_sampleText;
  CObjEditSheet* m_sheet = nullptr;
  TextStyle* m_textStyle = nullptr;
  int m_modified = 0;
};
