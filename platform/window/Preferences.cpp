// Graphics preferences the game passes at start-up. There is one renderer
// here, so only the hardware-rendering choice is kept: the game reads it back.
#include <cassert>

#include "platform/PlatformWindow.h"
#include "platform/window/WindowState.h"

using platform_window::gWindow;

void PlatformSetCharCodeFormat([[maybe_unused]] int32_t codePage) {
  // Every string crossing the platform boundary is UTF-8.
  assert(codePage == 65001);
}

void PlatformUseDirectInputMouse(int32_t /*use*/) {}

void PlatformUseHardwareRendering(int32_t use) { gWindow.hardwareRendering = use != 0; }

bool PlatformIsHardwareRendering() { return gWindow.hardwareRendering; }

void PlatformSetGraphicsOption(int32_t /*option*/, int32_t /*on*/) {}

void PlatformSetGraphicsDevice(int32_t /*device*/) {}

void PlatformUseDirect3D11(int32_t /*use*/) {}
