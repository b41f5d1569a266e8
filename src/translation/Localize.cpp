#include "Localize.h"

#include "platform/Ansi.h"
#include "platform/Folders.h"
#include "platform/LocaleFacts.h"
#include "platform/Registry.h"
#include "platform/TextLines.h"
#include "platform/UserNotifier.h"

#include <QDir>
#include <QFile>

TLocalize* Localize = nullptr;

QString Translate(const QString& key)
{
    return Localize ? Localize->Translate(key) : QString();
}

namespace {
// The language file chosen, by its file name ("English.trf").
const StoredSetting<QString> kLanguageSetting{kLocalesKey, "CurrentLanguage"};
} // namespace

TLocalize::TLocalize(const QString& folder)
{
    Folder = folder.isEmpty() ? ProgramFolderPath() : folder;
    if (!Folder.endsWith(QLatin1Char('/')))
        Folder += QLatin1Char('/');
    LoadLanguage();
}

QString TLocalize::Translate(const QString& key) const
{
    return index_.value(key.toCaseFolded());
}

QString TLocalize::CurrentLanguageName() const
{
    return LanguageName(LanguageFile);
}

QString TLocalize::LanguageName(const QString& fileName)
{
    QString name = fileName;
    const qsizetype cut = std::max({name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')),
                                    name.lastIndexOf(QLatin1Char(':'))});
    if (cut >= 0)
        name = name.mid(cut + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

void TLocalize::SetLanguage(const QString& fileName)
{
    LanguageFile = fileName;
    WriteCurrentLanguage(fileName);
}

void TLocalize::LoadLanguage()
{
    FindLanguageFiles();
    if (LanguageFiles.isEmpty()) {
        NotifyUser(QStringLiteral("Error: No language files found."));
        return;
    }
    const QString chosen = LanguageFile;
    LanguageFile = ReadCurrentLanguage();
    // Settings that cannot keep the choice: the language chosen in this run
    // still holds for the run.
    if (settingsNotWritable_ && !chosen.isEmpty())
        LanguageFile = chosen;
    QString found;
    for (const QString& name : std::as_const(LanguageFiles)) {
        if (name.compare(LanguageFile, Qt::CaseInsensitive) == 0) {
            found = name;
            break;
        }
    }
    if (found.isEmpty()) {
        NotifyUser(QStringLiteral("Error: File ") + LanguageFile + QStringLiteral(" missing. Used ") +
                   LanguageFiles.first() + QStringLiteral(" instead."));
        SetLanguage(LanguageFiles.first());
        found = LanguageFiles.first();
    }
    // On a file system that tells letter case apart the stored name may
    // differ from the file's own; open the file as it was found.
    Entries.clear();
    QFile file(Folder + found);
    if (file.open(QIODevice::ReadOnly))
        Entries = SplitLines(file.readAll());
    BuildIndex();
    if (settingsNotWritable_)
        TellSettingsNotWritable();
}

void TLocalize::FindLanguageFiles()
{
    LanguageFiles.clear();
    const QDir dir(Folder);
    const QStringList names =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        if (name.endsWith(QLatin1String(".trf"), Qt::CaseInsensitive))
            LanguageFiles.append(name);
    }
}

QString TLocalize::ReadCurrentLanguage()
{
    // Told once the language is loaded, in it.
    settingsNotWritable_ = !RegStoreWritable();
    // A value stored empty counts as a choice made (of no file).
    if (!RegValueExists(RegRoot::CurrentUser, QString::fromLatin1(kLanguageSetting.Key),
                        QString::fromLatin1(kLanguageSetting.Name))) {
        const QString fallback = DefaultLanguageFile(SystemLanguageId());
        if (!kLanguageSetting.Write(fallback))
            return fallback; // cannot be stored; still the right language for this run
    }
    return kLanguageSetting.Read();
}

void TLocalize::WriteCurrentLanguage(const QString& fileName)
{
    // Told by the LoadLanguage that follows, in the new language.
    if (!kLanguageSetting.Write(fileName))
        settingsNotWritable_ = true;
}

void TLocalize::TellSettingsNotWritable()
{
    QString text = Translate(QStringLiteral("FormLangSel.SettingsNotWritable"));
    if (text.isEmpty()) // a language file of an older release
        text = QStringLiteral("The settings could not be written to %1. Choices made now (language, areas, "
                              "acknowledgements) will not be kept after the program ends.");
    NotifyUser(text.arg(RegStoreLocation()));
    settingsNotWritable_ = false;
}

QString TLocalize::DefaultLanguageFile(quint16 languageId)
{
    switch (languageId & 0xFF) {
    case 7:
        return QStringLiteral("Deutsch.trf");
    case 9:
        return QStringLiteral("English.trf");
    case 10:
        return QStringLiteral("Espanol.trf");
    case 12:
        return QStringLiteral("Francais.trf");
    case 19:
        return QStringLiteral("Nederlands.trf");
    default:
        return QStringLiteral("English.trf");
    }
}

void TLocalize::BuildIndex()
{
    index_.clear();
    index_.reserve(Entries.size());
    for (const QByteArray& line : std::as_const(Entries)) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QString key = FromAnsi(line.constData(), eq).toCaseFolded();
        if (!index_.contains(key))
            index_.insert(key, FromAnsi(line.constData() + eq + 1, line.size() - eq - 1));
    }
}
