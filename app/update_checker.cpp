/*
 * Finds out whether a newer release exists and offers it. RunAutoUpdateCheck reaches
 * CUpdateChecker::Check through OnIdle, which holds it back until a check is due, while a check
 * the user asks for calls Check directly. Check downloads an XML list, parses it into m_releases,
 * gathers the news into m_details, compares release numbers and opens the dialog or reports that
 * nothing is newer. The switch, the ignored release and the last check time are kept in the
 * profile section shared with the preferences page. One flag for the process keeps checks from
 * nesting.
 */
#include "app/update_checker.h"

#include <cstdio>
#include <memory>

#include <QDomDocument>
#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "app/about_dlg.h"
#include "app/new_version_dialog.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

// The section and key names are what the profile stores. Changing their spelling would lose the
// settings already saved.
const char* const kUpdatesSection = "Software Updates";
const char* const kAutoCheckKey = "Auto Check for Updates";
const char* const kLastCheckKey = "Last Auto Check Time";
const char* const kIgnoreVersionKey = "Ignore Version";
const char* const kIgnoreVersionNameKey = "Ignore Version Name";

namespace {

// The list is small: a download that takes longer than this counts as one that failed.
constexpr int kDownloadLimitMs = 30000;

// The download and the dialog both run event loops, from which idle work or a click can ask for
// another check. The flag turns such nested calls away; it is no lock between threads.
bool gCheckRunning = false;
CAutoCheckForUpdates* gAutoChecker = nullptr;

QString Section() { return QString::fromLatin1(kUpdatesSection); }
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

void Warn(const QString& text) {
  pwui::MessageBox(pwmessages::MainFrameWindow(), text, QString(), MB_OK | MB_ICONWARNING);
}

// Replaces only the first "%s" and does not interpret the value: "Version %s" with "7.1" gives
// "Version 7.1". A format without the mark is returned unchanged.
QString Filled(QString format, const QString& value) {
  const qsizetype at = format.indexOf(QStringLiteral("%s"));
  if (at >= 0) format.replace(at, 2, value);
  return format;
}

// The list's address: only the web and local files are read.
QUrl ReleaseListAddress() {
  // Strict mode refuses a malformed address instead of repairing it. Callers recognise an unusable
  // address by the empty URL.
  const QUrl url(Text(kStrReleaseListAddress).trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return QUrl();
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("file")
             ? url
             : QUrl();
}

// The address's host answers a name look-up; a local file needs none.
bool HostAnswers() {
  const QUrl url = ReleaseListAddress();
  if (url.isEmpty()) return false;
  // A file address can name a host, as a network share does, and then goes through the look-up
  // below.
  if (url.isLocalFile() && url.host().isEmpty()) return true;
  if (url.host().isEmpty()) return false;
  // This look-up blocks the caller until it is answered or fails.
  const QHostInfo info = QHostInfo::fromName(url.host());
  return info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
}

// The list's bytes, read while the caller waits; false when it could not be read.
bool Download(const QUrl& url, QByteArray* bytes) {
  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  // Redirects are followed unless they lead from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // Declared after the manager, the reply is destroyed before it, so it is not deleted twice.
  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  limit.start(kDownloadLimitMs);
  // A reply that had already finished would send no further signal and leave the loop waiting for
  // the limit. User input is held back meanwhile, but other events still run.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  // Either signal can end the loop, so the reply's state tells a finished download from an expired
  // limit.
  if (!reply->isFinished()) {
    reply->abort();
    return false;
  }
  if (reply->error() != QNetworkReply::NoError) return false;
  *bytes = reply->readAll();
  return true;
}

// Skips text and comments between the tags.
QDomElement FirstChildElement(const QDomNode& node) {
  for (QDomNode n = node.firstChild(); !n.isNull(); n = n.nextSibling())
    if (n.isElement()) return n.toElement();
  return QDomElement();
}

}  // namespace

int64_t GetLastAutoCheckTime() {
  QByteArray stored;
  // A missing or short value reads as 0, which stands for no recorded check.
  if (!pwprofile::GetProfileBinary(Section(), QString::fromLatin1(kLastCheckKey), &stored) || stored.size() < 8)
    return 0;
  // The low half comes first: bytes 01 00 00 00 01 00 00 00 give 1 + 4294967296 = 4294967297.
  return int64_t(pwbytes::GetU32LE(stored.constData())) | (int64_t(pwbytes::GetU32LE(stored.constData() + 4)) << 32);
}

bool WriteLastAutoCheckTime(int64_t time) {
  char bytes[8];
  pwbytes::PutU32LE(bytes, uint32_t(uint64_t(time)));
  // Shifting the unsigned value keeps the upper half exact for negative times too.
  pwbytes::PutU32LE(bytes + 4, uint32_t(uint64_t(time) >> 32));
  return pwprofile::WriteProfileBinary(Section(), QString::fromLatin1(kLastCheckKey), QByteArrayView(bytes, 8));
}

int64_t GetNextAutoCheckTime() {
  const int64_t next = GetLastAutoCheckTime() + kAutoCheckInterval;
  const int64_t now = pwclock::UnixSeconds();
  // An overdue check is due now, so the result does not lie before the present.
  return next < now ? now : next;
}

int32_t ParseReleaseNumber(const QString& text) {
  // A base-10 conversion that stops at the first non-digit, after blanks and a sign.
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    // Capping in the loop stops a long run of digits from overflowing. The cap is one above
    // INT32_MAX so that "-2147483648" still comes out exactly, while "2147483648" is cut to
    // 2147483647 below.
    if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return int32_t(value);
}

// Called often, so the cheap clock test comes first. The next idle time is set before the other
// tests, which means that an early return or a failed check waits a full kIdleCheckInterval before
// the next try.
void CAutoCheckForUpdates::OnIdle() {
  const int64_t now = pwclock::UnixSeconds();
  // 1.
  if (now <= m_nextIdleCheck) return;
  // 2.
  m_nextIdleCheck = now + kIdleCheckInterval;
  // 3.
  if (!pwprofile::GetProfileInt(Section(), QString::fromLatin1(kAutoCheckKey), 1)) return;
  // 4.
  if (GetNextAutoCheckTime() > now) return;
  // Without this test an automatic check with no network would go on to FetchReleaseList, which
  // shows a warning box.
  if (!HostAnswers()) return;
  // 5.
  CUpdateChecker checker;
  checker.Check(true);
}

// The check time is taken here and stored at the end of Check, so time spent in the dialog does
// not delay the next check.
CUpdateChecker::CUpdateChecker()
    : m_checkTime(pwclock::UnixSeconds()),
      m_ignoredRelease(pwprofile::GetProfileInt(Section(), QString::fromLatin1(kIgnoreVersionKey), 0)),
      m_runningVersion(CAboutDlg::GetProductVersionText()) {}

bool CUpdateChecker::IsCheckRunning() { return gCheckRunning; }

// Returns 1 when a check is already running or this one ran and its time was stored, and 0 when
// the list could not be fetched or the time not written.
int CUpdateChecker::Check(bool automatic) {
  // 1.
  if (gCheckRunning) return 1;
  gCheckRunning = true;
  // 2.
  if (!FetchReleaseList()) {
    // The flag must be cleared on this way out too, or no later check would run. The last check
    // time stays as it was, so an automatic check remains due.
    gCheckRunning = false;
    return 0;
  }
  // 3.
  const bool newer = m_latestRelease > m_runningRelease;
  // An ignored release is held back only from automatic checks. With release 5 running and 7
  // ignored, a list ending at 7 stays silent when automatic but opens the dialog on request;
  // release 8 is offered either way.
  const bool ignored = automatic && m_latestRelease <= m_ignoredRelease;
  if (newer && !ignored) {
    // 4.
    CNewVersionAvailableDialog dialog(Filled(Text(kStrUpdateHeading), m_latestVersion),
                                      Filled(Text(kStrUpdateIntroduction), m_runningVersion), m_details,
                                      m_latestRelease, m_latestVersion);
    dialog.DoModal();
  } else if (!automatic) {
    // 5.
    Warn(Text(kStrUpToDate));
  }
  // 6.
  const bool written = WriteLastAutoCheckTime(m_checkTime);
  gCheckRunning = false;
  return written ? 1 : 0;
}

// False means there was no address or the download failed. Text that is not well-formed is
// reported on stdout and still counts as fetched.
bool CUpdateChecker::FetchReleaseList() {
  // 1.
  const QUrl url = ReleaseListAddress();
  const QByteArray address = url.toString().toUtf8();
  // 2.
  QByteArray bytes;
  if (url.isEmpty() || !Download(url, &bytes)) {
    std::fprintf(stderr, "%s, last error %d\n", "Couldn't open stream on URL", 0);
    // With no address there is no server to blame for not answering.
    Warn(Text(Text(kStrReleaseListAddress).trimmed().isEmpty() ? kStrNoUpdateServer : kStrCannotReachServer));
    return false;
  }
  // 3.
  QDomDocument document;
  QString found;
  int line = 0;
  const bool parsed = document.setContent(bytes, &found, &line);
  // 4.
  if (parsed) {
    std::printf("%s : XML File is well formed \r\n", address.constData());
  } else {
    std::printf("%s :", address.constData());
    std::printf(" Error on line %d. Found %s while expecting %s\r\n", line, found.toUtf8().constData(), "well-formed XML");
  }
  // Flushing brings the message out at once even when stdout is a buffered file or pipe.
  std::fflush(stdout);
  // 5.
  const QDomElement root = document.documentElement();
  // BuildWhatsNew reads m_releases through the returned pointer, so the list may be cleared only
  // after this. What Check needs later stays in m_details, m_latestRelease and m_latestVersion.
  if (!root.isNull())
    if (std::vector<ReleaseEntry>* releases = ParseReleases(root)) BuildWhatsNew(*releases, root);
  // 6.
  m_releases.clear();
  return true;
}

// Entry i of the result belongs to child node i of the root, whatever kind of node that is.
// BuildWhatsNew depends on this pairing. The pointer leads to m_releases and holds only until that
// is changed.
std::vector<ReleaseEntry>* CUpdateChecker::ParseReleases(const QDomElement& root) {
  // 1.
  if (root.tagName() != QLatin1String("RELEASES")) return nullptr;
  // 2.
  m_latestRelease = 0;
  m_latestVersion.clear();
  const QDomNodeList children = root.childNodes();
  // One entry more than there are children makes room for the end mark: three children give four
  // entries, the mark at index 3.
  m_releases.assign(size_t(children.size()) + 1, ReleaseEntry{});
  m_releases.back().releaseNumber = kReleaseEndMark;
  // 3.
  for (int i = 0; i < children.size(); ++i) {
    const QDomElement release = children.at(i).toElement();
    // A child that is no RELEASE keeps its default entry, so the indices do not shift.
    if (release.isNull() || release.tagName() != QLatin1String("RELEASE")) continue;
    ReleaseEntry& entry = m_releases[size_t(i)];
    for (QDomElement e = FirstChildElement(release); !e.isNull(); e = e.nextSiblingElement()) {
      if (e.tagName() == QLatin1String("VERSIONNUMBER")) entry.releaseNumber = ParseReleaseNumber(e.text());
      else if (e.tagName() == QLatin1String("VERSIONSTRING")) entry.versionText = e.text();
    }
    // The order of the list does not matter. With equal numbers the first one keeps its version
    // text, and numbers of 0 or below do not become the latest.
    if (entry.releaseNumber > m_latestRelease) {
      m_latestRelease = entry.releaseNumber;
      m_latestVersion = entry.versionText;
    }
  }
  return &m_releases;
}

// Collects the features of every release above the running one, in list order: with 5 running, a
// list of 4, 6 and 7 yields the texts of 6 and 7.
void CUpdateChecker::BuildWhatsNew(const std::vector<ReleaseEntry>& releases, const QDomElement& root) {
  m_details.clear();
  if (root.tagName() != QLatin1String("RELEASES")) return;
  const QDomNodeList children = root.childNodes();
  for (size_t i = 0; i < releases.size() && releases[i].releaseNumber != kReleaseEndMark; ++i) {
    if (releases[i].releaseNumber <= m_runningRelease) continue;
    // The same index reaches the node this entry was read from.
    const QDomElement release = children.at(int(i)).toElement();
    if (release.isNull() || release.tagName() != QLatin1String("RELEASE")) continue;
    for (QDomElement e = FirstChildElement(release); !e.isNull(); e = e.nextSiblingElement()) {
      // Lines follow the order of the tags, so a version heads its features only if VERSIONSTRING
      // precedes them. The result reads like "7.1:" with indented "+" lines below.
      if (e.tagName() == QLatin1String("VERSIONSTRING"))
        m_details += e.text() + QStringLiteral(":\r\n");
      else if (e.tagName() == QLatin1String("FEATURE"))
        m_details += QStringLiteral("    + ") + e.text() + QStringLiteral("\r\n");
    }
  }
}

void CreateAutoUpdateChecker() {
  if (!gAutoChecker) gAutoChecker = new CAutoCheckForUpdates;
}

// The first call creates the checker. It must live on between calls, since it remembers when the
// next idle check may run.
void RunAutoUpdateCheck() {
  CreateAutoUpdateChecker();
  gAutoChecker->OnIdle();
}

void DeleteAutoUpdateChecker() {
  delete gAutoChecker;
  // Clearing the pointer makes a second deletion harmless and lets a later run create a new
  // checker.
  gAutoChecker = nullptr;
}

// Null before the first creation and after deletion.
CAutoCheckForUpdates* GetAutoUpdateChecker() { return gAutoChecker; }
