/*
 * Reduces the colours of a bitmap to a small table with an octree. Each pixel walks down from the
 * root, one bit of red, green and blue per level, and is summed in a leaf. Whenever there are more
 * leaves than allowed, the deepest inner nodes are folded into leaves, so the tree stays small
 * while pixels are still arriving. The table is read out at the end, one averaged colour per leaf,
 * so all pixels must be added before it is filled.
 */
#include "toolbox/octree.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_types.h"

namespace pwml {
namespace {

constexpr uint8_t kLevelMask[8] = {128, 64, 32, 16, 8, 4, 2, 1};

// Takes one bit of each component, highest first. For (200, 100, 50) level 0 gives 4, as only red
// has bit 128, and level 1 gives 6, as red and green have bit 64.
int ChildIndex(uint8_t r, uint8_t g, uint8_t b, int level) {
  const uint8_t m = kLevelMask[level];
  return ((r & m) ? 4 : 0) | ((g & m) ? 2 : 0) | ((b & m) ? 1 : 0);
}

}  // namespace

// At least one leaf must be allowed, because merging cannot go below the root. The depth is held
// to 1 to 8 so that every level has a bit in kLevelMask.
CQuantizer::CQuantizer(uint32_t maxColors, int32_t colorBits)
    : maxColors_(maxColors ? maxColors : 1),
      colorBits_(colorBits < 1   ? 1
                 : colorBits > 8 ? 8
                                 : colorBits) {
  for (int i = 0; i <= colorBits_; ++i) reducible_[i] = nullptr;
}

CQuantizer::~CQuantizer() {
  if (tree_) FreeSubtree(&tree_);
}

// An empty mask has no lowest bit and would loop forever, so it gives -1, which the caller turns
// into 0.
int CQuantizer::MaskRightShift(uint32_t mask) {
  if (!mask) return -1;
  int shift = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// Counts the set bits and returns the shift that widens the component to 8 bits: 0x7C00 has five,
// so 3. A mask of more than eight bits gives a negative result, which the caller raises to 0.
int CQuantizer::MaskLeftShift(uint32_t mask) {
  int bits = 0;
  for (; mask; mask &= mask - 1) ++bits;
  return 8 - bits;
}

CQuantizer::Node* CQuantizer::NewNode(int level) {
  // The zeroed memory matters: null children and zero sums are taken for granted by insertion and
  // merging.
  auto* node = static_cast<Node*>(std::calloc(1, sizeof(Node)));
  if (!node) return nullptr;
  if (level == colorBits_) {
    node->isLeaf = 1;
    ++leafCount_;
  } else {
    // Inner nodes are pushed on the list of their level, where MergeDeepestNode finds them without
    // a tree walk.
    node->nextReducible = reducible_[level];
    reducible_[level] = node;
  }
  return node;
}

void CQuantizer::InsertColor(Node** node, uint8_t r, uint8_t g, uint8_t b, int level) {
  for (;;) {
    if (!*node) {
      *node = NewNode(level);
      // A colour that finds no memory is dropped; the walk goes on with the tree it has.
      if (!*node) return;
    }
    Node* n = *node;
    // A merged node is a leaf above the full depth, so later colours stop here and never grow
    // children below it again.
    if (n->isLeaf) {
      ++n->pixelCount;
      n->redSum += r;
      n->greenSum += g;
      n->blueSum += b;
      return;
    }
    node = &n->child[ChildIndex(r, g, b, level)];
    ++level;
  }
}

bool CQuantizer::MergeDeepestNode() {
  // The deepest level with inner nodes must be taken: there all children are leaves, so freeing
  // them loses no subtree and leaves no freed node in a list.
  int level = colorBits_ - 1;
  while (level > 0 && !reducible_[level]) --level;
  Node* node = reducible_[level];
  if (!node) return false;
  reducible_[level] = node->nextReducible;
  node->nextReducible = nullptr;
  uint32_t r = 0, g = 0, b = 0, children = 0;
  for (Node*& child : node->child) {
    if (!child) continue;
    r += child->redSum;
    g += child->greenSum;
    b += child->blueSum;
    node->pixelCount += child->pixelCount;
    std::free(child);
    child = nullptr;
    ++children;
  }
  node->redSum = r;
  node->greenSum = g;
  node->blueSum = b;
  node->isLeaf = 1;
  // The children vanish and the node itself becomes a leaf: with three children, 17 leaves become
  // 15.
  leafCount_ -= children - 1;
  return true;
}

void CQuantizer::FreeSubtree(Node** node) {
  for (Node*& child : (*node)->child)
    if (child) FreeSubtree(&child);
  std::free(*node);
  *node = nullptr;
}

void CQuantizer::AddColor(uint8_t r, uint8_t g, uint8_t b) {
  InsertColor(&tree_, r, g, b, 0);
  // A merge of a node with one child leaves the count as it was; the loop then merges again.
  while (leafCount_ > maxColors_ && MergeDeepestNode()) {
  }
}

int CQuantizer::AddBitmapColors(HBITMAP section) {
  DIBSECTION ds{};
  // Only a DIB section fills the whole structure; for another bitmap the returned size differs and
  // nothing is read.
  if (GetObject(section, sizeof ds, &ds) != int(sizeof ds)) return 0;
  const int width = ds.dsBmih.biWidth;
  // A top-down section reports a negative height; it is walked over all its rows as well.
  const int height = ds.dsBmih.biHeight < 0 ? -ds.dsBmih.biHeight : ds.dsBmih.biHeight;
  const int depth = ds.dsBmih.biBitCount;
  const int stride = ds.dsBm.bmWidthBytes;
  // The pixel loops advance p through the used bytes, so only the rest of the row is skipped: 5
  // pixels of 24 bits use 15 bytes of a 16-byte stride, leaving 1.
  const int padding = stride - (depth * width + 7) / 8;
  const uint8_t* bits = pwbytes::FromSlot<uint8_t>(ds.dsBm.bmBits);
  switch (depth) {
    case 1:
    case 4:
    case 8: {
      const HDC screen = pwgdi::ScreenDC();
      // Indexed pixels are fetched as 24-bit rows, so the palette is resolved by GetDIBits. Such
      // rows are padded to four bytes, and the buffer must hold the padding as well.
      std::vector<uint8_t> row((size_t(3) * size_t(width) + 3) & ~size_t(3));
      BITMAPINFO info{};
      for (int y = 0; y < height; ++y) {
        info.bmiHeader = BITMAPINFOHEADER{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = ds.dsBmih.biHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        GetDIBits(screen, section, UINT(y), 1, row.data(), &info, DIB_RGB_COLORS);
        for (int x = 0; x < width; ++x) {
          const uint8_t* p = row.data() + 3 * x;
          AddColor(p[2], p[1], p[0]);
        }
      }
      return 1;
    }
    case 16:
    case 32: {
      uint32_t mask[3];
      if (ds.dsBmih.biCompression == BI_BITFIELDS) {
        std::memcpy(mask, ds.dsBitfields, 12);
      } else if (depth == 16) {
        mask[0] = 0x7C00, mask[1] = 0x03E0, mask[2] = 0x001F;
      } else {
        mask[0] = 0xFF0000, mask[1] = 0x00FF00, mask[2] = 0x0000FF;
      }
      int right[3], left[3];
      for (int i = 0; i < 3; ++i) {
        right[i] = MaskRightShift(mask[i]);
        if (right[i] < 0) right[i] = 0;
        left[i] = depth == 16 ? MaskLeftShift(mask[i]) : 0;
        if (left[i] < 0) left[i] = 0;
      }
      const uint8_t* p = bits;
      for (int y = 0; p && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const uint32_t v = depth == 16 ? pwbytes::GetU16LE(p) : pwbytes::GetU32LE(p);
          p += depth / 8;
          uint8_t c[3];
          // With the default 16-bit red mask, 0x7C00 is shifted right by 10 and left by 3, so a
          // full 31 becomes 248, not 255.
          for (int i = 0; i < 3; ++i) c[i] = uint8_t(((v & mask[i]) >> right[i]) << left[i]);
          AddColor(c[0], c[1], c[2]);
        }
        p += padding;
      }
      return 1;
    }
    case 24: {
      const uint8_t* p = bits;
      for (int y = 0; p && y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 3) AddColor(p[2], p[1], p[0]);
        p += padding;
      }
      return 1;
    }
    default:
      return 0;
  }
}

void CQuantizer::CollectLeafColors(const Node* node, RGBQUAD* table, uint32_t* index) {
  if (node->isLeaf) {
    // A node merged without children, after an allocation below it failed, has no pixels; dividing
    // by 1 then gives black.
    const uint32_t n = node->pixelCount ? node->pixelCount : 1;
    table[*index] = RGBQUAD{uint8_t(node->blueSum / n), uint8_t(node->greenSum / n),
                            uint8_t(node->redSum / n), 0};
    ++*index;
    return;
  }
  for (const Node* child : node->child)
    if (child) CollectLeafColors(child, table, index);
}

void CQuantizer::FillColorTable(RGBQUAD* table) {
  uint32_t index = 0;
  if (tree_ && table) CollectLeafColors(tree_, table, &index);
}

}  // namespace pwml

// Returns the number of colours found, even when capacity let fewer be copied, or -1 when the
// bitmap cannot be read. Entries of table past the colours found are left as they were.
int32_t PWML_QuantizeDIBSection(HBITMAP section, uint32_t maxColors, int32_t colorBits,
                                RGBQUAD* table, uint32_t capacity) {
  pwml::CQuantizer quantizer(maxColors, colorBits);
  if (!quantizer.AddBitmapColors(section)) return -1;
  std::vector<RGBQUAD> all(quantizer.LeafCount());
  quantizer.FillColorTable(all.data());
  for (uint32_t i = 0; i < capacity && i < all.size(); ++i) table[i] = all[i];
  return int32_t(all.size());
}
