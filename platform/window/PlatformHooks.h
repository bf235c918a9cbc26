#pragma once
// Seams between the window layer and the other parts of the platform (input,
// sound, text entry, the debug window). Includes SDL: platform/ only.
#include <SDL.h>

// Every event the message loop takes from SDL is shown to each observer, in
// the order they were added, before the loop's own handling.
using PlatformEventObserver = void (*)(const SDL_Event& event);
void PlatformAddEventObserver(PlatformEventObserver observer);
void PlatformRemoveEventObserver(PlatformEventObserver observer);

// Called by PlatformEnd, latest added first, before SDL is shut down; then
// dropped, so a part that starts again after a new PlatformInit adds its
// handler again.
using PlatformShutdownHandler = void (*)();
void PlatformAddShutdownHandler(PlatformShutdownHandler handler);

// Makes sure SDL's video subsystem is up (display queries may come before
// PlatformInit). False when no video driver could start.
bool PlatformEnsureVideo();
