/*
 * One table, PW_VISUAL_STYLES_ENTRIES, describes the whole interface, and three expansions of it
 * keep the parts in step: the member declarations here, and in the source file the fallbacks and
 * the member bodies. A new row therefore yields all three at once. Within a row the argument list
 * must name the parameters in their declared order, because the body passes them on to a function
 * of the fallback's type. Parameters and arguments carry their own parentheses so that their
 * commas do not split the macro call. SetThemeAppProperties leaves its fallback column empty,
 * which expands to return void().
 */
#pragma once
// The system's visual-styles library, bound by name at run time. Every operation looks its entry
// point up and, when there is no library or no such entry, runs a fallback that changes nothing
// and answers a fixed result, so callers see a system without visual styles. No such library
// exists on this platform: every operation answers its fallback.
#include <cstdint>

#include "platform/win32/fonts.h"
#include "platform/win32/types.h"

using HTHEME = HANDLE32;
// The cast keeps the bit pattern, so the value is negative (-2147467259) and a caller's test for a
// result below zero sees a failure. Rows that answer a handle, flag, size or colour use 0 or white
// instead.
inline constexpr int32_t kVisualStylesFail = int32_t(0x80004005u);  // E_FAIL

// Entry point, result type, fallback result, parameters, arguments: in the library's order.
#define PW_VISUAL_STYLES_ENTRIES(X)                                                                                    \
  X(OpenThemeData, HTHEME, 0, (HWND w, const WCHAR* classes), (w, classes))                                          \
  X(CloseThemeData, int32_t, kVisualStylesFail, (HTHEME t), (t))                                                      \
  X(DrawThemeBackground, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, const RECT* r, const RECT* clip), (t, dc, part, state, r, clip)) \
  X(DrawThemeText, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, const WCHAR* text, int count, DWORD flags, DWORD flags2, const RECT* r), (t, dc, part, state, text, count, flags, flags2, r)) \
  X(GetThemeBackgroundContentRect, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, const RECT* bounds, RECT* content), (t, dc, part, state, bounds, content)) \
  X(GetThemeBackgroundExtent, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, const RECT* content, RECT* extent), (t, dc, part, state, content, extent)) \
  X(GetThemePartSize, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, RECT* r, int kind, SIZE* size), (t, dc, part, state, r, kind, size)) \
  X(GetThemeTextExtent, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, const WCHAR* text, int count, DWORD flags, const RECT* bounds, RECT* extent), (t, dc, part, state, text, count, flags, bounds, extent)) \
  X(GetThemeTextMetrics, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, TEXTMETRICW* tm), (t, dc, part, state, tm)) \
  X(GetThemeBackgroundRegion, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, const RECT* r, HRGN* region), (t, dc, part, state, r, region)) \
  X(HitTestThemeBackground, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, DWORD options, const RECT* r, HRGN region, POINT at, WORD* code, int unused), (t, dc, part, state, options, r, region, at, code, unused)) \
  X(DrawThemeEdge, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, const RECT* r, UINT edge, UINT flags, RECT* content), (t, dc, part, state, r, edge, flags, content)) \
  X(DrawThemeIcon, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, const RECT* r, uintptr_t images, int image), (t, dc, part, state, r, images, image)) \
  X(IsThemePartDefined, BOOL, 0, (HTHEME t, int part, int state), (t, part, state))                                  \
  X(IsThemeBackgroundPartiallyTransparent, BOOL, 0, (HTHEME t, int part, int state), (t, part, state))               \
  X(GetThemeColor, int32_t, kVisualStylesFail, (HTHEME t, int part, int state, int prop, COLORREF* colour), (t, part, state, prop, colour)) \
  X(GetThemeMetric, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, int prop, int* value), (t, dc, part, state, prop, value)) \
  X(GetThemeString, int32_t, kVisualStylesFail, (HTHEME t, int part, int state, int prop, WCHAR* buffer, int size), (t, part, state, prop, buffer, size)) \
  X(GetThemeBool, int32_t, kVisualStylesFail, (HTHEME t, int part, int state, int prop, BOOL* value), (t, part, state, prop, value)) \
  X(GetThemeInt, int32_t, kVisualStylesFail, (HTHEME t, int part, int state, int prop, int* value), (t, part, state, prop, value)) \
  X(GetThemeEnumValue, int32_t, kVisualStylesFail, (HTHEME t, int part, int state, int prop, int* value), (t, part, state, prop, value)) \
  X(GetThemePosition, int32_t, kVisualStylesFail, (HTHEME t, int part, int state, int prop, POINT* at), (t, part, state, prop, at)) \
  X(GetThemeFont, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, int prop, LOGFONTW* font), (t, dc, part, state, prop, font)) \
  X(GetThemeRect, int32_t, kVisualStylesFail, (HTHEME t, int part, int state, int prop, RECT* r), (t, part, state, prop, r)) \
  X(GetThemeMargins, int32_t, kVisualStylesFail, (HTHEME t, HDC dc, int part, int state, int prop, RECT* r, int* margins), (t, dc, part, state, prop, r, margins)) \
  X(GetThemeIntList, int32_t, kVisualStylesFail, (HTHEME t, int part, int state, int prop, int* list), (t, part, state, prop, list)) \
  X(GetThemePropertyOrigin, int32_t, kVisualStylesFail, (HTHEME t, int part, int state, int prop, int* origin), (t, part, state, prop, origin)) \
  X(SetWindowTheme, int32_t, kVisualStylesFail, (HWND w, const WCHAR* app, const WCHAR* ids), (w, app, ids))           \
  X(GetThemeFilename, int32_t, kVisualStylesFail, (HTHEME t, int part, int state, int prop, WCHAR* buffer, int size), (t, part, state, prop, buffer, size)) \
  X(GetThemeSysColor, COLORREF, 0xFFFFFFu, (HTHEME t, int colour), (t, colour))                                       \
  X(GetThemeSysColorBrush, HBRUSH, 0, (HTHEME t, int colour), (t, colour))                                            \
  X(GetThemeSysBool, BOOL, 0, (HTHEME t, int id), (t, id))                                                            \
  X(GetThemeSysSize, int, 0, (HTHEME t, int id), (t, id))                                                             \
  X(GetThemeSysFont, int32_t, kVisualStylesFail, (HTHEME t, int id, LOGFONTW* font), (t, id, font))                   \
  X(GetThemeSysString, int32_t, kVisualStylesFail, (HTHEME t, int id, WCHAR* buffer, int size), (t, id, buffer, size)) \
  X(GetThemeSysInt, int32_t, kVisualStylesFail, (HTHEME t, int id, int* value), (t, id, value))                       \
  X(IsThemeActive, BOOL, 0, (), ())                                                                                   \
  X(IsAppThemed, BOOL, 0, (), ())                                                                                     \
  X(GetWindowTheme, HTHEME, 0, (HWND w), (w))                                                                         \
  X(EnableThemeDialogTexture, int32_t, kVisualStylesFail, (HWND w, DWORD flags), (w, flags))                          \
  X(IsThemeDialogTextureEnabled, BOOL, 0, (HWND w), (w))                                                              \
  X(GetThemeAppProperties, DWORD, 0, (), ())                                                                          \
  X(SetThemeAppProperties, void, , (DWORD flags), (flags))                                                            \
  X(GetCurrentThemeName, int32_t, kVisualStylesFail, (WCHAR* name, int nameSize, WCHAR* colour, int colourSize, WCHAR* size, int sizeSize), (name, nameSize, colour, colourSize, size, sizeSize)) \
  X(GetThemeDocumentationProperty, int32_t, kVisualStylesFail, (const WCHAR* theme, const WCHAR* name, WCHAR* value, int size), (theme, name, value, size)) \
  X(DrawThemeParentBackground, int32_t, kVisualStylesFail, (HWND w, HDC dc, RECT* r), (w, dc, r))                    \
  X(EnableTheming, int32_t, kVisualStylesFail, (BOOL enable), (enable))

