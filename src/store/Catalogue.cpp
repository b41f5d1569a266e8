/*
 * Holds the store's globals and its per-type tables, each indexed by type number 1 to 20 with
 * element 0 unused, and the bookkeeping that works on TWetterData's slot arrays. A message's type
 * comes from OfHeading, which scans TypeHeadings in order and then the other forms. New-message
 * flags come from comparing the trimmed first line of each type's newest slot with a baseline that
 * ResetNewFlags sets and UpdateNewFlags moves on. ResetStoreGlobals puts the flags, names and
 * counters back to the values given here, leaving the object pointer and the folders alone.
 */
#include "store/WetterData.h"

#include "store/MessageTypes.h"

#include "translation/Localize.h"

#include <cstring>
#include <utility>

TWetterData* WetterData = nullptr;
QString ProgramFolder;
QString DataFolder;
bool NewMessageFlags[kTypeCount + 1] = {};
QString TypeNames[kTypeCount + 1];
// Number of newest slots counted by FilledSlotCount and shown by GetMessageText; ResetStoreGlobals
// restores 3.
int ActiveSlotCount = 3;
int MaxMemoryPages = 0;
int MemoryPagesInUse = 0;
QByteArray DeviceDescription;
int DetectedFirmwareVersion = 0;

// Index equals type number, and OfHeading returns the first index whose heading occurs in the
// text, so order matters if one heading could contain another.
const char* const TypeHeadings[kTypeCount + 1] = {
    "",       "FEBQ52", "FEEN53", "FEMM54", "FQEN50", "FQEN51", "FQEN55",
    "FQEW57", "FQMM58", "FQMM59", "FQMM60", "FQNT56", "NODL40", "NOXX50",
    "SXEN40", "SXMM41", "WODL45", "WWXX60", "WOBQ61", "WOEN69", "SYNOPS",
};

const char* const TypeBroadcastTimes[kTypeCount + 1] = {
    "",
    "10:35h, 15:45h",
    "11:00h, 16:35h",
    "05:35h, 11:20h, 17:35h",
    "05:05h, 06:05h, 09:05h, 12:05h, 15:05h, 18:05h, 21:05h",
    "05:20h, 06:20h, 09:20h, 12:20h, 15:20h, 18:20h, 21:20h",
    "06:30h, 12:30h, 18:30h",
    "08:20h, 14:20h, 20:20h",
    "08:40h, 14:40h, 20:40h",
    "09:30h, 15:30h, 21:30h",
    "16:10h",
    "07:00h, 13:00h, 19:00h",
    "10:12h",
    "10:10h",
    "05:30h, 07:25h, 10:25h, 13:25h, 16:25h, 19:25h",
    "07:30h, 10:30h, 13:30h, 16:30h, 19:30h",
    "05:00h, 06:00h, 09:00h, 12:00h, 15:00h, 18:00h, 21:00h",
    "09:50h, 17:15h",
    "---",
    "---",
    "07:35h, 13:35h, 19:35h",
};

void ResetStoreGlobals()
{
    for (int t = 0; t <= kTypeCount; ++t) {
        NewMessageFlags[t] = false;
        TypeNames[t].clear();
    }
    ActiveSlotCount = 3;
    MaxMemoryPages = 0;
    MemoryPagesInUse = 0;
    DeviceDescription.clear();
    DetectedFirmwareVersion = 0;
}

