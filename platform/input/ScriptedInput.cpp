/*
 * Parses the test input script into lines of frame ranges with keys, pad bits, mouse and text, and
 * answers per-frame queries from it. GetInputScript loads the file named by the test settings,
 * reads it again when the path changes, and then bumps gScriptGeneration. InputAtShownFrame merges
 * every line that covers the current flip count into one cached FrameInput, rebuilt only when the
 * frame or the generation changes. Each public getter goes through these two.
 */
#include "platform/input/ScriptedInput.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/PlatformInput.h"
#include "platform/PlatformTest.h"
#include "platform/input/PadButtons.h"

namespace {

struct NamedScancode {
  const char* name;
  SDL_Scancode scancode;
};

// Keys SDL has no name for.
constexpr NamedScancode EXTRA_KEY_NAMES[] = {
    {"international1", SDL_SCANCODE_INTERNATIONAL1},
    {"international2", SDL_SCANCODE_INTERNATIONAL2},
    {"international3", SDL_SCANCODE_INTERNATIONAL3},
    {"international4", SDL_SCANCODE_INTERNATIONAL4},
    {"international5", SDL_SCANCODE_INTERNATIONAL5},
    {"lang1", SDL_SCANCODE_LANG1},
    {"lang2", SDL_SCANCODE_LANG2},
    {"lang3", SDL_SCANCODE_LANG3},
    {"lang4", SDL_SCANCODE_LANG4},
    {"lang5", SDL_SCANCODE_LANG5},
};

struct NamedMouseButton {
  const char* name;
  int32_t bit;
};

// A match sets the PLATFORM_MOUSE_ bit and marks the script as standing in for the mouse.
constexpr NamedMouseButton MOUSE_BUTTONS[] = {
    {"mouseleft", PLATFORM_MOUSE_LEFT},
    {"mouseright", PLATFORM_MOUSE_RIGHT},
    {"mousemiddle", PLATFORM_MOUSE_MIDDLE},
};

struct NamedPadButton {
  const char* name;
  SDL_GameControllerButton button;
};

constexpr NamedPadButton PAD_DIRECTIONS[] = {
    {"padup", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"paddown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"padleft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"padright", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

std::string Lower(std::string text) {
  // The unsigned char parameter keeps UTF-8 bytes from reaching std::tolower as negative values.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool ParseNumber(const std::string& text, int64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  // The whole text must be the number, so "12x" and "" fail, and from_chars rejects a leading '+'.
  return error == std::errc() && ptr == end;
}

// "5" gives 5..5 and "3-7" gives 3..7. "0", "7-3" and "-3" (empty first part) all fail.
bool ParseFrames(const std::string& word, int64_t& first, int64_t& last) {
  const size_t dash = word.find('-');
  if (dash == std::string::npos) {
    if (!ParseNumber(word, first)) return false;
    last = first;
  } else if (!ParseNumber(word.substr(0, dash), first) || !ParseNumber(word.substr(dash + 1), last)) {
    return false;
  }
  return first >= 1 && last >= first;
}

// Adds one named input to the line; false for an unknown name.
bool AddInput(const std::string& word, ScriptLine& line, InputScript& script) {
  const std::string name = Lower(word);
  if (name == "debugsave") {
    line.debugSave = true;
    return true;
  }
  for (const NamedMouseButton& button : MOUSE_BUTTONS) {
    if (name == button.name) {
      line.mouse.buttons |= button.bit;
      script.usesMouse = true;
      return true;
    }
  }
  // "pad" alone falls through to the key names.
  if (name.rfind("pad", 0) == 0 && name.size() > 3) {
    for (const NamedPadButton& direction : PAD_DIRECTIONS) {
      if (name == direction.name) {
        line.pad.buttons |= 1u << direction.button;
        script.usesPad = true;
        return true;
      }
    }
    int64_t number = 0;
    // pad1..pad10 index PAD_BUTTON_ORDER from 0, so pad3 sets the bit of PAD_BUTTON_ORDER[2].
    // pad11 and pad12 are triggers, not bits. pad0 or pad13 fall on to the key lookup.
    if (ParseNumber(name.substr(3), number) && number >= 1 && number <= 12) {
      if (number == 11) {
        line.pad.leftTrigger = true;
      } else if (number == 12) {
        line.pad.rightTrigger = true;
      } else {
        line.pad.buttons |= 1u << PAD_BUTTON_ORDER[number - 1];
      }
      script.usesPad = true;
      return true;
    }
  }
  for (const NamedScancode& extra : EXTRA_KEY_NAMES) {
    if (name == extra.name) {
      line.scancodes.push_back(extra.scancode);
      return true;
    }
  }
  // The original word, not the lowered one, goes to SDL, with each '_' turned into a space:
  // "Left_Shift" becomes "Left Shift".
  std::string sdlName = word;
  std::replace(sdlName.begin(), sdlName.end(), '_', ' ');
  const SDL_Scancode scancode = SDL_GetScancodeFromName(sdlName.c_str());
  if (scancode == SDL_SCANCODE_UNKNOWN) return false;
  line.scancodes.push_back(scancode);
  return true;
}

// Everything the script holds down at one frame.
struct FrameInput {
  int64_t frame = -1;
  // gScriptGeneration is at least 1 whenever a script is loaded, so this -1 makes the first query
  // rebuild.
  int32_t scriptGeneration = -1;
  bool keys[SDL_NUM_SCANCODES] = {};
  ScriptedPad pad;
  std::string text;
  bool debugSave = false;
  ScriptedMouse mouse;
};

int32_t gScriptGeneration = 0;  // counts the scripts read

const FrameInput& InputAtShownFrame(const InputScript& script) {
  // One cache for all getters. The reference returned is overwritten by the next rebuild.
  static FrameInput current;
  const int64_t frame = PlatformGetFlipCount();
  if (current.frame == frame && current.scriptGeneration == gScriptGeneration) return current;
  current = FrameInput();
  current.frame = frame;
  current.scriptGeneration = gScriptGeneration;
  int64_t placedAt = 0;  // first frame of the line that placed the pointer
  for (const ScriptLine& line : script.lines) {
    // The pointer comes from the placing line with the greatest first frame not after this frame,
    // even when that line's range has ended. On equal first frames the later line wins because of
    // >=. With lines "5 mouse 10 10" and "8 mouse 20 20", frame 7 gives (10, 10) and frame 9 gives
    // (20, 20). Before frame 5 the defaults of -1 remain.
    if (line.placesMouse && line.firstFrame <= frame && line.firstFrame >= placedAt) {
      placedAt = line.firstFrame;
      current.mouse.x = line.mouse.x;
      current.mouse.y = line.mouse.y;
    }
    // Every other input counts only inside the line's range. Overlapping lines are ORed, and their
    // texts are joined in file order.
    if (frame < line.firstFrame || frame > line.lastFrame) continue;
    current.mouse.buttons |= line.mouse.buttons;
    for (int32_t scancode : line.scancodes) current.keys[scancode] = true;
    current.pad.buttons |= line.pad.buttons;
    current.pad.leftTrigger |= line.pad.leftTrigger;
    current.pad.rightTrigger |= line.pad.rightTrigger;
    current.text += line.text;
    current.debugSave |= line.debugSave;
  }
  return current;
}

// "FRAME text TEXT": the text is the rest of the line after one blank.
bool ParseTextLine(const std::string& text, ScriptLine& line) {
  // Tried before '#' is stripped, so a '#' in typed text survives. "text" matches in any case and
  // must be followed by a blank or the end.
  constexpr const char* BLANKS = " \t";
  const size_t framesAt = text.find_first_not_of(BLANKS);
  if (framesAt == std::string::npos) return false;
  const size_t framesEnd = std::min(text.find_first_of(BLANKS, framesAt), text.size());
  const size_t wordAt = text.find_first_not_of(BLANKS, framesEnd);
  if (wordAt == std::string::npos || Lower(text.substr(wordAt, 4)) != "text") return false;
  size_t rest = wordAt + 4;
  // "3 textual" is not a text line and goes on to the key parser.
  if (rest < text.size() && text[rest] != ' ' && text[rest] != '\t') return false;
  // If the word checks pass but the frames are bad, false sends the line to the general parser,
  // which reports the bad frame.
  if (!ParseFrames(text.substr(framesAt, framesEnd - framesAt), line.firstFrame, line.lastFrame)) return false;
  // Only one blank is skipped: "3 text  hi" types " hi".
  if (rest < text.size()) ++rest;
  line.text = text.substr(std::min(rest, text.size()));
  // Removes the CR of CRLF files. Key lines need no such step because >> treats '\r' as
  // whitespace.
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  return true;
}

}  // namespace

InputScript ParseInputScript(std::istream& in, std::vector<std::string>& errors) {
  InputScript script;
  std::string text;
  int lineNumber = 0;
  while (std::getline(in, text)) {
    ++lineNumber;
    ScriptLine typed;
    if (ParseTextLine(text, typed)) {
      script.lines.push_back(std::move(typed));
      continue;
    }
    const size_t comment = text.find('#');
    if (comment != std::string::npos) text.erase(comment);
    std::istringstream words(text);
    std::string word;
    // Blank and comment-only lines add nothing.
    if (!(words >> word)) continue;
    ScriptLine line;
    if (!ParseFrames(word, line.firstFrame, line.lastFrame)) {
      errors.push_back("line " + std::to_string(lineNumber) + ": bad frame \"" + word + "\"");
      continue;
    }
    while (words >> word) {
      if (Lower(word) == "mouse") {
        std::string x;
        std::string y;
        int64_t pointX = 0;
        int64_t pointY = 0;
        // "mouse" needs two integers in int32 range. If they are missing, the rest of the line's
        // words are dropped, but the line is still kept with what was read before.
        if (!(words >> x >> y) || !ParseNumber(x, pointX) || !ParseNumber(y, pointY) || pointX < INT32_MIN ||
            pointX > INT32_MAX || pointY < INT32_MIN || pointY > INT32_MAX) {
          errors.push_back("line " + std::to_string(lineNumber) + ": \"mouse\" wants X and Y");
          break;
        }
        line.placesMouse = true;
        line.mouse.x = static_cast<int32_t>(pointX);
        line.mouse.y = static_cast<int32_t>(pointY);
        script.usesMouse = true;
      } else if (!AddInput(word, line, script)) {
        // An unknown word is reported and skipped, and later words on the line are still read.
        errors.push_back("line " + std::to_string(lineNumber) + ": unknown key \"" + word + "\"");
      }
    }
    script.lines.push_back(std::move(line));
  }
  return script;
}

// loadedPath starts empty, so an empty path never loads. Each change of path resets the script and
// bumps the generation, which makes the frame cache rebuild.
const InputScript* GetInputScript() {
  // Read again only when the test settings name another file.
  static std::string loadedPath;
  static InputScript script;
  static bool loaded = false;
  const std::string& path = PlatformGetTestSettings().inputScriptPath;
  if (path != loadedPath) {
    loadedPath = path;
    loaded = false;
    ++gScriptGeneration;
    script = InputScript();
    if (!path.empty()) {
      std::ifstream file(path);
      if (file) {
        std::vector<std::string> errors;
        script = ParseInputScript(file, errors);
        for (const std::string& error : errors) std::fprintf(stderr, "GAME_TEST_INPUT: %s\n", error.c_str());
        // A script that parsed with errors still counts as loaded.
        loaded = true;
      } else {
        // An unreadable file leaves the script null until the path changes again.
        std::fprintf(stderr, "GAME_TEST_INPUT: cannot read %s\n", path.c_str());
      }
    }
  }
  return loaded ? &script : nullptr;
}

const bool* GetScriptedKeys() {
  const InputScript* script = GetInputScript();
  return script == nullptr ? nullptr : InputAtShownFrame(*script).keys;
}

ScriptedPad GetScriptedPad() {
  const InputScript* script = GetInputScript();
  if (script == nullptr) return ScriptedPad();
  return InputAtShownFrame(*script).pad;
}

bool TakeScriptedDebugSave() {
  // Remembers the frame that last returned true. A line over frames 3-5 therefore returns true
  // once in each of frames 3, 4 and 5.
  static int64_t pressedAtFrame = -1;
  const InputScript* script = GetInputScript();
  if (script == nullptr || !InputAtShownFrame(*script).debugSave) return false;
  const int64_t frame = PlatformGetFlipCount();
  if (frame == pressedAtFrame) return false;
  pressedAtFrame = frame;
  return true;
}

std::string GetScriptedText() {
  const InputScript* script = GetInputScript();
  return script == nullptr ? std::string() : InputAtShownFrame(*script).text;
}

ScriptedMouse GetScriptedMouse() {
  const InputScript* script = GetInputScript();
  return script == nullptr ? ScriptedMouse() : InputAtShownFrame(*script).mouse;
}
