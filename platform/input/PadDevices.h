#pragma once
// Whether pads can be looked for: SDL's joystick subsystem scans the input
// devices and parses its table of pad layouts when it starts, so it starts
// only on a machine that has input device nodes, and later once they appear.
#include <string>

// True when the device folder (/dev) holds input device nodes: an "input"
// folder or a raw HID device ("hidraw...").
bool HasInputDeviceNodes(const std::string& deviceFolder);

// Starts the pad subsystem once the platform is started and the machine has
// input device nodes; true when it runs. When it cannot start, the device
// folder is looked at again a second later, and the machine's devices only
// once the folder changed.
bool EnsurePadSubsystem();
