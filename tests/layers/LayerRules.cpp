/*
 * Reads each folder's README layer lines into rules and checks one source file's includes against
 * them. AddFolder keeps the "May use:" and "Qt:" lists and marks the folder valid only when both
 * lines are present. Check finds the file's owner as the longest folder key prefixing its path,
 * then tests each include line. Quoted includes resolve to a folder, first under src/ and then
 * beside the file; angle includes map to a Qt module, either from a QtXxx/ prefix or from the
 * table given to SetQtModules. QtModulesOfHeaders builds that table from an installed Qt headers
 * folder.
 */
#include "LayerRules.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Splits on commas, trims, drops one trailing period and leaves out empty items and "nothing":
// "May use: nothing" gives an empty list, and " src/a, src/b." gives src/a and src/b.
QStringList Items(const QString& list)
{
    QStringList items;
    for (QString item : list.split(QLatin1Char(','))) {
        item = item.trimmed();
        if (item.endsWith(QLatin1Char('.')))
            item.chop(1);
        if (!item.isEmpty() && item != QLatin1String("nothing"))
            items.append(item);
    }
    return items;
}
} // namespace

// Lines count only when they start with the prefix after trimming, and a later line of the same
// kind replaces an earlier one; mid(8) skips "May use:". Adding the same folder again replaces its
// rules.
void LayerRules::AddFolder(const QString& folder, const QString& readme)
{
    Folder rules;
    bool hasUse = false, hasQt = false;
    for (const QString& raw : readme.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("May use:"))) {
            rules.mayUse = Items(line.mid(8));
            hasUse = true;
        } else if (line.startsWith(QLatin1String("Qt:"))) {
            rules.qt = Items(line.mid(3));
            hasQt = true;
        }
    }
    rules.valid = hasUse && hasQt;
    folders_.insert(folder, rules);
}

// False both for folders never added and for folders whose README lacks either line.
bool LayerRules::Knows(const QString& folder) const
{
    const auto it = folders_.find(folder);
    return it != folders_.end() && it->valid;
}

// Folders are visited in key order, so src/a is reported before src/b. A named folder counts as
// present even if its own README is invalid; that case is reported once, under its own name.
QStringList LayerRules::Problems() const
{
    QStringList problems;
    for (auto it = folders_.begin(); it != folders_.end(); ++it) {
        if (!it->valid)
            problems.append(it.key() + QStringLiteral("/README.md: no \"May use:\" and \"Qt:\" lines"));
        for (const QString& used : it->mayUse)
            if (!folders_.contains(used))
                problems.append(it.key() + QStringLiteral("/README.md: names ") + used +
                                QStringLiteral(", which has no README.md"));
    }
    return problems;
}

// Longest key followed by a slash: with src/store and src/store/deep, "src/store/deep/D.cpp"
// belongs to src/store/deep. The slash keeps "src/storage/x" out of src/store. Empty when no
// folder matches.
QString LayerRules::OwnerOf(const QString& path) const
{
    QString best;
    for (auto it = folders_.begin(); it != folders_.end(); ++it)
        if (path.startsWith(it.key() + QLatin1Char('/')) && it.key().size() > best.size())
            best = it.key();
    return best;
}

QStringList LayerRules::Check(const QString& file, const QString& text) const
{
    const QString owner = OwnerOf(file);
    if (owner.isEmpty() || !folders_.value(owner).valid)
        return {file + QStringLiteral(": no README.md with layer lines in its folder")};
    const Folder& rules = folders_[owner];
    // Anchored at the line start, so "// #include" does not match; capture 1 is the opening < or
    // ", capture 2 the name.
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));

    QStringList breaches;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = include.match(lines[i]);
        if (!m.hasMatch())
            continue;
        // Lines are numbered from 1, so index i is line i+1.
        const QString where = file + QLatin1Char(':') + QString::number(i + 1) + QStringLiteral(": ") + owner;
        const QString name = m.captured(2);
        if (m.captured(1) == QLatin1String("\"")) {
            if (!name.contains(QLatin1Char('/')))
                continue; // beside the file
            // "platform/Clock.h" resolves to src/platform through the src/ root. Only when that
            // fails is the name tried against the file's own folder, with cleanPath folding any
            // "..".
            QString target = OwnerOf(QStringLiteral("src/") + name);
            if (target.isEmpty()) // relative to the file's own folder
                target = OwnerOf(QDir::cleanPath(QFileInfo(file).path() + QLatin1Char('/') + name));
            // Includes into the owner's own folder and includes of no known folder both pass; a
            // sub-folder with its own README is a different owner, so it must be listed.
            if (!target.isEmpty() && target != owner && !rules.mayUse.contains(target))
                breaches.append(where + QStringLiteral(" may not use ") + target +
                                QStringLiteral(" (May use: ") + rules.mayUse.join(QStringLiteral(", ")) +
                                QLatin1Char(')'));
            continue;
        }
        QString module;
        // "QtWidgets/QWidget" takes its first part, "QtWidgets", and drops "Qt" to give "Widgets".
        // Other names go through the table, and names not in it, such as <memory>, give an empty
        // module and are ignored.
        if (name.startsWith(QLatin1String("Qt")) && name.contains(QLatin1Char('/')))
            module = name.section(QLatin1Char('/'), 0, 0).mid(2);
        else
            module = qtModules_.value(name);
        if (!module.isEmpty() && !rules.qt.contains(module))
            breaches.append(where + QStringLiteral(" may not use Qt ") + module + QStringLiteral(" (Qt: ") +
                            rules.qt.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    return breaches;
}

// Each Qt* folder's name minus "Qt" is the module; class headers such as QWidget (capital Q, no
// dot) and plain headers such as qwidget.h are kept. A header name found in several folders keeps
// the first folder listed.
QHash<QString, QString> QtModulesOfHeaders(const QString& headersPath)
{
    QHash<QString, QString> modules;
    const QDir root(headersPath);
    for (const QString& dir : root.entryList({QStringLiteral("Qt*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString module = dir.mid(2);
        for (const QString& header : QDir(root.filePath(dir)).entryList(QDir::Files)) {
            const bool classHeader =
                header.startsWith(QLatin1Char('Q')) && !header.contains(QLatin1Char('.'));
            const bool plainHeader =
                header.startsWith(QLatin1Char('q')) && header.endsWith(QLatin1String(".h"));
            if ((classHeader || plainHeader) && !modules.contains(header))
                modules.insert(header, module);
        }
    }
    return modules;
}
