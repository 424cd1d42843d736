#pragma once
// The header and footer sheet: contents, position and text pages over a live example of the
// printed block, and the check box that switches its printing. The sheet edits its own copy of
// the document's 688-byte record; OK puts the copy back into the document's block before the
// caller applies the print choice, Cancel drops it.
#include <array>
#include <cstdint>
#include <memory>

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>

#include "objects/object_attributes.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/property_sheet.h"
#include "platform/win32/fonts.h"
#include "toolbox/mactypes.h"
#include "ui/colour/color_button.h"
#include "ui/format/font_lists.h"

#include <QCheckBox>
#include <QTextEdit>
class QFrame;
class QWidget;
class PWChartViewWindow;
class CComboBox;
class CButton;
class CHeaderFooterPropSheet;

// Page units of the sheet: 18432 to the inch.
inline constexpr int kHeaderFooterUnitsPerInch = 18432;
inline constexpr int kStrHeaderFooterCaption = 4337;
inline constexpr UINT kHFContentsPageId = 225;
inline constexpr UINT kHFPositionPageId = 226;
inline constexpr UINT kHFTextPageId = 227;
inline constexpr int kIdHFShowCheck = 49187;
inline constexpr int kIdHFExampleEdit = 29292;

class CHeaderFooterContentsPage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CHeaderFooterContentsPage)
  CHeaderFooterContentsPage();
  ~CHeaderFooterContentsPage() override;
  static constexpr int kIdPageCheck = 2213, kIdPageList = 2214, kIdFileCheck = 2215, kIdDateCheck = 2217,
                       kIdTimeCheck = 2218, kIdFileList = 2219, kIdLastLine = 2220, kIdPrinted = 2221,
                       kIdSaved = 2222, kIdCreated = 2223, kIdTimeList = 2216, kIdDateList = 2232;
  // The one mapping between list positions and stored codes.
  static constexpr uint32_t kPageStyles[4] = {0x1, 0x2, 0x4, 0x8};
  static constexpr int kDateCodes[14] = {14, 1, 4, 5, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13};
  static constexpr int kTimeCodes[6] = {6, 5, 1, 2, 3, 4};

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Held apart: the controls' header clashes with other headers of the tests.
  std::unique_ptr<CComboBox> m_timeList, m_pageList, m_fileList, m_dateList;
  int m_dateCheck = 0, m_fileCheck = 0;
  std::unique_ptr<CButton> m_lastLine;
  int m_pageCheck = 0, m_timeCheck = 0;
  uint8_t* m_record = nullptr;

 private:
  CHeaderFooterPropSheet* Sheet() const;
  void OnDateOrTimeCheck(bool date);
  void Refresh();
};

class CHeaderFooterPositionPage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CHeaderFooterPositionPage)
  CHeaderFooterPositionPage();
  static constexpr int kIdFrame = 2225, kIdPicture = 2226, kIdFirstPage = 2224;
  enum Cell { kTopLeft, kTopCentre, kTopRight, kBottomLeft, kBottomCentre, kBottomRight };

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // A release at point (page client coordinates); true when it hit a cell.
  bool OnLButtonUp(const QPoint& point);
  void Paint(QWidget* on);
  void PlaceIndicator(int cell);

  int m_firstPage = 0;
  uint8_t* m_record = nullptr;
  QRect m_page, m_background;
  QRect m_cells[6];
  QPoint m_lines[6];
  QPointer<QWidget> m_picture;

 private:
  CHeaderFooterPropSheet* Sheet() const;
};

