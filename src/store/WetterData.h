#pragma once

#include "platform/FileAccess.h"
#include "receiver/ReceiverLink.h"
#include "store/StoreInterfaces.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A message is a list of 8-bit lines without line ends; line 2 holds the
// bulletin heading that decides its type.
using TLines = QList<QByteArray>;

// How a message came into the store.
enum class FilingSource { NewMessage, ReadOut, Archive };

// What the store hands to whoever listens, right after it filed a message
// (never for a refused repeat). Valid only during the call.
struct FiledMessage
{
    const TLines& Lines;
    int Type;
    FilingSource Source;
    // When it was received; for the archive, when the archive was last written.
    QDateTime ReceivedUtc;
};
// A listener reads the message and must not change the store.
using FiledMessageListener = std::function<void(const FiledMessage&)>;

// What loading the archive found. The save at the end of the run follows
// from it, and the window tells the user what it says.
struct ArchiveLoad
{
    enum class Outcome {
        Missing,    // no archive yet: the store starts empty
        Loaded,     // read whole
        Damaged,    // read, but parts of it were no records: kept aside at the first save
        Unreadable, // there but not readable: never replaced, this run saves beside it
    };
    Outcome Result = Outcome::Missing;
    FileReadStatus Reason = FileReadStatus::Missing; // why it was unreadable
    QString Path;                                    // the file read, or that could not be read
    QString DamagedCopy;                             // Damaged: where the file as found is kept
    QString SaveTarget;                              // where this run's messages will be saved
};

// How the save at the end of the run went.
struct ArchiveSave
{
    bool Written = false;
    QString Path; // the file written, or that could not be written
    // Failed: an earlier archive stays where it was.
    bool EarlierKept = false;
    // Written beside an archive that could not be replaced, which the user
    // was not told at the start.
    bool SavedInstead = false;
    QString Archive; // the archive that was left as it was
    explicit operator bool() const { return Written; }
};

inline constexpr int kTypeCount = 20;
inline constexpr int kSlotCount = 25;
// 8192 pages of 264 bytes plus 100.
inline constexpr int kMemoryImageSize = 2162788;

// The store of received messages and, in the same object, every operation on
// the receiver, handed to its link (src/receiver), which knows nothing of the
// store. Types run from 1 to 20, slots from 1 (newest) to 25; arrays
// below are indexed that way, element 0 unused.
class TWetterData
{
public:
    TWetterData();
    ~TWetterData();
    TWetterData(const TWetterData&) = delete;
    TWetterData& operator=(const TWetterData&) = delete;

    // --- catalogue and bookkeeping
    static int TypeOfHeading(const QByteArray& text);
    int FilledSlotCount(int type) const;
    void ClearAllMessages();
    void ResetNewFlags();
    void UpdateNewFlags();
    void LoadTypeNames();
    void FillTypeList(QStringList& list) const;

    // --- intake, read-out, archive, view text
    int GetNewMessage(StatusBarSink& statusBar);
    int StoreMessage();
    bool IsDuplicate(int type) const;
    int ReadDataNimbolo(StatusBarSink& statusBar);
    // Files every message of the first total bytes of MemoryImage (each ended
    // by 0x81) with progress dots; the type the last filing gave, or -1.
    int SplitMemoryImage(qint64 total, StatusBarSink& statusBar);
    // Writes every message to the archive; an earlier archive becomes
    // "Wetter.dat.bak". Nothing that was there is ever lost: on failure the old
    // file stays, an archive that could not be read is left as it is.
    // Called during the run too (after filing, at most once a minute), so a
    // kill or a power cut loses little.
    ArchiveSave SaveArchive();
    ArchiveLoad LoadArchive();
    // Removes what an interrupted save of an earlier run left in the data
    // folder (the temporary files beside the archive). Only the copy that
    // holds the data folder may call it.
    void RemoveInterruptedSaves();
    void GetMessageText(int type, TLines& target);

