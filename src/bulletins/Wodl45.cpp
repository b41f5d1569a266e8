/*
 * Reads a WODL45 bulletin, already cut into folded lines, into a state for each warning sea area,
 * each coast and each coastal section, along with a list of problems. Reader::Read hands every
 * line but the heading to Take, which follows the part of the bulletin it is in. Area labels
 * gather text per area in sea_, while NR and kind lines open coastal blocks whose coast, issue
 * time, prose and labelled sections fill in from the lines after them. After the last line,
 * FinishSea gives each area a state, and FinishCoasts hands each block to its coast, where
 * ReadBlock checks completeness and sets the coast and section states. Whatever cannot be vouched
 * for ends up Unknown with a Problem, never a guessed value.
 */
#include "bulletins/Wodl45.h"

#include "bulletins/Wodl45Lines.h"

#include <QSet>

#include <algorithm>

namespace bulletins {

using namespace wodl45;

namespace {
// The Where text of coast problems, looked up by a block's Coast value.
const char* const kCoastNames[] = {"NORDSEE", "OSTSEE"};

// Text gathered for one warning sea area, from its label to the next label or part.
struct SeaPart
{
    // Raw lines; a "|" entry is put in before the text of each repeated label.
    QList<QByteArrayView> Raw;
    bool Seen = false;
    // Set when any of its labels was matched only with doubt.
    bool Doubt = false;
    bool Repeated = false;
    // The raw line of the latest label, quoted in the doubt note.
    QByteArray Label;
};

// A labelled part of a coastal block; one text may name several sections.
struct Section
{
    QByteArray Label;
    QList<NameMatch> Matches; // empty: the label named nothing we know
    QList<QByteArrayView> Raw;
    QList<QByteArrayView> Folded; // the same lines folded
};

// One coastal block, opened by an NR line or a kind line.
struct Block
{
    // Set for any NR line, even one whose number could not be read; Nr then stays empty.
    bool NrSeen = false;
    std::optional<int> Nr;
    bool KindSeen = false;
    KindWord Kind = KindWord::Missing;
    QByteArray KindText;
    QByteArray KindRaw;
    std::optional<Coast> Which;
    bool IssueSeen = false;
    QByteArray IssueRaw;
    LegalTime Issued;
    // The weekday the issue line names, checked against the issue date in ReadBlock.
    int NamedWeekday = 0;
    // Lines of the body before its first label, where the no-warning sentence stands.
    QList<QByteArrayView> Prose; // raw lines outside sections
    QList<QByteArrayView> ProseFolded;
    QList<Section> Sections;
    // Every body line, labels included, kept for the coast's Body.
    QList<QByteArrayView> BodyRaw;
    // Set by the first line that is neither a coast line nor an issue line; from then on, such
    // lines count as body text.
    bool BodyStarted = false;
};

// A cancellation means no warning; a missing or unreadable kind gives Unknown.
Level LevelOfKind(KindWord kind)
{
    switch (kind) {
    case KindWord::StrongWind:
        return Level::StrongWind;
    case KindWord::Gale:
        return Level::Gale;
    case KindWord::Hurricane:
        return Level::Hurricane;
    case KindWord::Cancellation:
        return Level::None;
    default:
        return Level::Unknown;
    }
}

// The label's kind is looked up among the sections of both coasts, so a
// section under the wrong coast is noticed rather than passed over.
QList<NameMatch> MatchSections(QByteArrayView label)
{
    // One lookup over both coasts' section kinds; ReadBlock later sorts out a section placed under
    // the wrong coast.
    const PlaceKinds sections = KindBit(PlaceKind::NorthSeaSection) | KindBit(PlaceKind::BalticSection);
    const NameMatch whole = MatchPlace(label, sections);
    const QByteArray folded = label.toByteArray();
    // A whole-label match wins, even when the label contains commas.
    if (whole.Where)
        return {whole};
    // "OSTFRIESISCHE KUESTE, ELBMUENDUNG, HELGOLAND": one text for several.
    QList<NameMatch> matches;
    if (!folded.contains(", "))
        return {};
    for (const QByteArray& part : folded.split(',')) {
        // Every part must be known: one unknown part empties the list, so the section counts as
        // unknown and is not applied in part.
        const NameMatch match = MatchPlace(part.trimmed(), sections);
        if (!match.Where)
            return {};
        matches.append(match);
    }
    return matches;
}

// A label at the start of a line: "ELBMUENDUNG:" alone, or "ELBMUENDUNG:
// SUEDWEST 5 BIS 6, ..." with its text on the same line. Only words of
// letters (with blanks, commas, hyphens and dots) before the first colon
// count, so a clock time ("23:50") never makes one.
struct LineLabel
{
    QByteArrayView Folded; // the label, folded
    QByteArrayView Raw;    // what follows it on the line, as received
    QByteArrayView RestFolded;
};

std::optional<LineLabel> LabelOf(const Line& line)
{
    // A line ending in a colon is a label as a whole, since Fold dropped the colon, and nothing
    // follows it.
    if (line.Colon)
        return LineLabel{line.Folded, {}, {}};
    // The folded and raw colons are found separately, because Fold changes lengths (Ä becomes AE),
    // so one index cannot serve both.
    const qsizetype colon = line.Folded.indexOf(':');
    const qsizetype rawColon = line.Raw.indexOf(':');
    if (colon <= 0 || rawColon < 0)
        return std::nullopt;
    const QByteArrayView label = line.Folded.first(colon).trimmed();
    const bool letters = !label.isEmpty() && std::all_of(label.begin(), label.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || c == ' ' || c == ',' || c == '-' || c == '.' ||
               static_cast<unsigned char>(c) >= 0x80;
    });
    // More than eight blanks before the colon reads as a sentence, not a label.
    if (!letters || label.count(' ') > 8)
        return std::nullopt;
    return LineLabel{label, line.Raw.sliced(rawColon + 1).trimmed(), line.Folded.sliced(colon + 1).trimmed()};
}

// Collects in one pass over the lines, then turns what it collected into the reading. Read moves
// result_ out, so one Reader serves one call.
class Reader
{
public:
    explicit Reader(const BulletinText& text) : text_(text)
    {
        result_.Head = text.Head;
        // sea_ holds one entry per warning sea area in gazetteer order. The reading lists the
        // areas in that order, whatever their order in the text.
        for (const Place& place : Gazetteer()) {
            if (place.Kind == PlaceKind::WarningSeaArea)
                sea_.append(std::make_pair(&place, SeaPart()));
        }
    }

