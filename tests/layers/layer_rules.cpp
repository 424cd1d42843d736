/*
 * Reads a table that ranks the top folders of a source tree, then walks the tree and returns a
 * list of problems as text, empty when all is well. The table is read first, since it decides
 * which files are collected; the sorted files are then checked for header names and for includes.
 * Upward includes listed in the table are let through, and those entries are checked at the end
 * for still being needed. Problems are gathered rather than stopping the run, except when no
 * folder has a layer.
 */
#include "tests/layers/layer_rules.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace layers {
namespace {

struct Layer {
  std::string name;
  // Counts up from 0 in the order of the table's layer lines. A file may include from its own rank
  // or a lower one, so the first layer is the bottom.
  int rank = 0;
};

struct Table {
  std::map<std::string, Layer> folders;                        // folder -> its layer
  std::set<std::string> outside;                               // folders that are not the program
  std::set<std::string> sharedNames;                           // layers whose headers may repeat a name
  // The line number lets an entry that is no longer needed be reported at its place in the table.
  std::map<std::pair<std::string, std::string>, int> waiting;  // (file, header) -> table line
};

std::string Describe(const Layer& l) { return l.name + " (" + std::to_string(l.rank) + ")"; }

// A bad line adds a problem and reading goes on, so one run shows every mistake in the table.
Table ReadTable(const fs::path& path, const std::string& shown, std::vector<std::string>* out) {
  Table t;
  std::ifstream in(path);
  if (!in) {
    out->push_back(shown + ": the layer table cannot be read");
    return t;
  }
  std::string line;
  int number = 0, rank = 0;
  while (std::getline(in, line)) {
    ++number;
    // Cuts a comment off; with no "#" find gives npos and the whole line stays.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind)) continue;
    const std::string where = shown + ":" + std::to_string(number) + ": ";
    std::vector<std::string> rest;
    for (std::string w; words >> w;) rest.push_back(w);
    if (kind == "layer" && rest.size() >= 2) {
      // The rank moves on only for a well-formed layer line. After "layer base platform" and
      // "layer app ui", platform has 0 and ui has 1, so ui may include platform but not the
      // reverse.
      const Layer layer{rest[0], rank++};
      for (size_t i = 1; i < rest.size(); ++i)
        if (!t.folders.emplace(rest[i], layer).second || t.outside.count(rest[i]))
          out->push_back(where + "folder " + rest[i] + " is named twice");
    } else if (kind == "outside" && !rest.empty()) {
      // Checks the opposite direction of the test above, so a folder named as both is caught
      // whichever line comes first.
      for (const auto& f : rest)
        if (!t.outside.insert(f).second || t.folders.count(f))
          out->push_back(where + "folder " + f + " is named twice");
    } else if (kind == "shared-names" && !rest.empty()) {
      t.sharedNames.insert(rest.begin(), rest.end());
    } else if (kind == "upward" && rest.size() == 2) {
      t.waiting.emplace(std::make_pair(rest[0], rest[1]), number);
    } else {
      out->push_back(where + "not a layer, outside, shared-names or upward line");
    }
  }
  return t;
}

bool IsSource(const fs::path& p) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".c", ".cc", ".cpp", ".in"};
  return kExtensions.count(p.extension().string()) != 0;
}

// "platform/gdi/gdi.h" gives "platform"; a path without a slash comes back whole.
std::string FirstPart(const std::string& path) { return path.substr(0, path.find('/')); }

bool IsHeader(const std::string& path) {
  return path.ends_with(".h") || path.ends_with(".hpp");
}

std::string BaseName(const std::string& path) {
  return fs::path(path).stem().string();
}

}  // namespace

std::vector<std::string> CheckTree(const fs::path& root, const std::string& tableName) {
  std::vector<std::string> out;
  Table table = ReadTable(root / tableName, tableName, &out);
  if (table.folders.empty()) {
    if (out.empty()) out.push_back(tableName + ": no layers");
    return out;
  }

  // Every folder at the top that holds sources has a layer, or is named as outside the program.
  std::vector<fs::path> tops, files;
  // With the error code, a root that cannot be opened gives an empty walk instead of an exception.
  std::error_code ec;
  for (const auto& top : fs::directory_iterator(root, ec))
    if (top.is_directory()) tops.push_back(top.path());
  // Directory order is unspecified; sorting keeps the report the same from run to run.
  std::sort(tops.begin(), tops.end());
  for (const auto& top : tops) {
    const std::string name = top.filename().string();
    // A CMakeCache.txt marks a build folder, whose generated sources are not checked.
    if (name.starts_with('.') || table.outside.count(name) || fs::exists(top / "CMakeCache.txt"))
      continue;
    bool any = false;
    for (const auto& e : fs::recursive_directory_iterator(top, ec))
      if (e.is_regular_file() && IsSource(e.path())) {
        any = true;
        // Only files of folders with a layer are kept, which the later lookups with at() rely on.
        if (table.folders.count(name)) files.push_back(e.path());
      }
    if (any && !table.folders.count(name))
      out.push_back(name + "/: a folder of sources without a layer in " + tableName);
  }
  std::sort(files.begin(), files.end());

  // One name, one thing: two headers of one layer never share a base name.
  std::map<std::pair<int, std::string>, std::vector<std::string>> byName;  // (rank, name) -> headers
  for (const auto& file : files) {
    const std::string shown = fs::relative(file, root).generic_string();
    const Layer& layer = table.folders.at(FirstPart(shown));
    if (IsHeader(shown) && !table.sharedNames.count(layer.name))
      byName[{layer.rank, BaseName(shown)}].push_back(shown);
  }
  for (const auto& [key, headers] : byName) {
    if (headers.size() < 2) continue;
    std::string list;
    for (const auto& h : headers) list += (list.empty() ? "" : ", ") + h;
    out.push_back(list + ": headers of one layer share the name " + key.second);
  }

  // Matches quoted includes only, so system headers in angle brackets are passed over.
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::set<std::pair<std::string, std::string>> seen;
  for (const auto& file : files) {
    const std::string shown = fs::relative(file, root).generic_string();
    const Layer& from = table.folders.at(FirstPart(shown));
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      const std::string header = m[1];
      if (header.find('/') == std::string::npos) continue;  // beside the file, in its own folder
      const std::string where = shown + ":" + std::to_string(number) + ": \"" + header + "\" ";
      const auto to = table.folders.find(FirstPart(header));
      if (to == table.folders.end()) {
        out.push_back(where + "is in no layer of the program (layer " + Describe(from) + ")");
        continue;
      }
      // This applies across layers too, and the rank is still checked afterwards, so one include
      // can give two problems.
      if (IsHeader(shown) && BaseName(shown) == BaseName(header) &&
          !table.sharedNames.count(from.name))
        out.push_back(where + "has the name of the header that includes it");
      if (to->second.rank <= from.rank) continue;
      const auto key = std::make_pair(shown, header);
      if (table.waiting.count(key)) {
        // Marks the exception as used; entries not marked by the end are reported as out of date.
        seen.insert(key);
        continue;
      }
      out.push_back(where + "points up from layer " + Describe(from) + " to layer " +
                    Describe(to->second));
    }
  }
  for (const auto& [key, number] : table.waiting)
    if (!seen.count(key))
      out.push_back(tableName + ":" + std::to_string(number) + ": " + key.first +
                    " no longer includes \"" + key.second + "\" upward: delete the line");
  return out;
}

}  // namespace layers
