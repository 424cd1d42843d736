// The desktop entry and MIME package texts: the program's path as the desktop's Exec key needs
// it, whatever the folder it was installed in, and files written only when their bytes change.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "document/desktop_registration.h"

namespace {

// A null string comes back when no line matches, so an entry without the key fails the comparison.
// The prefix is tested from the line's start, which keeps a TryExec= line from being taken.
QString ExecLine(const QByteArray& entry) {
  for (const QString& line : QString::fromUtf8(entry).split(u'\n'))
    if (line.startsWith(QStringLiteral("Exec="))) return line;
  return QString();
}

TEST(DesktopEntry, ProgramPathsQuotedAsTheExecKeyNeeds) {
  const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Two layers of escaping meet here. Inside the quotes a quote, dollar or backslash gets a
  // backslash, and the desktop file's string rule then doubles each backslash. So a"b becomes a\"b
  // and then a\\"b, while a single backslash ends as four. A percent sign is doubled as a field
  // code escape and needs no quotes by itself.
  const struct {
    QString program;
    QString exec;
  } cases[] = {
      {"/usr/bin/pw7", "Exec=/usr/bin/pw7 %f"},
      {"/opt/Plotwell 7/bin/pw7", "Exec=\"/opt/Plotwell 7/bin/pw7\" %f"},
      {"/opt/100%/bin/pw7", "Exec=/opt/100%%/bin/pw7 %f"},
      {"/opt/a\"b/bin/pw7", "Exec=\"/opt/a\\\\\"b/bin/pw7\" %f"},
      {"/opt/$v/bin/pw7", "Exec=\"/opt/\\\\$v/bin/pw7\" %f"},
      {"/opt/a\\b/bin/pw7", "Exec=\"/opt/a\\\\\\\\b/bin/pw7\" %f"},
      {"/opt/グラフ/bin/pw7", "Exec=/opt/グラフ/bin/pw7 %f"},
  };
  for (const auto& c : cases) {
    const QByteArray entry = pwdesktop::DesktopEntry(pwdesktop::ProgramRegistrationFromResources(c.program));
    EXPECT_EQ(ExecLine(entry), c.exec) << qPrintable(c.program);
    // The validator is optional: on a machine without it the string comparison above is the whole
    // test.
    if (validate.isEmpty()) continue;
    QFile f(dir.filePath("pw7.desktop"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(entry);
    // Closing flushes the entry to disk before the other process reads it.
    f.close();
    QProcess p;
    // Both output channels are merged so that the failure message below shows whatever the
    // validator printed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(validate, {f.fileName()});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << qPrintable(c.program) << ": " << p.readAll().constData();
  }
}

TEST(MimePackage, OneTypePerFamilyWithItsGlobsAndMagic) {
  const QByteArray package = pwdesktop::MimePackage(pwdesktop::ProgramRegistrationFromResources("/usr/bin/pw7"));
  QXmlStreamReader xml(package);
  QMap<QString, QStringList> globs;
  QMap<QString, int> magic;
  QString type;
  // Globs and matches are credited to the mime-type element opened last, so the loop relies on
  // document order. Malformed XML also ends it, which is why the error is checked afterwards.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"mime-type") type = xml.attributes().value(QStringLiteral("type")).toString();
    if (xml.name() == u"glob") globs[type] << xml.attributes().value(QStringLiteral("pattern")).toString();
    if (xml.name() == u"match") ++magic[type];
  }
  ASSERT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
  const struct {
    const char* type;
    QStringList globs;
    int matches;
  } cases[] = {
      {"application/x-plotwell7-document", {"*.pw7"}, 2},  // compound file; common header 700
      {"application/x-plotwell6-document", {"*.pw6"}, 2},  // common header 600; compound file
      {"application/x-plotwell5-document", {"*.pw5"}, 4},  // PC signature either order; Mac header either order
      {"application/x-plotwell4-document", {"*.pw4"}, 2},
      {"application/x-plotwell3-document", {"*.pw3"}, 2},
      {"application/x-plotwell-library", {"*.lb7", "*.lb6", "*.lbr"}, 0},
      {"application/x-plotwell-style-set", {"*.wsy", "*.wlo"}, 0},
  };
  // A type becomes a key here through its first glob, so a surplus type with a glob fails this
  // count although the table does not name it.
  EXPECT_EQ(globs.size(), int(std::size(cases)));
  for (const auto& c : cases) {
    EXPECT_EQ(globs.value(c.type), c.globs) << c.type;
    // A type without match elements has no key in the map, and value() then gives the expected 0.
    EXPECT_EQ(magic.value(c.type), c.matches) << c.type;
  }
}

TEST(DesktopFiles, WrittenOnlyWhenTheirBytesChange) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto first = pwdesktop::ProgramRegistrationFromResources("/usr/bin/pw7");
  // The count comes from the registration itself, so adding a file to it does not break this test.
  const int all = int(pwdesktop::RegistrationFiles(first).size());
  EXPECT_EQ(pwdesktop::WriteRegistration(dir.path(), first, false), all);
  EXPECT_EQ(pwdesktop::WriteRegistration(dir.path(), first, false), 0);
  // A program moved elsewhere changes its entry alone.
  EXPECT_EQ(pwdesktop::WriteRegistration(dir.path(), pwdesktop::ProgramRegistrationFromResources("/opt/bin/pw7"), false), 1);
  // A damaged icon is put right.
  QFile icon(dir.filePath("icons/hicolor/48x48/apps/pw7.png"));
  ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
  icon.write("x");
  icon.close();
  // Two files differ by now: the icon, cut to one byte, and the entry, which still names
  // /opt/bin/pw7 from the step before.
  EXPECT_EQ(pwdesktop::WriteRegistration(dir.path(), first, false), 2);
}

}  // namespace
