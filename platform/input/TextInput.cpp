// The text-input boxes: one-line editors fed by SDL's text input and key
// events (or by the test script), drawn in the default font. The caret is a
// byte offset that always stands at a character boundary.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/HandleTable.h"
#include "platform/PlatformClipboard.h"
#include "platform/PlatformFont.h"
#include "platform/PlatformImage.h"
#include "platform/PlatformTest.h"
#include "platform/PlatformTextInput.h"
#include "platform/PlatformWindow.h"
#include "platform/input/ScriptedInput.h"
#include "platform/window/PlatformHooks.h"

namespace {

// The caret shows during even 500 ms periods of PlatformGetTimeMs and hides during odd ones.
constexpr int32_t CARET_BLINK_MS = 500;
constexpr int32_t CARET_WIDTH = 2;

// maxLength counts bytes. Once state leaves TEXT_INPUT_EDITING through Enter or Escape, PressKey
// and Type ignore the box.
struct TextBox {
  int32_t maxLength = 1;
  bool cancelAllowed = false;
  std::string text;
  size_t caret = 0;
  int32_t state = TEXT_INPUT_EDITING;
  std::string composition;  // the input method's text being converted
};

struct TextInputState {
  HandleTable<TextBox> boxes{HANDLE_KIND_TEXT_INPUT};
  // -1 means no active box.
  int32_t active = -1;
  bool imeOn = false;
  bool observing = false;
  // Mirrors whether SDL text input was started, so SDL is called only on a change.
  bool textInputStarted = false;
  int32_t colours[TEXT_INPUT_COLOUR_COUNT] = {0xFFFFFF, 0, 0xFFFFFF, 0, 0xFFFF00, 0, 0, 0, 0xFFFF00};
  int64_t scriptFrame = -1;  // the shown frame whose script was taken last
  // The scripted keys of the last frame taken, used to find keys newly pressed.
  bool scriptKeys[SDL_NUM_SCANCODES] = {};
};

// Never destroyed: interpreters destroyed at exit still close their boxes.
TextInputState& State() {
  static TextInputState* state = new TextInputState();
  return *state;
}

// UTF-8 continuation bytes have the form 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Steps back over continuation bytes to a lead byte. In "aé" (bytes 61 C3 A9), 3 goes to 1.
size_t PreviousBoundary(const std::string& text, size_t at) {
  if (at == 0) return 0;
  do {
    --at;
  } while (at > 0 && IsContinuation(text[at]));
  return at;
}

// In "aé", 1 goes to 3. At or past the end it returns the size.
size_t NextBoundary(const std::string& text, size_t at) {
  if (at >= text.size()) return text.size();
  do {
    ++at;
  } while (at < text.size() && IsContinuation(text[at]));
  return at;
}

// The longest start of text that fits room bytes and ends at a character's end.
std::string_view FittingPart(std::string_view text, size_t room) {
  if (text.size() <= room) return text;
  size_t end = room;
  while (end > 0 && IsContinuation(text[end])) --end;
  return text.substr(0, end);
}

void Insert(TextBox& box, std::string_view typed) {
  // The space left under maxLength, clamped so a full box gets 0. For example, maxLength 5 with
  // "abc" leaves 2.
  const size_t room =
      static_cast<size_t>(box.maxLength) - std::min(box.text.size(), static_cast<size_t>(box.maxLength));
  const std::string_view part = FittingPart(typed, room);
  box.text.insert(box.caret, part);
  box.caret += part.size();
}

void UpdateTextInputRunning() {
  TextInputState& state = State();
  const bool wanted = state.imeOn && state.boxes.Find(state.active) != nullptr;
  // Text input is wanted only while the IME is on and the active box exists. If video is not up,
  // nothing changes and a later call tries again.
  if (wanted == state.textInputStarted || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (wanted) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
  state.textInputStarted = wanted;
}

// An editing key in the active box. While the input method converts, its
// keys are its own.
void PressKey(SDL_Scancode key, bool ctrl) {
  TextInputState& state = State();
  TextBox* box = state.boxes.Find(state.active);
  // Finished boxes ignore keys. While a composition is pending, the keys belong to the input
  // method.
  if (box == nullptr || box->state != TEXT_INPUT_EDITING || !box->composition.empty()) return;
  switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: box->state = TEXT_INPUT_CONFIRMED; break;
    case SDL_SCANCODE_ESCAPE:
      // Without cancelAllowed, Escape does nothing.
      if (box->cancelAllowed) box->state = TEXT_INPUT_CANCELLED;
      break;
    case SDL_SCANCODE_BACKSPACE:
      if (box->caret > 0) {
        const size_t from = PreviousBoundary(box->text, box->caret);
        box->text.erase(from, box->caret - from);
        box->caret = from;
      }
      break;
    // At the end of the text, NextBoundary returns the size, so nothing is erased.
    case SDL_SCANCODE_DELETE: box->text.erase(box->caret, NextBoundary(box->text, box->caret) - box->caret); break;
    case SDL_SCANCODE_LEFT: box->caret = PreviousBoundary(box->text, box->caret); break;
    case SDL_SCANCODE_RIGHT: box->caret = NextBoundary(box->text, box->caret); break;
    case SDL_SCANCODE_HOME: box->caret = 0; break;
    case SDL_SCANCODE_END: box->caret = box->text.size(); break;
    case SDL_SCANCODE_V:
      if (ctrl) {
        std::string pasted = PlatformGetClipboardText();
        // One line: a paste stops at its first line break.
        pasted = pasted.substr(0, pasted.find_first_of("\r\n"));
        // Insert also cuts the paste to the room left.
        Insert(*box, pasted);
      }
      break;
    default: break;
  }
}

void Type(std::string_view typed) {
  TextInputState& state = State();
  TextBox* box = state.boxes.Find(state.active);
  if (box == nullptr || box->state != TEXT_INPUT_EDITING) return;
  Insert(*box, typed);
}

void ObserveEvent(const SDL_Event& event) {
  TextInputState& state = State();
  TextBox* box = state.boxes.Find(state.active);
  if (box == nullptr) return;
  switch (event.type) {
    case SDL_TEXTINPUT:
      box->composition.clear();
      // Committed text ends the composition before it is inserted at the caret.
      Type(event.text.text);
      break;
    // Each editing event replaces the whole composition, which is drawn at the caret.
    case SDL_TEXTEDITING: box->composition = event.edit.text; break;
    case SDL_KEYDOWN: PressKey(event.key.keysym.scancode, (event.key.keysym.mod & KMOD_CTRL) != 0); break;
    default: break;
  }
}

// Registers the observer once, on the first box made.
void EnsureObserving() {
  TextInputState& state = State();
  if (state.observing) return;
  PlatformAddEventObserver(ObserveEvent);
  state.observing = true;
}

// The script's text and newly held keys of the frame being shown, once a frame.
void TakeScriptedInput() {
  TextInputState& state = State();
  const bool* keys = GetScriptedKeys();
  if (keys == nullptr) return;
  const int64_t frame = PlatformGetFlipCount();
  if (frame == state.scriptFrame) return;
  state.scriptFrame = frame;
  Type(GetScriptedText());
  // Only scripted Ctrl counts toward a scripted paste.
  const bool ctrl = keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL];
  static constexpr SDL_Scancode EDIT_KEYS[] = {
      SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_DELETE, SDL_SCANCODE_LEFT,     SDL_SCANCODE_RIGHT,  SDL_SCANCODE_HOME,
      SDL_SCANCODE_END,       SDL_SCANCODE_V,      SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE,
  };
  for (const SDL_Scancode key : EDIT_KEYS) {
    if (keys[key] && !state.scriptKeys[key]) PressKey(key, ctrl);
  }
  // Saved after pressing, so the next taken frame compares against this one.
  std::copy(keys, keys + SDL_NUM_SCANCODES, state.scriptKeys);
}

}  // namespace

