#pragma once
// The application's profile: the stand-in for its registry key under the maker's key. Sections
// are groups of one INI file of QSettings (organisation "CRFD", application "PW7", user scope);
// a backslash in a section name nests, as a subkey does. Integers and strings are stored as
// text, binary values as byte arrays, so a binary value is only read back as binary.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace pwprofile {

inline constexpr char kOrganisation[] = "CRFD";
inline constexpr char kApplication[] = "PW7";

// The profile file's path (for messages and tests).
QString ProfileFilePath();

// The stored integer, or defaultValue when the entry is missing or does not hold a number.
int GetProfileInt(const QString& section, const QString& entry, int defaultValue);
bool WriteProfileInt(const QString& section, const QString& entry, int value);

// The stored text, or defaultValue when the entry is missing or binary.
QString GetProfileString(const QString& section, const QString& entry,
                         const QString& defaultValue = QString());
// A null value removes the entry; a null entry removes the whole section.
bool WriteProfileString(const QString& section, const QString& entry, const QString& value);

// The stored bytes; false (and data emptied) when the entry is missing or not binary.
bool GetProfileBinary(const QString& section, const QString& entry, QByteArray* data);
bool WriteProfileBinary(const QString& section, const QString& entry, QByteArrayView data);

bool DeleteProfileEntry(const QString& section, const QString& entry);
bool DeleteProfileSection(const QString& section);
bool HasProfileEntry(const QString& section, const QString& entry);
// The entries of a section and its subsections' names, sorted.
QStringList ProfileEntries(const QString& section);
QStringList ProfileSubsections(const QString& section);

}  // namespace pwprofile
