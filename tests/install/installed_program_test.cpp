// The program installed by `cmake --install` into a temporary prefix and started from elsewhere,
// as a person starts it from a menu or a file manager: it finds its libraries, data, template and
// fonts under the prefix, opens the file it is given, and registers its document types with the
// desktop once, leaving nothing behind after "/Unregister".
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <QRegularExpression>
#include <memory>
#include <poppler-qt6.h>

#include "document/desktop_registration.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_sample_file.h"
#include "ui/wizard/options_manager.h"

namespace {

// The exit code stays -1 unless the process ended normally, so a program that could not be
// started, crashed or was killed for taking too long fails the same check for 0.
struct StartResult {
  int exitCode = -1;
  QString output;
  // A key may come on several lines, as "library" does for each library, so the values are kept as
  // a list.
  std::map<QString, QStringList> report;  // key -> values in order
};

// Gives an empty string when the tool is not on the PATH; callers decide whether that fails the
// test, skips it or drops a check.
QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// Installs this build into a prefix of its own, once per process.
class Installed : public ::testing::Test {
 protected:
  // Nothing is asserted here: the outcome and the output of cmake are kept for SetUp, which then
  // fails each test with the log. The registration suite inherits this function, so when both
  // suites run in one process the second installs into a prefix of its own after the first was
  // torn down.
  static void SetUpTestSuite() {
    prefix_ = new QTemporaryDir;
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(PW_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(PW_BUILD_DIR), QStringLiteral("--prefix"), prefix_->path()});
    // The order matters: the exit status and code mean something only once the process has
    // finished, so a run longer than two minutes ends the expression at its first term.
    installed_ = install.waitForFinished(120000) && install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
    installLog_ = new QString(QString::fromLocal8Bit(install.readAll()));
  }
  // The prefix is held by pointer so that it is deleted from disk here, at the end of the suite,
  // and not during the destruction of statics. The null pointers leave the fixture ready for
  // another suite.
  static void TearDownTestSuite() {
    delete prefix_;
    delete installLog_;
    prefix_ = nullptr;
    installLog_ = nullptr;
  }
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test starts a program that
    // was not installed.
    ASSERT_TRUE(installed_) << qPrintable(*installLog_);
    ASSERT_TRUE(home_.isValid());
    // These are the folders that Start hands to the program and the tests write to. googletest
    // builds a new fixture object for each test, so they begin empty each time.
    for (const char* f : {"home", "tmp", "data", "config", "work"}) QDir(home_.path()).mkpath(QString::fromLatin1(f));
  }

  static QString Prefix() { return prefix_->path(); }
  // This exact text is also what the tests look for in the Exec line of the desktop entry, so the
  // path is not shortened or resolved.
  static QString Program() { return Prefix() + QStringLiteral("/bin/pw7"); }
  QString Folder(const char* name) const { return home_.path() + u'/' + QLatin1String(name); }
  QString DataHome() const { return Folder("data"); }

  // The installed program started in the work folder with a desktop session's folders of its
  // own; the report of its start when `report`.
  StartResult Start(const QStringList& args, bool report = true) const {
    // The rest of the caller's environment, such as PATH, is kept. The four variables are taken
    // out so that a value set for the test run cannot reach the program; the report variable comes
    // back below only when a report is wanted.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"PW7_DATA_DIR", "DISPLAY", "WAYLAND_DISPLAY", "PW7_START_REPORT"})
      env.remove(QString::fromLatin1(name));
    // Qt's offscreen platform draws without a display server, so the start works on a machine with
    // no screen.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Home, data, config, runtime and temporary folders all lie in the test's own folder. Without
    // this the program would register its types in the account of whoever runs the tests, and the
    // snapshots of the data folder would show nothing.
    env.insert(QStringLiteral("HOME"), Folder("home"));
    env.insert(QStringLiteral("TMPDIR"), Folder("tmp"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), DataHome());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), Folder("config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Folder("tmp"));
    const QString reportFile = Folder("report");
    // A report left by an earlier start in the same test would otherwise be read as the result of
    // this one.
    QFile::remove(reportFile);
    if (report) env.insert(QStringLiteral("PW7_START_REPORT"), reportFile);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(Folder("work"));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Program(), args);
    StartResult run;
    // False both when the program did not start and when three minutes have passed. The second
    // wait lets the killed process end before its output is read, and the exit code stays -1.
    if (!p.waitForFinished(180000)) {
      p.kill();
      p.waitForFinished();
    } else if (p.exitStatus() == QProcess::NormalExit) {
      run.exitCode = p.exitCode();
    }
    run.output = QString::fromLocal8Bit(p.readAll());
    QFile f(reportFile);
    // A missing report is no error here: the map stays empty and the checks on its keys fail
    // instead.
    if (f.open(QIODevice::ReadOnly)) {
      for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        // Only the first "=" divides key and value, since a value may hold more of them:
        // "document=/w/a.pw7\tpages=4" gives the key "document" and the value "/w/a.pw7\tpages=4".
        // Lines with no "=" or with nothing before it are dropped.
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0) run.report[line.left(eq)] << line.mid(eq + 1);
      }
    }
    return run;
  }

  // Belongs to one test, while the static members below are shared by the whole suite.
  QTemporaryDir home_;
  static inline QTemporaryDir* prefix_ = nullptr;
  static inline QString* installLog_ = nullptr;
  static inline bool installed_ = false;
};

