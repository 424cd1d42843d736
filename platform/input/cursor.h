#pragma once
// The cursor's display count: the cursor shows while the count is 0 or more. Hiding it below 0
// blanks the cursor over the whole application; showing it again restores it.
namespace pwinput {

// Raises (show) or lowers the count by one and answers the new count.
int ShowCursor(bool show);
int CursorDisplayCount();

}  // namespace pwinput
