#pragma once
// What the output layer keeps while a document is printed or exported, for the drawing code.
#include <cstdint>

struct OutputFlags {
  int16_t printing = 0;
  int16_t exporting = 0;
  int16_t postScriptPrinter = 0;  // output goes to a PostScript printer
};
OutputFlags& GetOutputFlags();
