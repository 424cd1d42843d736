// What a person meets with bad files, in the program started as pw7 starts: each kind of file
// the program opens or imports, made bad from a good one (empty, cut short, a wrong first bytes,
// sizes past the file, random bytes, unreadable, a folder, gone before it is read), in a folder
// whose name has Japanese and blanks. Each is told about in Japanese, leaves no window or stray
// file behind, and the program still makes and saves a document after. Saves and exports to
// places that cannot be written are told as failures, leave the document changed and the file
// on disk whole, and a good save after works.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>

#include "app/general_prefs_page.h"
#include "app/program_look.h"
#include "core/commands.h"
#include "core/document_bridge.h"
#include "grid/grid_ctl.h"
#include "ui/library/lib_mgr_bar.h"
#include "views/drawing_wnd_input.h"
#include "document/doc_file_ops.h"
#include "tests/support/file_size_limit.h"
#include "output/export_dialog.h"
#include "output/import_dialog_runner.h"
#include "platform/mfc/file_dialog.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/program_sample_file.h"

namespace {

const QString kFileMenu = QStringLiteral("ファイル");
constexpr UINT kOpenLibraryCommand = 32837;
constexpr UINT kImportDataCommand = 32866;

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
QByteArray Fixture(const char* name) { return ReadAll(QStringLiteral(PW_TEST_FIXTURES_DIR "/") + QLatin1String(name)); }

bool IsRoot() { return ::geteuid() == 0; }

// A full disk's device: for the superuser, who may rename over /dev/full itself, a node of its
// own beside the test's files (the same device); /dev/full for anyone else.
QString FullDiskIn(const QString& folder) {
  if (!IsRoot()) return QStringLiteral("/dev/full");
  const QString node = QDir(folder).filePath(QStringLiteral("満杯 の ディスク"));
  if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0) return QString();
  return node;
}
bool IsDevice(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

// A text a Japanese reader reads: it has kana or kanji.
bool IsJapanese(const std::string& text) {
  static const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
  return QString::fromStdString(text).contains(japanese);
}

// What a box shows a person: a text in Japanese with no sentence of English in it (two English
// words in a row, outside a file's path) and no format left unfilled, a title (the program's
// name when the box gives none) that is the program's name or Japanese, and an icon.
std::string BoxFault(const pwui::MessageBoxRequest& box) {
  static const QRegularExpression english(QStringLiteral("(^|[^/\\\\.\\w])[A-Za-z]{2,}[,:!]? +[A-Za-z]{2,}"));
  static const QRegularExpression japanese(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
  std::string fault;
  if (!box.text.contains(japanese)) fault += "no Japanese; ";
  if (const auto m = english.match(box.text); m.hasMatch()) fault += "English \"" + m.captured().toStdString() + "\"; ";
  if (box.text.contains(QRegularExpression(QStringLiteral("%[dsu1-9]")))) fault += "a format left unfilled; ";
  const QString title = box.caption.isNull() ? QGuiApplication::applicationDisplayName() : box.caption;
  if (title != ProgramDisplayName() && !title.contains(japanese)) fault += "title \"" + title.toStdString() + "\"; ";
  if (!(box.type & MB_ICONMASK)) fault += "no icon; ";
  return fault.empty() ? fault : fault + "in: " + box.text.toStdString();
}

// How a good file is made bad. A damage whose file is no file (a folder, a file that is gone)
// makes it itself; the others give the bytes written.
enum class Damage { kNone, kEmpty, kFirstBytes, kHalf, kAllButLast, kWrongMagic, kHugeSizes, kRandom, kUnreadable, kFolder, kVanished };
struct DamageRow {
  Damage damage;
  const char* name;
  bool mustFail;  // a cut that leaves what the reader needs may open
};
const DamageRow kDamages[] = {
    {Damage::kNone, "the good file", false},
    {Damage::kEmpty, "empty", true},
    {Damage::kFirstBytes, "first 8 bytes", true},
    {Damage::kHalf, "half", false},
    {Damage::kAllButLast, "all but the last 100 bytes", false},
    {Damage::kWrongMagic, "wrong magic", false},  // a reader may not look at the first bytes
    {Damage::kHugeSizes, "huge sizes", false},
    {Damage::kRandom, "random bytes", true},
    {Damage::kUnreadable, "no read permission", true},
    {Damage::kFolder, "a folder", true},
    {Damage::kVanished, "gone before the read", true},
};

QByteArray Damaged(const QByteArray& good, Damage damage) {
  QByteArray bad = good;
  switch (damage) {
    case Damage::kEmpty:
      return {};
    case Damage::kFirstBytes:
      return good.left(8);
    case Damage::kHalf:
      return good.left(good.size() / 2);
    case Damage::kAllButLast:
      return good.left(std::max<qsizetype>(0, good.size() - 100));
    case Damage::kWrongMagic:
      for (int i = 0; i < std::min<qsizetype>(8, bad.size()); ++i) bad[i] = char(~bad[i]);
      return bad;
    case Damage::kHugeSizes:
      // Every count and size of the header past the first bytes says "as big as can be".
      for (int i = 8; i < std::min<qsizetype>(80, bad.size()); ++i)
        if (i % 4 != 3) bad[i] = char(0xFF);
        else bad[i] = char(0x7F);
      return bad;
    case Damage::kRandom: {
      std::mt19937 random(7);
      bad.resize(4096);
      for (char& c : bad) c = char(random());
      return bad;
    }
    default:
      return good;
  }
}

// The file of the row: written, unreadable, a folder, or (for a vanishing file) written and
// taken away by the caller; false when it could not be made.
bool MakeBadFile(const QString& path, const QByteArray& good, Damage damage) {
  if (damage == Damage::kFolder) return QDir().mkpath(path);
  if (!WriteAll(path, Damaged(good, damage))) return false;
  // The superuser reads whatever the bits say: for it the file is one whose reads fail.
  if (damage == Damage::kUnreadable)
    return IsRoot() ? QFile::remove(path) && QFile::link(QStringLiteral("/proc/self/mem"), path)
                    : QFile::setPermissions(path, QFileDevice::WriteOwner);
  return true;
}

// The file or folder made read-only as far as the system goes: its write bits taken away and,
// for the superuser, who writes whatever the bits say, its immutable attribute set. Undone at
// the end of the scope.
class WriteLock {
 public:
  explicit WriteLock(const QString& path) : path_(path) {
    permissions_ = QFile::permissions(path_);
    QFile::setPermissions(path_, permissions_ & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                  QFileDevice::WriteGroup | QFileDevice::WriteOther));
    if (IsRoot()) immutable_ = SetImmutable(true);
  }
  ~WriteLock() {
    if (immutable_) SetImmutable(false);
    QFile::setPermissions(path_, permissions_);
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  // Whether a write is refused now.
  bool Holds() const { return ::access(QFile::encodeName(path_).constData(), W_OK) != 0; }

 private:
  bool SetImmutable(bool on) {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  QString path_;
  QFileDevice::Permissions permissions_;
  bool immutable_ = false;
};

// Whether this machine lets a test take the write away from a file: a superuser without the
// right to set the immutable attribute (a container's) writes through every lock.
bool WriteLocksHold(const QString& folder) {
  const QString probe = QDir(folder).filePath(QStringLiteral("lock-probe"));
  if (!WriteAll(probe, QByteArray("x"))) return false;
  bool holds = false;
  {
    WriteLock lock(probe);
    holds = lock.Holds();
  }
  QFile::remove(probe);
  return holds;
}

class BadFilesSweep : public pwtest::LiveProgramTest {
 protected:
  // The program's name over its boxes and Qt's texts in Japanese, as main() sets the program up.
  void SetUp() override {
    LiveProgramTest::SetUp();
    InstallProgramLook();
    folder_ = dir_.filePath(QStringLiteral("壊れた ファイル の フォルダ"));
    ASSERT_TRUE(QDir().mkpath(folder_));
  }
  void TearDown() override {
    LiveProgramTest::TearDown();
    RemoveProgramLook();
  }

  QString In(const QString& name) const { return QDir(folder_).filePath(name); }
  QStringList Entries() const {
    return QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
  int ShownDocumentWindows() {
    int n = 0;
    if (auto* area = Main() && Main()->Window() ? Main()->Window()->findChild<QMdiArea*>() : nullptr)
      for (QMdiSubWindow* w : area->subWindowList())
        if (w->isVisible()) ++n;
    return n;
  }

  // The command chosen from the menu with its file dialog answered with the path; before runs
  // as the dialog closes, before the program reads the file.
  bool ChooseAnswering(const QString& top, UINT id, const QString& path, const std::function<void()>& before = {},
                       const QString& sub = QString()) {
    bool asked = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("CFileDialog")) {
        static_cast<CFileDialog*>(r.dialog)->m_fileName = path;
      } else if (r.name == QLatin1String("CImportDlg")) {
        // The dialog's last type, all files, as a person picks it for a file of any kind.
        auto* request = static_cast<ImportDialogRequest*>(r.dialog);
        request->path = path;
        request->filterIndex = int32_t(ParseFilterString(request->filter).size());
      } else {
        // The import's own options (the text import's) are taken as they are offered.
        return r.name == QLatin1String("CDialog") && asked ? std::optional<int>(IDOK) : std::optional<int>(IDCANCEL);
      }
      asked = true;
      if (before) before();
      return IDOK;
    };
    const bool chosen = Choose(top, id, sub);
    modal_ = nullptr;
    return chosen && asked;
  }

  // Where a file goes in: the command (its menu and submenu), how many things it has made
  // (documents, objects on the page, open libraries, cells), and how what a good file made is
  // taken away again so that the next row starts the same.
  struct Target {
    QString top;
    UINT id = 0;
    QString sub;
    std::function<int()> made;
    std::function<void()> takeAway;
  };
  Target DocumentOpen() {
    return {kFileMenu, ID_FILE_OPEN, QString(), [this] { return DocumentCount(); }, [this] {
              TakeDocument(DocumentCount() - 1);
              doc_->SetModifiedFlag(FALSE);
              EXPECT_TRUE(Choose(kFileMenu, ID_FILE_CLOSE));
            }};
  }

  // What must hold after a bad file was given: a Japanese message (when the file was refused),
  // no window left of it, no file of the program's left beside it.
  void ExpectToldAndTidy(const Target& target, const std::string& row, bool mustFail, bool goodFile, bool quietAllowed,
                         int madeBefore, int windowsBefore, const QStringList& entriesBefore) {
    // The command reads the file inside the menu's choice; a row that may end without a word
    // has nothing more to wait for.
    if (!quietAllowed) WaitFor([&] { return !boxes_.empty() || target.made() > madeBefore; });
    Settle();
    const bool opened = target.made() > madeBefore;
    if (mustFail) {
      EXPECT_FALSE(opened) << row << ": a bad file was taken";
    }
    if (goodFile) {
      EXPECT_TRUE(opened) << row << ": the good file was not taken " << ::testing::PrintToString(boxes_);
    }
    if (!opened) {
      if (!quietAllowed) {
        EXPECT_FALSE(boxes_.empty()) << row << ": refused without a word";
      }
      for (const std::string& b : boxes_) EXPECT_TRUE(IsJapanese(b)) << row << ": " << b;
      for (const pwui::MessageBoxRequest& b : boxRequests_) {
        EXPECT_EQ(BoxFault(b), "") << row;
      }
      EXPECT_EQ(ShownDocumentWindows(), windowsBefore) << row << ": a window was left";
    } else if (target.takeAway) {
      target.takeAway();
      WaitFor([&] { return target.made() == madeBefore; });
    }
    if (!opened || target.takeAway) {
      EXPECT_EQ(target.made(), madeBefore) << row;
    }
    EXPECT_EQ(Entries(), entriesBefore) << row << ": files left beside the bad one";
    ::testing::Test::RecordProperty(row, ::testing::PrintToString(boxes_));
    boxes_.clear();
    boxRequests_.clear();
    dialogs_.clear();
  }

  // After the rows, the program still makes a new document and saves it.
  void ExpectStillUsable() {
    ASSERT_TRUE(NewDocumentWithButton()) << "a new document after the bad files";
    const QString path = In(QStringLiteral("後で 保存.pw7"));
    ASSERT_TRUE(ChooseAnswering(kFileMenu, ID_FILE_SAVE_AS, path));
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(path) && !doc_->IsModified(); })) << "saved after";
    EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
    // With PW_SWEEP_SHOTS naming a folder, the screen after the rows is kept there.
    if (const QString out = qEnvironmentVariable("PW_SWEEP_SHOTS"); !out.isEmpty() && QDir().mkpath(out)) {
      Settle();
      const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
      QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(out).filePath(name + QStringLiteral(".png")));
    }
  }

  // Each damage of each good file given to the command as the dialog's answer.
  struct Kind {
    const char* name;
    QString extension;
    QByteArray good;
    // A text cut short or changed is still a text, of fewer lines or other cells: it may be
    // taken, or be found empty without a word.
    bool textual = false;
  };
  void SweepOpening(const std::vector<Kind>& kinds, const Target& target) {
    int serial = 0;
    for (const Kind& kind : kinds) {
      ASSERT_FALSE(kind.good.isEmpty()) << kind.name;
      for (const DamageRow& d : kDamages) {
        const std::string row = std::string(kind.name) + ", " + d.name;
        SCOPED_TRACE(row);
        const QString path = In(QStringLiteral("悪い %1 番.").arg(++serial) + kind.extension);
        ASSERT_TRUE(MakeBadFile(path, kind.good, d.damage)) << row;
        const QStringList entriesBefore = Entries();
        const int madeBefore = target.made();
        const int windowsBefore = ShownDocumentWindows();
        const auto vanish = [&] {
          if (d.damage == Damage::kVanished) QFile::remove(path);
        };
        ASSERT_TRUE(ChooseAnswering(target.top, target.id, path, vanish, target.sub)) << row << ": the command and its dialog";
        QStringList expected = entriesBefore;
        if (d.damage == Damage::kVanished) expected.removeAll(QFileInfo(path).fileName());
        ExpectToldAndTidy(target, row, d.mustFail && !(kind.textual && d.damage <= Damage::kHugeSizes), d.damage == Damage::kNone,
                          kind.textual && d.damage != Damage::kRandom && d.damage != Damage::kUnreadable, madeBefore,
                          windowsBefore, expected);
      }
    }
  }

  QString folder_;
};

