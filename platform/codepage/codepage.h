#pragma once
// Code pages of the system: 932 is the ANSI and OEM code page, 10001 (Mac Japanese) the Macintosh
// one, 42 the symbol page and 65001 UTF-8; other Windows code pages go through iconv as "CP<n>".
// Code pages 0, 1 and 3 mean 932 and 2 means 10001. Conversions follow the national-language calls:
// undecodable bytes become the page's replacement character, unmappable characters the default
// byte, unless the caller asks for strict conversion.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "platform/win32/nls.h"

namespace pwcodepage {

UINT GetACP();
UINT GetOEMCP();
// The real code page behind 0, 1, 2 and 3; others unchanged.
UINT ResolveCodePage(UINT codePage);
bool IsValidCodePage(UINT codePage);
// True when b starts a two-byte character in the code page (932 and 10001: 0x81-0x9F, 0xE0-0xFC).
bool IsDBCSLeadByteEx(UINT codePage, BYTE b);
bool IsDBCSLeadByte(BYTE b);

// The error of the last failed conversion on this thread (ERROR_* of platform/win32/nls.h).
DWORD LastError();

// The Win32 shapes: a length of -1 takes the source up to and including its terminating zero; a
// capacity of 0 asks for the length needed. 0 on failure, with LastError set.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLength, WCHAR* dst,
                        int dstCapacity);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLength, char* dst,
                        int dstCapacity, const char* defaultChar, BOOL* usedDefaultChar);

// Whole-buffer forms. ok (when given) is false when a byte could not be decoded or a character
// had no mapping and was replaced.
QString ToUnicode(UINT codePage, QByteArrayView bytes, bool* ok = nullptr);
QByteArray FromUnicode(UINT codePage, QStringView text, bool* ok = nullptr);
// Between a code page and UTF-8.
QByteArray ToUtf8(UINT codePage, QByteArrayView bytes, bool* ok = nullptr);
QByteArray FromUtf8(UINT codePage, QByteArrayView utf8, bool* ok = nullptr);

}  // namespace pwcodepage
