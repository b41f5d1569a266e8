#pragma once

#include "store/WetterData.h"
#include "support/GlobalState.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh store with the globals at their start values.
class StoreFixture : public CoreFixture
{
protected:
    void SetUp() override
    {
        store = std::make_unique<TWetterData>();
        WetterData = store.get();
        DataFolder = data.Path();
        ProgramFolder = data.Path();
    }
    void TearDown() override { ResetCoreGlobals(); }

    // A message of n lines whose line 2 is heading.
    static TLines Message(const QByteArray& first, const QByteArray& heading, int lines = 3)
    {
        TLines m{first, heading};
        for (int i = 2; i < lines; ++i)
            m.append("text line " + QByteArray::number(i));
        return m;
    }

    // Files a message through the store's own filing step.
    int File(const TLines& message)
    {
        store->CurrentMessage = message;
        return store->StoreMessage();
    }

    TempFolder data;
    std::unique_ptr<TWetterData> store;
};
