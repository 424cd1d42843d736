#include "text/fonts/font_name_reader.h"

#include "platform/fonts/fontconfig_families.h"

bool FontNameReader::Open(const QString& path, int faceIndex) {
  fullName_.clear();
  family_.clear();
  return pwfonts::FreeTypeFaceNames(path, faceIndex, &family_, &fullName_);
}
