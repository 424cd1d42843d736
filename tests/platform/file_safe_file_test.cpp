// Saves written whole or not at all: the target is replaced only by a complete file, and a save
// that falls short (a file-size limit standing in for a full disk) leaves it as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>

#include "platform/file/safe_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_support.h"

namespace {

using pwfile::SafeFile;
using pwfile::WriteFileSafely;

class SafeSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = pwtest::TempRoot() + "/safe";
    QDir(folder_).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder_));
  }
  void TearDown() override { QDir(folder_).removeRecursively(); }
  QString Path(const QString& name) const { return folder_ + "/" + name; }
  void Put(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }
  QByteArray Read(const QString& name) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
  }
  // Every name in the folder, hidden temporary files included.
  QStringList Names() const {
    return QDir(folder_).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }
  static unsigned Mode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  QString folder_;
};

TEST_F(SafeSaves, AWholeSaveReplacesTheTargetAndLeavesNothingBehind) {
  const QByteArray first(5000, 'a');
  ASSERT_TRUE(WriteFileSafely(Path("chart.bmp"), first));
  EXPECT_EQ(Read("chart.bmp"), first);
  // A new file gets the usual permissions of a new file, not those of a private temporary one.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(Mode(Path("chart.bmp")), 0666u & ~unsigned(mask));

  ASSERT_EQ(::chmod(QFile::encodeName(Path("chart.bmp")).constData(), 0640), 0);
  SafeFile file(Path("chart.bmp"));
  ASSERT_TRUE(file.Open());
  EXPECT_TRUE(file.Write("BM", 2));
  EXPECT_TRUE(file.Write(QByteArray("rest")));
  EXPECT_TRUE(file.Write(nullptr, 0));
  EXPECT_EQ(file.written(), 6u);
  EXPECT_EQ(Read("chart.bmp"), first);  // nothing reaches the target before the commit
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Read("chart.bmp"), QByteArray("BMrest"));
  EXPECT_EQ(Mode(Path("chart.bmp")), 0640u);  // a replaced file keeps its permissions
  EXPECT_EQ(Names(), QStringList{"chart.bmp"});
  EXPECT_FALSE(file.Commit());  // once only

  // Through a symbolic link the file it names is saved, and the link stays.
  ASSERT_TRUE(QFile::link(Path("chart.bmp"), Path("link.bmp")));
  ASSERT_TRUE(WriteFileSafely(Path("link.bmp"), "through the link"));
  EXPECT_TRUE(QFileInfo(Path("link.bmp")).isSymLink());
  EXPECT_EQ(Read("chart.bmp"), QByteArray("through the link"));
}

TEST_F(SafeSaves, SavesThatCannotStartOrAreDroppedKeepTheTarget) {
  Put("keep.wmf", "precious");
  ASSERT_TRUE(QDir().mkpath(Path("folder.wmf")));
  struct Case {
    const char* what;
    std::function<bool()> save;
  } cases[] = {
      {"no folder", [&] { return WriteFileSafely(Path("none/x.wmf"), "x"); }},
      {"a folder as target", [&] { return WriteFileSafely(Path("folder.wmf"), "x"); }},
      {"no path", [&] { return WriteFileSafely(QString(), "x"); }},
      {"cancelled",
       [&] {
         SafeFile f(Path("keep.wmf"));
         const bool written = f.Open() && f.Write("new bytes", 9);
         f.Cancel();
         return written && f.Commit();
       }},
      {"never committed",
       [&] {
         {
           SafeFile f(Path("keep.wmf"));
           EXPECT_TRUE(f.Open() && f.Write("new bytes", 9));
         }  // dropped here
         return false;
       }},
      {"not opened",
       [&] {
         SafeFile f(Path("keep.wmf"));
         return f.Write("x", 1) || f.Commit();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.save());
    EXPECT_EQ(Read("keep.wmf"), QByteArray("precious"));
    EXPECT_EQ(Names(), QStringList{"keep.wmf"});
  }
  if (::geteuid() != 0) {  // the superuser may write any file
    ASSERT_EQ(::chmod(QFile::encodeName(Path("keep.wmf")).constData(), 0444), 0);
    EXPECT_FALSE(WriteFileSafely(Path("keep.wmf"), "x"));
    EXPECT_EQ(Read("keep.wmf"), QByteArray("precious"));
  }
}

TEST_F(SafeSaves, AShortWriteFailsAndLeavesTheTargetAsItWas) {
  struct Case {
    const char* what;
    std::vector<int> writes;  // sizes of successive writes
    bool whole;
  } cases[] = {
      {"one write past the limit", {200}, false},
      {"the second write past it", {40, 40}, false},
      {"exactly the limit", {60}, true},
      {"up to the limit in pieces", {30, 30}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("keep.emf", "precious");
    QByteArray meant;
    bool saved = false;
    {
      pwtest::FileSizeLimit limit(60);
      ASSERT_TRUE(limit.active());
      SafeFile file(Path("keep.emf"));
      ASSERT_TRUE(file.Open());
      bool ok = true;
      for (int n : c.writes) {
        const QByteArray part(n, char('a' + meant.size() % 26));
        meant += part;
        ok = file.Write(part) && ok;
      }
      saved = file.Commit();
      EXPECT_EQ(ok, c.whole);
    }
    EXPECT_EQ(saved, c.whole);
    EXPECT_EQ(Read("keep.emf"), c.whole ? meant : QByteArray("precious"));
    EXPECT_EQ(Names(), QStringList{"keep.emf"});
  }
}

// Without anyone ignoring the signal a file-size limit raises, a save past the limit still only
// fails: the program goes on (run in a child process, whose exit code tells what the save said).
using SafeSavesDeathTest = SafeSaves;
TEST_F(SafeSavesDeathTest, ALimitedSaveDoesNotEndTheProgram) {
  Put("keep.pdf", "precious");
  const QString path = Path("keep.pdf");
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 60;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        const bool saved = WriteFileSafely(path, QByteArray(500, 'x'));
        _exit(saved ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Read("keep.pdf"), QByteArray("precious"));
  EXPECT_EQ(Names(), QStringList{"keep.pdf"});
}

}  // namespace
