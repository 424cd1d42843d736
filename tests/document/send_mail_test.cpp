// Send mail: what the document hands to the desktop's mail program, and when the command is
// offered.
#include "tests/document/doc_file_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "core/commands.h"
#include "model/doc_record.h"
#include "platform/mfc/cmd_target.h"

namespace {

using namespace pwtest;

// Starts at -1, neither TRUE nor FALSE, so a command that no handler touched can be told from one
// switched off.
class StateCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    enabled = on;
    // Tells DoUpdate that a handler has decided, so it doesn't disable the command for want of
    // one.
    m_bEnableChanged = TRUE;
  }
  BOOL enabled = -1;
};

struct Launch {
  QString program;
  QStringList arguments;
};

// Replaces the desktop's mail program with a launcher that records what it is asked to find and
// start, so nothing is really sent.
class SendMail : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    // A null path means not installed; otherwise the made-up folder lets Attachment check that the
    // found path is the one started.
    launcher_.find = [this](const QString& program) {
      asked_.push_back(program);
      return installed_ ? QStringLiteral("/opt/desktop/bin/") + program : QString();
    };
    launcher_.start = [this](const QString& program, const QStringList& arguments) {
      launches_.push_back({program, arguments});
      return true;
    };
    // The document class keeps a pointer to this member, so TearDown takes it back before the
    // fixture goes.
    CPWDoc::SetMailLauncher(&launcher_);
    // The lambda captures nothing, so the mask it returns has to be static; it is reset for each
    // test.
    shell_.disabledUIFeatures = [] { return gMask; };
    gMask = 0;
  }
  void TearDown() override {
    CPWDoc::SetMailLauncher(nullptr);
    for (const QString& folder : made_) QDir(folder).removeRecursively();
    DocFileTest::TearDown();
  }
  // The one file handed over; its private folder is removed after the test.
  QString Attachment() {
    EXPECT_EQ(launches_.size(), 1u);
    if (launches_.size() != 1) return QString();
    const Launch& l = launches_[0];
    EXPECT_EQ(l.program, QStringLiteral("/opt/desktop/bin/xdg-email"));
    EXPECT_EQ(l.arguments.size(), 2);
    EXPECT_EQ(l.arguments.value(0), QStringLiteral("--attach"));
    const QString file = l.arguments.value(1);
    // A file outside the test folder is a copy in a folder made for it, so that folder is
    // remembered for removal. A document's own file lies inside and is left to the fixture.
    if (!file.startsWith(dir_.path())) made_.push_back(QFileInfo(file).absolutePath());
    return file;
  }
  // Sends the update through the document's command routing, as a menu would, instead of calling a
  // handler directly.
  BOOL UpdateState(CPWDoc* doc) {
    StateCmdUI ui;
    ui.m_nID = ID_FILE_SEND_MAIL;
    ui.DoUpdate(doc, TRUE);
    return ui.enabled;
  }

  static inline uint32_t gMask = 0;
  CPWDoc::MailLauncher launcher_;
  bool installed_ = true;
  std::vector<QString> asked_;
  std::vector<Launch> launches_;
  std::vector<QString> made_;
};

