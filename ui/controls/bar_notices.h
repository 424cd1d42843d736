#pragma once
// The notices the stand-in tool bars send their owner when the user docks or floats them, as the
// controls subsystem's bars do: PWM_RELAYOUTBAR when the bar is docked again, PWM_BARFLOATING
// when it begins to float, with the bar (a CControlBar*) and its parent's window. The notice is
// posted to the bar's own window and sent on to the owner when it is taken from the queue, so a
// bar destroyed in between never reaches its owner.
class CToolBar;

// Connects the notices of a bar whose window exists.
void PostDockingNotices(CToolBar* bar);
