#pragma once

#include <QString>
#include <QUrl>

// Texts from language files may name a web page for the desktop to open. Only
// real web addresses are handed on; a path or a program name never is.
// Returns an invalid QUrl when the text is no http or https address.
QUrl WebAddressOf(const QString& text);