    Wodl45Reading Read()
    {
        for (qsizetype i = 0; i < text_.Lines.size(); ++i) {
            // The heading line is skipped, so it is never taken for sea text.
            if (i != text_.HeadingLine)
                Take(text_.Lines[i]);
        }
        // A whole bulletin ends with its closing line or "NNNN"; without
        // either the last part may be cut off.
        const bool cut = result_.Head.Present() && !ended_ && !text_.Closed;
        if (cut)
            Note(ProblemKind::CutOff, {}, {});
        // The last sea area counts as cut only when no coastal block followed it, since only then
        // did the text stop inside the sea part.
        FinishSea(cut && blocks_.isEmpty());
        FinishCoasts(cut);
        return std::move(result_);
    }

private:
    enum class Part { Before, Sea, Coastal, Done };

    void Note(ProblemKind kind, QByteArrayView where, QByteArrayView text)
    {
        result_.Issues.append({kind, where.toByteArray(), text.toByteArray()});
    }

    // Markers and NR and kind lines are checked before anything else, so they are never taken for
    // area or section text, whatever part the reading is in.
    void Take(const Line& line)
    {
        const QByteArrayView f = line.Folded;
        if (f.isEmpty())
            return;
        if (f == "=") {
            ended_ = true;
            return;
        }
        if (f == kSeaHeader) {
            part_ = Part::Sea;
            return;
        }
        // The list line is accepted with or without its last character.
        if (f == kSeaList || f == kSeaList.chopped(1))
            return;
        if (f == kCoastalHeader || f == kCoastalTitle) {
            part_ = Part::Coastal;
            currentSea_ = -1;
            return;
        }
        if (f == kClosing) {
            ended_ = true;
            // Done makes every later line, other than markers, an unreadable one.
            part_ = Part::Done;
            return;
        }
        if (part_ == Part::Done) {
            Note(ProblemKind::UnreadableText, {}, line.Raw);
            return;
        }
        // A negative number marks an NR line whose figure could not be read; the block still
        // opens, and the line is noted.
        if (const std::optional<int> nr = NrLine(f)) {
            // "NR. 436" printed twice is one block.
            if (!blocks_.isEmpty() && part_ == Part::Coastal) {
                const Block& last = blocks_.last();
                // The comparison maps a negative figure to empty, so two unreadable NR lines in a
                // row also count as one.
                if (last.NrSeen && !last.KindSeen && !last.Which && !last.BodyStarted &&
                    last.Nr == (*nr >= 0 ? std::optional<int>(*nr) : std::nullopt))
                    return;
            }
            StartBlock();
            blocks_.last().NrSeen = true;
            if (*nr >= 0)
                blocks_.last().Nr = *nr;
            else
                Note(ProblemKind::UnreadableText, {}, line.Raw);
            return;
        }
        if (IsKindLine(f)) {
            // The same kind line printed twice does not start a block without its NR.
            if (!blocks_.isEmpty() && blocks_.last().KindSeen && !blocks_.last().BodyStarted &&
                Fold(blocks_.last().KindRaw) == f)
                return;
            // A kind line joins the block its NR line opened. It opens a block of its own when the
            // last one already has a kind or a body, so a kind line without an NR still makes a
            // block.
            if (blocks_.isEmpty() || blocks_.last().KindSeen || blocks_.last().BodyStarted)
                StartBlock();
            Block& block = blocks_.last();
            block.KindSeen = true;
            block.KindRaw = line.Raw.toByteArray();
            block.Kind = KindFromLine(f, block.KindText);
            return;
        }
        if (part_ == Part::Coastal)
            TakeCoastal(line);
        else
            TakeSea(line);
    }