TEST_F(SendMail, AnUntitledDocumentGoesAsASavedCopyNamedByItsTitle) {
  const struct {
    const char* setTitle;
    const char* fileName;
  } cases[] = {{"Chart.1.pw7", "Chart.1.pw7"},
               // Shell and path characters stay in the one argument; none leaves the folder.
               {"$(touch x); 'a b'/../c.pw7", "$(touch x); 'a b'_.._c.pw7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setTitle);
    launches_.clear();
    CPWDoc* doc = NewDocument();
    doc->SetTitle(QString::fromUtf8(c.setTitle));
    doc->SetModifiedFlag(TRUE);
    doc->OnFileSendMail();
    const QString file = Attachment();
    EXPECT_EQ(QFileInfo(file).fileName(), QString::fromUtf8(c.fileName));
    EXPECT_TRUE(file.startsWith(QDir::tempPath() + QStringLiteral("/pw7-mail-"))) << file.toStdString();
    // Masks out everything but the read bits for group and others; an empty result means neither
    // can list the folder.
    EXPECT_EQ(QFileInfo(QFileInfo(file).absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions()) << "a folder of the user's own";
    EXPECT_EQ(VersionOf(file), 700u);
    CPWDoc* reopened = Open(file);
    EXPECT_NE(reopened, nullptr) << "the copy opens";
    // The document itself is as it was: untitled, modified, not mailing.
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    // Saving a copy must not pass for saving the document, or the user's changes could be lost on
    // closing without a prompt.
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(DocRecordOf(doc->GetDocRecord())->docFlags & kDocDirtyFlag) << "the record stays dirty too";
    EXPECT_EQ(doc->mailing, 0);
    // A shell given the title would run its touch x, and a file of that name could turn up.
    EXPECT_FALSE(QFile::exists(dir_.path() + "/x"));
  }
  EXPECT_TRUE(sink_->boxes.empty());
}

// Unchanged, the document's file already holds its contents and is attached as it is. Once
// modified, a copy under the same name goes instead, and path, storage and bytes on disk stay put.
TEST_F(SendMail, ASavedDocumentGoesAsItsOwnFileUnlessItWasChanged) {
  MakeFile(P("v.pw7"));
  const QByteArray before = ReadAll(P("v.pw7"));
  CPWDoc* doc = Open(P("v.pw7"));
  ASSERT_NE(doc, nullptr);
  doc->OnFileSendMail();
  EXPECT_EQ(Attachment(), P("v.pw7"));
  EXPECT_EQ(ReadAll(P("v.pw7")), before);

  launches_.clear();
  doc->SetModifiedFlag(TRUE);
  doc->OnFileSendMail();
  const QString copy = Attachment();
  EXPECT_NE(copy, P("v.pw7"));
  EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("v.pw7"));
  EXPECT_EQ(VersionOf(copy), 700u);
  EXPECT_EQ(ReadAll(P("v.pw7")), before) << "the document's own file is not written";
  EXPECT_EQ(doc->GetPathName(), P("v.pw7"));
  EXPECT_TRUE(doc->IsModified());
  ASSERT_NE(doc->GetRootStorage(), nullptr);
  EXPECT_EQ(doc->GetRootStorage()->Path(), P("v.pw7")) << "the document keeps its own storage";
}

TEST_F(SendMail, TheCommandIsOfferedWhenTheMailProgramIsThereAndNoFullLockHolds) {
  CPWDoc* doc = NewDocument();
  const struct {
    uint32_t mask;
    bool installed;
    // The second and third masks differ only by 0x100, and the command goes off only when that bit
    // joins the other two. The last row has no lock, so there the missing program alone disables
    // it.
    BOOL enabled;
  } cases[] = {
      {0, true, TRUE},
      {0x00010001, true, TRUE},  // the lock without its middle byte
      {0x00010101, true, FALSE},
      {0, false, FALSE},
  };
  for (const auto& c : cases) {
    gMask = c.mask;
    installed_ = c.installed;
    EXPECT_EQ(UpdateState(doc), c.enabled) << std::hex << c.mask << " " << c.installed;
  }
  EXPECT_EQ(asked_.back(), QStringLiteral("xdg-email"));
  // Without the program the command hands nothing over and saves nothing.
  gMask = 0;
  installed_ = false;
  // Modified, so a launch would first need a saved copy; the missing program has to stop the
  // command before that.
  doc->SetModifiedFlag(TRUE);
  doc->OnFileSendMail();
  EXPECT_TRUE(launches_.empty());
  // The marker has to be clear after an early exit too, or the document would seem to be still
  // mailing.
  EXPECT_EQ(doc->mailing, 0);
}

}  // namespace