// The first value of a key, or a null string when the key is absent. An absent key therefore fails
// a comparison with any real text, and counts as 0 through toInt.
QString One(const StartResult& run, const char* key) {
  const auto it = run.report.find(QString::fromLatin1(key));
  return it == run.report.end() || it->second.isEmpty() ? QString() : it->second.front();
}

// Every file and folder under a folder, with its bytes (folders: empty) and modification time.
struct Entry {
  QByteArray bytes;
  // Stays 0 for folders, because adding or removing a file changes a folder's own time; the
  // comparison is about files being rewritten.
  qint64 modified = 0;
  bool operator==(const Entry& o) const { return bytes == o.bytes && modified == o.modified; }
};
// Keys are paths relative to the folder, and folders get entries too, so an empty folder left
// behind shows up as an extra name. An empty folder gives an empty map.
std::map<QString, Entry> Snapshot(const QString& folder) {
  std::map<QString, Entry> out;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    Entry e;
    const QFileInfo info(path);
    if (info.isFile()) {
      QFile f(path);
      if (f.open(QIODevice::ReadOnly)) e.bytes = f.readAll();
      e.modified = info.lastModified().toMSecsSinceEpoch();
    }
    out[QDir(folder).relativeFilePath(path)] = e;
  }
  return out;
}
// Drops the times, for comparisons where a file may have been rebuilt with the same bytes, as the
// desktop's caches can be.
std::map<QString, QByteArray> Contents(const std::map<QString, Entry>& s) {
  std::map<QString, QByteArray> out;
  for (const auto& [k, v] : s) out[k] = v.bytes;
  return out;
}

// The map keeps its keys sorted, so two of these lists can be compared directly, and a mismatch
// prints the paths.
QStringList Names(const std::map<QString, Entry>& s) {
  QStringList out;
  for (const auto& [k, v] : s) out << k;
  return out;
}

// The desktop entry passes the desktop's own check; its problems otherwise.
QString ValidationProblems(const QString& entry) {
  const QString validate = Tool("desktop-file-validate");
  // A missing validator is returned as a problem, so the test fails rather than passing without
  // the check.
  if (validate.isEmpty()) return QStringLiteral("desktop-file-validate is missing (scripts/setup installs it)");
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(validate, {entry});
  p.waitForFinished();
  const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
  // Output counts as a problem even when the exit code is 0, so hints and warnings fail as well. A
  // silent failure still gives text, such as " (exit 1)".
  return p.exitCode() == 0 && out.isEmpty() ? QString() : out + QStringLiteral(" (exit %1)").arg(p.exitCode());
}