    // Every block switches the reading to the coastal part and ends the gathering of sea-area
    // text.
    void StartBlock()
    {
        part_ = Part::Coastal;
        currentSea_ = -1;
        blocks_.append(Block());
    }

    void TakeSea(const Line& line)
    {
        QByteArray label;
        QByteArrayView rest;
        // "GERMAN BIGHT:" alone or "GERMAN BIGHT: NO WARNING." on one line
        if (const std::optional<LineLabel> found = LabelOf(line)) {
            label = found->Folded.toByteArray();
            rest = found->Raw;
        }
        if (!label.isEmpty()) {
            part_ = Part::Sea;
            const NameMatch match = MatchPlace(label, KindBit(PlaceKind::WarningSeaArea));
            currentSea_ = -2; // text of an unknown area: read, but nowhere to put it
            for (qsizetype a = 0; a < sea_.size(); ++a) {
                // A match with no place leaves currentSea_ at -2, since the gazetteer entries in
                // sea_ all have one.
                if (match.Where == sea_[a].first) {
                    currentSea_ = int(a);
                    SeaPart& area = sea_[a].second;
                    if (area.Seen)
                        area.Repeated = true;
                    area.Seen = true;
                    area.Doubt = area.Doubt || match.Doubt;
                    area.Label = line.Raw.toByteArray();
                    if (area.Repeated)
                        area.Raw.append("|"); // keeps the two texts apart for the comparison
                }
            }
            // Text on the label line of an unknown area is not kept; the note carries the whole
            // line.
            if (currentSea_ == -2)
                Note(ProblemKind::UnknownName, {}, line.Raw);
            if (!rest.isEmpty() && currentSea_ >= 0)
                sea_[currentSea_].second.Raw.append(rest);
            return;
        }
        // With -1 (no label yet, or after a coastal header) or -2, each line is noted as
        // unreadable.
        if (currentSea_ >= 0)
            sea_[currentSea_].second.Raw.append(line.Raw);
        else
            Note(ProblemKind::UnreadableText, {}, line.Raw);
    }

