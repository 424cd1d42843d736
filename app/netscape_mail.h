#pragma once
// The hand-off of a document to an outside mail client: the client is found through its markup
// file type's icon, must be of product version 4 or later, and is given the document's path
// through a small text file named on its compose command line.
#include <QString>
#include <QStringList>

#include "app/pw_app.h"
#include "platform/win32/types.h"

// The fixed part of a program file's version information.
struct VS_FIXEDFILEINFO {
  DWORD dwSignature = 0;  // 0xFEEF04BD
  DWORD dwStrucVersion = 0;
  DWORD dwFileVersionMS = 0;
  DWORD dwFileVersionLS = 0;
  DWORD dwProductVersionMS = 0;
  DWORD dwProductVersionLS = 0;
  DWORD dwFileFlagsMask = 0;
  DWORD dwFileFlags = 0;
  DWORD dwFileOS = 0;
  DWORD dwFileType = 0;
  DWORD dwFileSubtype = 0;
  DWORD dwFileDateMS = 0;
  DWORD dwFileDateLS = 0;
};
inline constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BDu;

// The composed command: the program and its arguments apart, started without a shell.
struct MailCommand {
  QString program;
  QStringList arguments;
};

// The value named valueName (empty: the default value) of keyPath under root; at most 999 bytes.
// Only the classes root is kept here; false for any other root, a missing key or value.
BOOL ReadRegistryString(RegistryRoot root, const QString& keyPath, const QString& valueName, QString& text);
// The fixed version record of a program file's version information; false without one.
BOOL GetFileFixedVersion(const QString& path, VS_FIXEDFILEINFO& info);
// Whether a client of this product version is used: its most significant word at least 4.
BOOL IsUsableMailClientVersion(const VS_FIXEDFILEINFO& info);
// The client's program path (emptied first); true for a client of product version 4 or later.
BOOL FindNetscapeMailClient(QString& clientPath);
// Writes the document path into a hand-off file in the temporary folder and composes the
// client's command (into command when given); finds the client first when clientPath is empty.
BOOL PrepareNetscapeMail(QString& clientPath, const QString& documentPath, MailCommand* command = nullptr);
// Starts a composed command, detached; false when it could not start.
BOOL StartMailCommand(const MailCommand& command);
