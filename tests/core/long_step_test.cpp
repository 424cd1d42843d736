// The wait of a long step: the window shows once the outer step has run past the wait, lets
// itself paint while it shows, and goes when the outer step ends, by a throw as well; nothing
// shows outside a step or before the wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/long_step.h"

namespace {

std::vector<std::string> gCalls;
bool gSawInProcs = false;

class LongStep : public ::testing::Test {
 protected:
  void SetUp() override {
    gCalls.clear();
    gSawInProcs = false;
    pwlongstep::Procs procs;
    procs.show = [](const QString& text) {
      gCalls.push_back("show " + text.toStdString());
      gSawInProcs = pwlongstep::InWindowProcs();
      pwlongstep::Poll();  // a poll from the window's own work does nothing
    };
    procs.step = [] { gCalls.push_back("step"); };
    procs.hide = [] { gCalls.push_back("hide"); };
    pwlongstep::InstallProcs(procs);
  }
  void TearDown() override {
    pwlongstep::SetShowAfterMs(pwlongstep::kShowAfterMs);
    pwlongstep::InstallProcs({});
  }
};

TEST_F(LongStep, NothingShowsOutsideAStepOrBeforeTheWait) {
  pwlongstep::Poll();
  pwlongstep::SetShowAfterMs(3600 * 1000);
  {
    pwlongstep::Scope step(QStringLiteral("a"));
    for (int i = 0; i < 1000; ++i) pwlongstep::Poll();
    EXPECT_TRUE(pwlongstep::Running());
    EXPECT_FALSE(pwlongstep::Shown());
  }
  EXPECT_FALSE(pwlongstep::Running());
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(LongStep, TheOuterStepPastItsWaitShowsOnceAndHidesAtItsEnd) {
  pwlongstep::SetShowAfterMs(0);
  {
    pwlongstep::Scope outer(QStringLiteral("outer"));
    {
      pwlongstep::Scope inner(QStringLiteral("inner"));
      pwlongstep::Poll();
      pwlongstep::Poll();
    }
    EXPECT_TRUE(pwlongstep::Shown()) << "an inner step's end is not the step's";
  }
  ASSERT_FALSE(gCalls.empty());
  EXPECT_EQ(gCalls.front(), "show outer");
  EXPECT_EQ(gCalls.back(), "hide");
  EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), std::string("show outer")), 1);
  EXPECT_TRUE(gSawInProcs);
  EXPECT_FALSE(pwlongstep::InWindowProcs());
  EXPECT_FALSE(pwlongstep::Shown());
}

TEST_F(LongStep, AStepEndedByAThrowHidesTheWindow) {
  pwlongstep::SetShowAfterMs(0);
  try {
    pwlongstep::Scope step(QStringLiteral("thrown"));
    pwlongstep::Poll();
    throw std::runtime_error("failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(gCalls, (std::vector<std::string>{"show thrown", "hide"}));
  EXPECT_FALSE(pwlongstep::Running());
}

TEST_F(LongStep, WithoutTheWindowsProceduresAStepShowsNothing) {
  pwlongstep::InstallProcs({});
  pwlongstep::SetShowAfterMs(0);
  {
    pwlongstep::Scope step(QStringLiteral("a"));
    pwlongstep::Poll();
    EXPECT_FALSE(pwlongstep::Shown());
  }
  EXPECT_TRUE(gCalls.empty());
}

// Work held back to the step's end runs once, after the window has gone, whichever way the outer
// step ends; outside a step it runs at once.
TEST_F(LongStep, WorkHeldToTheStepsEndRunsOnceAfterTheWindowGoes) {
  pwlongstep::SetShowAfterMs(0);
  for (const bool thrown : {false, true}) {
    SCOPED_TRACE(thrown);
    gCalls.clear();
    try {
      pwlongstep::Scope outer(QStringLiteral("outer"));
      pwlongstep::Poll();
      {
        pwlongstep::Scope inner(QStringLiteral("inner"));
        pwlongstep::AtStepEnd([] { gCalls.push_back("work"); });
      }
      EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "work"), 0) << "not at the inner step's end";
      if (thrown) throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(gCalls, (std::vector<std::string>{"show outer", "hide", "work"}));
  }
  gCalls.clear();
  pwlongstep::AtStepEnd([] { gCalls.push_back("now"); });
  EXPECT_EQ(gCalls, std::vector<std::string>{"now"});
  {
    pwlongstep::Scope again(QStringLiteral("again"));
  }
  EXPECT_EQ(gCalls, std::vector<std::string>{"now"}) << "work already run is not run again";
}

}  // namespace
