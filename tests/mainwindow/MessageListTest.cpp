/*
 * Exercises the main window's message-type list with no receiver: moving between rows, finding
 * unread types, clicks, the context menu, hints, and how rows are drawn and sized. Rows are
 * 0-based, while types and NewMessageFlags are 1-based, so row r shows type r + 1. StartUnlocked
 * runs the first tick, which makes the list and tool bar usable, and MarkUnread sets exactly the
 * flags a case needs. The drawing tests grab the viewport, which repaints the list with the
 * current flags and ReceivingType.
 */
#include "MainWindowFixture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

class MessageListTest : public MainWindowFixture
{
protected:
    TMainForm& StartUnlocked()
    {
        TMainForm& f = Start();
        Tick(); // no receiver: list and tool bar open up
        return f;
    }
    QPoint RowCentre(int row) const
    {
        return form->ListBox->visualItemRect(form->ListBox->item(row)).center();
    }
    QPoint BelowRows() const
    {
        // Row 19 is the last of the twenty rows, and a point 20 pixels below its bottom hits no
        // row.
        const QRect last = form->ListBox->visualItemRect(form->ListBox->item(19));
        return {last.center().x(), last.bottom() + 20};
    }
    // Every flag from 1 to kTypeCount is cleared first, so flags left by an earlier case or by the
    // archive cannot leak into the next one.
    void MarkUnread(std::initializer_list<int> types)
    {
        for (int t = 1; t <= kTypeCount; ++t)
            NewMessageFlags[t] = false;
        for (int t : types)
            NewMessageFlags[t] = true;
    }
};

TEST_F(MessageListTest, NextAndPreviousWrapAround)
{
    TMainForm& f = StartUnlocked();
    // Twenty rows, 0 to 19. Next from 19 wraps to 0. Previous from 0, or from no selection (-1),
    // goes to 19. With an empty store, every row shows the no-messages text.
    const struct
    {
        const char* button;
        int before;
        int after;
    } cases[] = {
        {"next", -1, 0},      {"next", 0, 1},      {"next", 18, 19},   {"next", 19, 0},
        {"previous", -1, 19}, {"previous", 0, 19}, {"previous", 1, 0}, {"previous", 19, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.before));
        f.ListBox->setCurrentRow(c.before);
        if (std::string(c.button) == "next")
            f.WeiterToolButtonClick();
        else
            f.ZurueckToolButtonClick();
        EXPECT_EQ(f.ListBox->currentRow(), c.after);
        EXPECT_EQ(MemoText(), Translate(QStringLiteral("TWetterData.NoValidMessages")));
    }
}

TEST_F(MessageListTest, NextUnreadSearchesFromTheSelectedTypeOnAndWraps)
{
    TMainForm& f = StartUnlocked();
    // The search starts at the selected type and wraps. For example, with types 3 and 12 unread
    // and row 4 selected (type 5), types 5 to 11 are read and type 12 is unread, so the list lands
    // on row 11.
    const struct
    {
        std::initializer_list<int> unread;
        int before;
        int after;
    } cases[] = {
        {{3, 12}, 4, 11}, // type 5 selected: type 12 next
        {{3}, 11, 2},     // wraps to type 3
        {{3, 12}, 2, 2},  // the selected type itself when unread
        {{3, 12}, -1, 2}, // no selection: from type 1
        {{20}, 19, 19},   // the last type
        {{1}, 19, 0},     // from the last type round to the first
        {{}, 6, 6},       // nothing unread: no change
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        MarkUnread(c.unread);
        f.ListBox->setCurrentRow(c.before);
        f.Memo->setPlainText(QStringLiteral("before"));
        f.zur_neuen_NachrichtToolButtonClick();
        EXPECT_EQ(f.ListBox->currentRow(), c.after);
        // With nothing unread, the view keeps its text. Otherwise the found type is shown and its
        // flag, at index row + 1, is cleared.
        if (c.unread.size() == 0) {
            EXPECT_EQ(MemoText(), QStringLiteral("before"));
        } else {
            EXPECT_FALSE(NewMessageFlags[c.after + 1]); // shown, so read
        }
    }
}

// Without a receiver, navigating leaves "No receiver" in place. Once Connected is true, navigating
// empties the status text.
TEST_F(MessageListTest, NavigationEmptiesTheStatusTextOnlyWithAReceiver)
{
    TMainForm& f = StartUnlocked();
    f.WeiterToolButtonClick();
    EXPECT_EQ(Panel2(), QStringLiteral("No receiver"));
    f.Connected = true;
    f.SetStatusText(QStringLiteral("something"));
    f.WeiterToolButtonClick();
    EXPECT_TRUE(Panel2().isEmpty());
}

