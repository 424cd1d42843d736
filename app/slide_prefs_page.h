#pragma once
// The chart page of the preferences sheet: how new charts tell their series apart, their default
// text style, tick settings and series symbols, automatic updating, labels of 3D charts and the
// automatic sizing of subscripts, all kept in the preferences record.
#include <cstdint>

#include "objects/object_attributes.h"
#include "platform/mfc/property_sheet.h"
#include "ui/axis/axis_sheet.h"
#include "ui/dialogs/symbol_dlg.h"

inline constexpr UINT kSlidePrefsTemplate = 4179;

inline constexpr int kSlideColourOnly = 1108;
inline constexpr int kSlidePatternsOnly = 1109;
inline constexpr int kSlideColourAndPattern = 1110;
inline constexpr int kSlideText = 1111;
inline constexpr int kSlideTicks = 1112;
inline constexpr int kSlideSymbols = 1113;
inline constexpr int kSlideAutoUpdate = 1115;
inline constexpr int kSlideAutoSubscript = 702;
inline constexpr int kSlideLabels3D = 1036;

inline constexpr uint32_t kPrefsAutoUpdate = 0x20000;
inline constexpr uint32_t kPrefsLabelsIgnore3D = 0x4;
inline constexpr uint32_t kPrefsFixedSubscript = 0x8;
inline constexpr uint32_t kPrefsPatternsOnly = 0x40;
inline constexpr uint32_t kPrefsColourOnly = 0x1000;
// Where the record keeps the tick records -3 to -6 and the block of record -62.
inline constexpr size_t kPrefsTickBlockAt = 464;

class CSlidePrefsPage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CSlidePrefsPage)
  CSlidePrefsPage();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnText();
  void OnTicks();
  void OnSymbols();

  // The page's values, for tests: identification 0 colour, 1 patterns, 2 both.
  int GetIdentification() const { return m_identification; }
  const TextStyle& GetTextStyle() const { return m_textStyle; }
  const uint8_t* GetTickBlock() const { return m_ticks; }
  const DefaultSymbolTable& GetSymbols() const { return m_symbols; }

 private:
  int m_autoUpdate = 0;
  int m_identification = 0;
  int m_labels3D = 0;
  int m_autoSubscript = 0;
  TextStyle m_textStyle{};
  uint8_t m_ticks[kTickDefaultsSize] = {};
  DefaultSymbolTable m_symbols{};
};
