#pragma once
// Installs the document view's steps of showing the page of an undo action.
void InstallCanvasActionViewSteps();
