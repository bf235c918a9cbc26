// The error box's answer, read from the live input: a fresh press of the
// decide button or the left mouse button, F11 or F12 held, or either button
// held (the box counts the held polls).
#include "core/ErrorReport.h"
#include "core/input/InputState.h"

namespace {

ErrorBoxInput PollErrorBoxAnswer() {
  InputState& input = gInputState;
  input.Poll();
  if (input.f12.held || input.f11.held) return ErrorBoxInput::FunctionKey;
  if (input.confirmPressed || input.mouseLeftPressed) return ErrorBoxInput::Answered;
  if (input.confirmHeld || input.mouseLeftDown) return ErrorBoxInput::Holding;
  return ErrorBoxInput::Nothing;
}

}  // namespace

void InstallErrorBoxInput() { SetErrorAnswerPoll(PollErrorBoxAnswer); }