    // --- receiver channel (each hands the work to Link)
    bool DetectReceiver();
    bool OpenReceiver();
    bool CloseReceiver();
    int QueuedByteCount();
    // Shared start of the two bulk transfers ("l" and "d"): open, purge,
    // time-outs 3000/150, write the command byte. False when the channel could
    // not be opened or the write failed; the channel is then closed.
    bool StartBulkCommand(quint8 command);

    // --- receiver commands
    void StartTicker();
    void StopTicker();
    void ReadTicker(QByteArray& text);
    bool SynopOn();
    bool SynopOff();
    bool QuerySynop();
    void QueryBattery(QString& text);
    bool QueryNewMessage();
    void QueryReceivingHeading(QByteArray& text);
    bool SwitchOff();
    bool ClearMemory(StatusBarSink& statusBar);
    quint8 QueryFirmwareVersion();
    bool SetMemorySize(int pages, StatusBarSink& statusBar);
    bool QueryMemory();
    bool QueryBatteryType();

    // The channel to the receiver and its command set.
    ReceiverLink Link;

    // What the main window supplies; until it does, AutoSave is off and no
    // events are processed during transfers.
    std::function<bool()> AutoSaveSetting;
    EventPump* Events = nullptr;
    // Runs while a short command waits for its reply (the reception watch,
    // the battery): the window repaints and its timers run, but the user's
    // input waits, as it could start another command.
    EventPump* ShortReplyEvents = nullptr;
    // Told of every message filed (new message, read-out, archive at start):
    // the warnings board, the history, the observations.
    std::vector<FiledMessageListener> FiledListeners;
    // Set by whoever feeds CurrentMessage to StoreMessage.
    FilingSource CurrentSource = FilingSource::NewMessage;
    QDateTime CurrentReceivedUtc;
    // What the last LoadArchive found, and the damaged file's bytes until they
    // are kept aside.
    ArchiveLoad Archive;
    QByteArray DamagedArchiveBytes;
    // Where this run's saves went when not to the archive itself (saved
    // beside one that could not be read or replaced): the next save of the
    // run writes the same file rather than a new one each time.
    QString SavedInsteadTo;
    // Whether the earlier generation (".bak") was kept this run: it is the
    // archive as the run found it, not as the last save of the run left it.
    bool EarlierGenerationKept = false;

    // Fields
    std::unique_ptr<quint8[]> MemoryImage; // kMemoryImageSize bytes, allocated once
    TLines Messages[kTypeCount + 1][kSlotCount + 1];
    QByteArray NewestFirstLines[kTypeCount + 1];
    quint8 FirmwareVersion = 0;
    TLines CurrentMessage;
    quint8 PowerState = 0;  // 0 unknown, 1 external power, 2 battery
    quint8 BatteryKind = 1; // 1 NiMH, 2 Li-Ion, 0 other
    qint32 BatteryValue = 160;
};

// Leading and trailing bytes of code 32 or below removed.
QByteArray TrimLine(const QByteArray& line);
// Whether a raw copy may be written under this name: non-empty, and only
// blanks, points, digits and ASCII letters.
bool IsRawFileName(const QByteArray& name);

// Globals of the store.
extern TWetterData* WetterData;
extern QString ProgramFolder; // ends in '/'; language files, help, logo
extern QString DataFolder;    // ends in '/'; "Wetter.dat", raw folders, log
extern bool NewMessageFlags[kTypeCount + 1];
extern QString TypeNames[kTypeCount + 1];
extern int ActiveSlotCount;
extern int MaxMemoryPages;
extern int MemoryPagesInUse;
extern QByteArray DeviceDescription;
// The firmware byte the poll loop read when it last saw the receiver arrive;
// kept when the receiver goes away (read by the firmware window).
extern int DetectedFirmwareVersion;
extern const char* const TypeHeadings[kTypeCount + 1];
extern const char* const TypeBroadcastTimes[kTypeCount + 1];

// Puts the store's globals back to their start values (for tests).
void ResetStoreGlobals();
