/*
 * Builds a mesh from six scattered points, stores it in the chart's keyed store as control, vertex
 * and edge blocks, and loads it into a fresh control. An intact cache must give back the same
 * bytes. A cache for another mode or with a damaged block must be refused, with its blocks deleted
 * and nothing left allocated in the loading control.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "tests/chart/contour/contour_fixture.h"

namespace pwcontour_test {
namespace {

class MeshCache : public ContourTest {
 protected:
  void Built() {
    Scatter({{1, 1, 0}, {5, 1, 2}, {3, 4, 5}, {2, 8, 1}, {7, 6, 9}, {9, 2, 4}});
    ASSERT_EQ(BuildXYZMesh(&control_), kStatusOK);
  }
  Handle Store() const { return CurrentChart().store; }
  bool Present(int16_t key) const { return KeyedStoreFind(Store(), 0, key) > 0; }
  bool AnyBlock() const {
    return Present(kMeshCacheControlKey) || Present(kMeshCacheVertexKey) || Present(kMeshCacheEdgeKey);
  }
  // Copies the bytes out of the handle, so two meshes can be compared without keeping pointers
  // into their blocks. The caller must pass a length that the block really has.
  std::vector<uint8_t> Bytes(uint32_t slot, int32_t n) const {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(*SlotHandle(slot));
    return std::vector<uint8_t>(p, p + n);
  }
  // A fresh control of the built one's mode.
  ContourControl Fresh() const {
    ContourControl c;
    // Zeroed slots let a test see that a refused load left no block behind; the mode is set
    // because loading compares it with the stored one.
    std::memset(&c, 0, sizeof c);
    c.mode = control_.mode;
    return c;
  }
};

TEST_F(MeshCache, StoreThenLoadGivesTheSameMesh) {
  Built();
  ASSERT_EQ(StoreContourMeshCache(&control_), kStatusOK);
  EXPECT_EQ(control_.tag, kContourCacheTag);
  ContourControl loaded = Fresh();
  ASSERT_EQ(LoadContourMeshCache(&loaded), kStatusOK);
  EXPECT_EQ(loaded.vertexCount, control_.vertexCount);
  EXPECT_EQ(loaded.state, control_.state);
  EXPECT_EQ(ContourEdgeCount(&loaded), EdgeCount());
  EXPECT_EQ(Bytes(loaded.vertices, loaded.vertexCount * 64), Bytes(control_.vertices, control_.vertexCount * 64));
  EXPECT_EQ(Bytes(loaded.edges, EdgeCount() * 56), Bytes(control_.edges, EdgeCount() * 56));
  // Asks for edge 0 with its ends swapped, so the lookup has to work in the loaded mesh and in
  // either direction.
  EXPECT_EQ(FindMeshEdge(&loaded, E(0).end[1].vertex, E(0).end[0].vertex), 0);
  DisposeContourMesh(&loaded);
}

TEST_F(MeshCache, AnotherModeOrDisplayModeClearsTheCache) {
  Built();
  ASSERT_EQ(StoreContourMeshCache(&control_), kStatusOK);
  ContourControl other = Fresh();
  other.mode = kContourModeLines;
  EXPECT_EQ(LoadContourMeshCache(&other), kMeshCacheRebuild);
  EXPECT_FALSE(AnyBlock());
  EXPECT_EQ(other.vertices, 0u);

  // The refused load emptied the store, so the mesh is stored again to give the display mode
  // something to clear.
  ASSERT_EQ(StoreContourMeshCache(&control_), kStatusOK);
  SetMeshDisplayMode(true);
  EXPECT_EQ(StoreContourMeshCache(&control_), kStatusOK);
  EXPECT_FALSE(AnyBlock());
  ContourControl none = Fresh();
  // An empty store gives not found, while a cache that is present but unusable gives rebuild.
  EXPECT_EQ(LoadContourMeshCache(&none), kStatusNotFound);
}

TEST_F(MeshCache, DamagedBlocksAreDeletedAndRebuilt) {
  Built();
  using Damage = std::function<void(Handle store)>;
  // Changes a stored control in place of damaging memory: it is read, altered and put back at the
  // same size, so just the chosen field differs.
  auto control = [](Handle store, const std::function<void(ContourControl*)>& change) {
    ContourControl c;
    KeyedStoreGet(store, 0, kMeshCacheControlKey, &c, sizeof c);
    change(&c);
    KeyedStorePut(store, 0, kMeshCacheControlKey, &c, sizeof c);
  };
  auto edge = [](Handle store, const std::function<void(ContourEdge*)>& change) {
    std::vector<uint8_t> bytes(size_t(KeyedStoreSize(store, 0, kMeshCacheEdgeKey)));
    KeyedStoreGet(store, 0, kMeshCacheEdgeKey, bytes.data(), int32_t(bytes.size()));
    change(reinterpret_cast<ContourEdge*>(bytes.data()));
    KeyedStorePut(store, 0, kMeshCacheEdgeKey, bytes.data(), int32_t(bytes.size()));
  };
  // The two swapped links of "wrong link" are both values the mesh itself used, so checking ranges
  // alone would not refuse them. A missing edge block still means rebuild, because the other two
  // blocks are there.
  const std::pair<const char*, Damage> cases[] = {
      {"old layout", [&](Handle s) { control(s, [](ContourControl* c) { c->layout = 0; }); }},
      {"wrong tag", [&](Handle s) { control(s, [](ContourControl* c) { c->tag = 1008; }); }},
      {"truncated control", [](Handle s) { KeyedStoreResize(s, 0, kMeshCacheControlKey, 500); }},
      {"truncated vertices", [](Handle s) { KeyedStoreResize(s, 0, kMeshCacheVertexKey, 64 * 2); }},
      {"truncated edges", [](Handle s) { KeyedStoreResize(s, 0, kMeshCacheEdgeKey, 56); }},
      {"inflated vertex count", [&](Handle s) { control(s, [](ContourControl* c) { c->vertexCount += 100; }); }},
      {"inflated edge count", [&](Handle s) { control(s, [](ContourControl* c) { c->edgeQueue.count *= 50; }); }},
      {"bad index", [&](Handle s) { edge(s, [](ContourEdge* e) { e[1].end[1].vertex = 40000; }); }},
      {"bad link", [&](Handle s) { edge(s, [](ContourEdge* e) { e[2].end[0].b = 1 << 20; }); }},
      {"wrong link", [&](Handle s) { edge(s, [](ContourEdge* e) { std::swap(e[0].end[0].a, e[0].end[0].b); }); }},
      {"missing edges", [](Handle s) { KeyedStoreDelete(s, 0, kMeshCacheEdgeKey); }},
  };
  for (const auto& [name, damage] : cases) {
    // Each case needs a new store, since the load before it deleted the blocks.
    ASSERT_EQ(StoreContourMeshCache(&control_), kStatusOK) << name;
    damage(Store());
    ContourControl loaded = Fresh();
    // Counted after the damage and just before the load, so an equal count afterwards shows that
    // the refused load released what it had allocated.
    const int32_t handles = pwml_AllocatedHandleCount();
    EXPECT_EQ(LoadContourMeshCache(&loaded), kMeshCacheRebuild) << name;
    EXPECT_FALSE(AnyBlock()) << name;
    EXPECT_EQ(loaded.vertices, 0u) << name;
    EXPECT_EQ(loaded.edges, 0u) << name;
    EXPECT_EQ(pwml_AllocatedHandleCount(), handles) << name;
  }
}

}  // namespace
}  // namespace pwcontour_test
