// A chart symbol in a PDF is drawn in the face its style asks for: a family with one file draws
// its bold heavier and its italic slanted, as the window and the labels do, whichever faces the
// page used the file for before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/font_services.h"
#include "objects/kinds/ps_element.h"
#include "objects/object_attributes.h"
#include "objects/kinds/shape_services.h"
#include "platform/fonts/fonts.h"
#include "tests/output/pdf_job_fixture.h"
#include "text/styled/styled_text.h"

namespace {

class PdfSymbolFace : public pwtest::PdfJobFixture {
 protected:
  void SetUp() override {
    PdfJobFixture::SetUp();
    Begin();
  }
  // The operators one symbol of the face writes.
  std::vector<std::string> Symbol(int16_t font, uint8_t face) {
    PSElement e{};
    TextStyle style{};
    style.font = font;
    style.face = face;
    style.size = 12;
    std::memcpy(e.textStyle, &style, sizeof style);
    e.operands[0] = e.operands[3] = 256;
    e.point1 = LPoint{100 * 256, 100 * 256};
    const size_t before = Ops().size();
    EXPECT_EQ(ShapePdfShowSymbol(id_, &e, 'A', false), 1);
    const std::vector<std::string> all = Ops();
    return std::vector<std::string>(all.begin() + long(before), all.end());
  }
};

TEST_F(PdfSymbolFace, TheFaceAskedDecidesHeavierAndSlantedNotTheFontFile) {
  if (pwfonts::ResolveFontFamily(QStringLiteral("Meiryo UI")).isEmpty()) GTEST_SKIP() << "no family for Meiryo UI";
  const int16_t font = GetFontNumberForName(u"Meiryo UI");
  ASSERT_GT(font, 0);
  struct Row {
    uint8_t face;
    bool slanted, stroked;
  };
  // The bold face first: its file is the plain one, which the plain and italic symbols after it
  // take as it is.
  const Row rows[] = {{kFaceBold, false, true},
                      {0, false, false},
                      {kFaceItalic, true, false},
                      {kFaceBold | kFaceItalic, true, true},
                      {0, false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.face));
    const std::vector<std::string> ops = Symbol(font, row.face);
    bool slanted = false;
    for (const std::string& op : ops) {
      double a, b, c, d, e, f;
      if (op.size() > 3 && op.compare(op.size() - 3, 3, " Tm") == 0 &&
          std::sscanf(op.c_str(), "%lf %lf %lf %lf %lf %lf", &a, &b, &c, &d, &e, &f) == 6 && std::abs(c) > 0.1)
        slanted = true;
    }
    EXPECT_EQ(slanted, row.slanted) << ::testing::PrintToString(ops);
    EXPECT_EQ(std::find(ops.begin(), ops.end(), "2 Tr") != ops.end(), row.stroked) << ::testing::PrintToString(ops);
  }
}

}  // namespace
