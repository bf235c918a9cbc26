// The recursive lock that guards the archive layer's tables.
#include "platform/PlatformFile.h"

void PlatformLockCriticalSection(PlatformCriticalSection& section) { section.lock(); }

void PlatformUnlockCriticalSection(PlatformCriticalSection& section) { section.unlock(); }
