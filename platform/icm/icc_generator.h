#pragma once
// The colour profiles the program installs, made with LittleCMS as version-2 profiles with a fixed
// creation date, so that each run writes the same bytes: the standard sRGB profile, and a CMYK
// printer profile "Generic CMYK Profile" whose tables are sampled from the simple CMYK formulas
// of the colour manager through sRGB.
#include <QByteArray>
#include <QString>

namespace pwicm {

inline constexpr char kGenericCMYKProfileName[] = "Generic CMYK.icc";
inline constexpr char kGenericCMYKDescription[] = "Generic CMYK Profile";

QByteArray MakeStandardRGBProfile();
QByteArray MakeGenericCMYKProfile();
// Writes both under their file names into the folder (made when missing); false on any failure.
bool WriteInstalledProfiles(const QString& folder);

}  // namespace pwicm
