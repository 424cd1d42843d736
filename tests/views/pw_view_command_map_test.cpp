// The document view's command map walked over every command identifier a chart document window
// routes to it: which have a command handler and which an update handler of the view's own, and
// which updates go on to the next command target.
#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/cmd_target.h"
#include "views/pw_view.h"

namespace {

// Asks the map without running a handler: with handler information the map only says whether an
// entry takes the id.
bool Reaches(CPWView& view, UINT id, int code) {
  AFX_CMDHANDLERINFO info;
  return view.OnCmdMsg(id, code, nullptr, &info) && info.pTarget == &view;
}

struct Group {
  std::vector<UINT> ids;
  bool command, update;
};

std::vector<UINT> Range(UINT first, UINT last) {
  std::vector<UINT> ids;
  for (UINT id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// The rows of the view's command entries whose handlers the view has (command, update).
const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {{1765}, true, false},
      {{2080}, true, true},
      {{2082, 2104, 2105, 2106, 2111, 2112, 2116, 2117, 2120, 2121, 2125, 2126}, true, true},
      {{2088, 2090, 2091, 2129}, true, false},
      {{2092, 2097, 2098, 2099}, true, true},
      {{2103}, false, true},
      {{32835}, true, true},
      {{32892}, true, true},
      {{32866, 32884, 32885}, true, true},
      {{32890, 57634, 57635, 57637}, true, true},
      {{32862}, true, true},
      {{2133, 2134, 2137}, true, true},
      {{2341}, true, true},
      {{32870, 32921, 32958, 32957}, true, true},
      {{32923, 32926, 32927, 32928, 32929, 32930, 33035, 33051, 59393}, true, true},
      {Range(32935, 32944), true, true},
      {{33059, 33060}, true, true},
      {{32838, 32841, 32867, 32947, 32989, 32990, 32991, 32992, 32993, 32994, 32995, 32996, 32997, 32998, 33028,
        33057, 33075},
       true,
       true},
      {Range(33037, 33047), true, true},
      {Range(34471, 34727), true, true},
      {{33079}, false, true},
      {{33011, 33012, 33048, 33049, 33054, 33055, 33056, 33058, 33066, 33067, 33068}, true, true},
      {Range(34085, 34341), true, true},
      {{32840, 33014}, true, true},
      {{57605, 57607, 57609}, true, true},
      {{57608}, true, true},
  };
  return groups;
}

TEST(ViewCommandMap, EveryRoutedCommandReachesTheViewsHandlers) {
  CPWView view;
  for (const Group& g : Groups())
    for (UINT id : g.ids) {
      EXPECT_EQ(Reaches(view, id, CN_COMMAND), g.command) << id;
      if (g.update) { EXPECT_TRUE(Reaches(view, id, CN_UPDATE_COMMAND_UI)) << id; }
    }
}

TEST(ViewCommandMap, RangesCoverTheirWholeSpanAndNoMore) {
  CPWView view;
  for (auto [first, last] : {std::pair<UINT, UINT>{32935, 32944}, {34085, 34341}, {34471, 34727}}) {
    EXPECT_TRUE(Reaches(view, first, CN_COMMAND)) << first;
    EXPECT_TRUE(Reaches(view, last, CN_COMMAND)) << last;
    EXPECT_FALSE(Reaches(view, last + 1, CN_COMMAND)) << last + 1;
  }
  EXPECT_FALSE(Reaches(view, 34084, CN_COMMAND));
  EXPECT_FALSE(Reaches(view, 34470, CN_COMMAND));
}

TEST(ViewCommandMap, CommandsWithoutAViewUpdateGoOnToTheNextTarget) {
  CPWView view;
  for (UINT id : {33071u, 33072u, 57643u, 1765u}) EXPECT_FALSE(Reaches(view, id, CN_UPDATE_COMMAND_UI)) << id;
}

}  // namespace
