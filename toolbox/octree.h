#pragma once
// The octree colour quantizer: reduces the colours of a DIB section to a table of at most a given
// number of entries, for the exporter's conversions to 4 and 8 bits.
#include <cstdint>

#include "platform/win32/types.h"
#include "toolbox/mactypes.h"

struct BITMAPINFOHEADER;
struct RGBQUAD;

namespace pwml {

class CQuantizer {
 public:
  // colorBits is the depth of the tree (1 to 8); maxColors at least 1.
  CQuantizer(uint32_t maxColors, int32_t colorBits);
  virtual ~CQuantizer();
  CQuantizer(const CQuantizer&) = delete;
  CQuantizer& operator=(const CQuantizer&) = delete;

  // 1 when the depth is 1, 4, 8, 16, 24 or 32 and every pixel was added; 0 otherwise.
  int AddBitmapColors(HBITMAP section);
  uint32_t LeafCount() const { return leafCount_; }
  // table has room for LeafCount() entries.
  void FillColorTable(RGBQUAD* table);

 private:
  struct Node {
    uint32_t isLeaf;
    uint32_t pixelCount;
    uint32_t redSum, greenSum, blueSum;
    Node* child[8];
    Node* nextReducible;
  };

  void InsertColor(Node** node, uint8_t r, uint8_t g, uint8_t b, int level);
  Node* NewNode(int level);
  bool MergeDeepestNode();  // false when no node is left to merge
  void FreeSubtree(Node** node);
  void CollectLeafColors(const Node* node, RGBQUAD* table, uint32_t* index);
  void AddColor(uint8_t r, uint8_t g, uint8_t b);
  static int MaskRightShift(uint32_t mask);
  static int MaskLeftShift(uint32_t mask);

  Node* tree_ = nullptr;
  uint32_t leafCount_ = 0;
  Node* reducible_[9] = {};
  uint32_t maxColors_;
  int32_t colorBits_;
};

}  // namespace pwml

// Quantizes a section (the GIF export's palette, tests) and copies at most capacity entries of
// the table; the result is the leaf count, or -1 when the section's depth is not handled.
PWML_API int32_t PWML_QuantizeDIBSection(HBITMAP section, uint32_t maxColors, int32_t colorBits,
                                         RGBQUAD* table, uint32_t capacity);
