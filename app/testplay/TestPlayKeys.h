#pragma once
// The function keys served around the game itself (the window size and full
// screen, the speed mode, the title information, the test-play overlays, the
// reload of edited data, the reset to the title) and screenshots, once a
// frame after the frame update and once from a waiting error box.

void HandleTestPlayKeys();

// F11 pressed at an error box in test play: the reload of edited data waits
// for the next frame's keys.
extern bool gDataReloadDeferred;

// The same from a waiting error box (F11 or F12 held), which waits inside a
// running event: the reload of edited data waits for the next frame.
void HandleTestPlayKeysAtErrorBox();
