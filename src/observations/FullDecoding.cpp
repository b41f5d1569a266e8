/*
 * Builds the full list of decoded lines for one ship report, each paired with the raw groups it
 * came from. FullDecoding walks the report with SynopWalk into a FullSink. For many groups, the
 * sink first lets the decoder's SynopLineSink write lines into the TSynop's Lines and copies the
 * new ones out; for groups the decoder leaves alone, it adds lines of its own. The sink keeps
 * indices into its output so later groups can amend earlier lines (wind speed, gust speed, ice
 * words). Finish, run after EndDecode, settles pending state and appends the flag and note lines.
 */
#include "FullDecoding.h"

#include "observations/ExportText.h"
#include "observations/GroupValues.h"
#include "observations/Plausibility.h"
#include "synop/Synop.h"
#include "synop/SynopLineSink.h"
#include "synop/SynopWalk.h"

#include <cstdio>

using namespace GroupValues;

namespace {
const char kDegree = '\xB0';

// The QByteArray(const char*, qsizetype) constructor copies the bytes, so the result shares no
// data with raw.
QByteArray Own(const QByteArray& raw)
{
    return QByteArray(raw.constData(), raw.size());
}

// Hands every group to the decoder's own lines first, then adds the lines of
// the groups the decoder leaves out.
class FullSink final : public SynopGroupSink
{
public:
    // base_ is declared after synop_, so the member order matches this initialiser list.
    FullSink(TSynop& synop, const ShipObservation& obs, QList<DecodedLine>& out)
        : synop_(synop), base_(synop), obs_(obs), out_(out)
    {}

