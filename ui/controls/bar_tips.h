#pragma once
// The texts of the tool bars' buttons from the string table: a command's string is its
// status-bar prompt, then after a line break its tool tip.
class CToolBar;

// Every button of the bar whose command has a string gets that prompt and tool tip.
void SetButtonTipsFromStrings(CToolBar* bar);
