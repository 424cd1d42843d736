#pragma once
// The names and preferences the document's file operations go by, shared with the template
// and its tests.
#include <QString>

// The three characters after the last "." of the file name (what follows the last "/"), or a
// null string when the name has no ".".
QString DocFileExtension(const QString& path);
// "x.pw7" -> "x_bak.pw7", "x.pw6" -> "x_bak.pw6" (the case of the extension aside); empty for
// any other path.
QString DocBackupPath(const QString& path);
// Bit 0x8000 of the preference flag word at byte 12: create and update backup files.
bool DocBackupPreference();
// The read-only notice kind of an opened path: 1 (in use) for "pw6", "pw7" or no extension,
// 0 (an old document) otherwise.
int DocReadOnlyNoticeKind(const QString& path);
