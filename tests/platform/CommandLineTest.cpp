// What the command-line tools share: their arguments, their inputs and the
// times they are given.
#include "platform/CommandLine.h"
#include "platform/Clock.h"
#include "support/GlobalState.h"
#include "support/TestFolders.h"

#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
// Pins every expected time to UTC, so comparisons do not depend on the machine's zone; time parts
// left out mean midnight.
QDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// Each argument as the reader sees it: "o:" an option, "f:" an operand, and
// "=" with the value an option takes.
QStringList Walk(const QStringList& arguments)
{
    // The loop below stops once Next returns false; an empty argument list gives an empty result,
    // as the first table case expects.
    ArgumentReader reader(arguments);
    QStringList seen;
    while (reader.Next()) {
        if (!reader.IsOption()) {
            seen << QStringLiteral("f:") + reader.Current();
        } else if (reader.IsWithValue("--take")) {
            QString value;
            // Value takes "x" from "--take=x" or from the next argument, even one that looks like
            // an option; with nothing left it returns false, recorded as "o:--take?".
            seen << (reader.Value(value) ? QStringLiteral("o:--take=") + value : QStringLiteral("o:--take?"));
        } else {
            seen << QStringLiteral("o:") + reader.Current();
        }
    }
    return seen;
}

// On virtual time: "now" is 2026-12-15 12:00 UTC.
class CommandLine : public CoreFixture
{
protected:
    void SetUp() override
    {
        // A fixed start makes "now" known, so spans and the missing-file time below can be checked
        // exactly.
        clock.SetStartUtc(Utc(2026, 12, 15, 12, 0));
        SetClock(&clock);
    }
    // Kept as a fixture member so the clock handed to SetClock lives for the whole test.
    VirtualClock clock;
};
} // namespace

TEST(CommandLineArguments, OptionsOperandsAndValues)
{
    // In the "--" case, "-o" is still an option, the first "--" adds no entry, and every later
    // argument becomes an operand, including a second "--".
    const struct
    {
        QStringList arguments;
        QStringList seen;
    } cases[] = {
        {{}, {}},
        {{"a.txt", "-", "--json"}, {"f:a.txt", "f:-", "o:--json"}},
        {{"--take", "x", "b"}, {"o:--take=x", "f:b"}},
        {{"--take=x=y"}, {"o:--take=x=y"}},
        {{"--take", "--json"}, {"o:--take=--json"}}, // a value may look like an option
        {{"--take"}, {"o:--take?"}},                 // the value is missing
        {{"-o", "--", "--json", "-x", "--"}, {"o:-o", "f:--json", "f:-x", "f:--"}},
        {{"--takeover"}, {"o:--takeover"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Walk(c.arguments), c.seen) << c.arguments.join(u' ').toStdString();
}

TEST(CommandLineTimes, IsoTimesInUtc)
{
    const struct
    {
        const char* text;
        QDateTime expected; // invalid: refused
    } cases[] = {
        {"2026-10-07T12:05Z", Utc(2026, 10, 7, 12, 5)},
        {"2026-10-07T12:05z", Utc(2026, 10, 7, 12, 5)},
        {"2026-10-07T12:05:30", Utc(2026, 10, 7, 12, 5, 30)}, // no zone: UTC
        {" 2026-10-07 ", Utc(2026, 10, 7)},                   // a date: its midnight
        {"2026-10-07T14:05+02:00", Utc(2026, 10, 7, 12, 5)},
        {"2026-02-30", {}},
        {"2026-10-07T25:00Z", {}},
        {"07.10.2026", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const QDateTime time = ParseUtcTime(QString::fromLatin1(c.text));
        // Both the instant and the spec are checked, because QDateTime equality compares instants
        // only. For example, "14:05+02:00" equals 12:05 UTC but must also come back marked UTC.
        if (c.expected.isValid()) {
            EXPECT_EQ(time, c.expected) << c.text;
            EXPECT_EQ(time.timeSpec(), Qt::UTC) << c.text;
        } else {
            EXPECT_FALSE(time.isValid()) << c.text;
        }
    }
}

TEST_F(CommandLine, SpansCountBackFromNow)
{
    // Spans count back from 12:00 on 15 December: 90m gives 10:30 the same day, 24h gives 14
    // December, 7d gives the 8th, 2w (14 days) gives 1 December.
    EXPECT_EQ(ParseSpanOrUtcTime(QStringLiteral("90m")), Utc(2026, 12, 15, 10, 30));
    EXPECT_EQ(ParseSpanOrUtcTime(QStringLiteral("24h")), Utc(2026, 12, 14, 12, 0));
    EXPECT_EQ(ParseSpanOrUtcTime(QStringLiteral("7d")), Utc(2026, 12, 8, 12, 0));
    EXPECT_EQ(ParseSpanOrUtcTime(QStringLiteral("2w")), Utc(2026, 12, 1, 12, 0));
    EXPECT_EQ(ParseSpanOrUtcTime(QStringLiteral("2026-12-01")), Utc(2026, 12, 1));
    // Refused: an unknown unit, a minus sign, an over-long count, a unit with no number, and a
    // space before the unit.
    for (const char* refused : {"5y", "-5h", "1234567h", "h", "24 h"})
        EXPECT_FALSE(ParseSpanOrUtcTime(QString::fromLatin1(refused)).isValid()) << refused;
}

TEST_F(CommandLine, InputsAreReadWholeAndFoldersRefused)
{
    TempFolder folder;
    // 200000 bytes plus "end": the tail proves reading went on past the first chunk.
    const QByteArray big = QByteArray(200000, 'x') + "end"; // more than one chunk
    folder.Write(QStringLiteral("big.txt"), big);
    // Starts non-empty, so the equality check below shows ReadInput replaces the content rather
    // than appending to it.
    QByteArray content = "old";
    QDateTime modified;
    ASSERT_TRUE(ReadInput(folder.FilePath(QStringLiteral("big.txt")), content, &modified));
    EXPECT_EQ(content, big);
    // The modification time is expected in UTC.
    EXPECT_EQ(modified, QFileInfo(folder.FilePath(QStringLiteral("big.txt"))).lastModified().toUTC());

    // A folder path is refused.
    EXPECT_FALSE(ReadInput(folder.Path(), content, &modified));
    EXPECT_FALSE(ReadInput(folder.FilePath(QStringLiteral("missing.txt")), content, &modified));
    // After the failed read, the modification time falls back to the virtual clock's start time.
    EXPECT_EQ(modified, Utc(2026, 12, 15, 12, 0)); // no file time: now

    EXPECT_EQ(InputName(QStringLiteral("-")), QStringLiteral("standard input"));
    EXPECT_EQ(InputName(QStringLiteral("a.txt")), QStringLiteral("a.txt"));
}