    void TakeCoastal(const Line& line)
    {
        if (blocks_.isEmpty()) {
            Note(ProblemKind::UnreadableText, {}, line.Raw);
            return;
        }
        Block& block = blocks_.last();
        const QByteArrayView f = line.Folded;
        if (!block.BodyStarted) {
            if (const std::optional<Coast> coast = CoastLine(f)) {
                // A second coast line is noted as a contradiction, and the later one wins.
                if (block.Which)
                    Note(ProblemKind::Contradiction, {}, line.Raw);
                block.Which = coast;
                return;
            }
            if (ReadIssueLine(f, block.Issued, block.NamedWeekday)) {
                block.IssueSeen = true;
                block.IssueRaw = line.Raw.toByteArray();
                return;
            }
            // From here on, coast and issue lines are no longer looked for in this block.
            block.BodyStarted = true;
        }
        block.BodyRaw.append(line.Raw);
        // A label opens a section, whatever follows it on its line; one that
        // names nothing we know still opens one, so its text is not taken
        // for the section before.
        if (const std::optional<LineLabel> label = LabelOf(line)) {
            block.Sections.append({label->Folded.toByteArray(), MatchSections(label->Folded), {}, {}});
            if (block.Sections.last().Matches.isEmpty())
                Note(ProblemKind::UnknownName, {}, line.Raw);
            if (!label->Raw.isEmpty()) {
                block.Sections.last().Raw.append(label->Raw);
                block.Sections.last().Folded.append(label->RestFolded);
            }
            return;
        }
        if (!block.Sections.isEmpty()) {
            block.Sections.last().Raw.append(line.Raw);
            block.Sections.last().Folded.append(line.Folded);
        } else {
            block.Prose.append(line.Raw);
            block.ProseFolded.append(line.Folded);
        }
    }

    void FinishSea(bool lastCut)
    {
        // The last seen area in gazetteer order, not in the order of the text.
        int last = -1;
        for (qsizetype a = 0; a < sea_.size(); ++a) {
            if (sea_[a].second.Seen)
                last = int(a);
        }
        for (qsizetype a = 0; a < sea_.size(); ++a) {
            const SeaPart& part = sea_[a].second;
            SeaAreaReading area;
            area.Where = sea_[a].first;
            area.Doubt = part.Doubt;
            const QByteArray where = area.Where->Id;
            if (part.Doubt)
                Note(ProblemKind::DoubtfulName, where, part.Label);
            if (!part.Seen) {
                Note(ProblemKind::MissingPart, where, {});
            } else if (part.Repeated) {
                // Two equal texts: Raw ["NO WARNING.", "|", "NO WARNING."] joins to "NO WARNING. |
                // NO WARNING." and splits into two equal texts, so it is read once. Different
                // texts are noted as Repeated and not read.
                QList<QByteArray> texts = JoinRaw(part.Raw).split('|');
                for (QByteArray& t : texts)
                    t = t.trimmed();
                area.Text = texts.first();
                if (std::any_of(texts.begin(), texts.end(),
                                [&](const QByteArray& t) { return t != texts.first(); }))
                    Note(ProblemKind::Repeated, where, JoinRaw(part.Raw));
                else
                    ReadSeaText(area);
            } else {
                area.Text = JoinRaw(part.Raw);
                if (area.Text.isEmpty())
                    Note(ProblemKind::MissingPart, where, {});
                else
                    ReadSeaText(area);
            }
            // With the bulletin cut off, a no-warning reading of the last seen area is not taken
            // as certain.
            if (lastCut && a == last && area.State == Status::None)
                area.State = Status::Unknown;
            result_.Sea.append(area);
        }
    }