int32_t PlatformUseIme(int32_t on) {
  State().imeOn = on != 0;
  UpdateTextInputRunning();
  return 0;
}

// The last four arguments are ignored. maxLength is raised to at least 1.
int32_t PlatformMakeTextInput(int32_t maxLength, int32_t cancelAllowed, int32_t, int32_t, int32_t, int32_t) {
  auto box = std::make_unique<TextBox>();
  box->maxLength = std::max(maxLength, 1);
  box->cancelAllowed = cancelAllowed != 0;
  EnsureObserving();
  return State().boxes.Add(std::move(box));
}

int32_t PlatformActivateTextInput(int32_t handle) {
  TextInputState& state = State();
  if (state.boxes.Find(handle) == nullptr) return -1;
  state.active = handle;
  // Keys already held when the box opens do not press into it.
  const bool* keys = GetScriptedKeys();
  if (keys != nullptr) {
    std::copy(keys, keys + SDL_NUM_SCANCODES, state.scriptKeys);
    // Marking this frame as taken also keeps this frame's scripted text from typing into the new
    // box.
    state.scriptFrame = PlatformGetFlipCount();
  }
  UpdateTextInputRunning();
  return 0;
}

int32_t PlatformSetTextInputString(int32_t handle, std::string_view text) {
  TextBox* box = State().boxes.Find(handle);
  if (box == nullptr) return -1;
  // Cut to maxLength at a character boundary, with the caret at the end.
  box->text = std::string(FittingPart(text, static_cast<size_t>(box->maxLength)));
  box->caret = box->text.size();
  return 0;
}

