#pragma once
// The names a TrueType or OpenType font file (or collection) reports: its full name and family
// name, read from its naming table.
#include <QString>

class FontNameReader {
 public:
  // False when the file cannot be read as a font.
  bool Open(const QString& path, int faceIndex = 0);
  const QString& FullName() const { return fullName_; }
  const QString& FamilyName() const { return family_; }

 private:
  QString fullName_;
  QString family_;
};
