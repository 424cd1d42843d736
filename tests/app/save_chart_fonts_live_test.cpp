// The program started as pw7 starts with the sample document and its data window shown; the
// document saved (上書き保存, 名前を付けて保存), then a cell its charts use changed by typing, so
// that the charts are built again: their texts keep the faces they had before the save, in the
// records and on the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <QImage>
#include <QLineEdit>
#include <QTest>

#include "chart/chart_regeneration.h"
#include "core/attribute_blocks.h"
#include "core/commands.h"
#include "core/core_vars.h"
#include "core/font_services.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/app/data_window_live.h"

namespace {

const QString kFile = QStringLiteral("ファイル");

// A text of a chart as its record names it: the chart, the element, the font number and the face.
struct ChartText {
  int16_t chart, part, sub;
  int16_t font;
  std::string face;
  bool operator==(const ChartText&) const = default;
  friend void PrintTo(const ChartText& t, std::ostream* os) {
    *os << "chart " << t.chart << " part " << t.part << "/" << t.sub << " font " << t.font << " \"" << t.face << '"';
  }
};

class SaveChartFontsLive : public pwtest::DataWindowLive {
 public:
  // The sample, charts following the sheet on their own as the preference asks, and every chart
  // built once from the sheet (Q1's Sales changed and changed back).
  void Start() {
    ASSERT_TRUE(StartWithSample());
    ASSERT_TRUE(ChartsFollowTheSheet());
    ASSERT_TRUE(ShowDataWindow());
    ASSERT_TRUE(grid_ && grid_->m_CUGGrid);
    PlaceDataWindow();
    ASSERT_NO_FATAL_FAILURE(Rebuild());
  }

  // Q1's Sales typed as 41 and back as 40: every chart of the page built again, as before.
  void Rebuild() {
    ASSERT_NO_FATAL_FAILURE(Type(1, 1, "41"));
    ChartsFollow();
    ASSERT_NO_FATAL_FAILURE(Type(1, 1, "40"));
    ChartsFollow();
  }


  // Every text object of every chart on the page, with the face its font number names.
  std::vector<ChartText> Texts() {
    std::vector<ChartText> out;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i) {
      const ObjectRecord* chart = ObjectRecordAt(List(), i);
      if (!chart || chart->kind != kKindChart) continue;
      const int16_t id = chart->chartId;
      Handle sub = pwbytes::FromSlot<char*>(chart->data);
      const ObjectListHeader* sh = ObjectListHeaderOf(sub);
      for (int16_t j = 0; sh && j < sh->capacity; ++j) {
        const ObjectRecord* r = ObjectRecordAt(sub, j);
        if (!r || r->kind == kKindFreeSlot || !(r->flags & kObjHasText)) continue;
        TextStyle style{};
        std::memcpy(&style, r->attributes, sizeof style);
        const ChartText t{id, r->elementId, r->chartId, style.font, {}};
        char16_t face[kFontNameChars] = {};
        std::string name = GetFontNameForNumber(style.font, face) ? QString::fromUtf16(face).toStdString() : "?";
        out.push_back({t.chart, t.part, t.sub, t.font, name});
        // The list may have moved while the name was looked up.
        sh = ObjectListHeaderOf(sub);
      }
      h = ObjectListHeaderOf(List());
    }
    return out;
  }
};

// The two ways a person saves: over the file the document came from, and under a new name.
struct SaveRow {
  const char* name;
  bool saveAs;
};
void PrintTo(const SaveRow& row, std::ostream* os) { *os << row.name; }

class SaveChartFonts : public SaveChartFontsLive, public ::testing::WithParamInterface<SaveRow> {};

TEST_P(SaveChartFonts, ChartsBuiltAfterASaveDrawTheirTextsInTheFacesTheyHad) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::vector<ChartText> before = Texts();
  ASSERT_FALSE(before.empty()) << "the sample's charts have texts";
  const QImage page = Page();

  if (GetParam().saveAs)
    ASSERT_TRUE(ChooseWithFile(kFile, ID_FILE_SAVE_AS, dir_.filePath(QStringLiteral("saved as.pw7"))));
  else
    ASSERT_TRUE(Choose(kFile, ID_FILE_SAVE));
  Settle();
  EXPECT_EQ(Texts(), before) << "the save itself";

  ASSERT_NO_FATAL_FAILURE(Rebuild());
  EXPECT_EQ(Texts(), before) << "the charts built again after the save";
  const QImage after = Page();
  EXPECT_TRUE(after == page) << "the page drawn after the save differs";
  if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) {
    page.save(dir + QStringLiteral("/savefont_before_%1.png").arg(QString::fromLatin1(GetParam().name)));
    after.save(dir + QStringLiteral("/savefont_after_%1.png").arg(QString::fromLatin1(GetParam().name)));
  }
}

const SaveRow kSaves[] = {{"save", false}, {"save_as", true}};
INSTANTIATE_TEST_SUITE_P(Ways, SaveChartFonts, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
