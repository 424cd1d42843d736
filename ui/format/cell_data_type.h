#pragma once
// The data type panel of the cell properties dialog: numbers of a kind with decimals, separators
// and a negative style, dates and times, currency amounts of a locale, or text. Every change is
// written at once into the dialog's cell value, with the cell's own value formatted the new way as
// its text, and marked in the dialog's change word.
#include <cstdint>

#include "data/cell_info.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "ui/format/cell_appearance.h"

inline constexpr UINT kDataTypePanelId = 73;
void RegisterDataTypeTemplate();


class CCPDataType : public CDialog {
 public:
  DECLARE_DYNAMIC(CCPDataType)
  // Change bits of the dialog's word that this panel sets.
  static constexpr uint32_t kChangeValueKind = 0x80;
  static constexpr uint32_t kChangeDecimals = 0x100;
  static constexpr uint32_t kChangeNumberKind = 0x200;
  static constexpr uint32_t kChangeNegative = 0x400;
  static constexpr uint32_t kChangeSeparators = 0x800;
  static constexpr uint32_t kChangeDatePart = 0x1000;
  static constexpr uint32_t kChangeTimePart = 0x2000;
  static constexpr uint32_t kChangeLanguageDefault = 0x4000;
  static constexpr uint32_t kChangeCurrency = 0x8000;
  enum : int {
    kIdNumberType = 997, kIdDateType = 1002, kIdCurrencyType = 1006, kIdTextType = 3084,
    kIdNoDate = 3021, kIdNoTime = 3023, kIdNumberList = 1008, kIdNumberLabel = 299, kIdSeparators = 3086,
    kIdNegativeGroup = 385, kIdMinus = 968, kIdParentheses = 970, kIdDecimalsLabel = 324, kIdDecimals = 966,
    kIdDecimalsSpin = 964, kIdTimeCombo = 3022, kIdDateCombo = 3020, kIdCurrencyCombo = 3035,
    kIdCurrencyLabel = 447, kIdLanguageDefault = 3036,
  };
  static constexpr UINT kInvalidTimeString = 2529, kBadDecimalsString = 2542;
  static constexpr int kMostDecimals = 15;

  explicit CCPDataType(CWnd* parent = nullptr);
  ~CCPDataType() override;

  // The panel's window as a child of parent; FALSE when made already.
  BOOL Create(QWidget* parent);
  void SetOwner(CellPropsPanelOwner* owner) { m_owner = owner; }
  CellPropsPanelOwner* GetOwner() const { return m_owner; }
  void EnableApply(BOOL enable);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DoDataExchange(CDataExchange* dx) override;

  // Which of the format controls a type button shows (0 or the text button: none).
  void ShowControlsForType(int typeButton);
  LRESULT OnInitFromCell(PWCellInfo* value);
  LRESULT OnCollect(PWCellInfo* value);
  void ShowNumberFormat(PWCellInfo* value);
  void ShowDateTimeFormat(PWCellInfo* value);
  void ShowCurrency(PWCellInfo* value);
  void SelectCurrencyLocale();

  // Writers: a null value is asked of the owner.
  void SetValueKind(uint16_t kind, PWCellInfo* value = nullptr);
  void ApplyNumberFormat(PWCellInfo* value);
  uint8_t ApplyDateTimeFormat(PWCellInfo* value);
  void ApplyCurrency(PWCellInfo* value);
  void ApplyNumberFormatAndSample();
  void ApplyCurrencyAndSample();
  void ApplyTextAndSample();
  void ApplyDateTimeAndSample();

  void OnNumberType();
  void OnTextType();
  void OnDateType();
  void OnCurrencyType();
  void OnNoDate();
  void OnNoTime();
  void OnNumberFormatSelChange();
  void OnMinusSign();
  void OnParentheses();
  void OnSeparators();
  void OnDecimalsChange();
  void OnDateEditUpdate();
  void OnTimeEditUpdate();
  void OnDateFormatSelChange();
  void OnTimeFormatSelChange();
  void OnUseLanguageDefault();
  void OnCurrencySelChange();

  // State, for tests.
  int DataType() const { return m_dataType; }
  // The type choice the dialog sets when a page changed the value kind (0 to 3).
  void SetDataType(int type) { m_dataType = type; }
  int Decimals() const { return m_decimals; }
  int NumberFormatIndex() const { return m_numberFormatIndex; }
  int CurrencyLocale() const { return m_currencyLocale; }
  int UsesLanguageDefault() const { return m_useLanguageDefault; }
  int NegativeStyle() const { return m_negativeStyle; }
  int UsesSeparators() const { return m_useSeparators; }
  CListBox& NumberList() { return m_numberFormatList; }
  CComboBox& DateCombo() { return m_dateCombo; }
  CComboBox& TimeCombo() { return m_timeCombo; }
  CComboBox& CurrencyCombo() { return m_currencyCombo; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  PWCellInfo* AskCellValue();
  PWRichEdit* Sample() const;
  void MarkChanged(uint32_t bits);
  void ClearChanged(uint32_t bits);
  void ShowSample(PWCellInfo* value);
  void OnNoPart(bool date);
  void OnEditUpdate(CComboBox& combo);
  void EnableDecimals(BOOL enable);

  CellPropsPanelOwner* m_owner = nullptr;
  int m_dataType = -1;
  int m_noDate = 0;
  int m_noTime = 0;
  CListBox m_numberFormatList;
  int m_useSeparators = 0;
  int m_negativeStyle = -1;
  int m_decimals = 0;
  CComboBox m_timeCombo;
  CComboBox m_dateCombo;
  CComboBox m_currencyCombo;
  int m_useLanguageDefault = 0;
  int m_numberFormatIndex = 0;
  int m_currencyLocale = 0;
  CSpinButtonCtrl m_decimalsSpin;
  bool m_listsFilled = false;
};
