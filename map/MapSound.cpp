#include "map/MapSound.h"

void SendMapSound(int32_t /*kind*/, int32_t /*number*/, int32_t /*fadeFrames*/, const std::string& /*fileName*/) {}
