#pragma once
// A step the user waits on (an open, an export): when it has run for a second the program's
// progress window shows, so that a long step is seen to be working, and it goes when the step
// ends, however it ends. A short step shows nothing. The work polls from its loops; the window
// itself is reached through procedures the application installs at start-up.
#include <functional>

#include <QString>

namespace pwlongstep {

inline constexpr int kShowAfterMs = 1000;
// Between two polls that let the shown window paint.
inline constexpr int kStepEveryMs = 100;

struct Procs {
  void (*show)(const QString& text) = nullptr;
  // Lets the shown window paint; never runs the user's input.
  void (*step)() = nullptr;
  void (*hide)() = nullptr;
};
void InstallProcs(const Procs& procs);
bool ProcsInstalled();

// One step, from construction to destruction; a step within a step is part of the outer one.
class Scope {
 public:
  explicit Scope(const QString& text);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

// Cheap: shows the window once the outer step has run for kShowAfterMs, then lets it paint now
// and then. Nothing outside a step, and nothing from within the window's own procedures.
void Poll();
bool Running();
bool Shown();
// True while the window's procedures run: a paint they let through must not draw the page's
// objects into the middle of the step's own walk of them.
bool InWindowProcs();
// Runs work once the outer step has ended and its window is gone (at once outside a step): a
// paint held back while the window's procedures ran asks for its area again then.
void AtStepEnd(std::function<void()> work);
// The wait before the window shows (kShowAfterMs unless set); tests shorten it, so that a step
// of a loaded machine and of a fast one both pass it.
void SetShowAfterMs(int ms);

}  // namespace pwlongstep
