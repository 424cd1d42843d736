/*
 * Holds the one current shell table and the one set of application flags, both reached through
 * accessor functions.
 */
#include "document/doc_windows.h"

#include "document/pw_doc.h"
#include "platform/file/data_folder.h"

namespace {
const DocShellSeam kNone{};
const DocShellSeam* gSeam = &kNone;
}  // namespace

// Only the pointer is kept, so a table must outlive its installation.
void SetDocShellSeam(const DocShellSeam* seam) { gSeam = seam ? seam : &kNone; }
bool DocShellSeamInstalled() { return gSeam != &kNone; }
const DocShellSeam& DocShell() { return *gSeam; }

DocAppFlags& DocApp() {
  static DocAppFlags flags;
  return flags;
}

QString DocProgramFolder() { return pwfile::DataFolder(); }

void InstallDocAppFlags() {
  CPWDoc::SetOpeningTemplateQuery([] { return DocApp().openingTemplate != 0; });
}