    void Identifier(const WalkGroup& g) override
    {
        Base(g, [&] { base_.Identifier(g); });
    }
    void DayTime(const WalkGroup& g) override
    {
        Base(g, [&] { base_.DayTime(g); });
        // With a valid time, a second line gives the record's UTC date, a blank, hours:minutes and
        // then " UTC", with the same group as raw.
        if (obs_.TimeUtc.isValid()) {
            QByteArray line = Label("EXTTIME");
            ExportText::AppendTime(line, obs_.TimeUtc, ' ', false);
            line += " UTC";
            Add(line, g.text);
        }
    }
    void Position(const WalkGroup& latitude, const WalkGroup& longitude) override
    {
        // The two position groups are decoded as one: their texts, joined by a blank, form the raw
        // text, placed at the latitude's position.
        Base({latitude.text + ' ' + longitude.text, latitude.at},
             [&] { base_.Position(latitude, longitude); });
    }
    void Indicators(const WalkGroup& g) override
    {
        Base(g, [&] { base_.Indicators(g); });
    }
    void CloudWind(const WalkGroup& g) override
    {
        // When the decoder gives exactly three lines for this group, the last one is kept as the
        // wind line, which a 00fff group or Finish may amend later.
        const qsizetype before = synop_.Lines.size();
        Base(g, [&] { base_.CloudWind(g); });
        if (synop_.Lines.size() == before + 3)
            windLine_ = out_.size() - 1;
    }
    void Section1(int number, const WalkGroup& g) override
    {
        // For a 00fff group, the decoder is called directly, not through Base. The decoder's last
        // line is then read back into the copy of that line in out_ rather than being added as a
        // new line.
        if (number == 0 && !synop_.Lines.isEmpty()) {
            // 00fff puts its speed in the place of the last line.
            base_.Section1(number, g);
            const qsizetype last = synop_.Lines.size() - 1;
            // baseOut_ maps a decoder line index to its place in out_. When that line was never
            // copied, at is -1 and nothing changes.
            const qsizetype at = last < baseOut_.size() ? baseOut_[last] : -1;
            if (at >= 0) {
                out_[at].text = synop_.Lines[last];
                // The 00fff group joins the raw text of the line it amends, and that line becomes
                // the wind line for the knots note in Finish.
                out_[at].raw += ' ' + Own(g.text);
                windLine_ = at;
            }
            return;
        }
        const qsizetype before = out_.size();
        Base(g, [&] { base_.Section1(number, g); });
        // If this group added no line, a not-decoded line is written so that no group disappears
        // from the list.
        if (out_.size() == before)
            NotDecoded(g);
    }
    void ShipMovement(const WalkGroup& g) override
    {
        Base(g, [&] { base_.ShipMovement(g); });
    }
    void Section2(int number, const WalkGroup& g) override
    {
        const QByteArray& t = g.text;
        switch (number) {
        case 0:
            Base(g, [&] { base_.Section2(number, g); });
            // Only the digits 0 to 7 give this second line; any other character adds nothing.
            if (At(t, 2) >= '0' && At(t, 2) <= '7')
                Add(Label("SEC2GRP0HDR2") + Code("SEC2GRP0SS", At(t, 2)), t);
            return;
        case 1:
        case 2:
        case 4:
        case 5: {
            // Indexed by the group number; entries 0 and 3 are never read, because those cases go
            // elsewhere.
            static const char* const kLabels[] = {nullptr, "SEC2GRP1HDR1", "SEC2GRP2HDR1",
                                                  nullptr, "SEC2GRP4HDR1", "SEC2GRP5HDR1"};
            const Wave wave = Waves(t);
            QByteArray line = Label(kLabels[number]);
            // A missing period or height is written as the MISSING text rather than left out.
            line += wave.periodS ? QByteArray::number(int(*wave.periodS)) + " s" : Missing();
            line += ", ";
            line += wave.heightM ? Tenths(*wave.heightM) + " m" : Missing();
            Add(line, t);
            return;
        }
        case 3:
            // Two directions, read at positions 2 and 4 of the group, each on its own line.
            Add(Label("SEC2GRP3HDR1") + DirectionText(TensOfDegrees(t, 2)), t);
            Add(Label("SEC2GRP3HDR2") + DirectionText(TensOfDegrees(t, 4)), t);
            return;
        case 6: {
            const std::optional<int> thickness = Number(t, 3, 4);
            Add(Label("SEC2GRP6HDR1") + Code("SEC2GRP6IS", At(t, 2)) + ", " +
                    (thickness ? QByteArray::number(*thickness) + " cm" : Missing()) + ", " +
                    Code("SEC2GRP6RS", At(t, 5)),
                t);
            return;
        }
        case 7:
            // Only groups starting with "70" are decoded here; other 7-groups fall through to
            // NotDecoded.
            if (t.startsWith("70")) {
                const std::optional<int> tenths = Number(t, 3, 5);
                // The figures are divided by ten, so 123 becomes "12.3 m", with the decimal point
                // localised.
                Add(Label("SEC2GRP70HDR1") + (tenths ? Tenths(*tenths / 10.0) + " m" : Missing()), t);
                return;
            }
            break;
        case 8: {
            const std::optional<double> wetBulb = WetBulbTemperature(t);
            Add(Label("SEC2GRP8HDR1") +
                    (wetBulb ? Tenths(*wetBulb) + " \xB0"
                                                  "C"
                             : Missing()) +
                    ", " + Code("SEC2GRP8SW", At(t, 2)),
                t);
            return;
        }
        default:
            break;
        }
        NotDecoded(g);
    }
    void Ice(const WalkGroup& g) override
    {
        const QByteArray& t = g.text;
        // The first ICE word opens the part and adds no line of its own.
        if (t == "ICE" && !iceSeen_) {
            iceSeen_ = true;
            return;
        }
        // A five-character group of digits or slashes is taken as the ice group only once, and
        // only before any plain-language ice words.
        const bool figures =
            t.size() == 5 && iceWords_ < 0 && !iceGroupSeen_ &&
            std::all_of(t.begin(), t.end(), [](char c) { return c == '/' || (c >= '0' && c <= '9'); });
        if (figures) {
            iceGroupSeen_ = true;
            // Each of the five lines carries "ICE" plus the group as raw and decodes the figure at
            // positions 1 to 5.
            const QByteArray raw = "ICE " + Own(t);
            const char* const labels[] = {"SEC2ICEHDR1", "SEC2ICEHDR2", "SEC2ICEHDR3", "SEC2ICEHDR4",
                                          "SEC2ICEHDR5"};
            const char* const codes[] = {"SEC2ICECI", "SEC2ICESI", "SEC2ICEBI", "SEC2ICEDI", "SEC2ICEZI"};
            for (int i = 0; i < 5; ++i)
                Add(Label(labels[i]) + Code(codes[i], At(t, i + 1)), raw);
            return;
        }
        // After the ice group, any further group is not decoded.
        if (iceGroupSeen_) {
            NotDecoded(g);
            return;
        }
        // Other words are plain language: the first one opens a line, and later ones are appended
        // to both its text and its raw.
        if (iceWords_ < 0) {
            Add(Label("SEC2ICEHDR0") + Own(t), "ICE " + Own(t));
            iceWords_ = out_.size() - 1;
        } else {
            out_[iceWords_].text += ' ' + Own(t);
            out_[iceWords_].raw += ' ' + Own(t);
        }
    }
    void Section3(int number, const WalkGroup& g) override
    {
        const QByteArray& t = g.text;
        if (number == 9 && (t.startsWith("910") || t.startsWith("911"))) {
            const std::optional<int> speed = Number(t, 4, 5);
            // t[2] tells 910 from 911. A speed of 99 means a following 00fff group gives the real
            // speed, so that line's index is remembered.
            Add(Label(t[2] == '0' ? "SEC3GRP910HDR" : "SEC3GRP911HDR") + SpeedText(speed), t);
            gustLine_ = speed == 99 ? out_.size() - 1 : -1;
            return;
        }
        // A 00-group right after a 99 speed replaces everything after the line's ": ", keeping the
        // label, and joins its raw.
        if (number == 0 && gustLine_ >= 0 && t.startsWith("00")) {
            DecodedLine& line = out_[gustLine_];
            const QByteArray label = line.text.left(line.text.indexOf(": ") + 2);
            line.text = label + SpeedText(Number(t, 3, 5));
            line.raw += ' ' + Own(t);
            gustLine_ = -1;
            return;
        }
        // Any other group ends the wait for a 00fff speed.
        gustLine_ = -1;
        NotDecoded(g);
    }
    void Skipped(const WalkGroup& g) override
    {
        // The markers 333, 444 and 555 each get a line naming their section; any other skipped
        // group is not decoded.
        if (g.text == "333" || g.text == "444" || g.text == "555")
            Add(synop_.Text(g.text[0] == '3'   ? "EXTSECTION3"
                            : g.text[0] == '4' ? "EXTSECTION4"
                                               : "EXTSECTION5"),
                g.text);
        else
            NotDecoded(g);
    }
    void Nil(const WalkGroup& g) override
    {
        Base(g, [&] { base_.Nil(g); });
    }