class CHeaderFooterTextPage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CHeaderFooterTextPage)
  CHeaderFooterTextPage();
  ~CHeaderFooterTextPage() override;
  static constexpr int kIdStyleList = 1249, kIdSizeList = 1197, kIdFontList = 1248, kIdColor = 1251,
                       kIdColorLabel = 1250;
  static constexpr int kSizes[11] = {8, 9, 10, 12, 14, 18, 24, 28, 36, 48, 72};

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnKillActive() override { return CPropertyPage::OnKillActive(); }
  void FillFontList();
  // The colour button's choice: remembered, and its index in the canvas's colours stored.
  LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
  CColorButton& ColorButton() { return m_colorButton; }

  std::unique_ptr<CComboBox> m_styleList, m_sizeList, m_fontList;
  CColorButton m_colorButton;
  CPWFontHolderList m_fonts;
  CImageList m_images;
  uint8_t* m_record = nullptr;
  COLORREF m_chosenColor = 0;
  bool m_hasChosenColor = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CHeaderFooterPropSheet* Sheet() const;
  void UpdateSample();
};

// One holder per family name (exact), vertical faces left out; answers 1.
int EnumHeaderFooterFontProc(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD type, LPARAM data);

class CHeaderFooterPropSheet : public CPropertySheet {
 public:
  DECLARE_DYNAMIC(CHeaderFooterPropSheet)
  CHeaderFooterPropSheet(Handle record, const QString& title, const QString& path, int width, int height,
                         const QString& caption, QWidget* parent, UINT selectPage = 0);
  ~CHeaderFooterPropSheet() override;

  void RemoveApplyButton() { m_psh.dwFlags |= PSH_NOAPPLYNOW; }
  bool HasApplyButton() const { return !(m_psh.dwFlags & PSH_NOAPPLYNOW); }
  void SetPrintHeaderFooter(bool print) { m_show = print ? 1 : 0; }
  bool GetPrintHeaderFooter() const { return m_show != 0; }
  // The view whose document the sheet edits (its colours and canvas).
  void SetView(PWChartViewWindow* view) { m_view = view; }
  PWChartViewWindow* GetView() const { return m_view; }

  // IDOK puts the edited copy back into the document's block; IDCANCEL leaves the block as it was.
  intptr_t DoModal() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void UpdateExample(bool rebuildFont);
  uint8_t* GetHeaderFooterRecord() { return m_record; }
  void SetHeaderFooterRecord(uint8_t* record) { m_record = record; }
  double GetPaperWidth() const { return m_paperWidth; }
  double GetPaperHeight() const { return m_paperHeight; }
  void SetExampleTextColor(COLORREF color);
  void ClearExampleTextColor() { m_hasColor = false; }

  Handle GetRecord() const { return m_block; }
  const QString& GetDocTitle() const { return m_title; }
  const QString& GetDocPath() const { return m_path; }
  const QString& GetCaption() const { return m_caption; }
  // The example's edits (left, centred, right) while the sheet is shown.
  QTextEdit* ExampleEdit(int i) const { return m_edits[i].data(); }
  QCheckBox* ShowCheck() const { return m_check.data(); }
  const LOGFONTW& ExampleLogFont() const { return m_logFont; }
  // The copy's text as the example shows it (lines joined with CR LF).
  QString ExampleText() const { return m_exampleText; }
  // The help topic of the active page: its template, 225 without one.
  int HelpTopic() const;

  CHeaderFooterPositionPage m_positionPage;
  CHeaderFooterTextPage m_textPage;
  CHeaderFooterContentsPage m_contentsPage;

 private:
  void MakeLogFont();
  void ApplyExampleColor();
  void WriteFontBack();

  uint8_t* m_record;
  QRect m_exampleFrame, m_exampleInner;
  QPointer<QTextEdit> m_edits[3];
  double m_paperWidth, m_paperHeight;
  QFont m_exampleFont;
  TextStyle m_style{};
  LOGFONTW m_logFont{};
  QString m_title, m_path;
  PWChartViewWindow* m_view = nullptr;
  COLORREF m_color = 0;
  bool m_hasColor = false;
  uint8_t m_show = 0;
  QPointer<QCheckBox> m_check;
  QPointer<QFrame> m_frame;

  Handle m_block;
  std::array<uint8_t, 688> m_copy{};
  QString m_caption;
  QString m_exampleText;
};

// The colour of entry index of the document's colour table; false outside it.
bool HeaderFooterDocColor(PWChartViewWindow* view, int index, COLORREF* out);
