#pragma once

#include <QByteArray>

// One group of a report: its characters and where it starts in the report
// (0-based). The characters point into the report being walked and are valid
// only during the call that hands them over.
struct WalkGroup
{
    QByteArray text;
    int at = 0;
};

// Told of every group of a ship report in report order, named by the place it
// has in the code form. The line decoder and the observation record are both
// built from these calls, so they never disagree about what a group is.
class SynopGroupSink
{
public:
    virtual ~SynopGroupSink() = default;
    // Section 0.
    virtual void Identifier(const WalkGroup& group) = 0;
    virtual void DayTime(const WalkGroup& group) = 0;
    // 99LaLaLa and QcLoLoLoLo, whatever their figures.
    virtual void Position(const WalkGroup& latitude, const WalkGroup& longitude) = 0;
    // Section 1: iRiXhVV, Nddff, then the groups named by their first figure
    // (0 to 9; -1 when it is not a figure).
    virtual void Indicators(const WalkGroup& group) = 0;
    virtual void CloudWind(const WalkGroup& group) = 0;
    virtual void Section1(int number, const WalkGroup& group) = 0;
    // Section 2: 222Dsvs, then the numbered groups; "ICE" and each group after
    // it go to Ice.
    virtual void ShipMovement(const WalkGroup& group) = 0;
    virtual void Section2(int number, const WalkGroup& group) = 0;
    virtual void Ice(const WalkGroup&) {}
    // Section 3 groups named by their first figure.
    virtual void Section3(int, const WalkGroup&) {}
    // What no section decodes: the markers "333", "444", "555" and the
    // groups of sections 4 and 5.
    virtual void Skipped(const WalkGroup&) {}
    // The report says "NIL": there is no observation; the walk ends here.
    virtual void Nil(const WalkGroup& group) = 0;
};

// The walk through a report: sections and group numbers as the code form
// orders them. The fields are the walk's state, readable after Run.
class SynopWalk
{
public:
    // Statuses after Run.
    static constexpr int kDone = 0;
    static constexpr int kEndsInPosition = 2; // the report ended between the two position groups
    static constexpr int kNil = 3;

    void Run(const QByteArray& report, SynopGroupSink& sink);

    QByteArray Report;
    int ScanPos = 1; // 1-based index of the next character
    int Section = 0;
    // 1, 2, 3 in section 0; 10 and 11 for the groups that sections 1 and 2
    // begin with; 0 to 9 for a group named by its first figure; -1 for none;
    // kIceGroups after "ICE".
    int GroupNo = 1;
    int Status = kDone;
    QByteArray Group;

    static constexpr int kIceGroups = 12;

private:
    bool NextGroup();
    WalkGroup Current() const;
    // Whether a group that begins with "222" is section 2's indicator here:
    // never in the place of a group of section 0 (a day 22 at 20-23 UTC),
    // of iRiXhVV or of Nddff (2/8 and 220-229 degrees), nor in an ice report.
    bool Section2CanBegin() const;
    void Hand(SynopGroupSink& sink);
};
