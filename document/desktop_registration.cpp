/*
 * Builds a description of the program's document types, renders it as a desktop entry, a MIME
 * package and icon files, and puts those files under a data folder or takes them away again.
 * ProgramRegistration fills a Registration, and RegistrationFiles turns it into pairs of relative
 * path and bytes. WriteRegistration and RemoveRegistration both walk that one list, so a path
 * changed there changes for both, and files already installed under the old path are no longer
 * found by removal. Afterwards each looks at which folders were touched to decide whether the
 * desktop's database tools have to run.
 */
#include "document/desktop_registration.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>

#include "platform/resources/string_table.h"
#include "platform/storage/compound_file.h"
#include "translate/document/common_file.h"
#include "translate/document/file_identifier.h"

namespace pwdesktop {
namespace {

// The common file header's fields come before its format identifier.
constexpr int kCommonIdentifierOffset = 26;
// The translation library looks for the PC version-5 signature in the first 1024 bytes.
constexpr char kPFileSignatureRange[] = "0:1020";

// These two names are also the prefixes by which writing and removing tell which database a file
// belongs to, so the relative paths in RegistrationFiles must begin with them.
constexpr char kMimeFolder[] = "mime";
constexpr char kApplicationsFolder[] = "applications";
// What update-mime-database makes beside the packages.
const char* const kMimeDatabaseFiles[] = {"XMLnamespaces", "aliases", "generic-icons", "globs", "globs2",
                                          "icons", "magic", "mime.cache", "subclasses", "treemagic",
                                          "types", "version"};
constexpr char kDesktopDatabaseFile[] = "mimeinfo.cache";

QByteArray Bytes(const unsigned char* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Lays the word out by shifts, so the result does not depend on the host's byte order: 0x01020304
// gives 01 02 03 04 when bigEndian is set and 04 03 02 01 when it is not.
QByteArray Word(uint32_t v, bool bigEndian) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[bigEndian ? 3 - i : i] = char((v >> (8 * i)) & 0xFF);
  return b;
}

// A filter name without its "(*.ext)" part.
QString FilterTypeName(int32_t id, const char* fallback) {
  QString name = pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
  const qsizetype open = name.indexOf(u'(');
  // "Plotwell 6 File (*.pw6)" becomes "Plotwell 6 File". A name that starts with the parenthesis
  // is kept whole, since cutting at 0 would leave nothing.
  if (open > 0) name.truncate(open);
  return name.trimmed();
}

// Octal escapes, as shared-mime-info reads a string value.
QString MagicValue(const QByteArray& bytes) {
  QString out;
  for (char c : bytes) {
    const auto u = uint8_t(c);
    // Blanks and the backslash are escaped along with the unprintable bytes: 0x20 becomes \040 and
    // 0x5C becomes \134. The escape has three digits in every case, so a digit that follows as
    // plain text is not read as part of it.
    if (u >= 0x21 && u < 0x7F && u != '\\') out += QChar(u);
    else out += QStringLiteral("\\%1").arg(u, 3, 8, QChar(u'0'));
  }
  return out;
}

// An argument of the Exec key: quoted when it holds a reserved character, then the desktop
// entry's own escaping of the backslash; a literal % is doubled.
QString ExecArgument(QString arg) {
  static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  bool quote = false;
  for (QChar c : arg) quote = quote || reserved.contains(c);
  arg.replace(u'%', QStringLiteral("%%"));
  if (quote) {
    QString q;
    for (QChar c : arg) {
      if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') q += u'\\';
      q += c;
    }
    arg = u'"' + q + u'"';
  }
  // Runs last, so that it also doubles the backslashes the quoting put in: /opt/$x is quoted as
  // "/opt/\$x" and leaves here as "/opt/\\$x". A reader undoes the two layers in the opposite
  // order.
  return arg.replace(u'\\', QStringLiteral("\\\\"));
}

// A resource that cannot be opened gives empty bytes, which WriteRegistration takes as a file to
// pass over.
QByteArray ReadResource(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A missing or unreadable file counts as different, so it gets written. The size test comes first
// and spares reading a file that cannot match.
bool SameContent(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) && f.size() == bytes.size() && f.readAll() == bytes;
}

// Does nothing when the tool is not installed. The caller is blocked while the tool runs, for
// about 10 seconds at most and one more after the kill.
void RunTool(const char* tool, const QString& folder) {
  const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
  if (path.isEmpty()) return;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setStandardOutputFile(QProcess::nullDevice());
  // The folder is passed as an argument of its own, with no shell between, so blanks in the path
  // need no quoting.
  p.start(path, {folder});
  if (!p.waitForFinished(10000)) p.kill(), p.waitForFinished(1000);
}

bool FolderHasFiles(const QString& folder, const QStringList& patterns) {
  return !QDir(folder).entryList(patterns, QDir::Files).isEmpty();
}

// The folder and its parents up to, not including, `stop`, while they are empty.
void RemoveEmptyFolders(QString folder, const QString& stop) {
  const QString top = QDir::cleanPath(stop);
  folder = QDir::cleanPath(folder);
  // The added slash keeps a sibling such as /a/share2 from passing as a folder below /a/share.
  // Hidden and system entries count as content, so a folder holding just a dot file stays.
  while (folder.startsWith(top + u'/') && QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    if (!QDir().rmdir(folder)) return;
    folder = QFileInfo(folder).path();
  }
}

}  // namespace

Registration ProgramRegistration(const QString& program, const QString& docName, const QString& fileNewName,
                                 const QString& regFileTypeName) {
  Registration r;
  r.id = QString::fromLatin1(kProgramId);
  r.program = program;
  // "Plotwell 7 文書" less the document's name is the program's.
  QString name = regFileTypeName.trimmed();
  const QString doc = docName.trimmed();
  // With the document name "文書", "Plotwell 7 文書" is cut to "Plotwell 7 " and trimmed below. The
  // size test keeps a type name that is nothing but the document's name from being cut to empty.
  if (!doc.isEmpty() && name.endsWith(doc) && name.size() > doc.size()) name.chop(doc.size());
  r.name = name.trimmed().isEmpty() ? QStringLiteral("Plotwell 7") : name.trimmed();
  r.genericName = fileNewName.trimmed();
  r.comment = regFileTypeName.trimmed();

  const QByteArray compound = Bytes(pwstorage::kStorageSignature, sizeof pwstorage::kStorageSignature);
  const QByteArray common700 = Bytes(PWIO::kFormatIdentifier700.data(), PWIO::kFormatIdentifier700.size());
  const QByteArray common600 = Bytes(PWIO::kFormatIdentifier600.data(), PWIO::kFormatIdentifier600.size());
  const QString at0 = QStringLiteral("0");
  const QString atId = QString::number(kCommonIdentifierOffset);
  // The signature is given in both byte orders, and either one at the start of the file is a
  // match.
  const std::vector<MagicMatch> macHeader = {{at0, Word(PWIO::kMFileSignature, true)},
                                             {at0, Word(PWIO::kMFileSignature, false)}};
  const QString ole = QStringLiteral("application/x-ole-storage");

  // A compound file without a name is taken for a current document; a version-6 file is one too,
  // and only its common header tells it apart.
  r.types.push_back({QStringLiteral("application/x-plotwell7-document"), r.comment, {QStringLiteral("*.pw7")},
                     ole, {{60, {{at0, compound}, {atId, common700}}}}});
  // The higher priority wins. A file that matches by the compound signature alone scores 60 as
  // version 7 against 40 here and goes to version 7; one with the version-6 identifier at offset
  // 26 scores 65 and goes to version 6. Changing one of these numbers means checking it against
  // the others.
  r.types.push_back({QStringLiteral("application/x-plotwell6-document"), FilterTypeName(5703, "Plotwell 6"),
                     {QStringLiteral("*.pw6")}, ole, {{65, {{atId, common600}}}, {40, {{at0, compound}}}}});
  // The range bounds where the match may start: four bytes starting at 1020 end at 1023, the last
  // of the first 1024.
  std::vector<MagicMatch> version5 = {{QString::fromLatin1(kPFileSignatureRange), Word(PWIO::kPFileSignature, false)},
                                      {QString::fromLatin1(kPFileSignatureRange), Word(PWIO::kPFileSignature, true)}};
  // Version 5 takes the Macintosh signatures at priority 50, while versions 4 and 3 list the same
  // ones at 40. By content alone such a file is therefore version 5, and the extension has to say
  // otherwise.
  version5.insert(version5.end(), macHeader.begin(), macHeader.end());
  r.types.push_back({QStringLiteral("application/x-plotwell5-document"), FilterTypeName(706, "Plotwell 5"),
                     {QStringLiteral("*.pw5")}, QString(), {{50, version5}}});
  // The older Macintosh headers carry no version the name does not give.
  r.types.push_back({QStringLiteral("application/x-plotwell4-document"), FilterTypeName(233, "Plotwell 4"),
                     {QStringLiteral("*.pw4")}, QString(), {{40, macHeader}}});
  r.types.push_back({QStringLiteral("application/x-plotwell3-document"), FilterTypeName(255, "Plotwell 3"),
                     {QStringLiteral("*.pw3")}, QString(), {{40, macHeader}}});
  // This type and the next have no magic, so they are recognised by file name alone.
  r.types.push_back({QStringLiteral("application/x-plotwell-library"), QStringLiteral("Plotwell ライブラリ"),
                     {QStringLiteral("*.lb7"), QStringLiteral("*.lb6"), QStringLiteral("*.lbr")}, QString(), {}});
  r.types.push_back({QStringLiteral("application/x-plotwell-style-set"), QStringLiteral("Plotwellスタイルセット"),
                     {QStringLiteral("*.wsy"), QStringLiteral("*.wlo")}, QString(), {}});
  return r;
}

Registration ProgramRegistrationFromResources(const QString& program) {
  const QStringList parts = pwresources::LoadStringResource(34).value_or(QString()).split(u'\n');
  // A string with too few parts, or none at all, yields empty names. The program's name then falls
  // back to "Plotwell 7", and the desktop entry leaves out GenericName and Comment.
  auto part = [&](int i) { return i < parts.size() ? parts[i] : QString(); };
  return ProgramRegistration(program, part(1), part(2), part(6));
}

QByteArray DesktopEntry(const Registration& r) {
  QStringList types;
  for (const DocumentType& t : r.types) types << t.mimeType;
  QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
  text += QStringLiteral("Name=") + r.name + u'\n';
  if (!r.genericName.isEmpty()) text += QStringLiteral("GenericName=") + r.genericName + u'\n';
  if (!r.comment.isEmpty()) text += QStringLiteral("Comment=") + r.comment + u'\n';
  // The field code is added after the escaping, which would otherwise double its percent sign. %f
  // stands for a single file, so opening several files starts the program once for each.
  text += QStringLiteral("Exec=") + ExecArgument(r.program) + QStringLiteral(" %f\n");
  text += QStringLiteral("Icon=") + r.id + u'\n';
  text += QStringLiteral("Terminal=false\n");
  text += QStringLiteral("MimeType=") + types.join(u';') + QStringLiteral(";\n");
  text += QStringLiteral("Categories=Office;Chart;\n");
  return text.toUtf8();
}

QByteArray MimePackage(const Registration& r) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.setAutoFormattingIndent(2);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("mime-info"));
  xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
  for (const DocumentType& t : r.types) {
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), t.mimeType);
    xml.writeTextElement(QStringLiteral("comment"), t.comment);
    if (!t.subClassOf.isEmpty()) {
      // The writer leaves an empty element's tag open until the next node is written, so its
      // attributes must follow at once, here and for the elements below.
      xml.writeEmptyElement(QStringLiteral("sub-class-of"));
      xml.writeAttribute(QStringLiteral("type"), t.subClassOf);
    }
    xml.writeEmptyElement(QStringLiteral("icon"));
    xml.writeAttribute(QStringLiteral("name"), QString::fromLatin1(kDocumentIconName));
    for (const QString& g : t.globs) {
      xml.writeEmptyElement(QStringLiteral("glob"));
      xml.writeAttribute(QStringLiteral("pattern"), g);
    }
    for (const Magic& m : t.magic) {
      xml.writeStartElement(QStringLiteral("magic"));
      xml.writeAttribute(QStringLiteral("priority"), QString::number(m.priority));
      // Matches written side by side are alternatives, and one of them is enough. Nesting them
      // would require both the outer and the inner one.
      for (const MagicMatch& match : m.matches) {
        xml.writeEmptyElement(QStringLiteral("match"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("string"));
        xml.writeAttribute(QStringLiteral("offset"), match.offset);
        xml.writeAttribute(QStringLiteral("value"), MagicValue(match.bytes));
      }
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

std::vector<std::pair<QString, QByteArray>> RegistrationFiles(const Registration& r) {
  std::vector<std::pair<QString, QByteArray>> files;
  files.emplace_back(QStringLiteral("applications/%1.desktop").arg(r.id), DesktopEntry(r));
  files.emplace_back(QStringLiteral("mime/packages/%1.xml").arg(r.id), MimePackage(r));
  for (int size : kIconSizes) {
    // Both %1 marks take the same number, so 16 gives icons/hicolor/16x16/.
    const QString folder = QStringLiteral("icons/hicolor/%1x%1/").arg(size);
    files.emplace_back(folder + QStringLiteral("apps/%1.png").arg(r.id),
                       ReadResource(QStringLiteral(":/ICON/program-%1.png").arg(size)));
    files.emplace_back(folder + QStringLiteral("mimetypes/%1.png").arg(QString::fromLatin1(kDocumentIconName)),
                       ReadResource(QStringLiteral(":/ICON/document-%1.png").arg(size)));
  }
  return files;
}

QString UserDataHome() {
  const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the base directory specification asks.
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return QDir::cleanPath(xdg);
  return QDir::homePath() + QStringLiteral("/.local/share");
}

int WriteRegistration(const QString& dataHome, const Registration& r, bool runTools) {
  int written = 0;
  bool mimeChanged = false, entryChanged = false;
  for (const auto& [relative, bytes] : RegistrationFiles(r)) {
    if (bytes.isEmpty()) continue;
    const QString path = dataHome + u'/' + relative;
    // Files already up to date are left alone, so a repeated call with nothing changed writes
    // nothing and returns 0.
    if (SameContent(path, bytes)) continue;
    if (!QDir().mkpath(QFileInfo(path).path())) continue;
    QSaveFile f(path);
    // QSaveFile replaces the target only at commit, so a failed write leaves the earlier file as
    // it was. The loop then goes on with the remaining files.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) continue;
    ++written;
    mimeChanged = mimeChanged || relative.startsWith(QLatin1String(kMimeFolder));
    entryChanged = entryChanged || relative.startsWith(QLatin1String(kApplicationsFolder));
  }
  if (runTools) {
    const QString mime = dataHome + u'/' + QLatin1String(kMimeFolder);
    const QString applications = dataHome + u'/' + QLatin1String(kApplicationsFolder);
    // The second condition catches a MIME folder whose cache was never built, for instance because
    // the tool was absent when the package was written. New icons alone start neither tool.
    if (mimeChanged || (QFileInfo::exists(mime) && !QFileInfo::exists(mime + QStringLiteral("/mime.cache"))))
      RunTool("update-mime-database", mime);
    if (entryChanged) RunTool("update-desktop-database", applications);
  }
  return written;
}

void RemoveRegistration(const QString& dataHome, const Registration& r) {
  const QString top = QDir::cleanPath(dataHome);
  QStringList folders;
  bool removedPackage = false, removedEntry = false;
  for (const auto& [relative, bytes] : RegistrationFiles(r)) {
    const QString path = top + u'/' + relative;
    // Removal goes by path and does not compare content, so a file edited since it was written is
    // deleted too. Only a file really deleted sets the flags below; without one, the databases are
    // not touched.
    if (!QFileInfo::exists(path) || !QFile::remove(path)) continue;
    removedPackage = removedPackage || relative.startsWith(QLatin1String(kMimeFolder));
    removedEntry = removedEntry || relative.startsWith(QLatin1String(kApplicationsFolder));
    folders << QFileInfo(path).path();
  }

  const QString mime = top + u'/' + QLatin1String(kMimeFolder);
  if (removedPackage) {
    // The type files the database made of this package's types go with it.
    for (const DocumentType& t : r.types) {
      // For the type application/x-plotwell7-document this is
      // mime/application/x-plotwell7-document.xml.
      const QString typeFile = mime + u'/' + t.mimeType + QStringLiteral(".xml");
      if (QFile::remove(typeFile)) folders << QFileInfo(typeFile).path();
    }
    // The package itself is already deleted at this point, so any XML file found here belongs to
    // someone else, and the database is rebuilt without this program's types.
    if (FolderHasFiles(mime + QStringLiteral("/packages"), {QStringLiteral("*.xml")})) {
      RunTool("update-mime-database", mime);
    } else {
      for (const char* name : kMimeDatabaseFiles) QFile::remove(mime + u'/' + QLatin1String(name));
      folders << mime;
    }
  }
  const QString applications = top + u'/' + QLatin1String(kApplicationsFolder);
  if (removedEntry) {
    if (FolderHasFiles(applications, {QStringLiteral("*.desktop")})) {
      RunTool("update-desktop-database", applications);
    } else {
      QFile::remove(applications + u'/' + QLatin1String(kDesktopDatabaseFile));
      folders << applications;
    }
  }
  // Deepest first, so that a parent is empty when its turn comes.
  std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  // Folders may be listed more than once. For one that is already gone rmdir fails, which ends
  // that climb without harm.
  for (const QString& f : folders) RemoveEmptyFolders(f, top);
}

}  // namespace pwdesktop
