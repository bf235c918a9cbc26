#pragma once
// The wait loop shared by the modal test-play screens (picture details,
// variable viewer): while one is open the game does not advance. With the
// drawing helpers every test-play view uses.
#include <cstdint>

// One poll: the window's messages, then the input. False when the program
// was asked to quit; the run state is then RUN_STATE_QUIT and the screen
// must return at once.
bool PollModalScreen();

// The end of one poll: counts it as a frame for the test interface and waits
// 16 ms.
void EndModalPoll();

// The white draw brightness and the overlay font that every test-play view
// draws with.
void BeginTestPlayView();

// The drawing size rounded down to whole game pixels.
int32_t WholeScreenWidth();
int32_t WholeScreenHeight();
