#pragma once
// The software update check: an idle-time scheduler that reads the release list at most once a
// week, and the one-call checker that reads the list, finds its highest release and offers it in
// the new-version dialog. The download only reads the list; nothing from it is run.
#include <cstdint>
#include <vector>

#include <QString>

class QDomElement;

inline constexpr int32_t kRunningReleaseNumber = 705001;
inline constexpr int32_t kReleaseEndMark = -20000;
inline constexpr int64_t kAutoCheckInterval = 604800;  // seven days
inline constexpr int64_t kIdleCheckInterval = 3600;

inline constexpr int kStrUpdateHeading = 4482;
inline constexpr int kStrUpdateIntroduction = 4483;
inline constexpr int kStrDownloadPage = 4484;
inline constexpr int kStrReleaseListAddress = 4485;
inline constexpr int kStrUpToDate = 4486;
inline constexpr int kStrNoUpdateServer = 4487;
inline constexpr int kStrCannotReachServer = 4488;

// Section "Software Updates" and its values.
extern const char* const kUpdatesSection;
extern const char* const kAutoCheckKey;
extern const char* const kLastCheckKey;
extern const char* const kIgnoreVersionKey;
extern const char* const kIgnoreVersionNameKey;

struct ReleaseEntry {
  int32_t releaseNumber = 0;
  QString versionText;
};

// The stored last check time (0 when missing or short) and its 8 little-endian bytes.
int64_t GetLastAutoCheckTime();
bool WriteLastAutoCheckTime(int64_t time);
// The last check time plus seven days, or now when that moment has passed.
int64_t GetNextAutoCheckTime();

// A text's leading decimal digits as a signed 32-bit number; 0 without digits.
int32_t ParseReleaseNumber(const QString& text);

class CAutoCheckForUpdates {
 public:
  virtual ~CAutoCheckForUpdates() = default;
  void OnIdle();
  int64_t GetNextIdleCheckTime() const { return m_nextIdleCheck; }

 private:
  int64_t m_nextIdleCheck = 0;
};

class CUpdateChecker {
 public:
  CUpdateChecker();
  virtual ~CUpdateChecker() = default;

  // automatic FALSE: the user asked. The result of writing the check time; 0 when the list could
  // not be read; 1 at once when another check runs.
  int Check(bool automatic);
  // Reads the list at string 4485's address; FALSE after reporting with string 4488.
  bool FetchReleaseList();
  // Null unless the root is "RELEASES": one record per child and the end mark.
  std::vector<ReleaseEntry>* ParseReleases(const QDomElement& root);
  void BuildWhatsNew(const std::vector<ReleaseEntry>& releases, const QDomElement& root);

  int64_t GetCheckTime() const { return m_checkTime; }
  int32_t GetLatestReleaseNumber() const { return m_latestRelease; }
  const QString& GetLatestVersionText() const { return m_latestVersion; }
  const QString& GetDetails() const { return m_details; }
  const QString& GetRunningVersionText() const { return m_runningVersion; }

  static bool IsCheckRunning();

 private:
  int64_t m_checkTime;
  int32_t m_latestRelease = 0;
  int32_t m_ignoredRelease;
  int32_t m_runningRelease = kRunningReleaseNumber;
  QString m_runningVersion;
  QString m_details = QStringLiteral("No details yet. Check back later for more info!");
  QString m_latestVersion = QStringLiteral("6.0");
  std::vector<ReleaseEntry> m_releases;
};

// The one scheduler of the run: made at the end of start-up, run at idle time, deleted at exit.
void CreateAutoUpdateChecker();
void RunAutoUpdateCheck();
void DeleteAutoUpdateChecker();
CAutoCheckForUpdates* GetAutoUpdateChecker();
