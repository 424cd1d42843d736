#pragma once
// Two small pages of the preferences sheet: how drawing tools are switched and the text style of
// new text boxes; and the automatic update check, its schedule, the ignored release and a check
// made at once.
#include <cstdint>

#include <QString>

#include "objects/object_attributes.h"
#include "platform/mfc/property_sheet.h"

class QPlainTextEdit;

inline constexpr UINT kToolboxPrefsTemplate = 4177;
inline constexpr UINT kSoftwareUpdatePrefsTemplate = 452;

inline constexpr int kToolboxOneClick = 643;
inline constexpr int kToolboxDoubleClick = 645;
inline constexpr int kToolboxText = 696;
inline constexpr uint32_t kPrefsOneClickTools = 0x1000000;

inline constexpr int kUpdateAutoCheck = 2271;
inline constexpr int kUpdateSchedule = 2272;
inline constexpr int kUpdateIgnore = 2273;
inline constexpr int kUpdateReset = 2274;
inline constexpr int kUpdateCheckNow = 2275;
inline constexpr int kUpdatePrivacy = 907;

inline constexpr int kStrPrivacyNotice = 4478;
inline constexpr int kStrIgnoreText = 4479;
inline constexpr int kStrScheduleText = 4480;
inline constexpr int kStrNone = 4481;

// The new-text-box style of the preferences record (32 bytes at 48); false without a record.
bool GetNewTextBoxStylePrefs(TextStyle* style);
bool SetNewTextBoxStylePrefs(const TextStyle* style);

class CToolboxPrefsPage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CToolboxPrefsPage)
  CToolboxPrefsPage();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnText();

  int GetToolSwitching() const { return m_switching; }
  TextStyle& GetTextStyle() { return m_style; }

 private:
  int m_switching = 1;  // 0 one click, 1 double click
  TextStyle m_style{};
};

class CSoftwareUpdatePrefsPage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CSoftwareUpdatePrefsPage)
  CSoftwareUpdatePrefsPage();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnApply() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnAutoCheck();
  void OnReset();
  void OnCheckNow();

  int GetAutoCheck() const { return m_autoCheck; }
  int32_t GetIgnoredRelease() const { return m_ignoredRelease; }
  const QString& GetIgnoredName() const { return m_ignoredName; }
  const QString& GetScheduleText() const { return m_schedule; }
  const QString& GetIgnoreText() const { return m_ignore; }
  const QString& GetPrivacyText() const { return m_privacy; }
  QPlainTextEdit* GetPrivacyBox() const { return m_privacyBox; }

  // "%#c": the user locale's long date and time of the moment, in local time.
  static QString FormatCheckTime(int64_t time);

 private:
  void BuildIgnoreText();
  void BuildScheduleText();

  int m_autoCheck = 1;
  QString m_schedule;
  QString m_ignore;
  QString m_privacy;
  int32_t m_ignoredRelease = 0;
  QString m_ignoredName;
  int64_t m_lastCheck = 0;
  QPlainTextEdit* m_privacyBox = nullptr;
};