// ファイル › 開く with each kind of document the program reads: its own, and the older ones.
TEST_F(BadFilesSweep, OpeningBadDocumentsIsToldAndLeavesNothing) {
  ASSERT_TRUE(StartProgramWith());
  const QString good = dir_.filePath(QStringLiteral("good.pw7"));
  ASSERT_TRUE(pwtest::MakeProgramSampleFile(good));
  // The version 6 file as the program writes it: the good one saved as .pw6.
  const QString older = dir_.filePath(QStringLiteral("good.pw6"));
  ASSERT_TRUE(ChooseAnswering(kFileMenu, ID_FILE_OPEN, good));
  ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 1 && TakeDocument(0); }));
  ASSERT_TRUE(ChooseAnswering(kFileMenu, ID_FILE_SAVE_AS, older));
  ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(older) && !doc_->IsModified(); }));
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_CLOSE));
  ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 0; }));
  boxes_.clear();
  boxRequests_.clear();
  const std::vector<Kind> kinds = {
      {"pw7", QStringLiteral("pw7"), ReadAll(good)},
      {"pw6", QStringLiteral("pw6"), ReadAll(older)},
      {"pw5 (PC)", QStringLiteral("pw5"), Fixture("document-seeds/pc5.pwd")},
      {"pw5 (Mac)", QStringLiteral("pw5"), Fixture("document-seeds/mac5.pwd")},
  };
  ASSERT_NO_FATAL_FAILURE(SweepOpening(kinds, DocumentOpen()));
  ASSERT_NO_FATAL_FAILURE(ExpectStillUsable());
}

