#pragma once
// The screen effects whose values the game-system record holds and saves:
// colour tone, flash, the two-stage screen filters and the screen captures
// that pictures show. These start and step the changes and draw them; the
// frame calls the drawing in its order: BeginScreenFilters, the map scene
// dimmed by DimByColorTone, DrawAdditiveColorTone and ResetDrawBrightness,
// ApplyFirstFilterStage and the map capture, the pictures and windows,
// DrawFlash, and FinishScreenFilters last.
//
// Tone channels run -255..255 (0 unchanged, below 0 darkens, above 0
// brightens); a change over frames shows the start first and the target in
// its last step. Frame counts are clamped to what the 16-bit save fields hold.
#include <cstdint>

class Game_System;

void StartToneChange(Game_System& system, int32_t red, int32_t green, int32_t blue, int32_t frames);
// A full-screen box in the colour (a channel of -255 gives 0, 0 or more
// gives 255) that fades out over frames.
void StartScreenFlash(Game_System& system, int32_t red, int32_t green, int32_t blue, int32_t frames);
// Once per frame, at the end of the update: tone, flash and filter steps;
// a new frame may take a capture of each kind again.
void UpdateScreenEffects(Game_System& system);

// Sets the draw brightness that dims by the tone's negative channels and
// copies it to brightness (three channels) when given; a tone with every
// channel above 0 leaves both alone.
void DimByColorTone(const Game_System& system, int32_t* brightness = nullptr);
// Adds the tone's positive channels as a box over the screen; leaves the
// blend mode additive.
void DrawAdditiveColorTone(const Game_System& system);
// Puts the draw brightness back after the tone's passes.
void ResetDrawBrightness();
void DrawFlash(const Game_System& system);

// Screen filters: kind -1 all off; 1, 2 the first stage's colour filter
// (hue turned / hue set), 3 its blur; 6, 7, 8 the same for the second
// stage; any other kind only switches the filters on. A change starts from
// the values on screen.
void SetScreenFilter(Game_System& system, int32_t kind, int32_t value1, int32_t value2, int32_t value3, int32_t frames);
// Makes the off-screen drawing target once (again after a failure).
void EnsureFilterScreen(Game_System& system);
// Before the frame: the frame is drawn to the filter screen while the
// filters are on, else to the back buffer.
void BeginScreenFilters(const Game_System& system);
// After the map scene: the first stage filters what is drawn so far.
void ApplyFirstFilterStage(const Game_System& system);
// After everything else: the second stage filters the frame, which then
// goes to the back buffer.
void FinishScreenFilters(const Game_System& system);

// Kind 1 (SCREEN_CAPTURE_MAP) the map scene, 2 the screen: 1 when a capture
// was taken now. Kind 99 makes both images again from their kept pixels (the
// old images stay: the caller deletes them once the pictures show the new
// ones).
int32_t CaptureScreen(Game_System& system, int32_t kind);
// The image of capture kind 1 or 2, made from its kept pixels on the first
// read after each capture; -1 when none was taken.
int32_t ReadCaptureImage(Game_System& system, int32_t kind);