TEST_F(MessageListTest, AClickShowsTheTypeAndMarksItRead)
{
    // FQEW57 is type 7, which is row 6. Clicking that row shows the bulletin, clears its flag and
    // enables saving and printing.
    program.Write(QStringLiteral("Wetter.dat"), ArchiveRecord("FQEW57", "SEVEN"));
    TMainForm& f = StartUnlocked();
    NewMessageFlags[7] = true;
    f.ListBox->setCurrentRow(6);
    f.ListBoxClick();
    EXPECT_TRUE(MemoText().contains(QStringLiteral("SEVEN")));
    EXPECT_FALSE(NewMessageFlags[7]);
    EXPECT_TRUE(f.SpeichernMenuItem->isEnabled()); // text arrived in the view
    EXPECT_TRUE(f.DruckenToolButton->isEnabled());
}

TEST_F(MessageListTest, TheContextMenuDescribesTheRowUnderThePointer)
{
    // Two FQEW57 bulletins (type 7, row 6) and one WODL45 bulletin (type 16, row 15), so the
    // counts read "2 messages" and "1 message".
    program.Write(QStringLiteral("Wetter.dat"),
                  ArchiveRecord("FQEW57", "A") + ArchiveRecord("FQEW57", "B") + ArchiveRecord("WODL45", "C"));
    TMainForm& f = StartUnlocked();
    f.show();
    f.ListBox->setCurrentRow(2);

    bool handled = true;
    // Over a row, handled comes back false and the menu describes that row: name, heading,
    // broadcast times and count. Below the rows it comes back true. The selection at row 2 stays
    // put throughout.
    f.ListBoxContextPopup(RowCentre(6), handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(f.N11->text(), PlainMenuText(TypeNames[7]));
    EXPECT_EQ(f.N21->text(), QStringLiteral("FQEW57"));
    EXPECT_EQ(f.N31->text(), QStringLiteral("08:20h, 14:20h, 20:20h"));
    EXPECT_EQ(f.N41->text(), QStringLiteral("2 messages"));
    EXPECT_EQ(f.ListBox->currentRow(), 2); // the right click does not select
    f.ListBoxContextPopup(RowCentre(15), handled);
    EXPECT_EQ(f.N41->text(), QStringLiteral("1 message"));
    f.ListBoxContextPopup(RowCentre(6), handled);

    // The count item selects the row the menu described and shows its messages, including record
    // B.
    f.N41->trigger();
    EXPECT_EQ(f.ListBox->currentRow(), 6);
    EXPECT_TRUE(MemoText().contains(QStringLiteral("\nB")));

    handled = false;
    f.ListBoxContextPopup(BelowRows(), handled);
    EXPECT_TRUE(handled);
}

TEST_F(MessageListTest, HintsNameHeadingAndBroadcastTimes)
{
    TMainForm& f = StartUnlocked();
    f.show();
    // Row 3 is type 4, FQEN50, so its hint is the heading, a colon and TypeBroadcastTimes[4].
    // Below the rows, the hint is empty.
    f.ListBoxMouseMove(RowCentre(3));
    EXPECT_EQ(f.ListBox->viewport()->toolTip(),
              QStringLiteral("FQEN50: ") + QLatin1String(TypeBroadcastTimes[4]));
    f.ListBoxMouseMove(BelowRows());
    EXPECT_TRUE(f.ListBox->viewport()->toolTip().isEmpty());
}

TEST_F(MessageListTest, TheInFrontOptionTogglesFromMenuAndButtonAlike)
{
    // The menu item and the tool button share one state, and the button's image follows it:
    // kImageAlarmOn when checked, kImageAlarmOff when not.
    TMainForm& f = StartUnlocked();
    f.NewMsgVordergrundMenuItem->trigger();
    EXPECT_TRUE(f.NewMsgVordergrundMenuItem->isChecked());
    EXPECT_EQ(f.AlarmingImageIndex(), kImageAlarmOn);
    f.NewMessageAlarmingToolButton->click();
    EXPECT_FALSE(f.NewMsgVordergrundMenuItem->isChecked());
    EXPECT_EQ(f.AlarmingImageIndex(), kImageAlarmOff);
    f.NewMessageAlarmingToolButton->click();
    EXPECT_TRUE(f.NewMsgVordergrundMenuItem->isChecked());
    f.NewMsgVordergrundMenuItem->trigger();
    EXPECT_FALSE(f.NewMsgVordergrundMenuItem->isChecked());
}

namespace {
// Counts the pixels with a grey value under 100 inside the rectangle, both edges included.
// Comparing the counts shows how much ink bold text adds over plain.
int DarkPixels(const QImage& image, const QRect& rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++count;
    return count;
}

// Returns true at the first strongly red pixel, one with red above 150 and green and blue below
// 80.
bool HasRed(const QImage& image, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
                return true;
        }
    return false;
}
} // namespace

