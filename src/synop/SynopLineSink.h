#pragma once

#include "synop/SynopWalk.h"

class TSynop;

// Turns the groups of a walk into the decoder's lines (TSynop::Lines). A
// caller with a sink of its own may hand each group to this one as well:
//     synop.BeginDecode(); walk.Run(report, sink); synop.EndDecode(walk);
class SynopLineSink : public SynopGroupSink
{
public:
    explicit SynopLineSink(TSynop& synop);
    void Identifier(const WalkGroup& g) override;
    void DayTime(const WalkGroup& g) override;
    void Position(const WalkGroup& latitude, const WalkGroup& longitude) override;
    void Indicators(const WalkGroup& g) override;
    void CloudWind(const WalkGroup& g) override;
    void Section1(int number, const WalkGroup& g) override;
    void ShipMovement(const WalkGroup& g) override;
    void Section2(int number, const WalkGroup& g) override;
    void Nil(const WalkGroup& g) override;

private:
    TSynop& synop_;
};
