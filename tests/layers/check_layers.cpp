// Checks that every include of the program's folders points down the layer table; prints each
// breach and fails when there is one.
#include <cstdio>

#include "tests/layers/layer_rules.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <source tree>\n", argv[0]);
    return 2;
  }
  const auto problems = layers::CheckTree(argv[1]);
  for (const auto& p : problems) std::printf("%s\n", p.c_str());
  if (problems.empty()) std::printf("every include points down the layers\n");
  return problems.empty() ? 0 : 1;
}
