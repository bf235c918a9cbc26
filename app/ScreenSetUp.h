#pragma once
// The screen geometry start-up takes from the basic data in place, and its
// putting in place as the drawing globals.
#include "app/ScreenGeometry.h"

// The geometry of gBasicData's chip size, frame rate, screen size and scale,
// an unknown chip size keeping gChipSize.
ScreenGeometry ComputeBasicDataScreenGeometry();

// The drawing scale and size, chip size and frame ticks become geometry's.
void ApplyScreenGeometry(const ScreenGeometry& geometry);
