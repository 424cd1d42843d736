/*
 * Runs the contour tracer stage by stage on small grids: building the mesh gives vertices, these
 * get level indexes, edges then get level ranges, and depressions and traces follow. Each stage
 * reads what the earlier ones left in the shared control, so the order of calls is fixed. A trace
 * step takes its input from the trace state, which a test reads, changes and puts back before the
 * call. Results show in the vertices' flags and in an edge's high and low, which move as levels
 * are traced. The last tests look up hooks by mode and need no grid.
 */
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "chart/contour/contour_lines.h"
#include "chart/contour/contour_trace.h"
#include "chart/contour/trace_objects.h"
#include "platform/bytes.h"
#include "tests/chart/contour/contour_fixture.h"

namespace pwcontour_test {
namespace {

using ContourTrace = ContourTest;

// A 3 x 3 grid with levels 0, 5 and 10, its levels assigned and its edges classified.
class TraceGrid : public ContourTest {
 protected:
  // Mode and options must be in the control before the edges are classified, because the search
  // for depressions depends on both. A failed ASSERT leaves this helper but not the test that
  // called it.
  void Build(const std::vector<std::vector<double>>& grid, int16_t mode, uint32_t options) {
    Grid(grid);
    ASSERT_EQ(BuildGridMesh(&control_), kStatusOK);
    control_.mode = mode;
    pwbytes::PutU32LE(control_.options, options);
    AssignVertexLevels(&control_);
    ASSERT_EQ(ClassifyEdgeLevels(&control_), kStatusOK);
  }
  // Finds the inner vertex by its flag, so tests need not know how the mesh numbers its vertices.
  // A 3 x 3 grid has one; a mesh without any gives -1, which is no index.
  int32_t Centre() const {
    for (int32_t k = 0; k < control_.vertexCount; ++k)
      if (!(V(k).flags & kVertexOnBoundary)) return k;
    return -1;
  }
  // The vertex may be at either end of the edge found, so callers compare end[0] with it to learn
  // which vertex is the other one.
  int32_t EdgeTo(int32_t a) {
    for (int32_t k = 0; k < EdgeCount(); ++k)
      if (E(k).end[0].vertex == a || E(k).end[1].vertex == a) return k;
    return -1;
  }
};

TEST_F(TraceGrid, EdgesTakeTheirEndsLevelsAndFlagTheirEnds) {
  Build({{0, 0, 0}, {0, 7, 0}, {0, 0, 0}}, kContourModeLines, 0);
  const int32_t c = Centre();
  ASSERT_GE(c, 0);
  // A level is an index into 0, 5 and 10: 7 has reached 5 but not 10, so it gives 1, while the
  // zeros around it give 0.
  EXPECT_EQ(V(c).level, 1);
  EXPECT_TRUE(V(c).flags & kVertexHigherEnd);
  EXPECT_FALSE(V(c).flags & (kVertexLowerEnd | kVertexOutside | kVertexOnBoundary));
  int32_t boundaryVertices = 0;
  for (int32_t k = 0; k < control_.vertexCount; ++k) {
    if (k == c) continue;
    ++boundaryVertices;
    // On level 0, the centre above, each other on-level neighbour at the same level.
    EXPECT_EQ(V(k).flags & 0x83e, kVertexOnLevel | kVertexLowerEnd | kVertexOnLevelPair | 0x820) << k;
    EXPECT_EQ(V(k).mark, kBasinOutside);
  }
  EXPECT_EQ(boundaryVertices, 8);
  for (int32_t k = 0; k < EdgeCount(); ++k) {
    const ContourEdge& e = E(k);
    EXPECT_EQ(e.end[0].level, V(e.end[0].vertex).level);
    EXPECT_EQ(e.end[1].level, V(e.end[1].vertex).level);
    // Before any tracing, high is the larger end level and low the smaller, here 1 and 0 between
    // the centre and the boundary.
    EXPECT_EQ(e.high, std::max(e.end[0].level, e.end[1].level));
    EXPECT_EQ(e.low, std::min(e.end[0].level, e.end[1].level));
    EXPECT_EQ(e.end[0].traceSlot, -1);
    EXPECT_EQ(bool(e.flags & kEdgeBoundary), e.end[0].vertex != c && e.end[1].vertex != c) << k;
  }

  // Equal levels off a level give 0x40, not 0x10.
  Build({{2, 2, 2}, {2, 7, 2}, {2, 2, 2}}, kContourModeLines, 0);
  EXPECT_EQ(V(0).flags & (kVertexOnLevelPair | kVertexLevelPair), kVertexLevelPair);
}

TEST_F(TraceGrid, DepressionsAreFoundOnlyForLinesWithTicks) {
  // Level 1 around level 0 makes a pit, but the search needs both line mode and the tick option;
  // the second and third cases each take one of these away. The fourth opens the pit through a 2
  // on the boundary, and the last is a hill.
  struct Case {
    std::vector<std::vector<double>> grid;
    int16_t mode;
    uint32_t options;
    bool pit;
  };
  const Case cases[] = {
      {{{7, 7, 7}, {7, 2, 7}, {7, 7, 7}}, kContourModeLines, kContourOptionDepressionTicks, true},
      {{{7, 7, 7}, {7, 2, 7}, {7, 7, 7}}, kContourModeLines, 0x1, false},
      {{{7, 7, 7}, {7, 2, 7}, {7, 7, 7}}, kContourModeFilled, kContourOptionDepressionTicks, false},
      // Reached from a boundary vertex at its own level: no depression.
      {{{7, 7, 7}, {7, 2, 7}, {7, 2, 7}}, kContourModeLines, kContourOptionDepressionTicks, false},
      {{{2, 2, 2}, {2, 7, 2}, {2, 2, 2}}, kContourModeLines, kContourOptionDepressionTicks, false},
  };
  for (const Case& k : cases) {
    Build(k.grid, k.mode, k.options);
    const int32_t c = Centre();
    ASSERT_GE(c, 0);
    // Without a search the centre gets neither flag, so outside is expected just when the search
    // ran and found no pit.
    const bool searched = k.mode == kContourModeLines && (k.options & kContourOptionDepressionTicks);
    EXPECT_EQ(bool(V(c).flags & kVertexInDepression), k.pit) << k.grid[1][1];
    if (k.pit) {
      EXPECT_EQ(V(c).mark, 1);  // entered from outside at level 1
      EXPECT_EQ(GetTraceState(&control_).depression, 1);
    } else {
      EXPECT_EQ(bool(V(c).flags & kVertexOutside), searched);
    }
  }
}

// A pit is marked with the level it was entered from. The ring at level 1 is entered from level 2,
// and the centre at level 0 is below 2 as well, so the same spread takes it in and both get mark
// 2. Entering the centre separately from the ring would give it 1.
TEST_F(TraceGrid, ADeeperPitInsideAShallowOneKeepsTheOuterLevel) {
  // Levels 0, 5, 10: boundary 12 (level 2), a ring at 7 (level 1), the centre 2 (level 0).
  Grid({{12, 12, 12, 12, 12}, {12, 7, 7, 7, 12}, {12, 7, 2, 7, 12}, {12, 7, 7, 7, 12},
        {12, 12, 12, 12, 12}});
  ASSERT_EQ(BuildGridMesh(&control_), kStatusOK);
  control_.mode = kContourModeLines;
  pwbytes::PutU32LE(control_.options, kContourOptionDepressionTicks);
  AssignVertexLevels(&control_);
  ASSERT_EQ(ClassifyEdgeLevels(&control_), kStatusOK);
  for (int32_t k = 0; k < control_.vertexCount; ++k) {
    if (V(k).flags & kVertexOnBoundary) continue;
    EXPECT_TRUE(V(k).flags & kVertexInDepression) << k;
    EXPECT_EQ(V(k).mark, 2) << k;
  }
}

// The depressions as repeated passes over every edge until nothing changes, the way the spread is
// defined, against the queue the engine uses.
TEST_F(TraceGrid, DepressionsMatchRepeatedEdgePasses) {
  std::mt19937 random(96);
  std::uniform_int_distribution<int> value(0, 12);
  int32_t depressed = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<std::vector<double>> grid(round % 2 ? 7 : 12, std::vector<double>(round % 2 ? 6 : 11));
    for (auto& column : grid)
      for (double& z : column) z = value(random);
    if (round % 2) {
      Build(grid, kContourModeLines, kContourOptionDepressionTicks);
    } else {
      // Seven levels: nested depressions of several depths.
      Grid(grid);
      Levels({0, 2, 4, 6, 8, 10, 12});
      ASSERT_EQ(InitContourControl(&control_), kStatusOK);
      ASSERT_EQ(BuildGridMesh(&control_), kStatusOK);
      control_.mode = kContourModeLines;
      pwbytes::PutU32LE(control_.options, kContourOptionDepressionTicks);
      AssignVertexLevels(&control_);
      ASSERT_EQ(ClassifyEdgeLevels(&control_), kStatusOK);
    }
    // The passes below overwrite the same vertices, so the engine's flags and marks are copied
    // first.
    std::vector<std::pair<uint16_t, int16_t>> engine;
    for (int32_t k = 0; k < control_.vertexCount; ++k) engine.push_back({V(k).flags, V(k).mark});

    // Back to the boundary flags alone, then the passes.
    constexpr uint16_t kClassified = kVertexInDepression | kVertexOutside;
    ContourVertex* vertices = ContourVertices(&control_);
    // Boundary vertices start as outside and the rest as undecided; flags other than the two
    // classifying ones are kept.
    for (int32_t k = 0; k < control_.vertexCount; ++k) {
      vertices[k].flags &= uint16_t(~kClassified);
      vertices[k].mark = 0;
      if (vertices[k].flags & kVertexOnBoundary) {
        vertices[k].flags |= kVertexOutside;
        vertices[k].mark = kBasinOutside;
      }
    }
    // The engine's run left its last depression level in the trace state, so the passes have to be
    // set back to the outside.
    ContourTraceState t = GetTraceState(&control_);
    t.depression = kBasinOutside;
    PutTraceState(&control_, t);
    // Each turn spreads at the current level until a whole pass changes nothing, then
    // FindNextDepression moves on; a nonzero result ends the search. That function is the engine's
    // own, so the comparison tests the spread, not the choice of the next depression.
    do {
      const int16_t D = GetTraceState(&control_).depression;
      for (bool changed = true; changed;) {
        changed = false;
        for (int32_t k = 0; k < EdgeCount(); ++k) {
          ContourVertex& a = ContourVertices(&control_)[E(k).end[0].vertex];
          ContourVertex& b = ContourVertices(&control_)[E(k).end[1].vertex];
          // Two decided ends are left alone, so each change below decides one more vertex and the
          // passes must come to an end.
          if ((a.flags & kClassified) && (b.flags & kClassified)) continue;
          // Below D a depression spreads across the edge: with D = 2, a pit vertex at level 1
          // takes in an undecided neighbour at level 0, and both get mark 2.
          if (a.level < D && b.level < D && ((a.flags | b.flags) & kVertexInDepression)) {
            a.flags |= kVertexInDepression, b.flags |= kVertexInDepression;
            a.mark = b.mark = D;
          } else if ((a.flags & kClassified) && b.level >= D && b.level >= a.level) {
            // Ground at or above D and no lower than a decided end is outside, even beside a pit:
            // with D = 2, a vertex at level 3 next to a pit vertex at level 1 rises out of it. A
            // lower neighbour of an outside end is left undecided by this edge.
            b.flags |= kVertexOutside, b.mark = kBasinOutside;
          } else if ((b.flags & kClassified) && a.level >= D && a.level >= b.level) {
            a.flags |= kVertexOutside, a.mark = kBasinOutside;
          } else {
            continue;
          }
          changed = true;
        }
      }
    } while (!FindNextDepression(&control_));
    for (int32_t k = 0; k < control_.vertexCount; ++k) {
      EXPECT_EQ(engine[size_t(k)].first & kClassified, V(k).flags & kClassified) << round << " vertex " << k;
      EXPECT_EQ(engine[size_t(k)].second, V(k).mark) << round << " vertex " << k;
      // Counted over all rounds so that the last check can show the random grids did contain
      // depressions; without them the comparison would prove little.
      depressed += (V(k).flags & kVertexInDepression) != 0;
    }
  }
  EXPECT_GT(depressed, 10);
}

// The level comes from the trace state, so it is put there before each call. On an edge from 0 to
// 2, a trace at 1 brings high down from 2 to 1 and low up from 0 to 1. High is then one above the
// lower end, which marks that end visited; the higher end is marked once low reaches its level, 2.
TEST_F(TraceGrid, NoteEdgeTracedNarrowsTheRangeAndMarksTheEndsItCloses) {
  struct Case {
    std::vector<int16_t> traced;
    int16_t high, low;
    bool higherVisited, lowerVisited;
  };
  // The centre is at level 2, the boundary at level 0.
  const Case cases[] = {
      {{1}, 1, 1, false, true},
      {{2}, 2, 2, true, false},
      {{1, 2}, 1, 2, true, true},
  };
  for (const Case& k : cases) {
    Build({{0, 0, 0}, {0, 12, 0}, {0, 0, 0}}, kContourModeLines, 0);
    const int32_t c = Centre(), e = EdgeTo(c);
    ASSERT_GE(e, 0);
    for (int16_t L : k.traced) {
      ContourTraceState t = GetTraceState(&control_);
      t.level = L;
      PutTraceState(&control_, t);
      NoteEdgeTraced(&control_, e);
    }
    const int32_t other = E(e).end[0].vertex == c ? E(e).end[1].vertex : E(e).end[0].vertex;
    EXPECT_EQ(E(e).high, k.high);
    EXPECT_EQ(E(e).low, k.low);
    EXPECT_EQ(bool(V(c).flags & kVertexVisited), k.higherVisited);
    EXPECT_EQ(bool(V(other).flags & kVertexVisited), k.lowerVisited);
  }
}

// The share of the edge must be the same for both settings of the Z axis flags: level 1 has value
// 5, and 5 / 20 is a quarter.
TEST_F(TraceGrid, CrossingPointsLieAtTheLevelsShareOfTheEdge) {
  for (uint32_t zFlags : {0u, 1u}) {
    Build({{0, 0, 0}, {0, 20, 0}, {0, 0, 0}}, kContourModeLines, 0);
    Axis(5, 0, 10, zFlags);
    const int32_t c = Centre(), e = EdgeTo(c);
    const int32_t other = E(e).end[0].vertex == c ? E(e).end[1].vertex : E(e).end[0].vertex;
    ContourTraceState t = GetTraceState(&control_);
    t.edge = e;
    t.level = 1;  // value 5: a quarter of the way from the low end
    PutTraceState(&control_, t);
    ComputeCrossingPoint(&control_);
    const LPoint p = GetTraceState(&control_).point;
    const ContourVertex h = V(c), l = V(other);
    EXPECT_NEAR(p.h, l.pageH + (h.pageH - l.pageH) / 4.0, 1.0) << zFlags;
    EXPECT_NEAR(p.v, l.pageV + (h.pageV - l.pageV) / 4.0, 1.0) << zFlags;
    // If both ends fell on one page point, the checks above would pass for any share.
    EXPECT_TRUE(h.pageH != l.pageH || h.pageV != l.pageV);

    // Past the last level: the higher end itself.
    t = GetTraceState(&control_);
    // The levels are numbered 0 to 2, so 3 has no value to place on the edge. The end's own point
    // is used, which is why the comparison is exact.
    t.level = 3;
    PutTraceState(&control_, t);
    ComputeCrossingPoint(&control_);
    EXPECT_EQ(GetTraceState(&control_).point.h, h.pageH);
    EXPECT_EQ(GetTraceState(&control_).point.v, h.pageV);
  }
}


TEST_F(TraceGrid, AnInteriorTraceCirclesTheHillAndClosesEverySpoke) {
  for (int16_t mode : {kContourModeLineSurface, kContourModeFilled, int16_t(9)}) {
    Build({{0, 0, 0}, {0, 7, 0}, {0, 0, 0}}, mode, 0);
    const int32_t c = Centre(), e = EdgeTo(c);
    // The starting fields must agree with each other: end tells which end of the edge the vertex
    // is, and inside is 1 for a start away from the boundary.
    ContourTraceState t = GetTraceState(&control_);
    t.edge = e;
    t.end = E(e).end[0].vertex == c ? 0 : 1;
    t.vertex = c;
    t.inside = 1;
    t.level = 1;
    PutTraceState(&control_, t);
    ASSERT_EQ(TraceContour(&control_), kStatusOK) << mode;
    t = GetTraceState(&control_);
    EXPECT_EQ(t.vertex, c);
    EXPECT_EQ(t.inside, 1);
    int32_t spokes = 0;
    for (int32_t k = 0; k < EdgeCount(); ++k) {
      if (E(k).end[0].vertex != c && E(k).end[1].vertex != c) {
        EXPECT_EQ(E(k).high, 0);  // the boundary is not crossed
        continue;
      }
      ++spokes;
      // A spoke joins levels 0 and 1, so one trace at level 1 closes it: high stays at 1 and low
      // rises from 0 to 1.
      EXPECT_EQ(E(k).high, 1) << k;
      EXPECT_EQ(E(k).low, 1) << k;
    }
    EXPECT_GE(spokes, 4);
    for (int32_t k = 0; k < control_.vertexCount; ++k) EXPECT_TRUE(V(k).flags & kVertexVisited) << k;
  }
}

// With the whole grid at level 1 no edge has a lower end, so a trace at level 1 finds nothing to
// cross and stays on the boundary, with inside at 0 from start to finish.
TEST_F(TraceGrid, ABoundaryTraceOverAPlateauWalksTheBoundaryBack) {
  Build({{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}, kContourModeLineSurface, 0);
  int32_t e = -1;
  int16_t end = 0;
  for (int32_t k = 0; k < EdgeCount() && e < 0; ++k)
    if (E(k).end[0].a == kLinkNone) e = k;
  for (int32_t k = 0; k < EdgeCount() && e < 0; ++k)
    if (E(k).end[1].a == kLinkNone) e = k, end = 1;
  ASSERT_GE(e, 0);
  ContourTraceState t = GetTraceState(&control_);
  t.edge = e;
  t.end = end;
  t.vertex = E(e).end[end].vertex;
  t.inside = 0;
  t.level = 1;
  PutTraceState(&control_, t);
  ASSERT_EQ(TraceContour(&control_), kStatusOK);
  EXPECT_EQ(GetTraceState(&control_).inside, 0);
}

// Every level between an edge's end levels crosses it, so after the whole tracing each such edge
// has been traced up to its higher end's level and down to one above its lower end's (a boundary
// edge that a trace walks along is noted at that trace's level too).
TEST_F(ContourTrace, EveryCrossingOfEveryLevelIsTraced) {
  const std::vector<std::vector<std::vector<double>>> grids = {
      {{0, 0, 0}, {0, 7, 0}, {0, 0, 0}},
      {{7, 7, 7}, {7, 2, 7}, {7, 7, 7}},
      {{12, 12, 12}, {12, 2, 12}, {12, 12, 12}},
      {{0, 6, 0, 6, 0}, {6, 0, 6, 11, 6}, {0, 11, 0, 6, 0}, {6, 0, 12, 0, 6}, {0, 6, 0, 6, 0}},
      {{1, 3, 6, 9, 12}, {2, 4, 7, 10, 11}, {3, 6, 2, 8, 10}, {4, 7, 9, 0, 9}, {6, 8, 10, 12, 8}},
  };
  for (int16_t mode : {kContourModeLines, kContourModePlaneLines, kContourModeLineSurface, kContourModeFilled}) {
    for (size_t g = 0; g < grids.size(); ++g) {
      Grid(grids[g]);
      ASSERT_EQ(BuildGridMesh(&control_), kStatusOK);
      control_.mode = mode;
      pwbytes::PutU32LE(control_.options, kContourOptionDepressionTicks);
      // Cleared so that the tracing assigns levels to the new mesh; it has to set the flag again
      // itself.
      control_.state &= int16_t(~kContourStateLevels);
      ASSERT_EQ(TraceContourLevels(&control_), kStatusOK) << mode << " " << g;
      EXPECT_TRUE(control_.state & kContourStateLevels);
      for (int32_t k = 0; k < EdgeCount(); ++k) {
        const int16_t a = std::min(E(k).end[0].level, E(k).end[1].level);
        const int16_t b = std::max(E(k).end[0].level, E(k).end[1].level);
        if (a == b) continue;
        // Between levels 0 and 2 the levels 1 and 2 cross, so high comes down to 1 and low rises
        // to 2. A trace at level 0 along the boundary can bring high down to 0, so this is an
        // upper bound.
        EXPECT_LE(E(k).high, a + 1) << mode << " " << g << " edge " << k;
        EXPECT_EQ(E(k).low, b) << mode << " " << g << " edge " << k;
      }
    }
  }
}

TEST_F(ContourTrace, TheMeshDisplayModeAssignsLevelsAndTracesNothing) {
  Grid({{0, 0, 0}, {0, 7, 0}, {0, 0, 0}});
  ASSERT_EQ(BuildGridMesh(&control_), kStatusOK);
  control_.mode = kContourModeLines;
  control_.state &= int16_t(~kContourStateLevels);
  SetMeshDisplayMode(true);
  ASSERT_EQ(TraceContourLevels(&control_), kStatusOK);
  // An edge from 0 to 1 would end with high and low both at 1 if level 1 had been traced; keeping
  // 1 and 0 shows that no trace touched it.
  for (int32_t k = 0; k < EdgeCount(); ++k) {
    EXPECT_EQ(E(k).high, std::max(E(k).end[0].level, E(k).end[1].level));
    EXPECT_EQ(E(k).low, std::min(E(k).end[0].level, E(k).end[1].level));
  }
}

TEST(ContourModeHooks, FilledModesMakeBandsAndLineModesLines) {
  // A null hook means that the mode must not have one. The hooks that add to and end a band or
  // line are not listed, because they must be present exactly when the one that begins it is.
  struct Case {
    int16_t mode;
    ContourHook boundary, band, line, outline;
  };
  const Case cases[] = {
      {kContourModeFilled, MakeBoundaryBand, BeginBandPolygon, nullptr, nullptr},
      {kContourModePlaneFilled, MakeBoundaryBand, BeginBandPolygon, nullptr, nullptr},
      {kContourModeLines, ScanBoundaryLevels, nullptr, StartContourPolyline, MakeBoundaryOutline},
      {kContourModePlaneLines, ScanBoundaryLevels, nullptr, StartContourPolyline, nullptr},
  };
  for (const Case& k : cases) {
    const ContourModeHooks& h = ContourHooksForMode(k.mode);
    EXPECT_EQ(h.traceBoundaryPass, k.boundary) << k.mode;
    EXPECT_EQ(h.beginTracedBand, k.band) << k.mode;
    EXPECT_EQ(h.addTracedBandPoint, k.band ? AddBandPoint : nullptr) << k.mode;
    EXPECT_EQ(h.endTracedBand, k.band ? EndBandPolygon : nullptr) << k.mode;
    EXPECT_EQ(h.beginTracedLine, k.line) << k.mode;
    EXPECT_EQ(h.addTracedSegment, k.line ? AddContourPolylinePoint : nullptr) << k.mode;
    EXPECT_EQ(h.endTracedLine, k.line ? EndContourPolyline : nullptr) << k.mode;
    EXPECT_EQ(h.traceOutlinePass, k.outline) << k.mode;
    EXPECT_EQ(h.traceSurfacePass, nullptr) << k.mode;
  }
}

// Modes without a surface, even -1, still give a table, whose surface hook is null.
TEST(ContourModeHooks, SurfaceModesReachTheSurfaceHooksAndOthersNone) {
  EXPECT_NE(ContourHooksForMode(kContourModeLineSurface).traceSurfacePass, nullptr);
  EXPECT_NE(ContourHooksForMode(kContourModeFilledSurface).traceSurfacePass,
            ContourHooksForMode(kContourModeLineSurface).traceSurfacePass);
  EXPECT_NE(ContourHooksForMode(kContourModeFilledSurface).beginTracedLine, nullptr);
  EXPECT_EQ(ContourHooksForMode(kContourModeFilledSurface).beginTracedBand, nullptr);
  for (int16_t mode : {int16_t(0), int16_t(1), int16_t(2), int16_t(9), int16_t(-1)})
    EXPECT_EQ(ContourHooksForMode(mode).traceSurfacePass, nullptr) << mode;
}

}  // namespace
}  // namespace pwcontour_test
