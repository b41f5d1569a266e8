#include "WebAddress.h"

QUrl WebAddressOf(const QString& text)
{
    QString trimmed = text.trimmed();
    // Language files often write the address without its scheme.
    if (trimmed.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        trimmed.prepend(QLatin1String("https://"));
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}
