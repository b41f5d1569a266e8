// The pure rules of the history: heading lines, folding and the user's query,
// repeats and garbled copies, bulletins in files.
#include "history/BulletinText.h"
#include "history/Folding.h"
#include "history/HeadingLine.h"
#include "history/SearchQuery.h"
#include "platform/Ansi.h"
#include "store/MessageTypes.h"

#include <gtest/gtest.h>

TEST(HeadingParts, ReadsTheHeadingLineAndNothingElse)
{
    // Surrounding blanks are dropped and the heading is rebuilt with single spaces, so "  WODL45
    // EDZW 071200 " yields exactly "WODL45 EDZW 071200" in Heading.
    const HeadingParts wodl = ParseHeading("  WODL45 EDZW 071200 ");
    ASSERT_TRUE(wodl.Valid);
    EXPECT_EQ(wodl.Ttaaii, "WODL45");
    EXPECT_EQ(wodl.Cccc, "EDZW");
    EXPECT_EQ(wodl.Ddhhmm, "071200");
    EXPECT_EQ(wodl.Heading, "WODL45 EDZW 071200");
    // Runs of spaces between the parts collapse to one in Heading.
    EXPECT_EQ(ParseHeading("SYNOPS  EDZW 151335").Heading, "SYNOPS EDZW 151335");
    // A short trailing group after the day-time group is kept apart in Bbb and does not make the
    // line invalid.
    EXPECT_EQ(ParseHeading("FQEN50 EDZW 151200 CCA").Bbb, "CCA");
    // Each entry breaks one rule: too few groups, a five-digit time, day 32 or 0, hour 24, minute
    // 60, lower case, a long trailing word, or a text line with punctuation.
    for (const char* no :
         {"", "ZCZC 102", "NR. 612", "WODL45 EDZW", "WODL45 EDZW 07120", "WODL45 EDZW 321200",
          "WODL45 EDZW 072400", "WODL45 EDZW 071260", "WODL45 EDZW 001200", "wodl45 edzw 071200",
          "WODL45 EDZW 071200 CORRECTION", "SUEDL.IRL. (50.9N 7.7W) WT: 13 C"})
        EXPECT_FALSE(ParseHeading(no).Valid) << no;
}

TEST(MessageTypeCatalogue, HeadingsAndTheirOtherFormsBelongToTheirTypes)
{
    // Different headings can map to one type, so FQDL50 counts as FQEN50; an unknown heading gives
    // -1.
    const std::pair<const char*, int> cases[] = {
        {"FQEN50 EDZW 070800", MessageTypes::kFqen50},
        {"FQDL50 EDZW 070800", MessageTypes::kFqen50},
        {"FQDL51 EDZW 070800", MessageTypes::kFqen51},
        {"FQDL60 EDZW 070800", MessageTypes::kFqmm60},
        {"WODL45 EDZW 071200", MessageTypes::kWodl45},
        {"SYNOPS EDZW 151335", MessageTypes::kSynops},
        {"XXXX99 EDZW 151335", -1},
    };
    for (const auto& [heading, type] : cases)
        EXPECT_EQ(MessageTypes::OfHeading(heading), type) << heading;
    // IsWarning and WarningTypes must agree for every type from 1 to kCount, and the set holds
    // exactly four.
    for (int type = 1; type <= MessageTypes::kCount; ++type)
        EXPECT_EQ(MessageTypes::IsWarning(type), MessageTypes::WarningTypes().contains(type)) << type;
    EXPECT_EQ(MessageTypes::WarningTypes().size(), 4);
}

TEST(Folding, SpellingsOfOneWordBecomeOne)
{
    // Umlauts become the vowel plus E, so "Böen" and the typed "boeen" fold to the same upper-case
    // BOEEN.
    EXPECT_EQ(FoldText(QStringLiteral("Böen")), QStringLiteral("BOEEN"));
    EXPECT_EQ(FoldText(QStringLiteral("boeen")), QStringLiteral("BOEEN"));
    EXPECT_EQ(FoldText(QStringLiteral("Straße ÄÖÜ äöü")), QStringLiteral("STRASSE AEOEUE AEOEUE"));
    // Each folded character records the index of the input character it came from.
    QList<qsizetype> origin;
    // Ü expands to two characters, so both U and E point back to index 1, giving {0, 1, 1, 2}.
    EXPECT_EQ(FoldText(QStringLiteral("aÜb"), &origin), QStringLiteral("AUEB"));
    EXPECT_EQ(origin, (QList<qsizetype>{0, 1, 1, 2}));
    // Decomposed letters fold as the precomposed ones (NFC first).
    EXPECT_EQ(FoldText(QString::fromUtf8("Bo\xCC\x88"
                                         "en")),
              QStringLiteral("BOEEN"));
    // Origins index the input as given, before normalising: K is 0, U and E both map to the u at
    // 1, the combining mark at 2 is skipped, and S, T, E are 3, 4, 5.
    EXPECT_EQ(FoldText(QString::fromUtf8("Ku\xCC\x88ste"), &origin), QStringLiteral("KUESTE"));
    EXPECT_EQ(origin, (QList<qsizetype>{0, 1, 1, 3, 4, 5}));
}

