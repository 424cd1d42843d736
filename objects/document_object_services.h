#pragma once
// The object engine's steps for the document records of the model: a page's object list
// disposed with its objects, and the records of a page whose window opens first.
void InstallDocumentObjectServices();
