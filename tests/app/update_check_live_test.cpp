// The software update check in the program started as pw7 starts: release lists read from files
// and once from a server on this machine, the help menu's check, the weekly scheduler on a
// scripted clock, and the new-version dialog's three ways out. No list leaves this machine.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QtTest>

#include "app/new_version_dialog.h"
#include "app/update_checker.h"
#include "platform/clock/clock.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "tests/app/started_program_menus.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kHelp = QStringLiteral("ヘルプ");
constexpr UINT kCheckCommand = 33080;
constexpr int64_t kNow = 1767225600;

QString Section() { return QString::fromLatin1(kUpdatesSection); }
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString Filled(QString format, const QString& value) { return format.replace(QStringLiteral("%s"), value); }

// A release list of (number text, version text, features) entries under the root given.
struct Release {
  const char* number;
  const char* version;
  std::vector<const char*> features;
};
QByteArray ReleaseList(const std::vector<Release>& releases, const char* root = "RELEASES") {
  QByteArray xml = "<?xml version=\"1.0\"?>\n<" + QByteArray(root) + ">\n";
  for (const Release& r : releases) {
    xml += "  <RELEASE><VERSIONNUMBER>" + QByteArray(r.number) + "</VERSIONNUMBER><VERSIONSTRING>" +
           QByteArray(r.version) + "</VERSIONSTRING>";
    for (const char* f : r.features) xml += "<FEATURE>" + QByteArray(f) + "</FEATURE>";
    xml += "</RELEASE>\n";
  }
  return xml + "</" + QByteArray(root) + ">\n";
}