// A bad document named on the command line: told, and the start ends as the class library's
// does when its shell command fails, leaving no document; the next start is as good as ever.
TEST_F(BadFilesSweep, ABadDocumentOnTheCommandLineIsToldAndTheNextStartWorks) {
  const QString path = In(QStringLiteral("起動 する 文書.pw7"));
  ASSERT_TRUE(WriteAll(path, Damaged(QByteArray(4096, 'x'), Damage::kRandom)));
  const QStringList entriesBefore = Entries();
  EXPECT_FALSE(StartProgramWith({path}));
  Settle();
  ASSERT_FALSE(boxes_.empty()) << "refused without a word";
  for (const std::string& b : boxes_) EXPECT_TRUE(IsJapanese(b)) << b;
  for (const pwui::MessageBoxRequest& b : boxRequests_) {
    EXPECT_EQ(BoxFault(b), "");
  }
  EXPECT_EQ(DocumentCount(), 0);
  EXPECT_EQ(Entries(), entriesBefore);
  pwtest::ExitProgram(app_);
  boxes_.clear();
  boxRequests_.clear();
  ASSERT_TRUE(StartProgramWith());
  ASSERT_NO_FATAL_FAILURE(ExpectStillUsable());
}

// 挿入 › イメージ with each kind of picture the program places, グラフ › ライブラリ › 開く with
// each kind of library, and データ › データのインポート with a text file.
TEST_F(BadFilesSweep, InsertingOpeningAndImportingBadFilesIsToldAndLeavesNothing) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  QByteArray png;
  {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
  }
  // A file of the size a real one has: the kind of a shorter one is not told by its first bytes.
  QByteArray eps = Fixture("import-seeds/plain.eps");
  while (eps.size() < 600) eps += "% a comment line that a real file's prolog would hold\n";
  const Target insert{QStringLiteral("挿入"), kInsertImageCommand, QString(),
                      [this] { return int(DrawingOrder().size()); }, {}};
  const std::vector<Kind> pictures = {
      {"PNG", QStringLiteral("png"), png},
      {"BMP", QStringLiteral("bmp"), Fixture("bmp-seeds/depth24.bmp")},
      {"WMF", QStringLiteral("wmf"), Fixture("import-seeds/placeable.wmf")},
      {"EMF", QStringLiteral("emf"), Fixture("import-seeds/shape.emf")},
      {"EPS", QStringLiteral("eps"), eps},
      {"PDF", QStringLiteral("pdf"), Fixture("import-seeds/two.pdf")},
  };
  ASSERT_NO_FATAL_FAILURE(SweepOpening(pictures, insert));

  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  ASSERT_NE(bar, nullptr);
  const Target library{QStringLiteral("グラフ"), kOpenLibraryCommand, QStringLiteral("ライブラリ"),
                       [bar] { return bar->GetOpenLibraryCount(); }, {}};
  const std::vector<Kind> libraries = {
      {"lb7", QStringLiteral("lb7"), Fixture("library-seeds/two.lb7")},
      {"lb6", QStringLiteral("lb6"), Fixture("library-seeds/two.lb6")},
  };
  ASSERT_NO_FATAL_FAILURE(SweepOpening(libraries, library));

  ASSERT_TRUE(TakeDocument(0));
  const auto cells = [this] {
    PWGridCtl* grid = child_ && child_->GetDataWindow() ? child_->GetDataWindow()->GetGrid() : nullptr;
    SIZE used{};
    if (grid) grid->GetDataExtent(&used, TRUE, -1);
    return std::max(0, int(used.cx * used.cy) - 1);  // an empty sheet counts one cell
  };
  const Target import{QStringLiteral("データ"), kImportDataCommand, QString(), cells, [this] {
                        PWGridCtl* grid = child_->GetDataWindow()->GetGrid();
                        grid->ClearCellRange(grid->GetCurrentSheetIndex(), RECT{0, 0, 60, 60}, TRUE,
                                             FALSE);
                      }};
  const std::vector<Kind> texts = {
      {"CSV", QStringLiteral("csv"), Fixture("delimited-seeds/comma-lf.csv"), true},
      {"tab text", QStringLiteral("txt"), Fixture("delimited-seeds/tab-crlf.txt"), true},
  };
  ASSERT_NO_FATAL_FAILURE(SweepOpening(texts, import));
  ASSERT_NO_FATAL_FAILURE(ExpectStillUsable());
}

