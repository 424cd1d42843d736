// A read document takes its font numbers through the font table it was saved with: a number is a
// place in one machine's font list, and another machine's list puts the same face elsewhere.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <vector>

#include "core/current_records.h"
#include "core/font_services.h"
#include "core/preferences.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "tests/support/sample_document.h"
#include "toolbox/memory.h"

namespace {

constexpr char16_t kSymbolFace[] = u"VexaSymbol";

// The face that stands at gMoved in the list of the run that saves.
int16_t gMoved = 0;
FontManagerOps gKept;
bool MovedName(int16_t number, char16_t* name) {
  if (number != gMoved) return gKept.fontNameForNumber(number, name);
  std::memcpy(name, kSymbolFace, sizeof kSymbolFace);
  return true;
}

std::vector<TextStyle> SymbolStyles(Handle list) {
  std::vector<TextStyle> styles;
  for (int16_t i = list ? ObjectListHeaderOf(list)->head : -1; i >= 0;) {
    const ObjectRecord* r = ObjectRecordAt(list, i);
    if (r->kind == kKindSymbol) {
      TextStyle s;
      std::memcpy(&s, r->attributes, sizeof s);
      styles.push_back(s);
    }
    i = r->next;
  }
  return styles;
}

// The sample's line chart, its legend's symbols saved by a run whose font list has the symbol
// font where this one has Courier New: read here, they draw with the symbol font, not as the
// letters of their characters in Courier New.
TEST(FontTableRead, ALegendsSymbolsSavedUnderAnotherFontListTakeTheirFaceByName) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Handle keptPrefs = SetPrefsHandle(nullptr);
  Preferences::InitPrefs(1);
  const int16_t symbolFont = GetFontNumberForName(kSymbolFace);
  gMoved = GetFontNumberForName(u"Courier New");
  ASSERT_GT(symbolFont, 0);
  ASSERT_GT(gMoved, 0);
  ASSERT_NE(gMoved, symbolFont);
  const QString path = dir.filePath("moved.pw7");
  std::vector<TextStyle> before;
  int16_t textFont = 0;
  {
    pwtest::SampleDocument made;
    pwtest::SampleOptions options;
    options.pieChart = false;
    ASSERT_TRUE(pwtest::MakeSampleDocument(made, options));
    Handle line = made.chartLists().at(1);
    ASSERT_FALSE(SymbolStyles(line).empty()) << "the line legend's markers";
    for (int16_t i = ObjectListHeaderOf(line)->head; i >= 0;) {
      ObjectRecord* r = ObjectRecordAt(line, i);
      if (r->kind == kKindSymbol) {
        TextStyle s;
        std::memcpy(&s, r->attributes, sizeof s);
        ASSERT_EQ(s.font, symbolFont);
        s.font = gMoved;
        std::memcpy(r->attributes, &s, sizeof s);
      } else if ((r->flags & kObjHasText) && !textFont) {
        TextStyle s;
        std::memcpy(&s, r->attributes, sizeof s);
        textFont = s.font;
      }
      i = r->next;
    }
    before = SymbolStyles(line);
    gKept = GetFontManagerOps();
    ASSERT_NE(gKept.fontNameForNumber, nullptr);
    FontManagerOps moved = gKept;
    moved.fontNameForNumber = MovedName;
    SetFontManagerOps(moved);
    const bool saved = pwtest::SaveSampleDocument(made, path);
    SetFontManagerOps(gKept);
    ASSERT_TRUE(saved);
  }
  {
    pwtest::SampleDocument read;
    ASSERT_TRUE(pwtest::OpenSampleDocument(read, path));
    const std::vector<TextStyle> after = SymbolStyles(read.chartLists().at(1));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].font, symbolFont) << i;
      EXPECT_EQ(after[i].styleWord8, before[i].styleWord8) << "the character stays";
    }
    // A face both lists hold where they hold it keeps its number.
    if (textFont) {
      Handle line = read.chartLists().at(1);
      for (int16_t i = ObjectListHeaderOf(line)->head; i >= 0;) {
        const ObjectRecord* r = ObjectRecordAt(line, i);
        if ((r->flags & kObjHasText) && r->kind != kKindSymbol) {
          TextStyle s;
          std::memcpy(&s, r->attributes, sizeof s);
          EXPECT_EQ(s.font, textFont);
          break;
        }
        i = r->next;
      }
    }
  }
  if (Handle current = SetPrefsHandle(keptPrefs); current && current != keptPrefs) pwml_DisposeHandle(current);
  SetCurrentDocRecord(nullptr);
}

}  // namespace
