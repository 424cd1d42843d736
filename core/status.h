#pragma once
// Status codes of the core: 0 success, negative Toolbox errors, positive codes of the program.
#include <cstdint>

using PWStatus = int16_t;

inline constexpr PWStatus kStatusOK = 0;
inline constexpr PWStatus kStatusOutOfMemory = 2000;
inline constexpr PWStatus kStatusNotFound = 2003;
inline constexpr PWStatus kStatusBadSize = 2005;
inline constexpr PWStatus kStatusKeyExists = 2006;

// Matrices and back substitution.
inline constexpr PWStatus kStatusMatrixBadShape = 110;
inline constexpr PWStatus kStatusMatrixEmpty = 130;
inline constexpr PWStatus kStatusMatrixSingular = 155;
// Keyword tables and the untoken table.
inline constexpr PWStatus kStatusUntokenTable = 2807;
inline constexpr PWStatus kStatusKeywordTable = 2998;

// Window records and the core-to-Windows bridges.
inline constexpr PWStatus kStatusParamErr = -50;
inline constexpr PWStatus kStatusNoDeviceOrBitmap = -155;
// The chart-edit and library glue answers this when there is no valid current canvas.
inline constexpr uint16_t kNoCanvasAnswer = 0xFFFF;
// Measurement-unit helpers and copies.
inline constexpr PWStatus kStatusAppendNoMemory = 2;
