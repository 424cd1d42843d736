#pragma once
// The notices the stand-in tool bars send their owner when the user docks or floats them, as the
// controls subsystem's bars do: PWM_RELAYOUTBAR when the bar is docked again, PWM_BARFLOATING
// when it begins to float, both posted with the bar (a CControlBar*) and its parent's window. The
// receiver checks that the bar is still one of its frame's before it uses it.
class CToolBar;

// Connects the notices of a bar whose window exists.
void PostDockingNotices(CToolBar* bar);
