#pragma once
// A load that an event command has checked is applied once the frame's
// interpreters have returned, so that no running interpreter is destroyed
// under its own command.
void ApplyPendingSaveLoad();
