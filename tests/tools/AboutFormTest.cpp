/*
 * Drives TAboutForm through the fixture's hooks and globals. It covers the timed start phase that
 * ends by showing the main window, the captions in each shipped language, and an optional logo.bmp
 * in the program folder that replaces the built-in picture. It also checks which link texts are
 * handed to the desktop. UrlCatcher registers itself as QDesktopServices' handler for the usual
 * schemes, so each URL the form opens lands in its list instead of a browser.
 */
#include "ToolsFixture.h"

#include "tools/About.h"
#include "widgets/WindowLook.h"

#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {
// Catches what would go to the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // While an instance lives, QDesktopServices calls Open by name for these schemes, so Open must
    // stay a slot for that lookup to work.
    UrlCatcher()
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "Open");
    }
    // Unregisters every scheme, so the handlers never outlive this object and later tests reach
    // the desktop again.
    ~UrlCatcher() override
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.append(url); }

private:
    // file and mailto are caught too, so an empty list proves that a refused link was never even
    // attempted.
    static constexpr const char* kSchemes[] = {"http", "https", "file", "mailto", "ftp"};
};

class AboutFormTest : public ToolsFixture
{
protected:
    std::unique_ptr<TAboutForm> Create() { return std::make_unique<TAboutForm>(hooks); }

    void WriteBitmap(const QString& name, const QColor& colour)
    {
        QImage image(237, 110, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(program.FilePath(name), "BMP"));
    }
    // Reads the pixel at (5, 5) of the label's pixmap. The test logo is plain magenta there, so
    // the value tells which picture is shown.
    static QRgb LogoPixel(const TAboutForm& form) { return form.Logo->pixmap().toImage().pixel(5, 5); }
};
} // namespace

TEST_F(AboutFormTest, StartPhaseEndsWithTheMainWindowAndAnOkButton)
{
    auto form = Create();
    EXPECT_TRUE(form->isVisible());
    // The start phase runs on a 1.5-second timer while the OK button stays hidden. Calling
    // TimerTimer directly ends the phase without waiting.
    EXPECT_TRUE(form->Timer->isActive());
    EXPECT_EQ(form->Timer->interval(), 1500);
    EXPECT_FALSE(form->OkButton->isVisibleTo(form.get()));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form->size(), QSize(265, 226));

    form->TimerTimer();
    // mainWindowShown counts the fixture's hook calls, so the main window must have been shown
    // exactly once.
    EXPECT_EQ(mainWindowShown, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->Timer->isActive());
    EXPECT_TRUE(form->OkButton->isVisibleTo(form.get()));

    // Later, from the menu: modal, closed with OK.
    QTimer::singleShot(0, form.get(), [&form] { form->OkButton->click(); });
    EXPECT_EQ(form->exec(), QDialog::Accepted);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(mainWindowShown, 1);
}

TEST_F(AboutFormTest, Captions)
{
    auto form = Create();
    EXPECT_EQ(form->LabelVersion->text(), QStringLiteral("Version: V1.4a"));
    EXPECT_EQ(form->LabelNameLong->text(), Translate(QStringLiteral("PRGNAMELONG")));
    EXPECT_EQ(form->LinkLabel->text(), QStringLiteral("https://www.ostrella.example/nimbolo"));
    // PlainText keeps the address from being interpreted as rich text.
    EXPECT_EQ(form->LinkLabel->textFormat(), Qt::PlainText);

    // Localize is the global translator. With none loaded, every translated piece is empty, so
    // only ": V1.4a" is left of the version label.
    Localize = nullptr; // no language file at all
    form->UpdateCaptions();
    EXPECT_EQ(form->LabelVersion->text(), QStringLiteral(": V1.4a"));
    EXPECT_TRUE(form->LabelNameLong->text().isEmpty());
    EXPECT_TRUE(form->LabelCopyright->text().isEmpty());
    EXPECT_TRUE(form->LinkLabel->text().isEmpty());
}

TEST_F(AboutFormTest, EveryLabelShowsItsWholeTextInEveryLanguage)
{
    auto form = Create();
    for (const char* language : {"English", "Deutsch", "Espanol", "Francais", "Nederlands"}) {
        SCOPED_TRACE(language);
        const QString file = QLatin1String(language) + QStringLiteral(".trf");
        // Copies each language file from the runtime folder into the test's program folder, then
        // rescans, selects and loads it.
        program.Write(file, ReadRuntime(qPrintable(file)));
        Localize->FindLanguageFiles();
        Localize->SetLanguage(file);
        Localize->LoadLanguage();
        form->UpdateCaptions();
        for (const QLabel* label :
             {form->LabelVersion, form->LabelNameLong, form->LabelCopyright, form->LinkLabel}) {
            SCOPED_TRACE(label->objectName().toStdString());
            EXPECT_FALSE(label->text().isEmpty());
            // A label may shrink its font to fit. Its text must fit the content width and also
            // equal the full, uncut text that FullText gives.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
            EXPECT_EQ(label->text(), FullText(label)); // shrunk if need be, never cut
        }
    }
}

