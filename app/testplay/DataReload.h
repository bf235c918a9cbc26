#pragma once
// F11 in test play: a notice of what is read again stays on screen while the
// edited game data loads; the next frame rebuilds the scene from it.
void ReloadEditedDataWithNotice();
