#pragma once
// The installed families as fontconfig and FreeType report them, for a host whose plain
// QCoreApplication leaves Qt's font database unusable: the same facts the family list takes from
// Qt's database otherwise.
#include <QList>
#include <QString>
#include <map>
#include <vector>

#include "platform/win32/types.h"

namespace pwfonts {

struct InstalledFamily {
  QList<BYTE> charSets;  // as the family list orders them; empty when no language is known
  bool fixedPitch = false;
  QString file;          // a regular face of the family, for its design metrics
};

// Every installed family by its first name, the hidden ones (a leading ".") left out.
std::map<QString, InstalledFamily> FontconfigFamilies();

// One installed face file, as the system's font lists name it: its family, its full name and its
// style, in fontconfig's order.
struct InstalledFace {
  QString family;
  QString fullName;
  QString file;  // absolute path
  int weight = 400;  // LOGFONT scale
  bool italic = false;
};
std::vector<InstalledFace> FontconfigFaces();

// The family and full name (name ids 1 and 4, the Windows Unicode strings first) of face `index`
// of a font file; false when FreeType cannot open it.
bool FreeTypeFaceNames(const QString& file, int index, QString* family, QString* fullName);

// Design metrics of a face file in font units; false when FreeType cannot open it.
struct FaceDesign {
  int unitsPerEm = 0, ascent = 0, descent = 0, leading = 0, average = 0, maximum = 0;
};
bool FreeTypeDesign(const QString& file, FaceDesign* out);

// The English name (the family name fontconfig gives for language "en", else the first) of the
// installed family that is named `family` in any language; empty when no such family is installed.
QString EnglishFamilyName(const QString& family);

// Every name an installed family goes by, in every language, to all of that family's names: a
// family's name follows the user's language ("IPA Pゴシック" in a Japanese session, "IPAPGothic"
// otherwise), while the program's tables name it one way.
std::map<QString, QStringList> FontconfigFamilyNames();

// Whether an installed family has a face of PostScript outlines (fontconfig's format "CFF").
bool FontconfigFamilyIsCff(const QString& family);
}  // namespace pwfonts
