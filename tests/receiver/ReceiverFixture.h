/*
 * Gives each test a fresh TWetterData store, published through the WetterData global, and installs
 * the virtual clock and the simulated receiver as the global clock and USB driver; TearDown resets
 * those globals before destroying the store.
 */
#pragma once

#include "platform/Clock.h"
#include "receiver/D2XXUnit.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "store/WetterData.h"
#include "support/GlobalState.h"

#include <gtest/gtest.h>

#include <memory>

// A store talking to a simulated receiver on virtual time.
class ReceiverFixture : public CoreFixture
{
protected:
    void SetUp() override
    {
        store = std::make_unique<TWetterData>();
        WetterData = store.get();
        SetClock(&clock);
        SetUsbDriver(&sim);
    }
    void TearDown() override
    {
        ResetCoreGlobals();
        store.reset();
    }
    qint64 Now() const { return clock.NowMs(); }

    VirtualClock clock;
    // Declared after clock, so the clock it is handed is already constructed.
    SimulatedReceiver sim{clock};
    PlainStatusBar statusBar;
    std::unique_ptr<TWetterData> store;
};
