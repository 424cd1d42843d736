#pragma once

#include <QByteArray>

namespace pwui {

// The machine's default sound output, as the program's sounds reach it when no hook takes them.
// Whether the machine has one (false also before the application object exists).
bool HasSoundOutput();
// Starts playing wave data on the default output and returns at once; the same bytes played
// again reuse their loaded sound. False, and silent, without an output; with onlyWhenIdle also
// while another of these sounds plays, which is then not played at all.
bool PlayOnDefaultOutput(const QByteArray& wave, bool onlyWhenIdle);
// How many sounds have been loaded for the output (each distinct wave once).
int LoadedSoundCount();

}  // namespace pwui