int32_t PlatformGetTextInputState(int32_t handle) {
  TextBox* box = State().boxes.Find(handle);
  if (box == nullptr) return -1;
  // Polling the active box is what feeds it scripted input.
  if (handle == State().active) TakeScriptedInput();
  return box->state;
}

std::string PlatformGetTextInputString(int32_t handle) {
  const TextBox* box = State().boxes.Find(handle);
  return box == nullptr ? std::string() : box->text;
}

int32_t PlatformDeleteTextInput(int32_t handle) {
  TextInputState& state = State();
  if (!state.boxes.Remove(handle)) return -1;
  // Deleting the active box leaves none active, which can stop SDL text input.
  if (state.active == handle) state.active = -1;
  UpdateTextInputRunning();
  return 0;
}

int32_t PlatformSetTextInputColors(const int32_t* values, int32_t count) {
  TextInputState& state = State();
  // At most TEXT_INPUT_COLOUR_COUNT values are taken, and entries beyond count keep their colours.
  const int32_t taken = std::clamp(count, 0, static_cast<int32_t>(TEXT_INPUT_COLOUR_COUNT));
  std::copy(values, values + taken, state.colours);
  return 0;
}

int32_t PlatformDrawTextInput(int32_t x, int32_t y, int32_t handle, int32_t showCaret) {
  TextInputState& state = State();
  const TextBox* box = state.boxes.Find(handle);
  if (box == nullptr) return -1;
  // Only the low 24 bits are used.
  auto colour = [&](int32_t entry) { return static_cast<uint32_t>(state.colours[entry]) & 0xFFFFFF; };
  const int32_t height = std::max(PlatformGetDefaultFontSize(), 1);
  const std::string_view before = std::string_view(box->text).substr(0, box->caret);
  const std::string_view after = std::string_view(box->text).substr(box->caret);
  const int32_t caretX = x + std::max(PlatformGetTextWidth(before), 0);
  PlatformDrawText(x, y, before, colour(TEXT_INPUT_COLOUR_TEXT));
  int32_t afterX = caretX;
  // Any composition is drawn at the caret and underlined along the bottom, and the text after the
  // caret moves right by its width.
  if (!box->composition.empty()) {
    const int32_t width = std::max(PlatformGetTextWidth(box->composition), 0);
    PlatformDrawText(caretX, y, box->composition, colour(TEXT_INPUT_COLOUR_COMPOSITION));
    PlatformDrawLine(caretX, y + height, caretX + width, y + height, colour(TEXT_INPUT_COLOUR_COMPOSITION_LINE));
    afterX += width;
  }
  PlatformDrawText(afterX, y, after, colour(TEXT_INPUT_COLOUR_TEXT));
  // The caret is drawn only when showCaret is exactly 1, no composition is pending and the blink
  // is in its shown half.
  if (showCaret == 1 && box->composition.empty() && (PlatformGetTimeMs() / CARET_BLINK_MS) % 2 == 0) {
    PlatformDrawBox(caretX, y, caretX + CARET_WIDTH, y + height, colour(TEXT_INPUT_COLOUR_CARET), 1);
  }
  if (state.textInputStarted && handle == state.active) {
    // Tells SDL where the input method's candidate window should go: from x to the end of the
    // composition, at least 1 wide.
    SDL_Rect rect{x, y, std::max(afterX - x, 1), height};
    SDL_SetTextInputRect(&rect);
  }
  return 0;
}
