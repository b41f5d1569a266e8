/*
 * Defines the one global set of main-window hooks; its functions start unset.
 */
#include "tools/ToolHooks.h"

ToolHooks MainWindowHooks;
