#include "SynopWalk.h"

namespace {
// Anything else separates groups, including lowercase letters, spaces, line breaks and '='.
bool IsGroupCharacter(char c)
{
    return c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

int NumberOf(const QByteArray& group)
{
    const char first = group.isEmpty() ? '\0' : group[0];
    return first >= '0' && first <= '9' ? first - '0' : -1;
}

bool IsNil(const QByteArray& group)
{
    return group.size() == 3 && group[0] == 'N' && group[1] == 'I' && group[2] == 'L';
}
} // namespace

bool SynopWalk::NextGroup()
{
    const qsizetype length = Report.size();
    // ScanPos is 1-based, so Report[pos - 1] is the character at pos. For "AB 12" the first call
    // gives "AB" and leaves ScanPos at 3. The next call skips the space and gives "12" with
    // ScanPos 6. With no group left, Group is empty and the result is false.
    qsizetype pos = std::max(ScanPos, 1);
    while (pos <= length && !IsGroupCharacter(Report[pos - 1]))
        ++pos;
    const qsizetype from = pos;
    while (pos <= length && IsGroupCharacter(Report[pos - 1]))
        ++pos;
    ScanPos = int(pos);
    // The group points into Report, which stays untouched while walking; Run
    // gives it its own bytes before it returns.
    Group = QByteArray::fromRawData(Report.constData() + from - 1, pos - from);
    return pos > from;
}

WalkGroup SynopWalk::Current() const
{
    // ScanPos stands just past the group, so its 0-based start is ScanPos - 1 - size. For "12" in
    // "AB 12" that is 6 - 1 - 2 = 3.
    return {Group, int(ScanPos - 1 - Group.size())};
}

bool SynopWalk::Section2CanBegin() const
{
    switch (Section) {
    case 0:
        return false;
    case 1:
        return GroupNo < 10;
    case 2:
        return GroupNo != kIceGroups;
    default:
        return true;
    }
}

void SynopWalk::Run(const QByteArray& report, SynopGroupSink& sink)
{
    Report = report;
    ScanPos = 1;
    Section = 0;
    GroupNo = 1;
    Status = kDone;
    while (NextGroup()) {
        const QByteArray& group = Group;
        if (group.size() >= 3 && group[0] == group[1] && group[1] == group[2]) {
            if (group[0] == '2' && Section2CanBegin()) {
                Section = 2;
                GroupNo = 10;
            }
            // GroupNo 10 makes Hand treat the marker group itself as the section's first group. In
            // section 2 that group is 222Dsvs, decoded as ship movement; in section 3 it is only
            // skipped.
            if (group.size() == 3 && group[0] >= '3' && group[0] <= '5') { // "333", "444", "555"
                Section = group[0] - '0';
                GroupNo = 10;
            }
        }
        if (Section <= 2 && GroupNo != kIceGroups && IsNil(group)) {
            sink.Nil(Current());
            Status = kNil;
        } else {
            Hand(sink);
        }
        // NIL and a report that ends between the position groups both stop the walk.
        if (Status != kDone)
            break;
    }
    Group = QByteArray(Group.constData(), Group.size());
}

void SynopWalk::Hand(SynopGroupSink& sink)
{
    const WalkGroup group = Current();
    switch (Section) {
    case 0:
        if (GroupNo == 3 && !Group.startsWith("99")) {
            // No position groups: this is already iRiXhVV.
            Section = 1;
            GroupNo = 10;
            Hand(sink);
            return;
        }
        if (GroupNo == 1) {
            sink.Identifier(group);
            GroupNo = 2;
        } else if (GroupNo == 2) {
            sink.DayTime(group);
            GroupNo = 3;
        } else if (GroupNo == 3) {
            // group was taken before this call, so it still holds 99LaLaLa while Current() now
            // gives the longitude group.
            if (!NextGroup()) {
                Status = kEndsInPosition;
                return;
            }
            sink.Position(group, Current());
            Section = 1;
            GroupNo = 10;
        }
        return;
    case 1:
        if (GroupNo == 10) {
            sink.Indicators(group);
            GroupNo = 11;
        } else if (GroupNo == 11) {
            sink.CloudWind(group);
            // -1 means every later group of section 1 is named by its first figure.
            GroupNo = -1;
        } else {
            GroupNo = NumberOf(Group);
            sink.Section1(GroupNo, group);
        }
        return;
    case 2:
        if (GroupNo == 10) {
            sink.ShipMovement(group);
            GroupNo = -1;
        } else if (GroupNo == kIceGroups || Group == "ICE") {
            // The ice report runs to the end of the section, in figures or in
            // words; none of it is a numbered group.
            GroupNo = kIceGroups;
            sink.Ice(group);
        } else {
            GroupNo = NumberOf(Group);
            sink.Section2(GroupNo, group);
        }
        return;
    case 3:
        if (GroupNo == 10) { // the marker itself
            GroupNo = -1;
            sink.Skipped(group);
            return;
        }
        GroupNo = NumberOf(Group);
        sink.Section3(GroupNo, group);
        return;
    default:
        sink.Skipped(group);
        return;
    }
}
