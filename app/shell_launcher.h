#pragma once
// Hands a file or web address to the desktop's handler, as the shell's open verb did, answering
// the shell's result codes: 2 a missing file, 31 no application for it, above 32 success. Tests
// put a launcher of their own in.
#include <functional>

#include <QString>

inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellNoAssociation = 31;
inline constexpr int kShellSuccess = 42;

using ShellLauncher = std::function<int(const QString& target)>;
// Returns the launcher replaced; an empty one puts back the desktop's.
ShellLauncher SetShellLauncher(ShellLauncher launcher);
// A path or an address with a scheme.
int ShellOpen(const QString& target);
