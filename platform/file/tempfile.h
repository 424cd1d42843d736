#pragma once
// Temporary files: a folder for them and unique new files with a caller's prefix, made with
// mkstemps so that no other process can take the name between choosing it and creating it.
#include <QString>

#include "platform/win32/types.h"

namespace pwfile {

// The folder for temporary files: the one set for tests, else the system's (TMPDIR or /tmp).
QString TempDirectory();
// Points temporary files at another folder (tests); an empty path puts the system's back.
void SetTempDirectory(const QString& folder);

// Makes a new empty file "<folder>/<prefix>XXXXXX.tmp" with a unique part and answers its path;
// empty when the folder is not usable or the prefix is not a plain file-name part (a path
// separator, ".." or a zero character would steer the file elsewhere).
QString CreateTempFile(const QString& folder, const QString& prefix);
// The same in the temporary folder.
QString CreateTempFile(const QString& prefix);

// The Win32 shapes the core calls. GetTempPathW writes the folder with a trailing '/' and a
// terminating zero when it fits into size characters and answers its length without the zero;
// when it does not fit it answers the size needed, zero included, and writes nothing.
DWORD GetTempPathW(DWORD size, WCHAR* buffer);
// With unique 0: makes a new file in path with the prefix (CreateTempFile) and answers a
// non-zero number; with another unique: composes "<path>/<prefix><unique in hex>.tmp" without
// making the file and answers unique. The name goes into out, which holds 260 characters
// (MAX_PATH) with its zero. 0 on failure (out is then empty).
UINT GetTempFileNameW(const WCHAR* path, const WCHAR* prefix, UINT unique, WCHAR* out);

constexpr DWORD kMaxPath = 260;

}  // namespace pwfile
