#pragma once

#include "platform/Clock.h"
#include "receiver/D2XXUnit.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "store/WetterData.h"

#include <gtest/gtest.h>

#include <memory>

// A store talking to a simulated receiver on virtual time.
class ReceiverFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetStoreGlobals();
        store = std::make_unique<TWetterData>();
        WetterData = store.get();
        SetClock(&clock);
        SetUsbDriver(&sim);
    }
    void TearDown() override
    {
        SetUsbDriver(nullptr);
        SetClock(nullptr);
        WetterData = nullptr;
        store.reset();
        ResetStoreGlobals();
    }
    qint64 Now() const { return clock.NowMs(); }

    VirtualClock clock;
    SimulatedReceiver sim{clock};
    PlainStatusBar statusBar;
    std::unique_ptr<TWetterData> store;
};
