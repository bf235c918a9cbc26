#pragma once
// The function keys served around the game itself (the reset to the title,
// the speed mode, the window size) and screenshots, once a frame after the
// frame update and once from a waiting error box.

void HandleTestPlayKeys();
