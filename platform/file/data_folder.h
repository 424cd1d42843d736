#pragma once
// The installation data folder (templates, starter libraries, colour profiles, swatches): the one
// set for tests, else PW7_DATA_DIR, else share/pw7 beside the program's folder, else the source
// tree's share/pw7, so that a build runs without being installed.
#include <QString>

namespace pwfile {

QString DataFolder();
// Points the data folder elsewhere (tests); an empty path puts the usual search back.
void SetDataFolder(const QString& folder);

}  // namespace pwfile