    void Finish()
    {
        // An ICE word with nothing after it still gets a line, with its value shown as missing.
        if (iceSeen_ && !iceGroupSeen_ && iceWords_ < 0)
            Add(Label("SEC2ICEHDR0") + Missing(), "ICE");
        // Speeds given in metres per second get the knots value appended to the wind line, one
        // decimal in brackets.
        if (windLine_ >= 0 && obs_.Unit == WindUnit::MetresPerSecond && obs_.WindSpeedKn)
            out_[windLine_].text += " (" + Tenths(*obs_.WindSpeedKn) + " kn)";
        // Each flag adds a Doubtful line whose raw text is the groups the flag concerns.
        for (const ObsFlag flag : obs_.Flags)
            out_.append(
                {Label("FLAGHDR") + synop_.Text(FlagTextKey(flag)), FlagGroups(flag), DecodedLine::Doubtful});
        // A record with a position whose land check did not run, and which has no LandNotChecked
        // flag, gets a note with its position group.
        if (!obs_.LandChecked && obs_.HasPosition() && !obs_.HasFlag(ObsFlag::LandNotChecked))
            out_.append({synop_.Text("FLAGNOLAND"), obs_.RawGroup(ObsGroup::Position), DecodedLine::Note});
    }

private:
    // Runs the decoder's own sink and puts its new lines beside the group.
    template <typename Decode> void Base(const WalkGroup& g, const Decode& decode)
    {
        // Comparing the count of Lines before and after shows which lines the decoder added;
        // nothing is copied when it added none.
        const qsizetype before = synop_.Lines.size();
        decode();
        if (synop_.Lines.size() == before)
            return;
        const QByteArray raw = Own(g.text); // one copy, shared by the group's lines
        for (qsizetype i = before; i < synop_.Lines.size(); ++i) {
            // One entry per copied decoder line keeps baseOut_ indexed like synop_.Lines, which
            // the 00fff branch of Section1 reads.
            baseOut_.append(out_.size());
            out_.append({synop_.Lines[i], raw});
        }
    }
    void Add(const QByteArray& text, const QByteArray& raw) { out_.append({text, Own(raw)}); }
    void NotDecoded(const WalkGroup& g) { Add(synop_.Text("EXTNOTDECODED"), g.text); }