// One of each kind of box the bad files above bring, each through its command: its text as the
// program's resources give it, the program's name over it and the icon of a failure.
TEST_F(BadFilesSweep, EachKindOfBoxIsJapaneseUnderTheProgramsNameWithItsIcon) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  ASSERT_TRUE(TakeDocument(0));
  QByteArray random(4096, 0);
  std::mt19937 noise(11);
  for (char& c : random) c = char(noise());
  QByteArray zeroLate;
  while (zeroLate.size() <= 70000) zeroLate += "7,70\n";
  zeroLate += QByteArray("8,\0\n", 5);
  const auto unreadable = [](const QString& path) {
    QFile::remove(path);
    return QFile::link(QStringLiteral("/proc/self/mem"), path);
  };
  const struct Row {
    const char* name;
    QString top, sub;
    UINT command;
    QString file;
    QByteArray bytes;
    bool cannotRead;  // the file is one whose reads fail
    QString told;     // empty: any Japanese text
    UINT icon;
  } rows[] = {
      {"a document of random bytes", kFileMenu, QString(), ID_FILE_OPEN, QStringLiteral("乱れた.pw7"), random, false,
       QString(), MB_ICONEXCLAMATION},
      {"a library of random bytes", QStringLiteral("グラフ"), QStringLiteral("ライブラリ"), kOpenLibraryCommand,
       QStringLiteral("乱れた.lb7"), random, false, QString(), MB_ICONEXCLAMATION},
      {"a picture of random bytes", QStringLiteral("挿入"), QString(), kInsertImageCommand, QStringLiteral("乱れた.png"),
       random, false, QString(), MB_ICONEXCLAMATION},
      {"a data file whose reads fail", QStringLiteral("データ"), QString(), kImportDataCommand,
       QStringLiteral("読めない.csv"), QByteArray(), true, QStringLiteral("データファイルを読み込めませんでした (エラー -13)。"),
       MB_ICONEXCLAMATION},
      {"a data file with a zero byte far in", QStringLiteral("データ"), QString(), kImportDataCommand,
       QStringLiteral("ゼロ入り.csv"), zeroLate, false,
       QStringLiteral("このファイルはテキスト形式ではないため、インポートできません。"), MB_ICONEXCLAMATION},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = In(row.file);
    ASSERT_TRUE(WriteAll(path, row.bytes));
    if (row.cannotRead) ASSERT_TRUE(unreadable(path));
    ASSERT_TRUE(TakeDocument(0));
    boxes_.clear();
    boxRequests_.clear();
    // The data commands go to the sheet, whose window a person shows and brings up first; one the
    // offscreen platform does not activate is activated as the window system's message does it.
    if (row.command == kImportDataCommand) {
      DataWind* data = child_->GetDataWindow();
      if (!data->IsWindowVisible()) child_->ShowDataWindow(TRUE);
      data->GetWidget()->activateWindow();
      Settle();
      if (!Main()->IsTextTargetDataWindow()) data->OnNcActivate(TRUE);
      ASSERT_TRUE(Main()->IsTextTargetDataWindow());
    }
    ASSERT_TRUE(ChooseAnswering(row.top, row.command, path, {}, row.sub));
    WaitFor([&] { return !boxRequests_.empty(); });
    Settle();
    ASSERT_EQ(boxRequests_.size(), 1u) << ::testing::PrintToString(boxes_);
    const pwui::MessageBoxRequest& box = boxRequests_.front();
    EXPECT_EQ(BoxFault(box), "");
    if (!row.told.isEmpty()) {
      EXPECT_EQ(box.text, row.told);
    }
    EXPECT_EQ(box.type & MB_ICONMASK, row.icon) << box.text.toStdString();
    RecordProperty(row.name, box.text.toStdString());
  }
  boxes_.clear();
  boxRequests_.clear();
}

