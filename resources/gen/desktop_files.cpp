// Writes the desktop files the install puts beside the program: the desktop entry, the MIME
// package and the icons, for the program at the path given; the install runs it as
//     pw7_desktop_files <prefix>/share <prefix>/bin/pw7
#include <cstdio>

#include <QCoreApplication>

#include "document/desktop_registration.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: pw7_desktop_files SHARE_FOLDER PROGRAM\n");
    return 2;
  }
  const pwdesktop::Registration r = pwdesktop::ProgramRegistrationFromResources(args[2]);
  const auto files = pwdesktop::RegistrationFiles(r);
  // An icon missing from the resources would leave a hole in the install.
  for (const auto& [relative, bytes] : files)
    if (bytes.isEmpty()) {
      std::fprintf(stderr, "pw7_desktop_files: no content for %s\n", qPrintable(relative));
      return 1;
    }
  // A file that is already right is not written again.
  const int written = pwdesktop::WriteRegistration(args[1], r, false);
  std::printf("-- Desktop files: %d of %d written to %s\n", written, int(files.size()), qPrintable(args[1]));
  return 0;
}
