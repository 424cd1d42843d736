#pragma once
// Gives the object-list block stream the byte-order service, the restoring of a read list and
// the symbol font code of stored texts, and the typed blocks of the version-4 stream their
// stream-form conversions. Called once at start-up.
void InstallObjectBlockServices();