class UpdateCheckLive : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    ASSERT_TRUE(StartWithSample());
    clock_.SetUnixSeconds(kNow);
    pwclock::InstallClock(&clock_);
    pwresources::SetStringHook([this](int32_t id) -> std::optional<QString> {
      if (id == kStrReleaseListAddress) return address_;
      return std::nullopt;
    });
    // The program's own idle checks stay out of the way of the ones a test makes.
    pwprofile::WriteProfileInt(Section(), QString::fromLatin1(kAutoCheckKey), 0);
    modal_ = [this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CNewVersionAvailableDialog")) return IDCANCEL;
      auto* dialog = static_cast<CNewVersionAvailableDialog*>(r.dialog);
      offered_.push_back({dialog->GetHeading(), dialog->GetIntroduction(), dialog->GetDetails(),
                          dialog->GetDetailsBox() ? dialog->GetDetailsBox()->toPlainText() : QString()});
      if (inDialog_) inDialog_(dialog);
      return IDOK;
    };
  }
  void TearDown() override {
    pwresources::SetStringHook(nullptr);
    pwclock::InstallClock(nullptr);
    StartedProgramMenus::TearDown();
  }
  // The list written to a file of the test's folder, which the address then names.
  void ServeFile(const QByteArray& xml) {
    const QString path = dir_.filePath(QStringLiteral("releases.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
    file.close();
    address_ = QUrl::fromLocalFile(path).toString();
  }
  static int64_t LastCheck() { return GetLastAutoCheckTime(); }
  static bool HasLastCheck() {
    QByteArray stored;
    return pwprofile::GetProfileBinary(Section(), QString::fromLatin1(kLastCheckKey), &stored);
  }
  static void Ignore(int release) {
    pwprofile::WriteProfileInt(Section(), QString::fromLatin1(kIgnoreVersionKey), release);
  }
  int RunCheck(bool automatic) {
    CUpdateChecker checker;
    return checker.Check(automatic);
  }

  struct Offer {
    QString heading, introduction, details, shownDetails;
  };
  pwclock::ScriptedClock clock_{0};  // ticks 0: the wall time is the one set
  QString address_;
  std::vector<Offer> offered_;
  std::function<void(CNewVersionAvailableDialog*)> inDialog_;
};

TEST(ReleaseNumber, LeadingDigitsCount) {
  const struct {
    const char* text;
    int32_t number;
  } cases[] = {{"705001", 705001}, {"12ab", 12}, {"a1", 0}, {"", 0}, {" 7", 7}, {"-3", -3}, {"99999999999", INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(ParseReleaseNumber(QString::fromLatin1(c.text)), c.number) << c.text;
}

// The help menu's check against a list whose highest release is the running one: nothing is
// offered, string 4486 says so, and the check time is stored as 8 little-endian bytes.
TEST_F(UpdateCheckLive, TheMenuCheckOfTheRunningReleaseSaysItIsTheLatest) {
  ServeFile(ReleaseList({{"705000", "7.0", {}}, {"705001", "7.0.1", {"fix"}}}));
  clock_.SetUnixSeconds(0x0102030405060708LL);
  ASSERT_TRUE(Choose(kHelp, kCheckCommand));
  EXPECT_TRUE(offered_.empty());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), Text(kStrUpToDate));
  QByteArray stored;
  ASSERT_TRUE(pwprofile::GetProfileBinary(Section(), QString::fromLatin1(kLastCheckKey), &stored));
  EXPECT_EQ(stored, QByteArray::fromHex("0807060504030201"));
}

// What a list offers to a manual check: the highest number wins (the first of equals), the
// details list every newer release in list order, and a wrong root offers nothing.
TEST_F(UpdateCheckLive, ReleaseListsOfferTheirHighestNewerRelease) {
  const struct {
    QByteArray xml;
    const char* heading;  // the version named; null: nothing offered
    const char* details;
  } cases[] = {
      {ReleaseList({{"705002", "7.1", {"a"}}, {"705002", "7.1b", {"b"}}}), "7.1",
       "7.1:\r\n    + a\r\n7.1b:\r\n    + b\r\n"},
      {ReleaseList({{"705000", "7.0", {"old"}}, {"705002", "7.1", {"one", "two"}}, {"705003x", "7.2", {"three"}}}),
       "7.2", "7.1:\r\n    + one\r\n    + two\r\n7.2:\r\n    + three\r\n"},
      {ReleaseList({{"705009", "7.9", {"x"}}}, "releases"), nullptr, ""},
      {ReleaseList({{"a705009", "7.9", {"x"}}}), nullptr, ""},
      {"<RELEASES><NOTE/><RELEASE><FEATURE>f</FEATURE><VERSIONNUMBER>705004</VERSIONNUMBER>"
       "<VERSIONNUMBER>705005</VERSIONNUMBER></RELEASE></RELEASES>",
       "", "    + f\r\n"},
  };
  for (const auto& c : cases) {
    offered_.clear();
    boxes_.clear();
    ServeFile(c.xml);
    EXPECT_EQ(RunCheck(false), 1) << c.xml.constData();
    if (!c.heading) {
      EXPECT_TRUE(offered_.empty()) << c.xml.constData();
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(QString::fromStdString(boxes_[0]), Text(kStrUpToDate));
      continue;
    }
    ASSERT_EQ(offered_.size(), 1u) << c.xml.constData();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(offered_[0].heading, Filled(Text(kStrUpdateHeading), QString::fromLatin1(c.heading)));
    EXPECT_EQ(offered_[0].introduction, Filled(Text(kStrUpdateIntroduction), QStringLiteral(PW_TEST_VERSION)));
    EXPECT_EQ(offered_[0].details, QString::fromLatin1(c.details));
    EXPECT_EQ(offered_[0].shownDetails, QString::fromLatin1(c.details).replace(QStringLiteral("\r\n"), "\n"));
  }
}

// Without an address (as in our tables) an automatic check is skipped without a word and a
// manual one, from the help menu, says that no update server is set (not that a port is
// blocked); neither stores a check time. An address of another kind is not read and counts as
// a server that cannot be reached.
TEST_F(UpdateCheckLive, WithoutAnAddressAutomaticIsSilentAndManualSaysNoServerIsSet) {
  for (const QString& blank : {QString(), QStringLiteral("  ")}) {
    boxes_.clear();
    address_ = blank;
    pwprofile::WriteProfileInt(Section(), QString::fromLatin1(kAutoCheckKey), 1);
    CAutoCheckForUpdates scheduler;
    scheduler.OnIdle();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(scheduler.GetNextIdleCheckTime(), kNow + kIdleCheckInterval);
    ASSERT_TRUE(Choose(kHelp, kCheckCommand));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(QString::fromStdString(boxes_[0]), Text(kStrNoUpdateServer));
    EXPECT_EQ(Text(kStrNoUpdateServer), QStringLiteral("アップデートサーバーが設定されていないため、新しいバージョンをチェックできません。"));
    EXPECT_FALSE(HasLastCheck());
  }
  boxes_.clear();
  address_ = QStringLiteral("ftp://127.0.0.1/releases.xml");
  EXPECT_EQ(RunCheck(false), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), Text(kStrCannotReachServer));
  EXPECT_TRUE(offered_.empty());
}

