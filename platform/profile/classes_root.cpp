/*
 * Translates registry-style keys and value names into profile sections and entries and leaves
 * storage to the profile functions.
 */
#include "platform/profile/classes_root.h"

#include "platform/profile/profile.h"

namespace pwprofile {

namespace {

QString SectionOf(const QString& key) {
  return key.isEmpty() ? QString::fromLatin1(kClassesRootSection)
                       : QString::fromLatin1(kClassesRootSection) + u'\\' + key;
}

QString EntryOf(const QString& name) {
  return name.isNull() ? QStringLiteral("(Default)") : name;
}

}  // namespace

bool SetClassesRootString(const QString& key, const QString& value, const QString& name) {
  // A null value would make WriteProfileString delete the entry, so it is stored as an empty
  // string.
  return WriteProfileString(SectionOf(key), EntryOf(name), value.isNull() ? QString("") : value);
}

QString GetClassesRootString(const QString& key, const QString& name) {
  const QString section = SectionOf(key), entry = EntryOf(name);
  // Testing first keeps a missing value (null) apart from a stored empty one.
  if (!HasProfileEntry(section, entry)) return QString();
  return GetProfileString(section, entry, QString(""));
}

bool DeleteClassesRootTree(const QString& key) {
  bool ok = true;
  // The recursive call stands left of &&, so one failure does not stop the remaining subkeys.
  for (const QString& sub : ClassesRootSubkeys(key)) ok = DeleteClassesRootTree(key + u'\\' + sub) && ok;
  return DeleteProfileSection(SectionOf(key)) && ok;
}

QStringList ClassesRootSubkeys(const QString& key) { return ProfileSubsections(SectionOf(key)); }

}  // namespace pwprofile
