#pragma once
// The window caption while the program starts and while the reset point
// rebuilds the game: the game's caption template (or a built-in text) with a
// progress gauge of four squares. Once the game runs, the window title
// (testplay/WindowTitle.h) owns the caption.
#include <cstdint>
#include <string>

// Phase -1: before the platform starts; 0 to 4: the progress of start-up and
// of the reset point, shown as that many full squares of the gauge.
inline constexpr int32_t CAPTION_PHASE_BEFORE_INIT = -1;
inline constexpr int32_t CAPTION_PHASE_PLATFORM_STARTED = 0;
inline constexpr int32_t CAPTION_PHASE_WINDOW_READY = 1;   // start-up has set the window up
inline constexpr int32_t CAPTION_PHASE_EVENTS_READ = 2;    // the reset point has read the common events
inline constexpr int32_t CAPTION_PHASE_GAME_REPLACED = 3;  // the reset point has built the fresh game
inline constexpr int32_t CAPTION_PHASE_COUNT = 4;          // every square full: the reset point is done

// Set once a caption holding "<GUAGE>" was built; from then on "<GUAGE>" is
// replaced by the squares. Never cleared during a run.
extern bool gCaptionHasGauge;

// The template with every "<TITLE>" and then every "<TITLE_PLUS>" replaced by
// the game's title and title addition.
std::string FillTitleTemplate(std::string captionTemplate);
// The test-play caption template of the basic data, or the built-in one when
// it is empty, filled with the title.
std::string TestPlayCaption();
// The caption of a phase, as SetWindowCaption sets it.
std::string BuildWindowCaption(int32_t phase);
// Sets the caption of a phase as the window title and lets it show at once.
void SetWindowCaption(int32_t phase);
