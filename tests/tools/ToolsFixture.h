#pragma once

#include "platform/Clock.h"
#include "platform/LocaleFacts.h"
#include "receiver/D2XXUnit.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "store/WetterData.h"
#include "support/GlobalState.h"
#include "support/RecordingNotifier.h"
#include "support/TestFolders.h"
#include "tools/ToolHooks.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

// A store on a simulated receiver in virtual time, the program and data
// folders in temporary places, English as the language, hooks for the
// windows' constructors that record what they ask of the main window, and
// message boxes recorded instead of shown.
class ToolsFixture : public ProgramFixture
{
protected:
    void SetUp() override
    {
        SetSystemLanguageIdForTests(9);
        ProgramFolder = program.Path();
        DataFolder = data.Path();
        for (const char* name : {"English.trf", "Deutsch.trf"})
            program.Write(name, ReadRuntime(name));
        localize = std::make_unique<TLocalize>(program.Path());
        Localize = localize.get();

        store = std::make_unique<TWetterData>();
        WetterData = store.get();
        SetClock(&clock);
        SetUsbDriver(&sim);

        hooks.SetPollTimerEnabled = [this](bool on) { pollTimerCalls.append(on); };
        hooks.ShowUtcClock = [this] { ++clockUpdates; };
        hooks.ShowMainWindow = [this] { ++mainWindowShown; };
        SetMessageBoxHook([this](const MessageBoxRequest& request) {
            boxes.append(request);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        ResetProgramGlobals();
        store.reset();
        localize.reset();
    }

    static QByteArray ReadRuntime(const char* name)
    {
        QFile file(RuntimeFile(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TempFolder program;
    TempFolder data;
    TempSettings settings;
    RecordingNotifier notifier;
    VirtualClock clock;
    SimulatedReceiver sim{clock};
    std::unique_ptr<TLocalize> localize;
    std::unique_ptr<TWetterData> store;

    ToolHooks hooks;
    QList<MessageBoxRequest> boxes;
    QList<bool> pollTimerCalls;
    int clockUpdates = 0;
    int mainWindowShown = 0;
};
