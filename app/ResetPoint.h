#pragma once
// The reset point, where the game (re)starts from its title, and the run-state
// loop that drives the game until it quits or the window is closed.
class Game_Scene;

// Runs the reset point, then the run-state loop, going back to the reset point
// whenever the run state becomes RUN_STATE_RESET.
void RunResetPointAndStateLoop(Game_Scene& scene);

// Asks for the transfer to the System database's start map and position.
void RequestStartTransfer();
