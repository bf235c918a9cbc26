#pragma once
// Screen transitions and the frozen still, over the scene state's transition
// fields and its two screen-size images: the capture a transition starts
// from and the frozen map view. (The transition image itself is chosen by
// SetTransitionImage, data/Game_SceneStateDatabase.h.)
#include <cstdint>

class Game_SceneState;

// One of the two screen-size images (captureImage, frozenImage), made blank
// when it is -1. They are made on first use: most runs never show a
// transition or a frozen still, and each is a screen of pixels.
int32_t TakeScreenImage(int32_t& image);
// Deletes the two screen-size images, so that they are made blank again
// when next used; forgets a reserved common event.
void RemakeScreenGraphics(Game_SceneState& state);
// Deletes every image the state holds, so that a state replacing it owns
// none of them.
void ReleaseScreenGraphics(Game_SceneState& state);

// Freezes the screen for a transition: the frame on screen is captured and
// no frame is drawn until the transition starts. False (the command waits)
// while a message or choice window shows or a transition runs.
bool PrepareTransition(Game_SceneState& state);
// Starts the prepared transition, preparing it first when that was not
// done. False (the command waits) while another transition runs.
bool StartTransition(Game_SceneState& state);
// The start itself, over the capture held: the set image, option and frames
// become the running transition's (the place-move command starts its
// transitions with it too).
void BeginTransition(Game_SceneState& state);
// Draws the running transition over the frame, or moves on to its second
// phase, or ends it.
void DrawTransition(Game_SceneState& state);
// The frozen still, drawn in place of the map scene.
void DrawCapturedScreen(Game_SceneState& state);