// 上書き保存 and 名前を付けて保存 where the file cannot be written: told, the document still
// changed, the file on disk and its backup as they were, no stray file; then good saves work.
TEST_F(BadFilesSweep, FailedSavesAreToldAndLeaveTheFileAndItsBackupWhole) {
  ASSERT_TRUE(StartProgramWith());
  uint32_t flags = 0, a = 0, b = 0;
  GetPrefsFlags(&flags, &a, &b);
  SetPrefsFlags(flags, a | kPrefsBackupFiles, b);
  const QString path = In(QStringLiteral("保存 する 文書.pw7"));
  const QString backup = In(QStringLiteral("保存 する 文書_bak.pw7"));
  ASSERT_TRUE(pwtest::MakeProgramSampleFile(path));
  ASSERT_TRUE(ChooseAnswering(kFileMenu, ID_FILE_OPEN, path));
  ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 1 && TakeDocument(0); }));
  Settle();
  // A good save first, which makes the backup.
  doc_->SetModifiedFlag(TRUE);
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_SAVE));
  ASSERT_TRUE(WaitFor([&] { return !doc_->IsModified() && QFileInfo::exists(backup); })) << ::testing::PrintToString(boxes_) << doc_->IsModified() << DocBackupPreference() << Entries().join(",").toStdString();
  boxes_.clear();
  boxRequests_.clear();
  const QByteArray saved = ReadAll(path);
  const QByteArray backedUp = ReadAll(backup);
  ASSERT_FALSE(saved.isEmpty());

  const QString locked = In(QStringLiteral("書けない フォルダ"));
  const QString folderNamed = In(QStringLiteral("フォルダ です.pw7"));
  ASSERT_TRUE(QDir().mkpath(locked));
  ASSERT_TRUE(QDir().mkpath(folderNamed));
  const QString full = FullDiskIn(folder_);
  // A machine that lets no full-disk device be made here leaves those rows out.
  if (full.isEmpty()) std::printf("no full-disk device: its rows are left out\n");
  struct Row {
    const char* name;
    UINT command;
    QString answer;  // the file dialog's answer, when one is asked
    std::function<std::shared_ptr<void>()> around;  // what holds while the command runs
    bool locks = false;  // the row takes the write away from a file or folder
  };
  const std::vector<Row> rows = {
      {"上書き保存 of a read-only file", ID_FILE_SAVE, path,
       [&] { return std::make_shared<WriteLock>(path); }, true},
      {"上書き保存 with the disk full", ID_FILE_SAVE, path,
       [&] { return std::make_shared<pwtest::FileSizeLimit>(rlim_t(saved.size() / 2)); }},
      {"名前を付けて保存 into a folder without write permission", ID_FILE_SAVE_AS,
       locked + QStringLiteral("/新しい 名前.pw7"), [&] { return std::make_shared<WriteLock>(locked); }, true},
      {"名前を付けて保存 to /dev/full", ID_FILE_SAVE_AS, full, {}},
      {"名前を付けて保存 onto a folder", ID_FILE_SAVE_AS, folderNamed, {}},
  };
  const bool locksHold = WriteLocksHold(dir_.path());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (full.isEmpty() && row.answer.isEmpty()) continue;
    if (row.locks && !locksHold) {
      std::printf("%s: left out, no write lock holds on this machine\n", row.name);
      continue;
    }
    doc_->SetModifiedFlag(TRUE);
    const QStringList entriesBefore = Entries();
    const QString title = doc_->GetTitle();
    {
      const std::shared_ptr<void> held = row.around ? row.around() : nullptr;
      ASSERT_TRUE(ChooseAnswering(kFileMenu, row.command, row.answer) || row.command == ID_FILE_SAVE);
      WaitFor([&] { return !boxes_.empty(); });
      Settle();
    }
    ASSERT_FALSE(boxes_.empty()) << "the failure is told";
    for (const std::string& box : boxes_) EXPECT_TRUE(IsJapanese(box)) << box;
    for (const pwui::MessageBoxRequest& b : boxRequests_) {
      EXPECT_EQ(BoxFault(b), "");
    }
    EXPECT_TRUE(doc_->IsModified()) << "the document is still to be saved";
    EXPECT_EQ(doc_->GetPathName(), path);
    EXPECT_EQ(doc_->GetTitle(), title);
    EXPECT_TRUE(ReadAll(path) == saved) << "the file on disk is as it was";
    EXPECT_TRUE(ReadAll(backup) == backedUp) << "the backup is as it was";
    EXPECT_EQ(Entries(), entriesBefore) << "no file is left of the failed save";
    EXPECT_TRUE(QFileInfo(folderNamed).isDir());
    if (!full.isEmpty()) EXPECT_TRUE(IsDevice(full)) << "the device is still there";
    RecordProperty(row.name, ::testing::PrintToString(boxes_));
    dialogs_.clear();
    boxes_.clear();
    boxRequests_.clear();
  }

  // 名前を付けて保存 over the open file itself, then 上書き保存: both good, the backup follows.
  ASSERT_TRUE(ChooseAnswering(kFileMenu, ID_FILE_SAVE_AS, path));
  EXPECT_TRUE(WaitFor([&] { return !doc_->IsModified(); })) << ::testing::PrintToString(boxes_);
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
  EXPECT_TRUE(ReadAll(backup) == ReadAll(path)) << "the backup is the good save";
  doc_->SetModifiedFlag(TRUE);
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_SAVE));
  EXPECT_TRUE(WaitFor([&] { return !doc_->IsModified(); })) << ::testing::PrintToString(boxes_);
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
  // What was saved opens again.
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_CLOSE));
  ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 0; }));
  ASSERT_TRUE(ChooseAnswering(kFileMenu, ID_FILE_OPEN, path));
  EXPECT_TRUE(WaitFor([&] { return DocumentCount() == 1; })) << ::testing::PrintToString(boxes_);
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
  SetPrefsFlags(flags, a, b);
}

