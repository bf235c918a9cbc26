#pragma once
// The function keys served around the game itself (the window size and full
// screen, the speed mode, the title information, the test-play overlays, the
// reload of edited data, the reset to the title) and screenshots, once a
// frame after the frame update and once from a waiting error box.

void HandleTestPlayKeys();
