#pragma once
// The built-in pictographs the program ships as resources "PICTOS" 2000 + index: small drawings
// made of the program's own shapes, each kept as the stored little-endian object-list blocks that
// the pictograph renderer reads. The generator of resources/ writes them; the tests compare the
// committed files with what it makes.
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "toolbox/pwml.h"

inline constexpr int16_t kBuiltinPictographBase = 2000;

// The resource ids, ascending.
std::vector<int16_t> BuiltinPictographIds();
// What built-in pictograph index shows, in a few words; nullptr for an index that is not shipped.
const char* BuiltinPictographName(int16_t index);
// A new object list with the drawing of built-in pictograph index, nil for one not shipped.
Handle MakeBuiltinPictograph(GrafPtr port, int16_t index);
// A new object list of exactly three pieces, in the order the three-part layout reads them: the
// body (back-most), the piece at the far end (right of a wide drawing, top of a tall one) and the
// piece at the near end; nil for an index that has no three-part form.
Handle MakeThreePartPictograph(GrafPtr port, int16_t index);
// The stored bytes of built-in pictograph index (empty when it is not shipped or a step failed).
QByteArray BuiltinPictographBytes(GrafPtr port, int16_t index);
// Writes every pictograph into folder/<id>; with a list path, the text naming each one too.
bool WriteBuiltinPictographs(const QString& folder, const QString& listPath = QString());
