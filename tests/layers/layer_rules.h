#pragma once
// The include rule of the program's folders: a file includes headers of its own layer or of the
// layers below it; and their name rule: two headers of one layer never share a base name, nor does
// a header include one of its own name. The layers come from the table at the top of the tree
// (layers.txt).
#include <filesystem>
#include <string>
#include <vector>

namespace layers {

// Every breach of the rule in the tree at root, one line of text each (file:line: what); empty
// when the tree keeps its layers. The table's own faults are reported the same way.
std::vector<std::string> CheckTree(const std::filesystem::path& root,
                                   const std::string& tableName = "layers.txt");

}  // namespace layers
