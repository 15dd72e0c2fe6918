/*
 * Defines the program-wide flags, all of them false at start.
 */
#include "shell/ProgramState.h"

namespace shell {

bool ThemeDebugMode = false;
bool SkipSaveOnExit = false;
bool ExitInProgress = false;

} // namespace shell
