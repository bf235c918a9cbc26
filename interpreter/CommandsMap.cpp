// Map, tile and character commands. Their handlers are built with the subsystems they drive;
// until then each line runs without effect and execution goes on.
#include "interpreter/Game_Interpreter.h"

bool Game_Interpreter::ExecuteMovePlace() { return true; }

bool Game_Interpreter::ExecuteEraseEvent() { return true; }

bool Game_Interpreter::ExecuteFreezeMapView() { return true; }

bool Game_Interpreter::ExecuteUnfreezeMapView() { return true; }

bool Game_Interpreter::ExecuteMoveRoute() { return true; }

bool Game_Interpreter::ExecuteMoveDuringEventsOn() { return true; }

bool Game_Interpreter::ExecuteMoveDuringEventsOff() { return true; }

bool Game_Interpreter::ExecuteSetChipSetting() { return true; }

bool Game_Interpreter::ExecuteChangeTileset() { return true; }

bool Game_Interpreter::ExecuteSetMapChip() { return true; }

bool Game_Interpreter::ExecutePartyGraphic() { return true; }

bool Game_Interpreter::ExecuteShakeScreen() { return true; }

bool Game_Interpreter::ExecuteScrollScreen() { return true; }
