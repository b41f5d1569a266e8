/*
 * Resets the window globals, then every core global through ResetCoreGlobals.
 */
#include "mainwindow/MainForm.h"
#include "support/GlobalState.h"
#include "widgets/MessageBoxes.h"

void ResetProgramGlobals()
{
    MainForm = nullptr;
    ReceivingType = -1;
    SetMessageBoxHook({});
    SetModalHook({});
    ResetCoreGlobals();
}