// The index folds the received bytes directly: the same text as folding
// the decoded text, for every byte of the code page, in any neighbourhood.
TEST(Folding, BytesFoldAsTheirText)
{
    // A raw string holding all 256 byte values, so no byte of the code page escapes the
    // comparison.
    QByteArray every;
    for (int b = 0; b < 256; ++b)
        every += char(b);
    // Besides every byte, the cases are a text with umlauts and high bytes, an empty array, and a
    // framed bulletin with CRLF line ends.
    for (const QByteArray& raw : {every,
                                  QByteArray("Orkanb\xF6"
                                             "en K\xFC"
                                             "ste Stra\xDF"
                                             "e \x80\x8A\x9A\x9F\xFF"),
                                  QByteArray(), QByteArray("ZCZC 1\r\nWODL45 EDZW 071200\r\nNNNN\r\n")})
        EXPECT_EQ(FoldAnsi(raw), FoldText(FromAnsi(raw))) << raw.toHex().toStdString();
}

TEST(SearchQueryRules, WordsPhrasesAndPrefixes)
{
    // Each term is a list of folded tokens and a prefix flag; a lone word is a one-token term.
    auto terms = [](const char* text) { return ParseSearchQuery(QString::fromUtf8(text)).Terms; };
    using T = SearchTerm;
    EXPECT_EQ(terms("Böen bucht"), (QList<T>{{{"BOEEN"}, false}, {{"BUCHT"}, false}}));
    EXPECT_EQ(terms("\"Deutsche Bucht\""), (QList<T>{{{"DEUTSCHE", "BUCHT"}, false}}));
    // A trailing star marks the term as a prefix and is not kept in the token.
    EXPECT_EQ(terms("boe*"), (QList<T>{{{"BOE"}, true}}));
    EXPECT_EQ(terms("\"deutsche bu\"*"), (QList<T>{{{"DEUTSCHE", "BU"}, true}}));
    // A star just inside the closing quote works like one just outside it.
    EXPECT_EQ(terms("\"deutsche bu*\""), (QList<T>{{{"DEUTSCHE", "BU"}, true}}));
    EXPECT_EQ(terms("\"deutsche bu"), (QList<T>{{{"DEUTSCHE", "BU"}, false}})); // quote left open
    // The hyphen splits "N-NW" into a two-token phrase, while the space starts a new term.
    EXPECT_EQ(terms("N-NW 7"), (QList<T>{{{"N", "NW"}, false}, {{"7"}, false}}));
    // Spellings that fold alike are one term, so the repeats add nothing.
    EXPECT_EQ(terms("wind WIND Wind"), (QList<T>{{{"WIND"}, false}}));
    // Each term is quoted with its tokens joined by spaces, a prefix term gets " *", and the terms
    // are joined with " AND ".
    EXPECT_EQ(FtsMatchExpression(ParseSearchQuery(QStringLiteral("\"deutsche bu\"* wind"))),
              QStringLiteral("\"DEUTSCHE BU\" * AND \"WIND\""));
}

