#pragma once
// The answer a view gives the chart wizard's text-column question: whether every cell of a
// column of the grid's current sheet holds text, over the rows of the grid's selection extent
// when asked to limit it. Column 0, the labels' column, always counts as text.
class PWGridCtl;

int AnswerTextColumn(PWGridCtl* grid, int column, bool limit);
