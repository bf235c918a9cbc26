#pragma once
// The font of the error box and the test-play overlays: the platform's
// default font set to the overlay face ("Meiryo" in Japanese, "MS Gothic" in
// English), size 11, anti-aliased without an edge, thickness 5. Callers that
// draw with the default font afterwards set their own size again.
void SetOverlayFont();
