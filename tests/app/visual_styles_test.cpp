// The visual-styles binding without its library: every operation answers its fallback and leaves
// what it was handed as it was.
#include <gtest/gtest.h>

#include "app/visual_styles.h"

namespace {

// Calls the visual-styles operations with no library loaded and checks two things: the answer of
// each call, and that the variables passed for output keep their starting values. The calls run
// while the table is being built, so the checks on the variables have to follow it.
TEST(VisualStyles, WithoutTheLibraryEveryOperationAnswersItsFallback) {
  CVisualStyles& vs = CVisualStyles::Instance();
  EXPECT_FALSE(vs.IsLoaded());
// Turns each entry of the list into +1, so three entries would give 0 +1 +1 +1 = 3. Adding or
// removing an entry changes the sum, and the 47 has to follow.
#define PW_VS_COUNT(...) +1
  EXPECT_EQ(0 PW_VISUAL_STYLES_ENTRIES(PW_VS_COUNT), 47);
#undef PW_VS_COUNT
  int marker = 0;
  // The address of a local is a value no real lookup could return, so getting it back proves the
  // fallback was used.
  EXPECT_EQ(vs.Lookup("IsAppThemed", &marker), &marker);

  const HTHEME theme = vs.OpenThemeData(0, u"TOOLBAR");
  EXPECT_EQ(theme, 0u);
  const RECT client{0, 0, 40, 3};
  RECT out{1, 2, 3, 4};
  COLORREF colour = 0x123456;
  int value = -7;
  // Neither TRUE nor FALSE, so a write of either would show.
  BOOL flag = 5;
  SIZE size{9, 9};
  POINT at{3, 4};
  WCHAR name[4] = {u'a', u'b', u'c', 0};
  struct Case {
    const char* what;
    // Wide enough to hold handles, result codes and colours in one table.
    int64_t got, expected;
  } cases[] = {
      {"CloseThemeData", vs.CloseThemeData(theme), kVisualStylesFail},
      {"DrawThemeBackground", vs.DrawThemeBackground(theme, 0, 6, 1, &client, nullptr), kVisualStylesFail},
      {"GetThemeBackgroundContentRect", vs.GetThemeBackgroundContentRect(theme, 0, 1, 1, &client, &out), kVisualStylesFail},
      {"GetThemePartSize", vs.GetThemePartSize(theme, 0, 1, 1, &out, 1, &size), kVisualStylesFail},
      {"GetThemeColor", vs.GetThemeColor(theme, 1, 1, 3803, &colour), kVisualStylesFail},
      {"GetThemeInt", vs.GetThemeInt(theme, 1, 1, 2401, &value), kVisualStylesFail},
      {"GetThemeBool", vs.GetThemeBool(theme, 1, 1, 2203, &flag), kVisualStylesFail},
      {"GetThemePosition", vs.GetThemePosition(theme, 1, 1, 3401, &at), kVisualStylesFail},
      {"GetThemeRect", vs.GetThemeRect(theme, 1, 1, 3201, &out), kVisualStylesFail},
      {"GetCurrentThemeName", vs.GetCurrentThemeName(name, 4, nullptr, 0, nullptr, 0), kVisualStylesFail},
      {"IsThemePartDefined", vs.IsThemePartDefined(theme, 6, 1), 0},
      {"GetThemeSysColor", vs.GetThemeSysColor(theme, 15), 0xFFFFFF},
      {"GetThemeSysColorBrush", vs.GetThemeSysColorBrush(theme, 15), 0},
      {"GetThemeSysBool", vs.GetThemeSysBool(theme, 5001), 0},
      {"GetThemeSysSize", vs.GetThemeSysSize(theme, 0), 0},
      {"IsThemeActive", vs.IsThemeActive(), 0},
      {"IsAppThemed", vs.IsAppThemed(), 0},
      {"GetWindowTheme", vs.GetWindowTheme(1), 0},
      {"IsThemeDialogTextureEnabled", vs.IsThemeDialogTextureEnabled(1), 0},
      {"GetThemeAppProperties", vs.GetThemeAppProperties(), 0},
      {"EnableTheming", vs.EnableTheming(TRUE), kVisualStylesFail},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // A setter has no answer to compare, so its effect is looked for through the getter.
  vs.SetThemeAppProperties(7);
  EXPECT_EQ(vs.GetThemeAppProperties(), 0u) << "nothing is kept";
  // Output arguments are left alone.
  EXPECT_EQ(out.left, 1);
  EXPECT_EQ(out.bottom, 4);
  EXPECT_EQ(colour, 0x123456u);
  EXPECT_EQ(value, -7);
  EXPECT_EQ(flag, 5);
  EXPECT_EQ(size.cx, 9);
  EXPECT_EQ(at.y, 4);
  EXPECT_EQ(name[0], u'a');
}

}  // namespace