TEST_F(Installed, OpensTheFileItIsGivenFromAnotherFolder) {
  pwtest::SampleOptions options;
  options.rectanglePage = true;
  std::vector<int16_t> pageIds;
  // The Japanese file name also checks that non-ASCII text survives the command line, the opening
  // of the file and the report.
  const QString file = Folder("work") + QStringLiteral("/チャート.pw7");
  ASSERT_TRUE(pwtest::MakeProgramSampleFile(file, options, &pageIds));
  ASSERT_EQ(pageIds.size(), 2u);

  // A path relative to the folder it starts in, as a file manager may give.
  const StartResult run = Start({QStringLiteral("チャート.pw7")});
  ASSERT_EQ(run.exitCode, 0) << qPrintable(run.output);
  const QString share = Prefix() + QStringLiteral("/share/pw7");
  EXPECT_EQ(One(run, "data"), share);
  EXPECT_EQ(One(run, "template"), share + QStringLiteral("/Template/DocumentTemplate.pw7"));
  EXPECT_EQ(One(run, "template-found"), QStringLiteral("1"));
  EXPECT_EQ(One(run, "symbol-font"), share + QStringLiteral("/Fonts/VexaSymbol.ttf"));
  EXPECT_EQ(One(run, "symbol-font-known"), QStringLiteral("1"));
  EXPECT_GT(One(run, "fonts").toInt(), 0);
  // The libraries come from the prefix, not from the build.
  QStringList libraries = run.report.count(QStringLiteral("library")) ? run.report.at(QStringLiteral("library")) : QStringList();
  // The order in which libraries are reported is not part of the check. The whole list is
  // compared, so an extra library or one loaded from another folder fails too.
  libraries.sort();
  EXPECT_EQ(libraries, (QStringList{Prefix() + QStringLiteral("/lib/libpwml.so"),
                                    Prefix() + QStringLiteral("/lib/libpwplatform.so")}));
  // Its two pages, and the common and blank backgrounds the program gives an opened document.
  EXPECT_EQ(run.report.count(QStringLiteral("document")) ? run.report.at(QStringLiteral("document")) : QStringList(),
            QStringList{QFileInfo(file).absoluteFilePath() + QStringLiteral("\tpages=4")});
}

// Generates the registration files again for the installed path and compares them byte for byte
// with what the install wrote, so the two ways of producing them cannot drift apart.
TEST_F(Installed, PutsTheDesktopFilesOfTheInstalledProgramUnderShare) {
  const QString share = Prefix() + QStringLiteral("/share");
  const pwdesktop::Registration r = pwdesktop::ProgramRegistrationFromResources(Program());
  for (const auto& [relative, bytes] : pwdesktop::RegistrationFiles(r)) {
    QFile f(share + u'/' + relative);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(relative);
    EXPECT_EQ(f.readAll(), bytes) << qPrintable(relative);
  }
  const QString entry = share + QStringLiteral("/applications/pw7.desktop");
  EXPECT_EQ(ValidationProblems(entry), QString());
  QFile f(entry);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The line breaks on both sides make this match the whole line, so a longer path or an added
  // argument does not pass.
  EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("\nExec=") + Program() + QStringLiteral(" %f\n")));
  // The system's databases are the packaging's to update.
  EXPECT_FALSE(QFileInfo::exists(share + QStringLiteral("/mime/mime.cache")));
}

