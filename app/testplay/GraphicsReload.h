#pragma once
// Reloading every image of the game after the platform re-created its
// graphics or the screen switched between window and full screen.
#include <cstdint>

class Game_Scene;

// The scene whose message and choice windows reload their images with the
// rest; null (before the scene exists and after it is gone) leaves them.
void SetGraphicsReloadScene(Game_Scene* scene);

// The platform lost the images' contents but kept their handles: images are
// loaded again into the same handles.
void RestoreGraphics();

// The handles themselves were lost: images get new handles and cells.
void ReloadAllGraphics();