    void ReadSeaText(SeaAreaReading& area)
    {
        const QByteArray folded = Fold(area.Text);
        // Only this exact sentence means no warning.
        if (folded == "NO WARNING.") {
            area.State = Status::None;
            area.Strength = Level::None;
            return;
        }
        if (const std::optional<int> mean = ReadSeaWarning(folded)) {
            area.State = Status::Warning;
            area.MeanMax = mean;
            area.Strength = LevelFromMean(*mean);
            return;
        }
        // A text without a final period is taken as cut off, and one with it as not understood.
        area.CutOff = !folded.endsWith('.');
        Note(area.CutOff ? ProblemKind::CutOff : ProblemKind::UnreadableText, area.Where->Id, area.Text);
    }

    void FinishCoasts(bool lastCut)
    {
        // The coasts go in as North Sea and then Baltic, and index 0 and 1 below rely on that
        // order. Every gazetteer section is listed, so each one gets a state even when the
        // bulletin does not name it.
        for (Coast which : {Coast::NorthSea, Coast::Baltic}) {
            CoastReading coast;
            coast.Which = which;
            const PlaceKind kind =
                which == Coast::NorthSea ? PlaceKind::NorthSeaSection : PlaceKind::BalticSection;
            for (const Place& place : Gazetteer()) {
                if (place.Kind == kind) {
                    SectionReading section;
                    section.Where = &place;
                    coast.Sections.append(section);
                }
            }
            result_.Coasts.append(coast);
        }
        for (qsizetype b = 0; b < blocks_.size(); ++b) {
            const Block& block = blocks_[b];
            // A block without a coast line cannot be placed, and its contents are dropped.
            if (!block.Which) {
                Note(ProblemKind::MissingPart, {}, "FUER DIE DEUTSCHE ...KUESTE");
                continue;
            }
            CoastReading& coast = result_.Coasts[*block.Which == Coast::NorthSea ? 0 : 1];
            // A second block for a coast makes the coast and all its section states Unknown, and
            // its own text is not read.
            if (coast.Found) {
                Note(ProblemKind::Repeated, kCoastNames[int(*block.Which)], {});
                coast.State = Status::Unknown;
                coast.Strength = Level::Unknown;
                for (SectionReading& section : coast.Sections)
                    section.State = Status::Unknown;
                continue;
            }
            ReadBlock(block, coast, lastCut && b == blocks_.size() - 1);
        }
        for (const CoastReading& coast : std::as_const(result_.Coasts)) {
            if (!coast.Found)
                Note(ProblemKind::MissingPart, kCoastNames[int(coast.Which)], {});
        }
    }

