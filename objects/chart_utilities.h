#pragma once
// Small links between drawing objects and charts: an empty value vector and the status notices
// to the current document's bridge.
#include <cstdint>

// Sets the count to 0 (no items); 0.
int16_t EmptyValueVector(int16_t* count);
// Codes 0 to 3 go to the current document bridge's status notice (0 without a bridge); any other
// code is answered unchanged and nothing is called.
int16_t NotifyDocumentBridge(int16_t code);