// The scheduler looks once an hour and checks once a week; a restart (a new scheduler) keeps the
// week because the time is stored.
TEST_F(UpdateCheckLive, TheSchedulerChecksOnceAWeek) {
  ServeFile(ReleaseList({{"705002", "7.1", {"a"}}}));
  pwprofile::WriteProfileInt(Section(), QString::fromLatin1(kAutoCheckKey), 1);
  auto scheduler = std::make_unique<CAutoCheckForUpdates>();
  scheduler->OnIdle();
  ASSERT_EQ(offered_.size(), 1u) << "no stored time: the first idle hour checks";
  EXPECT_EQ(LastCheck(), kNow);
  EXPECT_EQ(scheduler->GetNextIdleCheckTime(), kNow + 3600);
  EXPECT_EQ(GetNextAutoCheckTime(), kNow + kAutoCheckInterval);
  const struct {
    int64_t at;
    bool fresh;  // a new scheduler, as after a restart
    size_t offers;
    int64_t nextIdle;
  } steps[] = {
      {kNow + 1800, false, 1, kNow + 3600},           // within the hour: no look
      {kNow + 3601, false, 1, kNow + 7201},           // an hour later: a look, no check
      {kNow + 86400, true, 1, kNow + 86400 + 3600},   // restarted within the week
      {kNow + kAutoCheckInterval - 1, true, 1, kNow + kAutoCheckInterval + 3599},
      {kNow + kAutoCheckInterval, true, 2, kNow + kAutoCheckInterval + 3600},  // a week on: checks
      {kNow + kAutoCheckInterval + 3601, false, 2, kNow + kAutoCheckInterval + 7201},
  };
  for (const auto& s : steps) {
    clock_.SetUnixSeconds(s.at);
    if (s.fresh) scheduler = std::make_unique<CAutoCheckForUpdates>();
    scheduler->OnIdle();
    EXPECT_EQ(offered_.size(), s.offers) << s.at - kNow;
    EXPECT_EQ(scheduler->GetNextIdleCheckTime(), s.nextIdle) << s.at - kNow;
  }
  EXPECT_EQ(LastCheck(), kNow + kAutoCheckInterval);
  // Switched off, the scheduler only looks.
  pwprofile::WriteProfileInt(Section(), QString::fromLatin1(kAutoCheckKey), 0);
  clock_.SetUnixSeconds(kNow + 3 * kAutoCheckInterval);
  scheduler->OnIdle();
  EXPECT_EQ(offered_.size(), 2u);
}

// An ignored release is kept from automatic checks only; one above it is offered.
TEST_F(UpdateCheckLive, AnIgnoredReleaseIsOfferedOnlyToAManualCheck) {
  const struct {
    int ignored;
    bool automatic;
    bool offered;
  } cases[] = {{705002, true, false}, {705001, true, true}, {705002, false, true}, {0, true, true}};
  ServeFile(ReleaseList({{"705002", "7.1", {"a"}}}));
  for (const auto& c : cases) {
    offered_.clear();
    boxes_.clear();
    Ignore(c.ignored);
    EXPECT_EQ(RunCheck(c.automatic), 1);
    EXPECT_EQ(offered_.size(), c.offered ? 1u : 0u) << c.ignored << " " << c.automatic;
    EXPECT_TRUE(boxes_.empty()) << "an automatic check says nothing; a manual one offers";
  }
}