// Another program's entry and MIME type in the same data folder, for the removal to keep.
void PutForeignRegistration(const QString& dataHome) {
  QDir().mkpath(dataHome + QStringLiteral("/applications"));
  QDir().mkpath(dataHome + QStringLiteral("/mime/packages"));
  QFile entry(dataHome + QStringLiteral("/applications/other.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
  entry.write("[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\nMimeType=application/x-other;\n");
  entry.close();
  QFile package(dataHome + QStringLiteral("/mime/packages/other.xml"));
  ASSERT_TRUE(package.open(QIODevice::WriteOnly));
  package.write("<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                "<mime-type type=\"application/x-other\"><comment>Other</comment><glob pattern=\"*.oth\"/></mime-type>\n"
                "</mime-info>\n");
  package.close();
  // The caches are built now so that the snapshot taken before the first start already holds them.
  // Otherwise those made after the program registers itself would look like files it left behind.
  // A tool that is not installed is passed over.
  for (const auto& [tool, folder] : {std::pair{"update-mime-database", "/mime"}, std::pair{"update-desktop-database", "/applications"}}) {
    if (const QString path = Tool(tool); !path.isEmpty()) {
      QProcess p;
      p.setStandardOutputFile(QProcess::nullDevice());
      p.setStandardErrorFile(QProcess::nullDevice());
      p.start(path, {dataHome + QLatin1String(folder)});
      ASSERT_TRUE(p.waitForFinished());
      ASSERT_EQ(p.exitCode(), 0);
    }
  }
}

// The parameter says whether another program is already registered in the data folder.
class InstalledRegistration : public Installed, public ::testing::WithParamInterface<bool> {};

TEST_P(InstalledRegistration, StartWritesOnceAndUnregisterLeavesTheFolderAsItWas) {
  const bool foreign = GetParam();
  if (foreign) {
    ASSERT_NO_FATAL_FAILURE(PutForeignRegistration(DataHome()));
  }
  // Taken before the first start, this is the state that "/Unregister" has to bring back: an empty
  // folder in one case, the other program's files and caches in the other.
  const auto before = Snapshot(DataHome());

  ASSERT_EQ(Start({}).exitCode, 0);
  const auto first = Snapshot(DataHome());
  const QString entry = DataHome() + QStringLiteral("/applications/pw7.desktop");
  EXPECT_EQ(ValidationProblems(entry), QString());
  QFile entryFile(entry);
  ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
  const QString entryText = QString::fromUtf8(entryFile.readAll());
  EXPECT_TRUE(entryText.contains(QStringLiteral("\nExec=") + Program() + QStringLiteral(" %f\n"))) << qPrintable(entryText);
  EXPECT_TRUE(entryText.contains(QStringLiteral("\nName=Plotwell 7\n")));
  EXPECT_TRUE(entryText.contains(QStringLiteral("\nCategories=Office;Chart;\n")));

  QFile package(DataHome() + QStringLiteral("/mime/packages/pw7.xml"));
  ASSERT_TRUE(package.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&package);
  QStringList types;
  // atEnd is also true after a parse error, so the loop stops on malformed XML and the error check
  // below reports it.
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"mime-type")
      types << xml.attributes().value(QStringLiteral("type")).toString();
  EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
  // The seven are the five document versions 3 to 7, the library and the style set, as listed in
  // the DesktopTypes test below. The entry must name each one, closed by its semicolon, or the
  // desktop would know the type but not offer the program for it.
  EXPECT_EQ(types.size(), 7);
  for (const QString& t : types) EXPECT_TRUE(entryText.contains(t + u';')) << qPrintable(t);

  for (int size : pwdesktop::kIconSizes) {
    for (const QString& icon : {QStringLiteral("apps/pw7.png"), QStringLiteral("mimetypes/pw7-document.png")}) {
      // The single arg call fills both places of %1. A file that is missing or unreadable gives a
      // null image, whose size is 0 by 0, so this one check covers presence, format and size.
      const QImage image(DataHome() + QStringLiteral("/icons/hicolor/%1x%1/").arg(size) + icon);
      EXPECT_EQ(image.size(), QSize(size, size)) << size << ' ' << qPrintable(icon);
    }
  }
  // The caches are written by the desktop's tools, so they can be expected only where those are
  // installed.
  if (!Tool("update-mime-database").isEmpty()) {
    EXPECT_TRUE(first.count(QStringLiteral("mime/mime.cache")));
  }
  if (!Tool("update-desktop-database").isEmpty()) {
    EXPECT_TRUE(first.count(QStringLiteral("applications/mimeinfo.cache")));
  }

  ASSERT_EQ(Start({}).exitCode, 0);
  const auto second = Snapshot(DataHome());
  // This comparison includes modification times, so a second start that writes the same bytes
  // again fails.
  EXPECT_TRUE(second == first) << qPrintable(Names(second).join(u' '));

  // No report is asked for, since only the exit code and the folder's state matter here.
  ASSERT_EQ(Start({QStringLiteral("/Unregister")}, false).exitCode, 0);
  const auto after = Snapshot(DataHome());
  // The names come first because a difference in them prints the paths left over or lost; the
  // contents only give true or false. Times are left out, as the other program's caches may have
  // been rebuilt.
  EXPECT_EQ(Names(after), Names(before));
  EXPECT_TRUE(Contents(after) == Contents(before));
}

INSTANTIATE_TEST_SUITE_P(DataFolder, InstalledRegistration, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BesideAnotherProgram" : "Empty"; });

// What the desktop's own lookup (GIO, over shared-mime-info) answers for a file, with the
// registration in `dataHome`.
QString ContentType(const QString& dataHome, const QString& file) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
  // Fixed to the system's usual folders, so that data folders added by the current session cannot
  // change the answer.
  env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
  p.setProcessEnvironment(env);
  p.start(Tool("gio"), {QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::content-type"), file});
  p.waitForFinished();
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
    if (line.trimmed().startsWith(QStringLiteral("standard::content-type:")))
      return line.section(u':', 3).trimmed();
  return QString();
}

// A seed that cannot be read comes back empty; the loop over the cases asserts on that before it
// looks up a type.
QByteArray Seed(const char* name) {
  QFile f(QStringLiteral(PW_SOURCE_DIR "/tests/fixtures/document-seeds/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DesktopTypes, SavedDocumentsAndSeedsAnswerTheirTypeByNameAndByContent) {
  // Both are needed: one compiles the written package into the database, the other asks that
  // database for a type.
  if (Tool("gio").isEmpty() || Tool("update-mime-database").isEmpty())
    GTEST_SKIP() << "gio or update-mime-database is missing (scripts/setup installs them)";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString dataHome = dir.filePath(QStringLiteral("data"));
  ASSERT_GT(pwdesktop::WriteRegistration(dataHome, pwdesktop::ProgramRegistrationFromResources(QStringLiteral("/usr/bin/pw7")), true), 0);

  const QString saved = dir.filePath(QStringLiteral("saved.pw7"));
  ASSERT_TRUE(pwtest::MakeProgramSampleFile(saved));
  QFile savedFile(saved);
  ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
  const QByteArray savedBytes = savedFile.readAll();
  // Bytes of no known format, so the types expected for these files can come only from their
  // names.
  const QByteArray other = QByteArrayLiteral("\x01\x02\x03\x04 not a known header");
  // The same bytes appear under several names to separate the two rules. The mac5.pwd seed answers
  // version 5 by content, but version 4 as old.pw4 and version 3 as old.pw3.
  const struct {
    const char* name;
    QByteArray bytes;
    const char* type;
  } cases[] = {
      // By content alone: no name the database knows.
      {"saved", savedBytes, "x-plotwell7-document"},
      {"v700.pwd", Seed("v700.pwd"), "x-plotwell7-document"},
      {"v600.pwd", Seed("v600.pwd"), "x-plotwell6-document"},
      {"pc5.pwd", Seed("pc5.pwd"), "x-plotwell5-document"},
      {"mac5.pwd", Seed("mac5.pwd"), "x-plotwell5-document"},
      // By name: the name decides where the headers are shared.
      {"copy.pw7", savedBytes, "x-plotwell7-document"},
      {"old.pw6", Seed("v600.pwd"), "x-plotwell6-document"},
      {"old.pw5", Seed("pc5.pwd"), "x-plotwell5-document"},
      {"old.pw4", Seed("mac5.pwd"), "x-plotwell4-document"},
      {"old.pw3", Seed("mac5.pwd"), "x-plotwell3-document"},
      {"charts.lb7", other, "x-plotwell-library"},
      {"charts.lb6", other, "x-plotwell-library"},
      {"charts.lbr", other, "x-plotwell-library"},
      {"styles.wsy", other, "x-plotwell-style-set"},
      {"layout.wlo", other, "x-plotwell-style-set"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.bytes.isEmpty()) << c.name;
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    // Closing writes out the buffered bytes before the other process reads the file.
    f.close();
    EXPECT_EQ(ContentType(dataHome, path), QStringLiteral("application/") + QLatin1String(c.type)) << c.name;
  }
  // Without the registration the same document is only a compound file.
  EXPECT_NE(ContentType(dir.filePath(QStringLiteral("none")), dir.filePath(QStringLiteral("saved"))),
            QStringLiteral("application/x-plotwell7-document"));
}

}  // namespace

namespace {

// The chart wizard's options file goes to the data folder the installed program reads, whole,
// and reads there without a message.
TEST_F(Installed, PutsTheChartWizardsOptionsFileInTheDataFolder) {
  const QString installed = Prefix() + QStringLiteral("/share/pw7/PWWzds.wzp");
  QFile copy(installed), source(QStringLiteral(PW_SOURCE_DIR "/share/pw7/PWWzds.wzp"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), source.readAll());
  // Has to exist before the options are read, so that a message shown during reading is recorded
  // in its boxes.
  pwui::RecordingSink sink;
  OptionsManager options(installed, QStringLiteral("PWChartWizard.wzd"));
  const std::vector<OptionLocus*>* categories = options.GetPanelOptions(818);
  ASSERT_NE(categories, nullptr);
  EXPECT_EQ(categories->size(), 14u);
  EXPECT_TRUE(sink.boxes.empty());
}

}  // namespace

namespace {

// The workbook converter goes to the data folder's Resources/Java, where the installed program's
// VM takes it as its class path, whole.
TEST_F(Installed, PutsTheWorkbookConverterInTheDataFolder) {
  QFile copy(Prefix() + QStringLiteral("/share/pw7/Resources/Java/XLS2Txt.jar"));
  // Compared with the jar in the build folder, since it is a product of the build and not a file
  // of the source tree.
  QFile built(QStringLiteral(PW_BUILD_DIR "/java/XLS2Txt.jar"));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  ASSERT_TRUE(built.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), built.readAll());
}

}  // namespace

namespace {

// The user's guide the Help menu opens sits beside the installed program under the name the
// string table gives, and reads as a guide in Japanese to the main tasks.
TEST_F(Installed, PutsTheUsersGuideBesideTheProgram) {
  // A missing string becomes empty and fails the next check.
  QString name = pwresources::LoadStringResource(4604).value_or(QString());
  ASSERT_TRUE(name.startsWith(u'\\'));
  // The backslash is a Windows separator; on Linux it would count as part of the file name, so it
  // goes before the name is joined to the folder.
  name.remove(0, 1);
  const QString guide = QFileInfo(Program()).dir().filePath(name);
  ASSERT_TRUE(QFileInfo::exists(guide)) << guide.toStdString();
  std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(guide);
  ASSERT_TRUE(pdf && !pdf->isLocked());
  ASSERT_GE(pdf->numPages(), 2);
  QString text;
  // A null rectangle asks Poppler for the text of the whole page.
  for (int i = 0; i < pdf->numPages(); ++i) text += pdf->page(i)->text(QRectF());
  // Extracted text can have spaces or line breaks inside a heading, so all white space is removed
  // before searching; the headings below contain none.
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  for (const char* heading : {"データを入力する", "グラフを作る", "書式を整える", "ページを整える",
                              "印刷とエクスポート", "ページ設定", "印刷プレビュー", "エクスポート"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
  // Its fonts travel with it.
  for (const Poppler::FontInfo& font : pdf->fonts()) EXPECT_TRUE(font.isEmbedded()) << font.name().toStdString();
}

}  // namespace