TEST_F(MessageListTest, RowsAreDrawnBoldWhenUnreadAndRoseWithADotWhileReceived)
{
    TMainForm& f = StartUnlocked();
    f.resize(800, 600);
    f.show();
    const QRect row2 = f.ListBox->visualItemRect(f.ListBox->item(2));
    const QRect row4 = f.ListBox->visualItemRect(f.ListBox->item(4));

    MarkUnread({});
    const QImage plain = f.ListBox->viewport()->grab().toImage();
    // Type 3 is row 2 and type 5 is row 4. The grab below repaints the viewport with these flags.
    MarkUnread({3});
    ReceivingType = 5;
    const QImage marked = f.ListBox->viewport()->grab().toImage();

    // Type 3 unread: its name in bold covers more pixels.
    EXPECT_GT(DarkPixels(marked, row2), DarkPixels(plain, row2) * 11 / 10);
    // The test expects the next-unread button to follow the last paint: enabled while a type is
    // unread, disabled after the grab that finds none.
    EXPECT_TRUE(f.zur_neuen_NachrichtToolButton->isEnabled());
    // Type 5 being received: rose background right of the text, red dot at the left.
    const QPoint background(row4.right() - 3, row4.center().y());
    // A pixel 3 in from the row's right edge is background, clear of the text. It is rose only
    // while that type is being received.
    EXPECT_EQ(marked.pixelColor(background), QColor(0xF3, 0xE0, 0xE0));
    EXPECT_NE(plain.pixelColor(background), QColor(0xF3, 0xE0, 0xE0));
    // The dot lies within the first 18 pixels of the row.
    EXPECT_TRUE(HasRed(marked, QRect(row4.left(), row4.top(), 18, row4.height())));
    EXPECT_FALSE(HasRed(plain, QRect(row4.left(), row4.top(), 18, row4.height())));

    // Selected, it keeps the dot on the highlight colour.
    f.ListBox->setCurrentRow(4);
    const QImage selected = f.ListBox->viewport()->grab().toImage();
    // A selected row draws the highlight colour at that pixel instead of rose, but still shows the
    // dot.
    EXPECT_NE(selected.pixelColor(background), QColor(0xF3, 0xE0, 0xE0));
    EXPECT_TRUE(HasRed(selected, QRect(row4.left(), row4.top(), 18, row4.height())));

    MarkUnread({});
    f.ListBox->viewport()->grab();
    EXPECT_FALSE(f.zur_neuen_NachrichtToolButton->isEnabled());
}

TEST_F(MessageListTest, ARightClickOpensTheMenuAndLeavesTheSelectionAlone)
{
    program.Write(QStringLiteral("Wetter.dat"), ArchiveRecord("FQEW57", "A"));
    TMainForm& f = StartUnlocked();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QTest::mouseClick(f.ListBox->viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(2));
    ASSERT_EQ(f.ListBox->currentRow(), 2);

    QTest::mouseClick(f.ListBox->viewport(), Qt::RightButton, Qt::NoModifier, RowCentre(6));
    if (!f.PopupMenuListbox->isVisible()) {
        // Where the platform makes no menu request of the click, the request follows it.
        QContextMenuEvent request(QContextMenuEvent::Mouse, RowCentre(6),
                                  f.ListBox->viewport()->mapToGlobal(RowCentre(6)));
        QCoreApplication::sendEvent(f.ListBox->viewport(), &request);
    }
    EXPECT_TRUE(f.PopupMenuListbox->isVisible());
    EXPECT_EQ(f.N11->data().toInt(), 6);
    f.PopupMenuListbox->hide();
    EXPECT_EQ(f.ListBox->currentRow(), 2);
    EXPECT_EQ(f.ListBox->selectedItems(), QList<QListWidgetItem*>{f.ListBox->item(2)});

    // The row stored at the end is the one the user chose.
    Stop();
    EXPECT_EQ(Setting("ListBox.ItemIndex"), QStringLiteral("2"));
}

