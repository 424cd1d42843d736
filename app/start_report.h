#pragma once
// A check of the program from outside, such as of an installed copy: when PW7_START_REPORT names
// a file, the program writes into it what its start found (its data folder, its document
// template, its fonts, the shared libraries it loaded, each open document with its page count,
// and the messages it showed) once the fonts are loaded and the documents read, and then closes
// its main frame, so that the process ends as a person's close ends it. No one is there to answer:
// message boxes take their default button and modal dialogs are cancelled.
class CPWApp;

// Before the start: true when a report was asked for.
bool BeginStartReport();
// After a start that succeeded.
void ScheduleStartReport(CPWApp& app);