// ファイル › エクスポート › イメージ to places that cannot be written, as PDF, EPS and PNG: told,
// nothing left there or beside; then the same export to a good place works.
TEST_F(BadFilesSweep, FailedExportsAreToldAndLeaveNothing) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(100, 100), AtPoints(200, 250)));
  const QString locked = In(QStringLiteral("書けない フォルダ"));
  ASSERT_TRUE(QDir().mkpath(locked));
  const QString full = FullDiskIn(folder_);
  // A machine that lets no full-disk device be made here leaves those rows out.
  if (full.isEmpty()) std::printf("no full-disk device: its rows are left out\n");
  const auto exportTo = [&](const char* type, const QString& path) {
    bool asked = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CExportDlg")) return IDCANCEL;
      auto* dialog = static_cast<CExportDlg*>(r.dialog);
      const std::vector<CFileFilter> filters = ParseFilterString(dialog->filter);
      for (size_t i = 0; i < filters.size(); ++i)
        if (filters[i].name.contains(QLatin1String(type), Qt::CaseInsensitive)) dialog->filterIndex = int32_t(i + 1);
      dialog->selectionKind = 2;  // the whole page
      dialog->path = path;
      asked = true;
      return IDOK;
    };
    const bool chosen = Choose(kFileMenu, kExportImageCommand, QStringLiteral("エクスポート"));
    modal_ = nullptr;
    return chosen && asked;
  };
  for (const char* type : {"PDF", "EPS", "PNG"}) {
    const QString extension = QString::fromLatin1(type).toLower();
    const QString folderNamed = In(QStringLiteral("フォルダ です.") + extension);
    ASSERT_TRUE(QDir().mkpath(folderNamed));
    const struct {
      const char* name;
      QString path;
      bool lock;
    } rows[] = {
        {"into a folder without write permission", locked + QStringLiteral("/書き出し.") + extension, true},
        {"to /dev/full", full, false},
        {"onto a folder", folderNamed, false},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(type) + " " + row.name);
      if (row.path.isEmpty()) continue;
      if (row.lock && !WriteLocksHold(dir_.path())) {
        std::printf("%s %s: left out, no write lock holds on this machine\n", type, row.name);
        continue;
      }
      const QStringList entriesBefore = Entries();
      {
        std::optional<WriteLock> held;
        if (row.lock) held.emplace(locked);
        ASSERT_TRUE(exportTo(type, row.path));
        WaitFor([&] { return !boxes_.empty(); });
        Settle();
      }
      ASSERT_FALSE(boxes_.empty()) << "the failure is told";
      for (const std::string& b : boxes_) EXPECT_TRUE(IsJapanese(b)) << b;
      for (const pwui::MessageBoxRequest& b : boxRequests_) {
      EXPECT_EQ(BoxFault(b), "");
    }
      EXPECT_TRUE(QDir(locked).isEmpty()) << "nothing is left in the folder";
      EXPECT_TRUE(QFileInfo(folderNamed).isDir());
      EXPECT_TRUE(QDir(folderNamed).isEmpty());
      if (!full.isEmpty()) EXPECT_TRUE(IsDevice(full)) << "the device is still there";
      EXPECT_EQ(Entries(), entriesBefore) << "no file is left of the failed export";
      RecordProperty(std::string(type) + " " + row.name, ::testing::PrintToString(boxes_));
      boxes_.clear();
      boxRequests_.clear();
      dialogs_.clear();
    }
    const QString good = In(QStringLiteral("書き出し 後.") + extension);
    ASSERT_TRUE(exportTo(type, good));
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(good).size() > 0; })) << type;
    EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
    boxes_.clear();
    boxRequests_.clear();
  }
}

}  // namespace