    const QByteArray& Label(const char* key) const { return synop_.Label(key); }
    QByteArray Code(const char* prefix, char code) const { return synop_.Code(prefix, code); }
    const QByteArray& Missing() const { return synop_.Text("MISSING"); }
    QByteArray Tenths(double value) const
    {
        // Formats one decimal, then passes the text through LocalizeDecimals.
        return synop_.LocalizeDecimals(QByteArray::number(value, 'f', 1));
    }
    QByteArray DirectionText(const Direction& direction) const
    {
        switch (direction.kind) {
        case DirectionKind::Degrees:
            return QByteArray::number(*direction.degrees) + kDegree;
        case DirectionKind::Calm:
            return synop_.Code("SEC2GRP3DIR", QByteArrayView("00"));
        case DirectionKind::Variable:
            return synop_.Code("SEC2GRP3DIR", QByteArrayView("99"));
        case DirectionKind::Missing:
            break;
        }
        return Missing();
    }
    QByteArray SpeedText(std::optional<int> speed) const
    {
        // The unit text follows the number after a blank; with no value the result is the MISSING
        // text.
        return speed ? QByteArray::number(*speed) + ' ' + synop_.WindUnit : Missing();
    }
    QByteArray FlagGroups(ObsFlag flag) const
    {
        // Joins the non-empty raw groups with single blanks; groups the record lacks are skipped.
        auto join = [this](std::initializer_list<ObsGroup> groups) {
            QByteArray raw;
            for (const ObsGroup group : groups) {
                const QByteArray one = obs_.RawGroup(group);
                if (!one.isEmpty())
                    raw += (raw.isEmpty() ? "" : " ") + one;
            }
            return raw;
        };
        switch (flag) {
        case ObsFlag::DewPointAboveAir:
            return join({ObsGroup::AirTemp, ObsGroup::DewPoint});
        case ObsFlag::PressureOutOfRange:
            return join({ObsGroup::StationPressure, ObsGroup::SeaLevelPressure});
        case ObsFlag::WindTooStrong:
        case ObsFlag::CalmWithSpeed:
            return join({ObsGroup::CloudWind, ObsGroup::HighWind});
        case ObsFlag::GustTooStrong:
            return join({ObsGroup::Gust10Min, ObsGroup::GustPeriod});
        case ObsFlag::CutOff:
            // CutOff refers to no group, so its line has empty raw text.
            return {};
        case ObsFlag::SeaTempOutOfRange:
            return join({ObsGroup::SeaTemp});
        case ObsFlag::OnLand:
        case ObsFlag::TooFast:
        case ObsFlag::LandNotChecked:
            return join({ObsGroup::Position});
        case ObsFlag::ImpossibleTime:
        case ObsFlag::TimeAfterReception:
            return join({ObsGroup::DayTime});
        }
        return {};
    }

    TSynop& synop_;
    SynopLineSink base_;
    const ShipObservation& obs_;
    QList<DecodedLine>& out_;
    QList<qsizetype> baseOut_; // where each of the decoder's lines stands in out_
    qsizetype windLine_ = -1;
    qsizetype gustLine_ = -1;
    qsizetype iceWords_ = -1;
    bool iceSeen_ = false;
    bool iceGroupSeen_ = false;
};
} // namespace

QList<DecodedLine> FullDecoding(TSynop& synop, const ShipObservation& obs)
{
    QList<DecodedLine> out;
    // The reservation is only a starting capacity; longer decodings still fit.
    out.reserve(48);
    FullSink sink(synop, obs, out);
    synop.BeginDecode();
    SynopWalk walk;
    walk.Run(obs.Report, sink);
    // Finish comes after EndDecode, so the flag and note lines end the list.
    synop.EndDecode(walk);
    sink.Finish();
    return out;
}
