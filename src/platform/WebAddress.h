#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Texts from language files may name a web page for the desktop to open. Only
// real web addresses are handed on; a path or a program name never is.
// Returns an invalid QUrl when the text is no http or https address.
QUrl WebAddressOf(const QString& text);

// Whether the desktop has a program that shows web pages (on Linux: a
// default for text/html, or $BROWSER). Without one, the help is shown inside
// the program. Asked once per run.
bool DesktopHasBrowser();
// Tests decide the answer (nullopt: ask the desktop again).
void SetDesktopHasBrowserForTests(std::optional<bool> answer);
