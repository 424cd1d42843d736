#pragma once
// A document in a compound file: its stream "Contents" holds what Serialize writes. The stream is
// copied into a memory file in one piece before a load and written back in one piece after a
// save. Failures throw the class library's exceptions; a failed save commits nothing.
#include <QString>

#include "platform/storage/compound_file.h"

class CPWDoc;

void SaveDocumentToStorage(CPWDoc& doc, pwstorage::CompoundStorage& root);
// A storage without the stream throws invalidFile.
void LoadDocumentFromStorage(CPWDoc& doc, const pwstorage::CompoundStorage& root);

// The whole file: a save creates the storage and commits it over the file; a load takes a
// compound file, or a flat file as its "CONTENTS" stream.
void SaveDocumentFile(CPWDoc& doc, const QString& path);
void LoadDocumentFile(CPWDoc& doc, const QString& path);
