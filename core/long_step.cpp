/*
 * Keeps one record for the whole program of the step in progress and drives the progress window
 * from it. Scopes count their nesting in depth, and only the outermost sets the text and start
 * time and, at its end, hides the window. Between those two, Poll compares the clock with the
 * start to decide whether to show the window or let it paint. Nothing here locks the record, so
 * steps and polls belong on one thread.
 */
#include "core/long_step.h"

#include <chrono>
#include <utility>
#include <vector>

namespace pwlongstep {
namespace {

using Clock = std::chrono::steady_clock;

struct State {
  Procs procs;
  int depth = 0;
  bool shown = false;
  bool inProc = false;
  int showAfterMs = kShowAfterMs;
  QString text;
  std::vector<std::function<void()>> atEnd;
  Clock::time_point start;
  Clock::time_point lastStep;
};

State& S() {
  static State state;
  return state;
}

void Call(void (*proc)()) {
  State& s = S();
  s.inProc = true;
  proc();
  s.inProc = false;
}

}  // namespace

void InstallProcs(const Procs& procs) { S().procs = procs; }
bool ProcsInstalled() { return S().procs.show != nullptr; }

Scope::Scope(const QString& text) {
  State& s = S();
  if (s.depth++ > 0) return;
  s.shown = false;
  s.text = text;
  s.start = Clock::now();
}

Scope::~Scope() {
  State& s = S();
  if (--s.depth > 0) return;
  if (s.shown && s.procs.hide) Call(s.procs.hide);
  s.shown = false;
  // A piece of work may start a step of its own.
  std::vector<std::function<void()>> work = std::move(s.atEnd);
  s.atEnd.clear();
  for (std::function<void()>& w : work) w();
}

void Poll() {
  State& s = S();
  // The inProc test stops a poll made from inside a window procedure from entering the procedures
  // again.
  if (s.depth == 0 || s.inProc || !s.procs.show) return;
  const Clock::time_point now = Clock::now();
  if (!s.shown) {
    if (now - s.start < std::chrono::milliseconds(s.showAfterMs)) return;
    s.shown = true;
    s.lastStep = now;
    s.inProc = true;
    s.procs.show(s.text);
    s.inProc = false;
    return;
  }
  if (now - s.lastStep < std::chrono::milliseconds(kStepEveryMs) || !s.procs.step) return;
  s.lastStep = now;
  Call(s.procs.step);
}

bool Running() { return S().depth > 0; }
bool Shown() { return S().shown; }
bool InWindowProcs() { return S().inProc; }
void AtStepEnd(std::function<void()> work) {
  if (!work) return;
  if (S().depth == 0) work();
  else S().atEnd.push_back(std::move(work));
}

void SetShowAfterMs(int ms) { S().showAfterMs = ms; }

}  // namespace pwlongstep