// A check asked for while another runs returns at once.
TEST_F(UpdateCheckLive, ACheckInsideACheckReturnsAtOnce) {
  ServeFile(ReleaseList({{"705002", "7.1", {"a"}}}));
  int inner = -1;
  size_t offersInside = 0;
  inDialog_ = [&](CNewVersionAvailableDialog*) {
    if (inner != -1) return;
    EXPECT_TRUE(CUpdateChecker::IsCheckRunning());
    offersInside = offered_.size();
    inner = RunCheck(false);
  };
  EXPECT_EQ(RunCheck(false), 1);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(offered_.size(), offersInside);
  EXPECT_FALSE(CUpdateChecker::IsCheckRunning());
}

// The dialog's close box and "後で通知" store nothing; "このバージョンを無視" stores both values,
// which then keep the release from the next automatic check.
TEST_F(UpdateCheckLive, TheDialogStoresOnlyAnIgnoredRelease) {
  ServeFile(ReleaseList({{"705002", "7.1", {"a"}}}));
  const QString ignoreName = QString::fromLatin1(kIgnoreVersionNameKey);
  const QString ignoreKey = QString::fromLatin1(kIgnoreVersionKey);
  const std::function<void(CNewVersionAvailableDialog*)> ways[] = {
      [](CNewVersionAvailableDialog* d) { d->GetSafeWidget()->close(); },
      [](CNewVersionAvailableDialog* d) {
        QTest::mouseClick(qobject_cast<QPushButton*>(d->GetDlgItem(kNewVersionRemindLater)), Qt::LeftButton);
      },
      [](CNewVersionAvailableDialog* d) {
        QTest::mouseClick(qobject_cast<QPushButton*>(d->GetDlgItem(kNewVersionMoreInfo)), Qt::LeftButton);
      },
  };
  for (const auto& way : ways) {
    inDialog_ = way;
    EXPECT_EQ(RunCheck(true), 1);
    EXPECT_EQ(pwprofile::GetProfileInt(Section(), ignoreKey, -7), -7);
    EXPECT_EQ(pwprofile::GetProfileString(Section(), ignoreName, QStringLiteral("-")), QStringLiteral("-"));
  }
  EXPECT_EQ(offered_.size(), 3u);
  inDialog_ = [](CNewVersionAvailableDialog* d) {
    QTest::mouseClick(qobject_cast<QPushButton*>(d->GetDlgItem(kNewVersionIgnore)), Qt::LeftButton);
  };
  EXPECT_EQ(RunCheck(true), 1);
  EXPECT_EQ(pwprofile::GetProfileInt(Section(), ignoreKey, -7), 705002);
  EXPECT_EQ(pwprofile::GetProfileString(Section(), ignoreName, QString()), QStringLiteral("7.1"));
  inDialog_ = nullptr;
  EXPECT_EQ(RunCheck(true), 1);
  EXPECT_EQ(offered_.size(), 4u);
}

// Once through the network stack: the list served by a server on 127.0.0.1.
TEST_F(UpdateCheckLive, AListServedOnThisMachineIsRead) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const QByteArray body = ReleaseList({{"705007", "7.7", {"served"}}});
  int requests = 0;
  QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
    while (QTcpSocket* socket = server.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &body, &requests] {
        if (!socket->readAll().contains("\r\n\r\n")) return;
        ++requests;
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
  address_ = QStringLiteral("http://127.0.0.1:%1/releases.xml").arg(server.serverPort());
  pwprofile::WriteProfileInt(Section(), QString::fromLatin1(kAutoCheckKey), 1);
  CAutoCheckForUpdates scheduler;
  scheduler.OnIdle();
  EXPECT_EQ(requests, 1);
  ASSERT_EQ(offered_.size(), 1u);
  EXPECT_EQ(offered_[0].details, QStringLiteral("7.7:\r\n    + served\r\n"));
  EXPECT_EQ(LastCheck(), kNow);
}

}  // namespace
