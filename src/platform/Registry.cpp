/*
 * Maps registry-style key paths onto one QSettings store. GroupOf strips the program key prefix
 * and turns backslashes into '/', and ValueKey joins that group with the value name. Every read
 * and write goes through the store, which is created on first use. StoredSetting builds typed
 * settings on the string functions, parsing on read and formatting on write; only int, bool and
 * QString are instantiated.
 */
#include "Registry.h"

#include <QDir>
#include <QSettings>

#include <memory>

namespace {
QString GroupOf(const QString& keyPath)
{
    QString path = keyPath;
    const QString program = QString::fromLatin1(kProgramKey);
    // The prefix match ignores case. Example: kSettingsKey loses the program prefix, leaving
    // "\Settings", which becomes "Settings"; a path not under kProgramKey keeps its text, with its
    // slashes converted.
    if (path.startsWith(program, Qt::CaseInsensitive))
        path = path.mid(program.size());
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

std::unique_ptr<QSettings>& StoreSlot()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

QSettings& Store()
{
    // One QSettings for the run; sync() after every write keeps what was
    // written on disk.
    auto& slot = StoreSlot();
    // Created on first access, so SetRegistryFolderForTests can reset the slot and have the next
    // access open the store at the new place.
    if (!slot)
        slot = std::make_unique<QSettings>(QStringLiteral("Ostrella"), QStringLiteral("PC Nimbolo"));
    return *slot;
}

QString ValueKey(const QString& keyPath, const QString& valueName)
{
    const QString group = GroupOf(keyPath);
    // A key path equal to kProgramKey gives an empty group, so the value lies at the top level.
    return group.isEmpty() ? valueName : group + QLatin1Char('/') + valueName;
}
} // namespace

bool ReadRegKeySZ(RegRoot, const QString& keyPath, const QString& valueName, QString& value)
{
    value = Store().value(ValueKey(keyPath, valueName)).toString();
    // A stored empty string and a missing value give the same false answer.
    return !value.isEmpty();
}

bool WriteRegKeySZ(RegRoot, const QString& keyPath, const QString& valueName, const QString& value)
{
    QSettings& s = Store();
    if (!s.isWritable())
        return false;
    s.setValue(ValueKey(keyPath, valueName), value);
    s.sync();
    // The value is already set in memory; the status after sync tells whether it also reached
    // storage.
    return s.status() == QSettings::NoError;
}

bool DeleteRegValue(RegRoot, const QString& keyPath, const QString& valueName)
{
    QSettings& s = Store();
    const QString key = ValueKey(keyPath, valueName);
    // Removing a value that is not there returns false and leaves the store untouched.
    if (!s.contains(key) || !s.isWritable())
        return false;
    s.remove(key);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool RegValueExists(RegRoot, const QString& keyPath, const QString& valueName)
{
    return Store().contains(ValueKey(keyPath, valueName));
}

bool RegStoreWritable()
{
    QSettings& s = Store();
    // Syncing first makes status() describe the store as it is now.
    s.sync();
    return s.isWritable() && s.status() == QSettings::NoError;
}

QString RegStoreLocation()
{
    return QDir::toNativeSeparators(Store().fileName());
}

void SetRegistryFolderForTests(const QString& folder)
{
    // Both formats are pointed at the folder, because the store uses the native format, which is
    // an INI file outside Windows.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    StoreSlot().reset(); // the next access reads from the new place
}

namespace {
std::optional<int> Parse(const QString& text, int*)
{
    bool ok = false;
    // Blanks around a number are allowed: " 42 " reads as 42, while "4x" gives no value.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
std::optional<bool> Parse(const QString& text, bool*)
{
    // Only the exact lower-case words count; "True" or "1" is unreadable and so gives the default.
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}
std::optional<QString> Parse(const QString& text, QString*)
{
    return text;
}
QString Format(int value)
{
    return QString::number(value);
}
QString Format(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString Format(const QString& value)
{
    return value;
}

template <typename T> std::optional<T> Stored(const StoredSetting<T>& setting)
{
    QString text;
    if (!ReadRegKeySZ(RegRoot::CurrentUser, QString::fromLatin1(setting.Key),
                      QString::fromLatin1(setting.Name), text))
        return std::nullopt;
    // The null pointer only selects the Parse overload for T. An empty stored text counts as not
    // stored, because ReadRegKeySZ returns false for it.
    return Parse(text, static_cast<T*>(nullptr));
}
} // namespace

template <typename T> T StoredSetting<T>::Read() const
{
    return Stored(*this).value_or(Default);
}

template <typename T> bool StoredSetting<T>::IsStored() const
{
    return Stored(*this).has_value();
}

template <typename T> bool StoredSetting<T>::Write(const T& value) const
{
    return WriteRegKeySZ(RegRoot::CurrentUser, QString::fromLatin1(Key), QString::fromLatin1(Name),
                         Format(value));
}

template <typename T> bool StoredSetting<T>::Remove() const
{
    return DeleteRegValue(RegRoot::CurrentUser, QString::fromLatin1(Key), QString::fromLatin1(Name));
}

// These explicit instantiations match the extern declarations in the header; any other T would
// fail to link.
template struct StoredSetting<int>;
template struct StoredSetting<bool>;
template struct StoredSetting<QString>;
