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
// The id this program asks the server for access under, and the address
// of an access request the server has not answered yet.
const StoredSetting<QString> kClientIdSetting{kSettingsKey, "SignalKClientId"};
const StoredSetting<QString> kPendingHrefSetting{kSettingsKey, "SignalKAccessRequest"};
} // namespace

StoredCredentials::StoredCredentials(QString tokenFile) : tokenFile_(std::move(tokenFile)) {}

QString StoredCredentials::ClientId()
{
    QString id = kClientIdSetting.Read();
    if (!id.isEmpty() && !QUuid::fromString(id).isNull())
        return id;
    id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    kClientIdSetting.Write(id);
    return id;
}

QString StoredCredentials::PendingHref() const
{
    return kPendingHrefSetting.Read();
}

void StoredCredentials::SetPendingHref(const QString& href)
{
    if (href.isEmpty())
        kPendingHrefSetting.Remove();
    else
        kPendingHrefSetting.Write(href);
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
