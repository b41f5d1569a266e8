#include "widgets/HelpWindow.h"

#include "widgets/WindowLook.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

THelpWindow::THelpWindow(QWidget* parent) : QTextBrowser(parent)
{
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("HelpWindow"));
    // Links between the pages are followed here; a link out of them (the
    // web site) is the desktop's to open, and only http and https go there.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        const QUrl url = source().resolved(link);
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(url);
        else if (url.isLocalFile() &&
                 url.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment))
            scrollToAnchor(url.fragment());
        else if (url.isLocalFile())
            setSource(url);
    });
    resize(820, 700);
}

void THelpWindow::ShowPage(const QString& path, const QString& title)
{
    setWindowTitle(title);
    const QFileInfo page(path);
    setSearchPaths({page.absolutePath()});
    setSource(QUrl::fromLocalFile(page.absoluteFilePath()));
    if (!isVisible())
        CentreOn(this, parentWidget());
    show();
    raise();
    activateWindow();
}
