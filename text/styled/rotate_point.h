#pragma once
// Turning a page point about a centre: clockwise on the page for a positive angle (v grows
// downward), the products in double precision and truncated toward zero. With angle non-zero the
// sine and cosine are taken from it (degrees) and the given ones ignored. One definition serves
// the object engine and the text layer: the object engine's (objects/hit_test).
#include "objects/hit_test.h"