TEST(SearchQueryRules, NothingTypedIsEverAnOperator)
{
    // Every piece of the expression is a quoted run of letters and digits.
    const char* hostile[] = {
        "\"",        "\"\"",    "*",        "**",       ";",        "'; DROP TABLE bulletins; --",
        "NEAR(a b)", "a OR b",  "NOT wind", "wind AND", "col:wind", "^wind",
        "{body}: x", "a\"b\"c", "-wind",    "+",        "(",        ")",
        "\\\"x"};
    // The check takes the expression apart the way it is built: split on " AND ", drop a trailing
    // " *", then require a quoted, non-empty run of letters, digits and spaces.
    for (const char* text : hostile) {
        const QString expression = FtsMatchExpression(ParseSearchQuery(QString::fromUtf8(text)));
        for (const QString& part : expression.split(QStringLiteral(" AND "), Qt::SkipEmptyParts)) {
            QString inner = part;
            if (inner.endsWith(QStringLiteral(" *")))
                inner.chop(2);
            // A size of at least 3 means the quotes hold at least one character.
            ASSERT_TRUE(inner.startsWith(u'"') && inner.endsWith(u'"') && inner.size() >= 3) << text;
            for (const QChar c : inner.mid(1, inner.size() - 2))
                EXPECT_TRUE(c.isLetterOrNumber() || c == u' ') << text;
        }
    }
    // Input made only of punctuation leaves no term at all.
    EXPECT_TRUE(ParseSearchQuery(QStringLiteral("* ; \" ( )")).IsEmpty());
    EXPECT_EQ(ParseSearchQuery(QStringLiteral("NEAR(a b)")).Terms.size(),
              2); // the phrase "NEAR A" and the word B

    // NoWord tells "something typed but no word in it" apart from an empty query, so the window
    // can say why nothing was found.
    for (const char* text : {"*", "\"", "\"\"", " ; ( ) ", "-*"})
        EXPECT_TRUE(ParseSearchQuery(QString::fromUtf8(text)).NoWord) << text;
    EXPECT_FALSE(ParseSearchQuery(QStringLiteral("  ")).NoWord); // nothing typed: no filter

    // The cap counts distinct words, and says how many were left out.
    QStringList words;
    // Five more distinct words than the cap, typed twice over, so repeats would push past the cap
    // if they were counted.
    for (int i = 0; i < kMaxQueryTokens + 5; ++i)
        words.append(QStringLiteral("w%1").arg(i));
    const SearchQuery capped = ParseSearchQuery(words.join(u' ') + u' ' + words.join(u' '));
    EXPECT_EQ(capped.Terms.size(), kMaxQueryTokens);
    EXPECT_EQ(capped.LeftOut, 5);
    // 500 copies of one word are a single term, so nothing is left out.
    EXPECT_EQ(ParseSearchQuery(QStringLiteral("wind ").repeated(500)).LeftOut, 0);

    // A 10000-letter word followed by 2000 copies of "a b" leaves three terms: the long word, A
    // and B.
    const SearchQuery huge =
        ParseSearchQuery(QString(10000, u'x') + QStringLiteral(" ") + QStringLiteral("a b ").repeated(2000));
    ASSERT_EQ(huge.Terms.size(), 3);
    // The long word is cut to 64 characters.
    EXPECT_EQ(huge.Terms[0].Tokens[0].size(), 64);
    EXPECT_TRUE(huge.Terms[0].Prefix); // a cut word is looked for by its beginning
}

TEST(SearchQueryRules, SnippetMarksTheTermsInTheOriginalSpelling)
{
    // The ZCZC line and the heading line come before the text, and the text has CRLF breaks and a
    // double space.
    const QString text = QStringLiteral("ZCZC 1\r\nFXDL40 EDZW 060000\r\n\r\nNordwest 6, Böen 8.\r\n"
                                        "Deutsche  Bucht: schwere Böen.");
    const Snippet s = MakeSnippet(ParseSearchQuery(QStringLiteral("boeen \"deutsche bucht\"")), text);
    // The snippet drops the frame and heading lines and collapses line breaks and repeated spaces
    // to single spaces.
    EXPECT_EQ(s.Text, QStringLiteral("Nordwest 6, Böen 8. Deutsche Bucht: schwere Böen."));
    QStringList marked;
    for (const TextRange& m : s.Marks)
        marked.append(s.Text.mid(m.Start, m.Length));
    // Marks cover the text as written ("Böen") even though the query was folded to BOEEN, and a
    // phrase is marked as one range.
    EXPECT_EQ(marked, (QStringList{"Böen", "Deutsche Bucht", "Böen"}));

    // The last argument limits the snippet to 60 characters, and the match sits after 200 filler
    // words.
    const Snippet far = MakeSnippet(ParseSearchQuery(QStringLiteral("ende")),
                                    QStringLiteral("WODL45 EDZW 071200\n") +
                                        QStringLiteral("wort ").repeated(200) + QStringLiteral("Ende"),
                                    60);
    // When the snippet starts past the beginning of the text, it opens with an ellipsis.
    EXPECT_TRUE(far.Text.startsWith(QChar(0x2026)));
    ASSERT_EQ(far.Marks.size(), 1);
    EXPECT_EQ(far.Text.mid(far.Marks[0].Start, far.Marks[0].Length), QStringLiteral("Ende"));
}