// A call takes the same path for each operation: the member gives Lookup its own name as text and
// its fallback's address, casts the answer back to the fallback's function type and calls it with
// the arguments it received. Fallbacks leave output parameters as they were, so a caller must
// check the result before reading them: GetThemePartSize answers kVisualStylesFail and *size keeps
// its old contents. Drawing calls fail without painting, which leaves the plain drawing to the
// caller. OpenThemeData answers 0, the usual sign to take that path from the start.
class CVisualStyles {
 public:
  // The one binding of the run; the library is looked for once.
  static CVisualStyles& Instance();
  // Leaves module_ at its initializer, 0. It is public, so separate bindings can exist beside the
  // one Instance returns, each with its own module_.
  CVisualStyles();
  // Only resets module_; no module is released, as none was loaded.
  ~CVisualStyles();
  // Copying is barred so that two bindings never hold the same module handle; callers keep the
  // reference from Instance instead.
  CVisualStyles(const CVisualStyles&) = delete;
  CVisualStyles& operator=(const CVisualStyles&) = delete;

  // The entry point's address in the library, else the fallback.
  void* Lookup(const char* name, void* fallback) const;
  // FALSE for the whole life of a binding, since module_ is never given another value than 0. The
  // operations can be called without asking this first, because the fallbacks need no module.
  BOOL IsLoaded() const { return module_ != 0; }

// Uses three of the five columns; the fallback and the arguments are named only because each row
// supplies them. The parameters bring their parentheses along, so the row for IsThemeActive
// becomes "BOOL IsThemeActive();".
#define PW_VS_DECLARE(name, R, fallback, params, args) R name params;
  // Declares one public member a row. They are not const although Lookup is, so they need a
  // non-const object such as the one Instance returns. The helper macro ends right after, while
  // the table macro stays defined for the source file to expand twice more.
  PW_VISUAL_STYLES_ENTRIES(PW_VS_DECLARE)
#undef PW_VS_DECLARE

 private:
  // Zero means no library. It is the only state of the class, so the operations depend on no
  // earlier call.
  HMODULE module_ = 0;
};
