#pragma once

// Registers the lock screens of both generations with the core's screen factory; the program's
// start calls it once.
void registerLockScreens();
