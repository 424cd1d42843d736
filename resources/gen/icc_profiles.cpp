// Writes the colour profiles the program installs into the folder given (share/pw7/ICC):
//     build/resources/pw7_icc_profiles share/pw7/ICC
#include <cstdio>

#include <QString>

#include "platform/icm/icc_generator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  if (!pwicm::WriteInstalledProfiles(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "%s: cannot write the profiles into %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
