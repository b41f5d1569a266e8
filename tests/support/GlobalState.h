#pragma once

#include <gtest/gtest.h>

// Lets go of every global the program keeps, so that no test sees what
// another left behind: the clock, the USB driver, the notifier, the
// translation table, the decoder, the store and its counters, the program
// and data folders, the land data file, the test overrides of locale facts. Owners free their
// objects first; this frees nothing. Fixtures call it in SetUp (before they
// install their own) and at the end of TearDown.
void ResetCoreGlobals();

// The same and the windows' globals: the main window, the kind of reception
// under way, the message-box and modal hooks. For GUI test programs only.
void ResetProgramGlobals();

// Bases of fixtures: the globals are let go before the fixture's members are
// made (a RecordingNotifier member stays registered) and again after they
// are gone.
class CoreFixture : public ::testing::Test
{
protected:
    CoreFixture() { ResetCoreGlobals(); }
    ~CoreFixture() override { ResetCoreGlobals(); }
};

class ProgramFixture : public ::testing::Test
{
protected:
    ProgramFixture() { ResetProgramGlobals(); }
    ~ProgramFixture() override { ResetProgramGlobals(); }
};
