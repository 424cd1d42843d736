#pragma once
// The Qt application of a host that made none. A shared library cannot ask its host to have
// made one, yet fonts, the clipboard and the screen need a QGuiApplication: when none exists at
// start-up, the platform layer makes its own, on the platform the environment names or the one a
// display is reachable through, falling back to "offscreen"; and deletes it at shutdown. A host
// that made a plain QCoreApplication keeps it: fonts then come from fontconfig and text cannot be
// measured or drawn (those calls fail).
namespace pwhost {

// Makes the application when the process has none; true when one exists afterwards. The host's
// C locale is left as it was.
bool EnsureGuiApplication();
// Deletes the application EnsureGuiApplication made, if any; a host's own is never touched.
void ReleaseGuiApplication();
// Whether the application was made here.
bool OwnsApplication();
// Whether Qt's font engines and rasteriser of text can be used: a QGuiApplication runs.
bool GuiAvailable();

}  // namespace pwhost