    void ReadBlock(const Block& block, CoastReading& coast, bool cut)
    {
        const QByteArray where = kCoastNames[int(coast.Which)];
        coast.Found = true;
        coast.Number = block.Nr;
        coast.Kind = block.Kind;
        coast.KindText = block.KindText;
        coast.Issued = block.Issued;
        coast.Body = JoinRaw(block.BodyRaw);
        // complete says whether the block can vouch for the sections it does not name; a cut-off
        // block never can.
        bool complete = !cut;
        if (!block.Nr) {
            complete = false;
            if (!block.NrSeen)
                Note(ProblemKind::MissingPart, where, "NR.");
        }
        if (!block.KindSeen) {
            complete = false;
            Note(ProblemKind::MissingPart, where, "AMTLICHE ... DES SEEWETTERDIENSTES HAMBURG");
        } else if (block.Kind == KindWord::Unknown) {
            complete = false;
            Note(ProblemKind::UnreadableText, where, block.KindRaw);
        }
        if (!block.IssueSeen) {
            complete = false;
            Note(ProblemKind::MissingPart, where, "HERAUSGEGEBEN AM ...");
        } else if (!block.Issued.Utc.isValid()) {
            complete = false;
            Note(ProblemKind::BadTime, where, block.IssueRaw);
        } else {
            // A missing weekday is 0, which never equals a dayOfWeek of 1 to 7, so it counts as a
            // mismatch.
            if (block.NamedWeekday != block.Issued.Date.dayOfWeek()) {
                complete = false;
                Note(ProblemKind::WeekdayMismatch, where, block.IssueRaw);
            }
            // An ambiguous issue time is noted but leaves the block complete.
            if (block.Issued.Ambiguous)
                Note(ProblemKind::AmbiguousTime, where, block.IssueRaw);
        }
        // The body: the exact no-warning sentence, or sections with texts.
        bool noWarning = false;
        if (!block.Prose.isEmpty()) {
            const QByteArray sentence = JoinRaw(block.ProseFolded);
            // The prose must be exactly this coast's no-warning sentence, compared folded.
            noWarning = sentence == (coast.Which == Coast::NorthSea ? kNoWarningNorth : kNoWarningBaltic);
            if (!noWarning) {
                complete = false;
                Note(sentence.endsWith('.') ? ProblemKind::UnreadableText : ProblemKind::CutOff, where,
                     JoinRaw(block.Prose));
            }
        }
        if (block.Prose.isEmpty() && block.Sections.isEmpty()) {
            complete = false;
            Note(ProblemKind::MissingPart, where, {});
        }
        const PlaceKind own =
            coast.Which == Coast::NorthSea ? PlaceKind::NorthSeaSection : PlaceKind::BalticSection;
        // Sections named twice with different texts: neither can be trusted.
        QSet<const Place*> conflicting;
        for (const Section& section : block.Sections) {
            const QByteArray text = JoinRaw(section.Raw);
            const QByteArray folded = JoinRaw(section.Folded); // folding lines and joining commute
            // A section text without a final period is taken as cut off.
            const bool cutOff = !text.isEmpty() && !folded.endsWith('.');
            if (section.Matches.isEmpty())
                complete = false;
            if (text.isEmpty()) {
                complete = false;
                Note(ProblemKind::MissingPart, section.Label, {});
            } else if (cutOff) {
                complete = false;
                Note(ProblemKind::CutOff, section.Label, text);
            }
            for (const NameMatch& match : section.Matches) {
                if (match.Doubt)
                    Note(ProblemKind::DoubtfulName, match.Where->Id, section.Label);
                // A section of the other coast is noted and not applied to either coast.
                if (match.Where->Kind != own) {
                    complete = false;
                    Note(ProblemKind::Contradiction, where, section.Label);
                    continue;
                }
                for (SectionReading& reading : coast.Sections) {
                    if (reading.Where != match.Where)
                        continue;
                    if (reading.Listed) {
                        // The same label with the same text again is one label.
                        if (Fold(reading.Text) == folded)
                            continue;
                        conflicting.insert(reading.Where);
                        Note(ProblemKind::Repeated, reading.Where->Id, reading.Text + " | " + text);
                    }
                    reading.Listed = true;
                    reading.Doubt = match.Doubt;
                    reading.Text = text;
                    reading.CutOff = cutOff;
                    // The figures come from the folded text of this section label, which is shared
                    // by every section it names.
                    const WindFigures figures = ReadWindFigures(folded);
                    reading.MeanMax = figures.MeanMax;
                    reading.GustMax = figures.GustMax;
                }
            }
        }
        // A seen kind that is unreadable still counts as a warning, with Strength Unknown from
        // LevelOfKind.
        const bool warningKind = block.KindSeen && block.Kind != KindWord::Cancellation;
        if (warningKind) {
            coast.State = Status::Warning;
            coast.Strength = LevelOfKind(block.Kind);
            if (noWarning) {
                complete = false;
                Note(ProblemKind::Contradiction, where, block.KindRaw);
            }
        } else if (block.Kind == KindWord::Cancellation && !block.Sections.isEmpty()) {
            complete = false;
            Note(ProblemKind::Contradiction, where, block.KindRaw);
        }
        if (!warningKind) {
            // A cancellation or a missing kind gives None only for a complete block with the exact
            // sentence. A cancellation without its issue line, for example, gives Unknown.
            coast.State = complete && noWarning ? Status::None : Status::Unknown;
            coast.Strength = coast.State == Status::None ? Level::None : Level::Unknown;
        }
        // Example: a complete gale block for the North Sea listing only ELBMUENDUNG sets that
        // section to Warning with Gale and the other North Sea sections to None. In an incomplete
        // block those others are Unknown.
        for (SectionReading& section : coast.Sections) {
            if (conflicting.contains(section.Where)) {
                section.State = Status::Unknown;
                section.Strength = Level::Unknown;
            } else if (coast.State == Status::Warning && section.Listed) {
                section.State = Status::Warning;
                section.Strength = coast.Strength;
            } else if (coast.State != Status::Unknown && complete) {
                section.State = Status::None;
                section.Strength = Level::None;
            } else {
                section.State = Status::Unknown;
                section.Strength = Level::Unknown;
            }
        }
    }

