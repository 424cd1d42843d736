#pragma once
// Small colour services: the CMYK profile embedded in PostScript output as a hexadecimal ICC
// profile section, the description of a profile carried by an imported picture, the closeness
// of two display colours and RGB to hue, saturation and lightness.
#include <cstdint>

#include <QString>

#include "platform/win32/types.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kProfilePartOpen = 2;
inline constexpr int16_t kProfilePartData = 4;
inline constexpr int16_t kProfilePartClose = 5;

// 0, or -108 when the CMYK profile file cannot be read (nothing is written then).
int16_t EmbedCMYKProfile();
// The whole file of that kind's profile in a new handle; null for a bad kind, a missing file or
// no memory.
Handle ReadProfileFile(int32_t kind);
// 0, or -4 (nothing written) for another selector.
int16_t EmitICCProfilePart(int16_t selector, int32_t* count, const uint8_t* data);
// 40 bytes a line; *count is left at the bytes written. 0.
int16_t EmitProfileHexLines(int32_t* count, const uint8_t* data);

// 1 and the description when the profile has a readable 'desc' element, else 0 with the
// description untouched; the information text (four lines) whenever asked and a header is there.
int32_t DescribeProfileData(Handle profile, WCHAR* description, int32_t capacity, WCHAR* information,
                            int32_t informationCapacity);
// The first entry of the tag table (the bytes from 128 on, tableBytes of them) with the signature
// whose element lies inside the profile; 1/0.
int32_t FindProfileTag(const uint8_t* tagTable, int32_t tableBytes, uint32_t signature, uint32_t* offset,
                       uint32_t* size);
QString GetProfileClassName(uint32_t deviceClass);

// False while Ctrl is down; else whether each byte of a lies within tolerance of b's.
bool ColorsAreClose(COLORREF a, COLORREF b, int32_t tolerance);
