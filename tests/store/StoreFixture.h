#pragma once

#include "store/WetterData.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh store with the globals at their start values.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetStoreGlobals();
        store = std::make_unique<TWetterData>();
        WetterData = store.get();
    }
    void TearDown() override
    {
        WetterData = nullptr;
        ResetStoreGlobals();
    }

    // A message of n lines whose line 2 is heading.
    static TLines Message(const QByteArray& first, const QByteArray& heading, int lines = 3)
    {
        TLines m{first, heading};
        for (int i = 2; i < lines; ++i)
            m.append("text line " + QByteArray::number(i));
        return m;
    }

    std::unique_ptr<TWetterData> store;
};
