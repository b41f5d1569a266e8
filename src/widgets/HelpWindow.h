#pragma once

#include <QTextBrowser>

// The help pages shown inside the program, for a desktop without a web
// browser: a window of its own, not modal, that follows the pages' links
// between each other. Web links go to the desktop.
class THelpWindow : public QTextBrowser
{
    Q_OBJECT

public:
    explicit THelpWindow(QWidget* parent = nullptr);
    // Shows the page (a local HTML file) and brings the window up.
    void ShowPage(const QString& path, const QString& title);
};