    const BulletinText& text_;
    Wodl45Reading result_;
    // Each warning sea area with what was gathered for it, in gazetteer order.
    QList<std::pair<const Place*, SeaPart>> sea_;
    QList<Block> blocks_;
    // The part of the bulletin the reading is in; it decides whether a plain line goes to TakeSea
    // or TakeCoastal.
    Part part_ = Part::Before;
    // -1: no area open; -2: the last label named an unknown area; otherwise an index into sea_.
    int currentSea_ = -1;
    // Set by "=" or the closing line; together with Closed it decides whether the text was cut
    // off.
    bool ended_ = false;
};
} // namespace

// Anything not certainly None raises an alert, Unknown included.
bool Wodl45Reading::MustAlert() const
{
    const bool sea =
        std::any_of(Sea.begin(), Sea.end(), [](const SeaAreaReading& a) { return a.State != Status::None; });
    const bool coasts = std::any_of(Coasts.begin(), Coasts.end(), [](const CoastReading& c) {
        return c.State != Status::None ||
               std::any_of(c.Sections.begin(), c.Sections.end(),
                           [](const SectionReading& s) { return s.State != Status::None; });
    });
    // A reading without three sea areas and two coasts raises an alert too.
    return sea || coasts || Sea.size() != 3 || Coasts.size() != 2;
}

bool LooksLikeWodl45(const BulletinText& text)
{
    if (text.Head.Type == "WODL45")
        return true;
    bool nr = false;
    for (const Line& line : text.Lines) {
        const QByteArrayView f = line.Folded;
        if (f == kSeaHeader || f == kCoastalHeader || f == kCoastalTitle)
            return true;
        // The English sea-area labels are WODL45's own; FQEN50 writes them in German.
        if (line.Colon || f.contains(": ")) {
            const NameMatch match =
                MatchPlace(line.Colon ? f : f.first(f.indexOf(": ")), KindBit(PlaceKind::WarningSeaArea));
            // Only the English spelling, equal to the place's Id, counts, not a German one.
            if (match.Where && match.Spelling == match.Where->Id)
                return true;
        }
        // An NR line anywhere before a kind line is enough; a kind line alone must also begin with
        // "AMTLICHE " and end with the kind suffix.
        if (NrLine(f))
            nr = true;
        else if (nr && IsKindLine(f))
            return true;
        else if (IsKindLine(f) && f.startsWith("AMTLICHE ") && f.endsWith(kKindSuffix))
            return true;
    }
    return false;
}

Wodl45Reading ReadWodl45(const BulletinText& text)
{
    return Reader(text).Read();
}

// Splits the bytes with the reception time for resolving the heading, then reads the result.
Wodl45Reading ReadWodl45(QByteArrayView bytes, const QDateTime& receivedUtc)
{
    return ReadWodl45(SplitBulletin(bytes, receivedUtc));
}

} // namespace bulletins
