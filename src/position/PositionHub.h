#pragma once

#include "position/Fix.h"

#include <QObject>

#include <array>

namespace position {

// A fix older than this is stale: still shown, and said so.
inline constexpr qint64 kStaleAfterSeconds = 10 * 60;

// The own position as the program uses it: which source, the fix, its age.
struct OwnPosition
{
    Source From = Source::None; // None: no position at all
    Fix Position;
    qint64 AgeSeconds = 0; // since the fix was received (or the position typed in)
    bool Stale = false;
    bool Valid() const { return From != Source::None; }
};

// The one place every position source reports to, and every user of the own
// position (status bar, chart, briefing, "my areas") reads from. Picks among
// fresh fixes by the order of preference (Signal K, gpsd, NMEA); with none
// fresh, the newer of the newest stale fix and the hand-entered position;
// the hand-entered position is the last resort. Time from TheClock().
class PositionHub : public QObject
{
    Q_OBJECT

public:
    // A source's new fix (Quality other than NoFix). Bad coordinates are
    // dropped.
    void Offer(Source source, const Fix& fix);
    // A source says it has no fix now (it keeps its last one, which ages).
    void NoFix(Source source);
    // The hand-entered position; enteredUtc: when it was typed in.
    void SetManual(double latitudeDeg, double longitudeDeg, const QDateTime& enteredUtc);
    void ClearManual();

    OwnPosition Current() const;
    // The newest fix of one source (Quality::NoFix when it never sent one).
    Fix LastOf(Source source) const { return last_[size_t(source)]; }
    // Whether the source's last word was "no fix".
    bool SaysNoFix(Source source) const { return noFix_[size_t(source)]; }

    // Looks at the clock again: emits Changed when the chosen source or the
    // staleness moved with time (the program calls it every few seconds).
    void Tick();

signals:
    void Changed();

private:
    void Publish();

    std::array<Fix, 5> last_{};
    std::array<bool, 5> noFix_{};
    bool hasManual_ = false;
    Source lastFrom_ = Source::None;
    bool lastStale_ = false;
};

} // namespace position
