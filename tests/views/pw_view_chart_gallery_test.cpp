// What the view makes of the gallery's answers (the creation flags) and the messages of the
// chart-building statuses.
#include <gtest/gtest.h>

#include "views/pw_view_chart_gallery.h"

namespace {

// The flags add up from a base of 32 that is present even with all six answers false: keepChart
// adds 1, usePicker 2, mode 4, ownData 8, axisTitles 64 and switchOption 128. Keep, picker and own
// data together give 32 + 1 + 2 + 8 = 43.
TEST(ViewChartGallery, CreationFlagsOfTheGalleryAnswers) {
  const struct {
    bool keep, picker, mode, own, titles, switchOption;
    int16_t flags;
  } rows[] = {
      {true, true, false, false, false, false, 35},
      {false, true, false, false, false, false, 34},
      {true, false, false, false, false, false, 33},
      {false, false, false, false, false, false, 32},
      {true, true, true, false, false, false, 39},
      {true, true, false, true, false, false, 43},
      {true, true, false, false, true, false, 99},
      {true, true, false, false, false, true, 163},
      {false, false, true, true, true, true, 32 | 4 | 8 | 64 | 128},
  };
  for (const auto& r : rows) {
    // A new result for each row, with all six answers assigned, so nothing carries over from the
    // row before.
    ChartGalleryResult g;
    g.keepChart = r.keep;
    g.usePicker = r.picker;
    g.mode = r.mode;
    g.ownData = r.own;
    g.axisTitles = r.titles;
    g.switchOption = r.switchOption;
    EXPECT_EQ(ChartGalleryCreationFlags(g), r.flags) << r.keep << r.picker << r.mode << r.own << r.titles;
  }
}

// Several codes share one message: 2000, 4015, 4016 and 4022 all give 3454. The codes 2204, -1 and
// 0 give 3445, the message that shows the number itself.
TEST(ViewChartGallery, EachStatusHasItsMessage) {
  const std::pair<int, int> rows[] = {
      {900, 3449},  {2000, 3454}, {4015, 3454}, {4016, 3454}, {4022, 3454}, {2003, 3456}, {2202, 3456},
      {2200, 3464}, {2248, 3464}, {2249, 3464}, {2201, 3455}, {2203, 3460}, {4002, 3518}, {4008, 3465},
      {4013, 3478}, {6001, 3466}, {2204, 3445}, {-1, 3445},   {0, 3445},
  };
  for (auto [code, id] : rows) EXPECT_EQ(ChartErrorStringId(code), id) << code;
  // This text has the status code put into it, sign included, as the -1 case below shows. The
  // texts for 900 and 2203 carry no number.
  EXPECT_EQ(ChartErrorText(2204), QStringLiteral("グラフ作成中のエラー : [2204]"));
  EXPECT_EQ(ChartErrorText(-1), QStringLiteral("グラフ作成中のエラー : [-1]"));
  EXPECT_EQ(ChartErrorText(900),
            QStringLiteral("このグラフを作成するには、選択されたデータでは不足しています。データをもっと選択してください。"));
  EXPECT_EQ(ChartErrorText(2203), QStringLiteral("重複したデータポイントはプロットできません。"));
}

}  // namespace
