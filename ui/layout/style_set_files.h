#pragma once
// The style-set commands: open a style set or an older layout file into the layouts of the
// document that the layout window shows, and save that document's layouts and backgrounds as a
// style set. Both work in the layout window, which shows the layout list for an open.
#include <QByteArray>
#include <QString>
#include <cstdint>

// What the first bytes of a file chosen through "all files" make it.
enum class LayoutFileKind { Unknown, StyleSet, OldLayout };
LayoutFileKind ProbeLayoutFile(const QByteArray& head);
LayoutFileKind ProbeLayoutFileAt(const QString& path);

// The open command (the view's, the layout list's, and File New's when the preferences ask):
// whether a file was read.
bool OnOpenStyleSet();
// A style set dropped on the slides tree: whether it was read. No profile value is written.
bool OpenStyleSetFile(const QString& path, int32_t options);
// The save command: 1 once the layout window exists, else 0.
int OnSaveStyleSet();
// The file error code of a save: 0 saved (or nothing to save), 5 the file could not be made,
// 3 its folder is missing, 10 the style set could not be written, or a file exception's cause.
// An existing file stays as it was unless the save succeeded.
int SaveStyleSetFile(const QString& path);

// The text of a file error code of the class library's file exceptions.
QString GetFileErrorText(int code);
