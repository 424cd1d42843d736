#pragma once
// The text panel of the cell properties dialog: face, style, size, colour, strike-out, underline
// and character set of the cells, held as a rich edit character format and converted to and from
// the dialog's cell value. Every change updates the sample and is marked in the change word.
#include <cstdint>
#include <vector>

#include <QStringList>

#include "data/cell_info.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/image_list.h"
#include "platform/win32/richedit.h"
#include "ui/colour/color_button.h"
#include "ui/format/cell_appearance.h"
#include "ui/format/font_lists.h"

class QComboBox;

inline constexpr UINT kTextPanelId = 81;
void RegisterTextPanelTemplate();

// Posted by the panel to the dialog after it re-read its format on activation; ignored there.
inline constexpr UINT WM_CELL_PANEL_NOTIFY = 34869;
// The panel's own: fill the font list once the dialog is up; bring the sample up to date.
inline constexpr UINT kTextPanelFillFontList = 35068;
inline constexpr UINT kTextPanelRefreshSample = 35069;


class CCPFont : public CDialog {
 public:
  DECLARE_DYNAMIC(CCPFont)
  // Change bits of the dialog's word that this panel sets.
  static constexpr uint32_t kChangeTextColor = 0x10000;
  static constexpr uint32_t kChangeFace = 0x20000;
  static constexpr uint32_t kChangeCharSet = 0x40000;
  static constexpr uint32_t kChangeSize = 0x80000;
  static constexpr uint32_t kChangeBoldItalic = 0x100000;
  static constexpr uint32_t kChangeStrikeOut = 0x200000;
  static constexpr uint32_t kChangeUnderline = 0x400000;
  static constexpr uint32_t kTextChangeBits = 0x7F0000;
  enum : int {
    kIdColor = 3062, kIdScript = 3061, kIdStyle = 974, kIdSize = 976, kIdFont = 972, kIdUnderline = 980,
    kIdStrikeOut = 978,
  };
  static constexpr int kLeastSize = 2, kMostSize = 127;

  explicit CCPFont(CWnd* parent = nullptr);
  ~CCPFont() override;

  static int FontImageForPitch(uint8_t pitchAndFamily, BOOL highlighted) {
    return PanelFontImageForPitch(pitchAndFamily, highlighted);
  }

  // The panel's window as a child of parent; FALSE when made already.
  BOOL Create(QWidget* parent);
  void SetOwner(CellPropsPanelOwner* owner) { m_owner = owner; }
  CellPropsPanelOwner* GetOwner() const { return m_owner; }
  void EnableApply(BOOL enable);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  LRESULT OnFillFontList();
  void OnFontSelChange();
  void OnSizeSelChange();
  void OnStyleSelChange();
  void OnStrikeOut();
  void OnUnderline();
  void OnScriptSelChange();
  LRESULT OnColorChanged(const COLORREF* colour);
  void OnFontEditChange();
  void OnStyleEditChange();
  void OnStyleKillFocus();
  void OnFontKillFocus();
  void OnSizeKillFocus();
  LRESULT OnRefreshSample();
  void OnActivate(UINT state);

  void InitFromCell(PWCellInfo* value);
  void CollectIntoCell(PWCellInfo* value);

  // State, for tests.
  const CHARFORMAT2W& CharFormat() const { return m_charFormat; }
  QComboBox* FontCombo() const;
  QComboBox* StyleCombo() const;
  QComboBox* SizeCombo() const;
  QComboBox* ScriptCombo() const;
  CColorButton& ColorButton() { return m_colorButton; }
  const CPWFontHolderList& FontList() const { return m_fontList; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  PWCellInfo* AskCellValue();
  HWND SampleWindow() const;
  void MarkChanged(uint32_t bits);
  void ClearChanged(uint32_t bits);
  void RefreshSoon();
  int FindFaceItem(const QString& face) const;
  int WantedStyle() const;
  void OnFontChosen();
  void OnSizeChosen();
  void FreeFonts();

  CellPropsPanelOwner* m_owner = nullptr;
  CColorButton m_colorButton;
  CComboBox m_scriptCombo;
  CComboBox m_styleCombo;
  CComboBox m_sizeCombo;
  CComboBox m_fontCombo;
  int m_underline = 0;
  int m_strikeOut = 0;
  CImageList m_fontImages;
  CPWFontHolderList m_fontList;
  QStringList m_styleNames;
  std::vector<unsigned> m_defaultSizes;
  CHARFORMAT2W m_charFormat{};
};
