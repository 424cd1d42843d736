/*
 * Keeps one process-wide pointer to the shell's seam; setting null restores the empty default.
 */
#include "document/doc_windows_seam.h"

namespace {
const DocShellSeam kNone{};
const DocShellSeam* gSeam = &kNone;
}  // namespace

void SetDocShellSeam(const DocShellSeam* seam) { gSeam = seam ? seam : &kNone; }
const DocShellSeam& DocShell() { return *gSeam; }
