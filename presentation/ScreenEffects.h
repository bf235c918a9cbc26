#pragma once
// The screen effects whose values the game-system record holds and saves:
// colour tone, flash and the two-stage screen filters, whose off-screen
// target lives with the screen captures (presentation/ScreenCapture.h).
// These start and step the changes and draw them; the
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
struct ScreenCaptureState;

void StartToneChange(Game_System& system, int32_t red, int32_t green, int32_t blue, int32_t frames);
// A full-screen box in the colour (a channel of -255 gives 0, 0 or more
// gives 255) that fades out over frames.
void StartScreenFlash(Game_System& system, int32_t red, int32_t green, int32_t blue, int32_t frames);
// Once per frame, at the end of the update: tone, flash and filter steps.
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
void SetScreenFilter(Game_System& system, ScreenCaptureState& captures, int32_t kind, int32_t value1, int32_t value2,
                     int32_t value3, int32_t frames);
// Makes the off-screen drawing target once (again after a failure).
void EnsureFilterScreen(ScreenCaptureState& captures);
// Before the frame: the frame is drawn to the filter screen while the
// filters are on, else to the back buffer.
void BeginScreenFilters(const Game_System& system, const ScreenCaptureState& captures);
// After the map scene: the first stage filters what is drawn so far.
void ApplyFirstFilterStage(const Game_System& system, const ScreenCaptureState& captures);
// After everything else: the second stage filters the frame, which then
// goes to the back buffer.
void FinishScreenFilters(const Game_System& system, const ScreenCaptureState& captures);
