#pragma once
// The program's document types registered with a freedesktop.org desktop: a desktop entry that
// opens them, a shared-mime-info package that names them by glob and by their first bytes, and
// the program's and the documents' icons in the hicolor theme. The same files are written for the
// user at start-up (under the XDG data home) and system-wide by the install.
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pwdesktop {

// One shared-mime-info match: a string of bytes at an offset ("0") or within a range ("0:1020").
struct MagicMatch {
  QString offset;
  QByteArray bytes;
};

// Alternative matches of one priority.
struct Magic {
  int priority = 50;
  std::vector<MagicMatch> matches;
};

struct DocumentType {
  QString mimeType;
  QString comment;
  QStringList globs;
  QString subClassOf;
  std::vector<Magic> magic;
};

struct Registration {
  QString id;         // the desktop entry's, the package's and the program icon's name
  QString name;       // the desktop entry's Name
  QString genericName;
  QString comment;
  QString program;    // the absolute path of the program the entry starts
  std::vector<DocumentType> types;
};

inline constexpr char kProgramId[] = "pw7";
inline constexpr char kDocumentIconName[] = "pw7-document";
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// The main template's document string parts give the names; the older versions' come from their
// open filters, the libraries and style sets have their own.
Registration ProgramRegistration(const QString& program, const QString& docName, const QString& fileNewName,
                                 const QString& regFileTypeName);
// The same from the main template's resource string (34), for the install.
Registration ProgramRegistrationFromResources(const QString& program);

// The text of the desktop entry and of the MIME package.
QByteArray DesktopEntry(const Registration& r);
QByteArray MimePackage(const Registration& r);

// Every file of the registration: its path under a data folder ("applications/pw7.desktop")
// and its bytes.
std::vector<std::pair<QString, QByteArray>> RegistrationFiles(const Registration& r);

// XDG_DATA_HOME, else ~/.local/share.
QString UserDataHome();

// Writes the files that differ from what is there; when any was written and `runTools`, runs
// update-mime-database and update-desktop-database found on the PATH. The number of files
// written; failures are silent.
int WriteRegistration(const QString& dataHome, const Registration& r, bool runTools);

// Removes the registration's files, the databases the tools made when no other entry is left
// to need them, and the folders left empty; the tools rebuild what others still need.
void RemoveRegistration(const QString& dataHome, const Registration& r);

}  // namespace pwdesktop
