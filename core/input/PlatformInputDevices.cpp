/*
 * Connects the poll's device interface to the platform's window, keyboard, mouse and first pad by
 * forwarding each call. PlatformInputDevices hands out one function-local instance, created on the
 * first call and shared by every caller.
 */
#include "core/input/InputState.h"
#include "platform/PlatformWindow.h"

namespace {

constexpr int32_t PAD_1 = 1;

class PlatformDevices final : public InputDevices {
 public:
  bool IsWindowActive() override { return PlatformIsWindowActive(); }
  void ProcessMessages() override { PlatformProcessMessages(); }
  void SetJoypadDeadZone(double zone) override { PlatformSetJoypadDeadZone(PAD_1, zone); }
  uint32_t GetJoypadInput() override { return PlatformGetJoypadInput(PAD_1); }
  void GetJoypadState(PlatformJoypadState& state) override { PlatformGetJoypadState(PAD_1, &state); }
  // The platform call reports success as 0; this turns it into true.
  bool GetXInputState(PlatformXInputState& state) override { return PlatformGetXInputState(PAD_1, &state) == 0; }
  void GetKeyboardState(uint8_t keys[256]) override { PlatformGetKeyboardState(keys); }
  void GetMousePosition(int32_t& x, int32_t& y) override { PlatformGetMousePosition(&x, &y); }
  int32_t GetMouseButtons() override { return PlatformGetMouseButtons(); }
  int32_t GetMouseWheel() override { return PlatformGetMouseWheel(1); }
  // The platform takes the shown flag as 1 or 0.
  void ShowMouseCursor(bool shown) override { PlatformShowMouseCursor(shown ? 1 : 0); }
  bool IsMouseCursorShown() override { return PlatformIsMouseCursorShown(); }
};

}  // namespace

InputDevices& PlatformInputDevices() {
  static PlatformDevices devices;
  return devices;
}