TEST_F(MessageListTest, TheReceivedRowsNameStartsJustTheDotsWidthFurtherOn)
{
    TMainForm& f = StartUnlocked();
    f.resize(800, 600);
    f.show();
    f.ListBox->doItemsLayout();
    const QRect row = f.ListBox->visualItemRect(f.ListBox->item(4));
    // The first column from `from` on that holds ink: a pixel far from the
    // row's own background, plain or highlighted.
    const auto firstInk = [&f, &row](int from) {
        // The reference grey is taken 2 pixels in from the row's right edge, so it is the
        // highlight when the row is selected. A difference of more than 100 grey levels counts as
        // ink.
        const QImage image = f.ListBox->viewport()->grab().toImage();
        const int background = qGray(image.pixel(row.right() - 2, row.center().y()));
        for (int x = row.left() + from; x <= row.right(); ++x)
            for (int y = row.top(); y <= row.bottom(); ++y)
                if (std::abs(qGray(image.pixel(x, y)) - background) > 100)
                    return x;
        return -1;
    };
    MarkUnread({});
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        f.ListBox->setCurrentRow(selected ? 4 : -1);
        ReceivingType = -1;
        const int plain = firstInk(0);
        ReceivingType = 5;
        // Searching from 18 skips the dot. The name must start exactly 16 pixels later than
        // without reception: plain ink at x = 4 means received ink at x = 20.
        const int received = firstInk(18); // past the dot
        ASSERT_GE(plain, 0);
        EXPECT_EQ(received - plain, 16);
    }
}

TEST_F(MessageListTest, EveryNameShowsWholeAtTheDefaultWidthInEveryLanguage)
{
    // Each shipped language file in turn is copied in, made current and loaded into a new window.
    for (const char* language : {"English", "Deutsch", "Espanol", "Francais", "Nederlands"}) {
        SCOPED_TRACE(language);
        const QString file = QLatin1String(language) + QStringLiteral(".trf");
        QFile shipped(RuntimeFile(file));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        program.Write(file, shipped.readAll());
        WriteRegKeySZ(RegRoot::CurrentUser, QString::fromLatin1(kLocalesKey),
                      QStringLiteral("CurrentLanguage"), file);
        // The current language is read from CurrentLanguage under kLocalesKey, and Localize is
        // rebuilt after that write so the new choice takes effect.
        delete Localize;
        Localize = new TLocalize(program.Path());
        TMainForm& f = StartUnlocked();
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        // The widest state of every row: unread (bold) and being received.
        for (int t = 1; t <= kTypeCount; ++t)
            NewMessageFlags[t] = true;
        ReceivingType = 20;
        f.ListBox->doItemsLayout();
        QCoreApplication::processEvents();

        // The list pane must be at least 265 pixels wide and show no horizontal scroll bar. Each
        // row must fit the viewport and be at least its name's bold width plus 16.
        EXPECT_GE(f.Splitter1->sizes().value(0), 265);
        EXPECT_FALSE(f.ListBox->horizontalScrollBar()->isVisible());
        const int room = f.ListBox->viewport()->width();
        QFont bold = f.ListBox->font();
        bold.setBold(true);
        for (int row = 0; row < f.ListBox->count(); ++row) {
            const QString name = f.ListBox->item(row)->text();
            const QRect rect = f.ListBox->visualItemRect(f.ListBox->item(row));
            EXPECT_LE(rect.right(), room) << name.toStdString();
            EXPECT_GE(rect.width(), QFontMetrics(bold).horizontalAdvance(name) + 16) << name.toStdString();
        }
        // The window is closed and the received mark dropped, so the next language starts from a
        // fresh window.
        Stop();
        ReceivingType = -1;
    }
}

TEST_F(MessageListTest, AWidthFromTheSettingsStaysWhateverTheNames)
{
    // A width stored in ListBox.Width wins over whatever the names would need, and it holds even
    // when the captions are set again.
    SetSetting("ListBox.Width", QStringLiteral("120"));
    TMainForm& f = StartUnlocked();
    f.show();
    EXPECT_EQ(f.Splitter1->sizes().value(0), 120);
    f.UpdateCaptions(); // as after a change of language
    EXPECT_EQ(f.Splitter1->sizes().value(0), 120);
}
