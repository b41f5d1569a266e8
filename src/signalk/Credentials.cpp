#include "signalk/Credentials.h"

#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

namespace signalk {

namespace {
const QString kClientId = QStringLiteral("SignalKClientId");
const QString kPendingHref = QStringLiteral("SignalKAccessRequest");
} // namespace

StoredCredentials::StoredCredentials(QString tokenFile) : tokenFile_(std::move(tokenFile)) {}

QString StoredCredentials::ClientId()
{
    QString id;
    if (ReadRegKeySZ(RegRoot::CurrentUser, QString::fromLatin1(kSettingsKey), kClientId, id) &&
        !QUuid::fromString(id).isNull())
        return id;
    id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    WriteRegKeySZ(RegRoot::CurrentUser, QString::fromLatin1(kSettingsKey), kClientId, id);
    return id;
}

QString StoredCredentials::PendingHref() const
{
    QString href;
    ReadRegKeySZ(RegRoot::CurrentUser, QString::fromLatin1(kSettingsKey), kPendingHref, href);
    return href;
}

void StoredCredentials::SetPendingHref(const QString& href)
{
    if (href.isEmpty())
        DeleteRegValue(RegRoot::CurrentUser, QString::fromLatin1(kSettingsKey), kPendingHref);
    else
        WriteRegKeySZ(RegRoot::CurrentUser, QString::fromLatin1(kSettingsKey), kPendingHref, href);
}

QByteArray StoredCredentials::Token() const
{
    QFile file(tokenFile_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(16 * 1024).trimmed();
}

void StoredCredentials::SetToken(const QByteArray& token)
{
    if (token.isEmpty()) {
        QFile::remove(tokenFile_);
        return;
    }
    QDir().mkpath(QFileInfo(tokenFile_).absolutePath());
    QSaveFile file(tokenFile_);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Owner only, before a byte of the secret is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(token);
    file.commit();
}

QString DefaultTokenFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/signalk-token");
}

} // namespace signalk