TEST(BulletinTextRules, RepeatsAreRecognisedAcrossLineEndsBlanksAndFrames)
{
    // a, b and c differ in their ZCZC and NNNN frame, in CRLF, LF or CR CR LF line ends, and in
    // trailing blanks, yet all carry the same content.
    const QByteArray a = "ZCZC 102\r\nWODL45 EDZW 071200\r\n\r\nGERMAN BIGHT:  \r\nno warning.\r\nNNNN\r\n";
    const QByteArray b = "ZCZC 145\nWODL45 EDZW 071200\n\nGERMAN BIGHT:\nno warning.   ";
    const QByteArray c = "\r\nWODL45 EDZW 071200\r\r\n\r\nGERMAN BIGHT:\r\nno warning.\r\n";
    EXPECT_EQ(ContentHash(a), ContentHash(b));
    EXPECT_EQ(ContentHash(a), ContentHash(c));
    // Changing one letter changes the hash.
    EXPECT_NE(ContentHash(a), ContentHash("WODL45 EDZW 071200\r\n\r\nGERMAN BIGHT:\r\nno warnlng.\r\n"));
    // Dropping the blank line after the heading also changes the hash, so blank lines between
    // lines count even though trailing blanks do not.
    EXPECT_NE(ContentHash(a), ContentHash("WODL45 EDZW 071200\r\nGERMAN BIGHT:\r\nno warning.\r\n"));
}

TEST(BulletinTextRules, GarbledCharactersAreThoseNoBulletinUses)
{
    // Plain capitals, digits, punctuation and the degree byte count as no garbled characters.
    EXPECT_EQ(GarbledCount("FUER DIE DEUTSCHE KUESTE: W 7, 12\xB0"
                           "C.\r\n"),
              0);
    // High bytes for umlauts and sharp s are letters a bulletin uses, so none of them count.
    EXPECT_EQ(GarbledCount("F\xDCR K\xDCSTEN \xE4\xF6\xFC\xDF"), 0);
    // Of the seven bytes, W, the space and 7 are fine; the control byte, '|', the high byte and
    // '~' make four.
    EXPECT_EQ(GarbledCount(QByteArray("W\x01 7|\x9D~", 7)), 4);
}

TEST(BulletinTextRules, SplitsFilesIntoBulletins)
{
    // The text view saved with two messages, a test loop in front, and an
    // RTTY capture with the heading under its ZCZC line.
    const QByteArray saved = "RYRYRYRY\r\nCQ CQ DE DDH47\r\n"
                             "ZCZC 550     \r\nFQEW57 EDZW 270000\r\ntext one\r\nNNNN\r\n"
                             " \r\n" +
                             QByteArray(64, '*') +
                             "\r\n \r\n"
                             "\r\nWODL45 DWHA 071200\r\n\r\nGERMAN BIGHT:\r\nN to NW 7 later. \r\n";
    // The test loop, the CQ line, the row of stars and the blank lines belong to neither bulletin.
    const QList<FileBulletin> found = SplitBulletinFile(saved);
    ASSERT_EQ(found.size(), 2);
    // A bulletin framed by ZCZC runs through its NNNN line, and the blanks after ZCZC are kept as
    // received.
    EXPECT_EQ(found[0].Raw, "ZCZC 550     \r\nFQEW57 EDZW 270000\r\ntext one\r\nNNNN\r\n");
    EXPECT_EQ(found[0].HeadingLine, "FQEW57 EDZW 270000");
    // Without a ZCZC line, a bulletin starts at its heading, with no leading blank line, and runs
    // to the end of the file.
    EXPECT_EQ(found[1].Raw, "WODL45 DWHA 071200\r\n\r\nGERMAN BIGHT:\r\nN to NW 7 later. \r\n");
    EXPECT_EQ(found[1].HeadingLine, "WODL45 DWHA 071200");

    // One heading after another without ZCZC; a file without line end at the end.
    const QList<FileBulletin> plain =
        SplitBulletinFile("FQEN50 EDZW 151200\ntext\nFQEN51 EDZW 151820\nmore text");
    ASSERT_EQ(plain.size(), 2);
    // The last bulletin keeps its text without a line end added.
    EXPECT_EQ(plain[1].Raw, "FQEN51 EDZW 151820\nmore text");

    // The archive's blocks.
    const QList<FileBulletin> archive =
        SplitBulletinFile("begin\r\nZCZC 1\r\nWODL45 EDZW 150900\r\ntext\r\nend\r\nbegin\r\nZCZC 2\r\nSXEN40 "
                          "EDZW 151000\r\nx\r\nend\r\n");
    // The begin and end lines of each block stay out of Raw, while the ZCZC line stays in.
    ASSERT_EQ(archive.size(), 2);
    EXPECT_EQ(archive[1].HeadingLine, "SXEN40 EDZW 151000");
    EXPECT_EQ(archive[1].Raw, "ZCZC 2\r\nSXEN40 EDZW 151000\r\nx\r\n");

    // Text without any valid heading line yields no bulletins, and so does an empty file.
    EXPECT_TRUE(SplitBulletinFile("just some text\nwithout any heading\n").isEmpty());
    EXPECT_TRUE(SplitBulletinFile(QByteArray()).isEmpty());
}
