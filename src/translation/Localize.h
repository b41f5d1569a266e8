#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Every text the program shows is looked up by key in the current language
// file ("*.trf" beside the program). Lines are "key=text"; the key ends at the
// first "=", blanks count on both sides, keys compare ignoring case, the first
// matching line wins, and a missing key gives the empty text.
class TLocalize
{
public:
    // Lists the language files in folder (the program folder when empty),
    // settles the language and loads it.
    explicit TLocalize(const QString& folder = QString());

    QString Translate(const QString& key) const;
    QString CurrentLanguageName() const;
    static QString LanguageName(const QString& fileName);
    // Makes fileName the current language file and stores the choice. Does
    // not reload: call LoadLanguage next.
    void SetLanguage(const QString& fileName);
    void LoadLanguage();

    int LanguageFileCount() const { return LanguageFiles.size(); }
    QString LanguageFileAt(int index) const { return LanguageFiles.value(index); }

    void FindLanguageFiles();
    QString ReadCurrentLanguage();
    void WriteCurrentLanguage(const QString& fileName);
    static QString DefaultLanguageFile(quint16 languageId);

    QStringList LanguageFiles; // names without folder, sorted ignoring case
    QString LanguageFile;      // as stored; empty until a language is settled
    QList<QByteArray> Entries; // lines of the loaded file, in file order
    QString Folder;            // ends in '/'

private:
    void BuildIndex();
    // Tells, in the language just loaded, that the settings cannot be kept.
    void TellSettingsNotWritable();
    bool settingsNotWritable_ = false;
    QHash<QString, QString> index_; // case-folded key -> text of its first line
};

// The one translation table of the program, created before the first window.
extern TLocalize* Localize;

// Translate on the global table; the empty text while there is none.
QString Translate(const QString& key);
