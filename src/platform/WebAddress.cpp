/*
 * Checks texts for web addresses and finds out, once per run, whether the desktop can show web
 * pages. WebAddressOf accepts only http or https URLs with a host. DesktopHasBrowser keeps
 * AskDesktop's answer in g_hasBrowser, which tests may set or clear.
 */
#include "WebAddress.h"

#include <QProcess>
#include <QStandardPaths>

QUrl WebAddressOf(const QString& text)
{
    QString trimmed = text.trimmed();
    // Language files often write the address without its scheme.
    if (trimmed.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        trimmed.prepend(QLatin1String("https://"));
    // Strict mode rejects text that tolerant parsing would quietly repair; a "file:" URL or a bare
    // program name then fails the host or scheme check.
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

namespace {
std::optional<bool> g_hasBrowser;

bool AskDesktop()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // A non-empty BROWSER variable is taken as a browser without further checks.
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgOpen.isEmpty() || xdgMime.isEmpty())
        return false;
    QProcess query;
    // xdg-mime prints the default handler for text/html; empty output means no program is set.
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return true; // no answer is no proof: leave it to the desktop
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
#else
    // On other platforms a browser is taken for granted.
    return true;
#endif
}
} // namespace

bool DesktopHasBrowser()
{
    if (!g_hasBrowser)
        g_hasBrowser = AskDesktop();
    return *g_hasBrowser;
}

void SetDesktopHasBrowserForTests(std::optional<bool> answer)
{
    g_hasBrowser = answer;
}
