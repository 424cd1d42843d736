/*
 * Stores sections and entries in a QSettings INI file. Each call opens its own QSettings, turns
 * the section into a group path and works on that path; changing calls end in Finish, which
 * reports whether the file was written. Reads go through Read, where an invalid QVariant means
 * that there is no such entry.
 */
#include "platform/profile/profile.h"

#include <QMetaType>
#include <QSettings>
#include <QVariant>

namespace pwprofile {
namespace {

QSettings Open() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kApplication);
}

// Sections nest at backslashes like registry subkeys; empty parts are dropped.
QString GroupOf(const QString& section) {
  // For example "\A\\B" becomes "A/B", so differently written separators reach the same group.
  QStringList parts = QString(section).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
  return parts.join(u'/');
}

// An entry is one key of its section: a slash in it must not open a group.
bool ValidEntry(const QString& entry) { return !entry.isEmpty() && !entry.contains(u'/') && !entry.contains(u'\\'); }

QString KeyOf(const QString& section, const QString& entry) {
  const QString group = GroupOf(section);
  return group.isEmpty() ? entry : group + u'/' + entry;
}

bool Finish(QSettings& s) {
  // Without the sync the file would be written later, and status() could not tell of a failure of
  // this write.
  s.sync();
  return s.status() == QSettings::NoError;
}

QVariant Read(const QString& section, const QString& entry) {
  if (!ValidEntry(entry) || GroupOf(section).isEmpty()) return {};
  return Open().value(KeyOf(section, entry));
}

bool Write(const QString& section, const QString& entry, const QVariant& value) {
  if (!ValidEntry(entry) || GroupOf(section).isEmpty()) return false;
  QSettings s = Open();
  s.setValue(KeyOf(section, entry), value);
  return Finish(s);
}

bool IsBinary(const QVariant& v) { return v.typeId() == QMetaType::QByteArray; }

}  // namespace

QString ProfileFilePath() { return Open().fileName(); }

int GetProfileInt(const QString& section, const QString& entry, int defaultValue) {
  const QVariant v = Read(section, entry);
  if (!v.isValid() || IsBinary(v)) return defaultValue;
  bool ok = false;
  // The whole trimmed text must be a number: " 42 " gives 42, "42px" the default.
  const int n = v.toString().trimmed().toInt(&ok);
  return ok ? n : defaultValue;
}

bool WriteProfileInt(const QString& section, const QString& entry, int value) {
  return Write(section, entry, QString::number(value));
}

QString GetProfileString(const QString& section, const QString& entry,
                         const QString& defaultValue) {
  const QVariant v = Read(section, entry);
  if (!v.isValid() || IsBinary(v)) return defaultValue;
  // QSettings reads an unquoted INI value with commas as a list; joining makes it one text again.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(u',');
  return v.toString();
}

bool WriteProfileString(const QString& section, const QString& entry, const QString& value) {
  // Null and empty differ here: an empty value is stored, while an empty entry name is refused by
  // Write.
  if (entry.isNull()) return DeleteProfileSection(section);
  if (value.isNull()) return DeleteProfileEntry(section, entry);
  return Write(section, entry, value);
}

bool GetProfileBinary(const QString& section, const QString& entry, QByteArray* data) {
  // Cleared before the read, so that no failure leaves old bytes behind. With a null data the call
  // just tells whether a binary entry exists.
  if (data) data->clear();
  const QVariant v = Read(section, entry);
  if (!IsBinary(v)) return false;
  if (data) *data = v.toByteArray();
  return true;
}

bool WriteProfileBinary(const QString& section, const QString& entry, QByteArrayView data) {
  return Write(section, entry, QByteArray(data.data(), data.size()));
}

bool DeleteProfileEntry(const QString& section, const QString& entry) {
  if (!ValidEntry(entry) || GroupOf(section).isEmpty()) return false;
  QSettings s = Open();
  s.remove(KeyOf(section, entry));
  return Finish(s);
}

bool DeleteProfileSection(const QString& section) {
  const QString group = GroupOf(section);
  // QSettings::remove with an empty key removes everything in the current group, here the whole
  // profile, so an empty section must stop before it.
  if (group.isEmpty()) return false;
  QSettings s = Open();
  s.remove(group);
  return Finish(s);
}

bool HasProfileEntry(const QString& section, const QString& entry) {
  return Read(section, entry).isValid();
}

QStringList ProfileEntries(const QString& section) {
  const QString group = GroupOf(section);
  if (group.isEmpty()) return {};
  QSettings s = Open();
  s.beginGroup(group);
  QStringList keys = s.childKeys();
  keys.sort();
  return keys;
}

QStringList ProfileSubsections(const QString& section) {
  QSettings s = Open();
  const QString group = GroupOf(section);
  // An empty section lists the top-level groups, where ProfileEntries gives an empty list.
  if (!group.isEmpty()) s.beginGroup(group);
  QStringList groups = s.childGroups();
  groups.sort();
  return groups;
}

}  // namespace pwprofile
