/*
 * Sets every global the core keeps back to null, empty or its default, so that each test starts
 * and ends with nothing left from another.
 */
#include "support/GlobalState.h"

#include "geo/LandData.h"
#include "platform/Clock.h"
#include "platform/LocaleFacts.h"
#include "platform/UserNotifier.h"
#include "platform/WebAddress.h"
#include "receiver/D2XXUnit.h"
#include "store/WetterData.h"
#include "synop/Synop.h"
#include "translation/Localize.h"

void ResetCoreGlobals()
{
    SetClock(nullptr);
    SetUsbDriver(nullptr);
    SetUserNotifier(nullptr);
    Localize = nullptr;
    Synop = nullptr;
    WetterData = nullptr;
    // The store's own counters and flags.
    ResetStoreGlobals();
    ProgramFolder.clear();
    DataFolder.clear();
    // nullopt drops the test overrides of the locale facts.
    SetSystemLanguageIdForTests(std::nullopt);
    SetDecimalSeparatorForTests(std::nullopt);
    SetLandDataFile(QString());
    SetDesktopHasBrowserForTests(true); // never ask the machine's desktop
}
