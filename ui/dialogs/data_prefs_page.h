#pragma once
// The data page of the preferences " データ ": the window of years that a two-digit year is read
// in (automatic, thirty years ahead of this century's year, or from a start the user gives) and
// the default cell format of new worksheets. The window goes to the preferences record and the
// international data manager, the format to the profile, where the grid reads it for new sheets.
#include <QString>

#include "data/cell_info.h"
#include "platform/mfc/property_sheet.h"

inline constexpr UINT kDataPrefsTemplate = 198;

inline constexpr int kDataPrefsAuto = 551;
inline constexpr int kDataPrefsCustom = 553;
inline constexpr int kDataPrefsAutoStart = 555;
inline constexpr int kDataPrefsAutoEnd = 558;
inline constexpr int kDataPrefsCustomEnd = 560;
inline constexpr int kDataPrefsCustomStart = 563;
inline constexpr int kDataPrefsCellText = 1039;

// The preferences record's custom flag and the custom window's first year - 1900.
inline constexpr int kPrefsCustomYearFlag = 261;
inline constexpr int kPrefsCustomYearStart = 262;

class CDataPrefsPage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CDataPrefsPage)
  CDataPrefsPage();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnApply() override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Focus left the custom start: a changed text out of 1900..1999 is refused with a message
  // and the text before it comes back; a good one sets the custom end. Whether it is good.
  bool ValidateCustomStart();
  void OnCellText();

  const QString& GetAutoStart() const { return m_autoStart; }
  const QString& GetAutoEnd() const { return m_autoEnd; }
  const QString& GetCustomStart() const { return m_customStart; }
  const QString& GetCustomEnd() const { return m_customEnd; }
  int GetMode() const { return m_mode; }
  int GetAutoStartYear() const { return m_autoStartYear; }
  PWCellValue& GetCellDefaults() { return m_cellDefaults; }

 private:
  void EnableCustomStart();

  QString m_autoStart;
  QString m_autoEnd;
  QString m_customStart;
  QString m_customEnd;
  int m_mode = 0;
  HWND m_parent = 0;
  int m_autoStartYear = 0;
  PWCellValue m_cellDefaults;
  // The custom start's text as last checked (or shown).
  QString m_checkedStart;
};
