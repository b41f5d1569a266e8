#pragma once

#include "mainwindow/MainForm.h"
#include "mainwindow/MainFormWidgets.h"
#include "observations/ObservationService.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "receiver/D2XXUnit.h"
#include "receiver/simulator/SimulatedReceiver.h"
#include "store/WetterData.h"
#include "support/GlobalState.h"
#include "support/TestFolders.h"
#include "translation/Localize.h"
#include "widgets/MessageBoxes.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <memory>

// A main window on a private program folder and settings store, with the
// simulated receiver on virtual time and message boxes answered by the test.
class MainWindowFixture : public ProgramFixture
{
protected:
    void SetUp() override
    {
        QFile language(RuntimeFile(QStringLiteral("English.trf")));
        ASSERT_TRUE(language.open(QIODevice::ReadOnly));
        program.Write(QStringLiteral("English.trf"), language.readAll());
        Localize = new TLocalize(program.Path());
        SetClock(&clock);
        receiver = std::make_unique<SimulatedReceiver>(clock);
        receiver->SetPresent(false);
        SetUsbDriver(receiver.get());
        SetMessageBoxHook([this](const MessageBoxRequest& request) {
            boxes.append(request);
            return boxAnswer;
        });
    }

    void TearDown() override
    {
        form.reset();
        delete Localize;
        ResetProgramGlobals();
    }

    TMainForm& Start()
    {
        MainFormOptions options;
        options.ProgramFolder = program.Path();
        // The poll loop is driven by calling its handler; the real timer
        // never gets a chance to fire within a test.
        options.PollIntervalMs = 24 * 3600 * 1000;
        options.TellOnStandardError = tellOnStandardError;
        if (observations) { // as the composition root wires them
            options.Observations = observations;
            options.FiledListeners.push_back([this](const FiledMessage& filed) {
                observations->AddBulletin(filed.Lines, filed.ReceivedUtc);
            });
        }
        form.reset();
        store = std::make_unique<TWetterData>(); // a restart starts from an empty store
        form = std::make_unique<TMainForm>(*store, options);
        MainForm = form.get();
        return *form;
    }

    // Shuts the window down as closing the program does.
    void Stop()
    {
        form.reset();
        MainForm = nullptr;
    }

    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            form->TickerTimerTimer();
    }

    QString Panel2() const { return form->StatusText(); }
    QString MemoText() const { return form->Memo->toPlainText(); }

    static QString Setting(const char* name)
    {
        QString value;
        ReadRegKeySZ(RegRoot::CurrentUser, QString::fromLatin1(kSettingsKey), QLatin1String(name), value);
        return value;
    }
    static void SetSetting(const char* name, const QString& value)
    {
        WriteRegKeySZ(RegRoot::CurrentUser, QString::fromLatin1(kSettingsKey), QLatin1String(name), value);
    }

    // A bulletin as the receiver keeps it: three lines, heading in line 2.
    static QByteArray Bulletin(const QByteArray& heading, const QByteArray& text)
    {
        return "ZCZC 001\r\n" + heading + " EDZW 161200\r\n" + text;
    }
    // The same bulletin as an archive record.
    static QByteArray ArchiveRecord(const QByteArray& heading, const QByteArray& text)
    {
        return "begin\r\n" + Bulletin(heading, text) + "\r\nend\r\n";
    }

    TempSettings settings;
    TempFolder program;
    VirtualClock clock;
    std::unique_ptr<SimulatedReceiver> receiver;
    std::unique_ptr<TWetterData> store; // outlives the window, as in the program
    std::unique_ptr<TMainForm> form;
    QList<MessageBoxRequest> boxes;
    QMessageBox::StandardButton boxAnswer = QMessageBox::Ok;
    std::function<bool()> tellOnStandardError;  // unset: the archive's warnings come as boxes
    ObservationService* observations = nullptr; // set before Start
};
