#pragma once
// The classes root of the system's registry, kept as a shim in the profile: key "A\B\C" is the
// section "Classes Root\A\B\C", its default value the entry "(Default)". Nothing is registered
// with the desktop.
#include <QString>
#include <QStringList>

namespace pwprofile {

inline constexpr char kClassesRootSection[] = "Classes Root";

// A null name sets the key's default value. False when the profile could not be written.
bool SetClassesRootString(const QString& key, const QString& value, const QString& name = {});
// The value, or a null string when it is missing.
QString GetClassesRootString(const QString& key, const QString& name = {});
// The key and every key below it.
bool DeleteClassesRootTree(const QString& key);
// The names of the keys directly below key, sorted.
QStringList ClassesRootSubkeys(const QString& key);

}  // namespace pwprofile
