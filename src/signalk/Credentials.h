#pragma once

#include <QByteArray>
#include <QString>

namespace signalk {

// What the link keeps between runs to be let in: the client id (a v4 UUID
// made once), the href of an access request still waiting, and the token.
// The token is a secret: it lives in a file of its own that only the user
// can read, and is never logged or shown.
class Credentials
{
public:
    virtual ~Credentials() = default;
    virtual QString ClientId() = 0; // made and kept on first use
    virtual QString PendingHref() const = 0;
    virtual void SetPendingHref(const QString& href) = 0;
    virtual QByteArray Token() const = 0;
    virtual void SetToken(const QByteArray& token) = 0; // empty: forget it
};

// In the settings store (client id, href) and tokenFile (the token, mode 0600).
class StoredCredentials final : public Credentials
{
public:
    explicit StoredCredentials(QString tokenFile);
    QString ClientId() override;
    QString PendingHref() const override;
    void SetPendingHref(const QString& href) override;
    QByteArray Token() const override;
    void SetToken(const QByteArray& token) override;

private:
    QString tokenFile_;
};

// The token file beside the settings store.
QString DefaultTokenFile();

} // namespace signalk
