#pragma once
// The test-play debug-data overlay, drawn over the frame while F8 is held:
// counts, the running parallel common events, the chain of running events,
// the loaded pictures, sounds and cached images and the numbers of the shown
// pictures.
#include <cstdint>
#include <string>
#include <vector>

class Game_Interpreter;

// The running-event chain from the interpreter down its first children, four
// elements to a line; the last line may be empty. Nothing for an idle or
// missing interpreter.
std::vector<std::string> FormatRunningEventLines(const Game_Interpreter* interpreter);

// The names of the loaded sounds as the overlay lists them: numbered music,
// background sounds and effects below their kinds' file slots, then the
// sounds loaded by file name.
std::vector<std::string> ListLoadedSoundNames();

// Where the overlay writes the number of the picture at position index of the
// list: 11 numbers on the first line, 10 on each further one.
struct PictureNumberPlace {
  int32_t column = 0;
  int32_t row = 0;
};
PictureNumberPlace PlacePictureNumber(int32_t index);

void DrawDebugDataOverlay();
