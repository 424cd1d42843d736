#pragma once
// The navigator's way to the data sheet grid of the frame that shows a view: the grid of the
// data window of the view's document frame.

// Installs the lookup the trees use (SetNavigatorGridLookup) for the running program.
void InstallNavigatorGridLookup();