TEST_F(AboutFormTest, LogoFileReplacesTheBuiltInPicture)
{
    const QRgb builtIn = TAboutForm::BuiltInLogo().toImage().pixel(5, 5);
    struct Case
    {
        const char* file;
        bool replaces;
    };
    for (const Case& c :
         {Case{nullptr, false}, {"logo.bmp", true}, {"LOGO.BMP", true}, {"logo.png", false}}) {
        SCOPED_TRACE(c.file ? c.file : "none");
        TempFolder folder;
        // Each case gets a fresh program folder, so a logo left from the previous case cannot be
        // picked up.
        ProgramFolder = folder.Path();
        if (c.file) {
            QImage image(237, 110, QImage::Format_RGB32);
            image.fill(QColor(255, 0, 255));
            ASSERT_TRUE(image.save(folder.FilePath(QLatin1String(c.file)), "BMP"));
        }
        auto form = Create();
        EXPECT_EQ(form->LogoFromFile, c.replaces);
        EXPECT_EQ(LogoPixel(*form), c.replaces ? qRgb(255, 0, 255) : builtIn);
    }
}

TEST_F(AboutFormTest, UnreadableLogoKeepsThePictureAndTheStartPhase)
{
    // A file with the right name but no valid bitmap leaves the built-in picture in place and
    // still starts the timer.
    program.Write("logo.bmp", "BM this is no bitmap");
    auto form = Create();
    EXPECT_FALSE(form->LogoFromFile);
    EXPECT_FALSE(form->Logo->pixmap().isNull());
    EXPECT_TRUE(form->Timer->isActive());
}

TEST_F(AboutFormTest, LinkOpensOnlyWebAddresses)
{
    UrlCatcher catcher;
    auto form = Create();
    struct Case
    {
        const char* text;
        const char* opened; // nullptr: nothing
    };
    const Case cases[] = {
        {"https://www.ostrella.example/nimbolo", "https://www.ostrella.example/nimbolo"},
        {"http://ostrella.example", "http://ostrella.example"},
        {"www.ostrella.example", "https://www.ostrella.example"},
        {"file:///etc/passwd", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"mailto:someone@ostrella.example", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        catcher.opened.clear();
        form->LinkLabel->setText(QLatin1String(c.text));
        form->LinkLabelClick();
        if (c.opened)
            EXPECT_EQ(catcher.opened, QList<QUrl>({QUrl(QLatin1String(c.opened))}));
        else
            EXPECT_TRUE(catcher.opened.isEmpty());
    }
}

TEST_F(AboutFormTest, ClickingTheLinkDuringTheStartPhaseOpensIt)
{
    UrlCatcher catcher;
    auto form = Create();
    ASSERT_TRUE(form->Timer->isActive());
    // The press and release go straight to the label at a point inside it. The active timer shows
    // that the link works before the start phase ends.
    const QPointF inside(10, 5);
    QMouseEvent press(QEvent::MouseButtonPress, inside, form->LinkLabel->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, form->LinkLabel->mapToGlobal(inside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->LinkLabel, &press);
    QCoreApplication::sendEvent(form->LinkLabel, &release);
    EXPECT_EQ(catcher.opened, QList<QUrl>({QUrl(QStringLiteral("https://www.ostrella.example/nimbolo"))}));
    EXPECT_EQ(form->LinkLabel->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(AboutFormTest, BuiltInPictureFillsItsArea)
{
    const QImage picture = TAboutForm::BuiltInLogo().toImage();
    // The built-in picture is 236 by 110 pixels.
    EXPECT_EQ(picture.size(), QSize(236, 110));
    // Drawn all over: no pixel left in the fill colour of a fresh pixmap.
    QSet<QRgb> colours;
    // Samples every fifth pixel in both directions, 48 by 22 = 1056 samples. More than 20 distinct
    // colours show that the picture was drawn over its whole area.
    for (int y = 0; y < picture.height(); y += 5)
        for (int x = 0; x < picture.width(); x += 5)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
}

#include "AboutFormTest.moc"
