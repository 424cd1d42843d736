// The cache of a scattered mesh in the chart's settings store: the control record, the vertex
// array and the edge array as three top-level blocks. The blocks come from a document, so a load
// checks every size, count, index and link before it trusts them, and rebuilds on any doubt.
#include <cstring>

#include "chart/contour/contour_mesh.h"
#include "chart/contour/surface_mesh.h"
#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "toolbox/pwml.h"

namespace {

Handle Store() { return CurrentChart().store; }

// Looks up each key before deleting it, so a store with only some of the blocks is handled as well
// as an empty one, and trims once after the last deletion.
void DeleteBlocks(Handle store) {
  for (int16_t key : {kMeshCacheControlKey, kMeshCacheVertexKey, kMeshCacheEdgeKey})
    if (KeyedStoreFind(store, 0, key) > 0) KeyedStoreDelete(store, 0, key);
  KeyedStoreTrim(store, 0, false);
}

// Gives up on the cached mesh. It disposes whichever handles were already read (null means not
// read yet) and deletes the blocks, so the next load stops at the missing control record. The
// caller just returns the status.
PWStatus Rebuild(Handle store, Handle vertices, Handle edges) {
  if (vertices) pwml_DisposeHandle(vertices);
  if (edges) pwml_DisposeHandle(edges);
  DeleteBlocks(store);
  return kMeshCacheRebuild;
}

bool LinkValid(int32_t link, int32_t edgeCount) { return link == kLinkNone || (link >= 0 && link < edgeCount); }

}  // namespace

PWStatus ClearContourMeshCache(ContourControl*) {
  Handle store = Store();
  if (!store) return kStatusNotFound;
  DeleteBlocks(store);
  return kStatusOK;
}

// The three blocks are kept together or not at all: when the vertex or edge array is missing or
// can't be put, the blocks put before it are deleted again. In a mesh display mode nothing is
// stored and an older cache is removed.
PWStatus StoreContourMeshCache(ContourControl* control) {
  if (MeshDisplayMode()) return ClearContourMeshCache(control);
  Handle store = Store();
  if (!store) return kStatusNotFound;
  // Stamped before the put, because the load compares both fields in the stored copy.
  control->tag = kContourCacheTag;
  control->layout = kContourLayoutVersion;
  if (PWStatus s = KeyedStorePut(store, 0, kMeshCacheControlKey, control, sizeof *control)) return s;
  Handle vertices = SlotHandle(control->vertices), edges = SlotHandle(control->edges);
  PWStatus s = vertices ? KeyedStorePutHandle(store, 0, kMeshCacheVertexKey, vertices) : kStatusNotFound;
  if (s) {
    KeyedStoreDelete(store, 0, kMeshCacheControlKey);
    return s;
  }
  s = edges ? KeyedStorePutHandle(store, 0, kMeshCacheEdgeKey, edges) : kStatusNotFound;
  if (s) {
    KeyedStoreDelete(store, 0, kMeshCacheControlKey);
    KeyedStoreDelete(store, 0, kMeshCacheVertexKey);
  }
  return s;
}

PWStatus LoadContourMeshCache(ContourControl* control) {
  Handle store = Store();
  if (!store) return kStatusNotFound;
  if (KeyedStoreFind(store, 0, kMeshCacheControlKey) <= 0) return kStatusNotFound;
  // The size must match exactly before the record is copied into the fixed-size local below.
  if (KeyedStoreSize(store, 0, kMeshCacheControlKey) != int32_t(sizeof(ContourControl)))
    return Rebuild(store, nullptr, nullptr);
  ContourControl cached;
  if (PWStatus s = KeyedStoreGet(store, 0, kMeshCacheControlKey, &cached, sizeof cached)) return s;
  // A mesh built for another mode is of no use to this control, so it is dropped like one with a
  // foreign tag or layout.
  if (cached.tag != kContourCacheTag || cached.layout != kContourLayoutVersion || cached.mode != control->mode)
    return Rebuild(store, nullptr, nullptr);
  const int32_t vertexCount = cached.vertexCount, edgeCount = cached.edgeQueue.count;
  // The products are taken in 64 bits so that a wild count can't wrap round to a size that happens
  // to match its block.
  const int64_t vertexBytes = int64_t(vertexCount) * int64_t(sizeof(ContourVertex));
  const int64_t edgeBytes = int64_t(edgeCount) * int64_t(sizeof(ContourEdge));
  // The edge queue must start at 0 and fill its block exactly. The upper limit on edgeBytes also
  // keeps the later cast to int32_t lossless.
  if (vertexCount < 3 || vertexCount >= 32768 || edgeCount < 3 || edgeBytes > 0x7FFFFFFF ||
      cached.edgeQueue.head != 0 || cached.edgeQueue.used != edgeBytes ||
      KeyedStoreFind(store, 0, kMeshCacheVertexKey) <= 0 || KeyedStoreFind(store, 0, kMeshCacheEdgeKey) <= 0 ||
      KeyedStoreSize(store, 0, kMeshCacheVertexKey) != vertexBytes ||
      KeyedStoreSize(store, 0, kMeshCacheEdgeKey) != edgeBytes)
    return Rebuild(store, nullptr, nullptr);
  Handle vertices = KeyedStoreGetHandle(store, 0, kMeshCacheVertexKey);
  if (!vertices) return kStatusOutOfMemory;
  Handle edges = KeyedStoreGetHandle(store, 0, kMeshCacheEdgeKey);
  if (!edges) {
    pwml_DisposeHandle(vertices);
    return kStatusOutOfMemory;
  }
  {
    const ContourEdge* e = reinterpret_cast<const ContourEdge*>(*edges);
    for (int32_t k = 0; k < edgeCount; ++k) {
      const ContourEdge& x = e[k];
      // Edge ends are kept in ascending vertex order. With 4 vertices the pair 1, 3 passes, while
      // 3, 1 and 2, 2 and 1, 4 each force a rebuild.
      if (x.end[0].vertex < 0 || x.end[0].vertex >= x.end[1].vertex || x.end[1].vertex >= vertexCount)
        return Rebuild(store, vertices, edges);
      for (const ContourEdgeEnd& end : x.end)
        if (!LinkValid(end.a, edgeCount) || !LinkValid(end.b, edgeCount)) return Rebuild(store, vertices, edges);
    }
  }
  // The check works on a trial record, so a failing one leaves the control as it was.
  ContourControl trial = *control;
  trial.state = cached.state;
  trial.vertexCount = vertexCount;
  trial.vertices = HandleSlot(vertices);
  trial.edgeQueue = cached.edgeQueue;
  // The cached queue still carries the handle slot of the control that was stored, so it is
  // replaced by the block just read.
  trial.edgeQueue.handle = HandleSlot(edges);
  trial.edgeQueue.allocated = int32_t(edgeBytes);
  trial.edges = trial.edgeQueue.handle;
  RenewEdgeIndex(&trial);
  if (CheckContourMesh(&trial)) return Rebuild(store, vertices, edges);
  Handle ticks = CurrentChart().tickStore;
  const int32_t levels = ticks ? KeyedStoreFind(ticks, 0, kContourLevelAxis) : 0;
  // Missing levels say nothing against the mesh: the handles are released but the stored blocks
  // stay.
  if (levels <= 0) {
    pwml_DisposeHandle(vertices);
    pwml_DisposeHandle(edges);
    return kStatusNotFound;
  }
  // From here the load can't fail. The trial, with both handles, becomes the caller's control.
  trial.levelList = levels;
  *control = trial;
  return kStatusOK;
}
