#pragma once
// The dialog that offers a newer release: what it brings, the distributor's page, a reminder at
// the next check, or automatic checks that stop offering this release.
#include <cstdint>

#include <QString>

#include "platform/mfc/dialog.h"

class QPlainTextEdit;

inline constexpr UINT kNewVersionTemplate = 451;
inline constexpr int kNewVersionHeading = 2268;
inline constexpr int kNewVersionIntroduction = 2269;
inline constexpr int kNewVersionDetails = 2270;
inline constexpr int kNewVersionIgnore = 2266;
inline constexpr int kNewVersionRemindLater = 32820;
inline constexpr int kNewVersionMoreInfo = 32819;

class CNewVersionAvailableDialog : public CDialog {
 public:
  DECLARE_DYNAMIC(CNewVersionAvailableDialog)
  CNewVersionAvailableDialog(const QString& heading, const QString& introduction, const QString& details,
                             int32_t latestRelease, const QString& latestVersion);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The multi-line, read-only box of the details (the template's edit is one line).
  QPlainTextEdit* GetDetailsBox() const { return m_detailsBox; }
  const QString& GetHeading() const { return m_heading; }
  const QString& GetIntroduction() const { return m_introduction; }
  const QString& GetDetails() const { return m_details; }
  int32_t GetLatestRelease() const { return m_latestRelease; }
  const QString& GetLatestVersion() const { return m_latestVersion; }

 private:
  QString m_heading;
  QString m_introduction;
  QString m_details;
  int32_t m_latestRelease;
  QPlainTextEdit* m_detailsBox = nullptr;
  QString m_latestVersion;
};
