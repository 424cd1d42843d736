#pragma once
// Which code page a run of stored text bytes is in, guessed from the bytes: Shift-JIS when they
// hold double-byte characters, else the single-byte page of the record's kind. The character set
// of a code page is CharsetForCodePage of the locale service.
#include <cstdint>

#include "core/intl_data_mgr.h"

// 932 when the bytes read as code page 932 give fewer characters than bytes (*length, when
// given, becomes that character count), else 2 (the Macintosh code page).
int32_t GuessCodePage(const uint8_t* bytes, int32_t* length);
// The same for text in the Windows code page: 932, else 0 (the ANSI code page).
int32_t GuessWindowsCodePage(const uint8_t* bytes, int32_t* length);
