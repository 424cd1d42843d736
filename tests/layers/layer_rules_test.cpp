/*
 * Runs layers::CheckTree over small source trees written to a temporary folder and compares the
 * lines it returns with the expected ones. A row of kCases carries its own table, its files and
 * its report; the fixture turns the row into a tree before the test body and deletes it
 * afterwards. The comparison is exact, so a change to a message's wording or to the order of the
 * report breaks the rows that expect it.
 */
#include "tests/layers/layer_rules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Four lines long, so a line that a case appends is reported from layers.txt:5 on. Layers are
// numbered from 0 in table order: low is 0, mid is 1, high is 2, as the messages show.
const char* const kTable =
    "layer low   base\n"
    "layer mid   left right   # one layer of two folders\n"
    "layer high  top\n"
    "outside tests\n";

struct Case {
  const char* name;
  std::string table;
  std::map<std::string, std::string> files;  // path -> text
  std::vector<std::string> problems;
};

class LayerRules : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // The case name and the process id keep the trees apart when several cases run at once in
    // processes of their own.
    root_ = fs::temp_directory_path() /
            ("layer_rules_" + std::string(GetParam().name) + "_" + std::to_string(::getpid()));
    // A run that ended before TearDown may have left files under the same name, and these would
    // add breaches of their own.
    fs::remove_all(root_);
    fs::create_directories(root_);
    Write("layers.txt", GetParam().table);
    for (const auto& [path, text] : GetParam().files) Write(path, text);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const std::string& path, const std::string& text) {
    // An ofstream does not create folders, so the parents come first. The stream is a temporary,
    // closed at the end of its statement, so the text is on disk before CheckTree reads it.
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path) << text;
  }
  fs::path root_;
};

TEST_P(LayerRules, ReportsEachBreach) {
  EXPECT_EQ(layers::CheckTree(root_), GetParam().problems);
}

const Case kCases[] = {
    {"down_and_beside",
     kTable,
     {{"top/a.cpp",
       "#include \"top/a.h\"\n#include \"left/b.h\"\n  #  include \"base/c.h\"\n"
       "#include <QString>\n#include \"local.h\"\n// #include \"top/x.h\"\n"},
      {"left/b.h", "#include \"right/d.h\"\n"},
      {"right/d.h", "#include \"left/b.h\"\n#include \"base/c.h\"\n"},
      {"base/c.h", "#pragma once\n"}},
     {}},
    {"upward",
     kTable,
     {{"base/c.cpp", "#include \"base/c.h\"\n\n#include \"right/d.h\"\n"},
      {"left/sub/e.h", "#include \"top/t.h\"\n"}},
     {"base/c.cpp:3: \"right/d.h\" points up from layer low (0) to layer mid (1)",
      "left/sub/e.h:1: \"top/t.h\" points up from layer mid (1) to layer high (2)"}},
    {"waiting_and_stale",
     std::string(kTable) +
         "upward base/c.cpp top/t.h\n"
         "upward base/c.cpp top/gone.h\n",
     {{"base/c.cpp", "#include \"top/t.h\"\n"}},
     {"layers.txt:6: base/c.cpp no longer includes \"top/gone.h\" upward: delete the line"}},
    {"folders_outside_the_table",
     kTable,
     {{"extra/x.cpp", "int x;\n"},
      {"another/y.h", "#pragma once\n"},
      {"extra/notes.md", "no sources here\n"},
      {"docs/readme.txt", "nothing\n"},
      {"tests/t.cpp", "#include \"top/a.h\"\n"},
      {"build/CMakeCache.txt", ""},
      {"build/gen/moc.cpp", "#include \"top/a.h\"\n"},
      {"left/f.cpp", "#include \"tests/fake.h\"\n"}},
     {"another/: a folder of sources without a layer in layers.txt",
      "extra/: a folder of sources without a layer in layers.txt",
      "left/f.cpp:1: \"tests/fake.h\" is in no layer of the program (layer mid (1))"}},
    {"table_faults",
     "layer low base\nlayer again base\noutside base\nlayer\n",
     {},
     {"layers.txt:2: folder base is named twice", "layers.txt:3: folder base is named twice",
      "layers.txt:4: not a layer, outside, shared-names or upward line"}},
    {"one_name_one_thing",
     std::string(kTable) + "shared-names low\n",
     {// two folders of one layer, and a sub-folder: one name, three headers
      {"left/name.h", "#pragma once\n"},
      {"right/name.h", "#pragma once\n"},
      {"right/sub/name.hpp", "#pragma once\n"},
      // the same name in layers of their own, and a source beside its header
      {"top/own.h", "#pragma once\n"},
      {"left/own.h", "#pragma once\n"},
      {"top/own.cpp", "#include \"top/own.h\"\n#include \"left/own.h\"\n"},
      // a header forwarding to its namesake below
      {"top/forward.h", "#pragma once\n#include \"base/forward.h\"\n"},
      {"base/forward.h", "#pragma once\n"},
      // a layer whose parallel names are allowed
      {"base/p/twin.h", "#include \"base/q/twin.h\"\n"},
      {"base/q/twin.h", "#pragma once\n"}},
     {"left/name.h, right/name.h, right/sub/name.hpp: headers of one layer share the name name",
      "top/forward.h:2: \"base/forward.h\" has the name of the header that includes it"}},
};

// The row's name becomes the suffix of the test's name, so it must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Trees, LayerRules, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
