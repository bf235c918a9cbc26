#pragma once
// The hooks through which a lower layer reads or calls a higher one and that
// every run needs before its first file read or event: the platform's file
// front reads through the archive layer, reads and writes inside the game
// folder never follow a link out of it, the services below the data layer
// read the data version, and the error report draws its box.
// Start-up installs them first; test, benchmark and fuzz programs install
// them the same way.
void InstallRuntimeHooks();