QByteArray TrimLine(const QByteArray& line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    // Every byte of code 32 or below counts as blank, so CR, tab and zero bytes go as well as
    // spaces: "  FQEN50 EDZW\r" becomes "FQEN50 EDZW".
    while (begin < end && static_cast<unsigned char>(line[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(line[end - 1]) <= 32)
        --end;
    return line.mid(begin, end - begin);
}

// The image is not zeroed; only the first total bytes written by a read-out are ever split.
TWetterData::TWetterData() : MemoryImage(new quint8[kMemoryImageSize]) {}

TWetterData::~TWetterData() = default;

// The store's arrays are sized by kTypeCount, so the catalogue and the store must agree on the
// number of types.
static_assert(MessageTypes::kCount == kTypeCount);

namespace {
// Headings that belong to a type under another name: the forms the weather
// service's open-data server gives the same bulletins.
constexpr std::pair<const char*, int> kOtherForms[] = {
    {"FQDL50", MessageTypes::kFqen50},
    {"FQDL51", MessageTypes::kFqen51},
    {"FQDL60", MessageTypes::kFqmm60},
};
} // namespace

namespace MessageTypes {
bool IsWarning(int type)
{
    // Depends on the four warning types being numbered 16 to 19 without a gap.
    return type >= kWodl45 && type <= kWoen69; // WODL45, WWXX60, WOBQ61, WOEN69
}

QList<int> WarningTypes()
{
    return {kWodl45, kWwxx60, kWobq61, kWoen69};
}

int OfHeading(QByteArrayView text)
{
    // Substring search, so a whole heading line matches; the other forms are tried only when no
    // own heading occurs, so "FQDL50 EDZW 070800" gives 4.
    for (int type = 1; type <= kCount; ++type) {
        if (text.contains(QByteArrayView(TypeHeadings[type])))
            return type;
    }
    for (const auto& [heading, type] : kOtherForms) {
        if (text.contains(QByteArrayView(heading)))
            return type;
    }
    return -1;
}
} // namespace MessageTypes

int TWetterData::TypeOfHeading(const QByteArray& text)
{
    return MessageTypes::OfHeading(text);
}

int TWetterData::FilledSlotCount(int type) const
{
    // Out-of-range types have no slots and count 0.
    if (type < 1 || type > kTypeCount)
        return 0;
    int count = 0;
    // A count above 25 is capped, and a count of 0 or less counts nothing.
    const int last = std::min(ActiveSlotCount, kSlotCount);
    for (int slot = 1; slot <= last; ++slot) {
        if (!Messages[type][slot].isEmpty())
            ++count;
    }
    return count;
}

void TWetterData::ClearAllMessages()
{
    for (int type = 1; type <= kTypeCount; ++type) {
        for (int slot = 1; slot <= kSlotCount; ++slot)
            Messages[type][slot].clear();
    }
}

void TWetterData::ResetNewFlags()
{
    for (int type = 1; type <= kTypeCount; ++type) {
        NewMessageFlags[type] = false;
        const TLines& newest = Messages[type][1];
        // An empty newest slot leaves an empty baseline, so the first message filed later raises
        // the flag.
        NewestFirstLines[type] = newest.isEmpty() ? QByteArray() : TrimLine(newest.first());
    }
}

void TWetterData::UpdateNewFlags()
{
    for (int type = 1; type <= kTypeCount; ++type) {
        const TLines& newest = Messages[type][1];
        if (newest.isEmpty())
            continue;
        const QByteArray first = TrimLine(newest.first());
        // Only a changed first line raises the flag: a new message whose first line equals the
        // last one's stays unflagged.
        if (first != NewestFirstLines[type]) {
            NewestFirstLines[type] = first;
            NewMessageFlags[type] = true;
        }
    }
}

void TWetterData::LoadTypeNames()
{
    // Zero-padded to two digits: type 5 looks up "Wettertyp.05".
    for (int type = 1; type <= kTypeCount; ++type)
        TypeNames[type] = Translate(QString::asprintf("Wettertyp.%2.2d", type));
}

void TWetterData::FillTypeList(QStringList& list) const
{
    list.clear();
    for (int type = 1; type <= kTypeCount; ++type)
        list.append(TypeNames[type]);
}

bool IsRawFileName(const QByteArray& name)
{
    if (name.isEmpty())
        return false;
    // Bytes of 0x80 and above, slashes and any other punctuation fail, so a name is only letters,
    // digits, blanks and points.
    for (const char c : name) {
        const bool ok = c == ' ' || c == '.' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                        (c >= 'a' && c <= 'z');
        if (!ok)
            return false;
    }
    return true;
}
