/*
 * Keeps at most one toolkit translation installed: a function-local static owns it, each call
 * removes the old one first, and a new one is installed only when the code passes the tag pattern
 * and its file loads.
 */
#include "widgets/ToolkitLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <memory>

namespace {
std::unique_ptr<QTranslator>& Installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
} // namespace

bool UseToolkitLanguage(const QString& languageCode)
{
    if (Installed()) {
        QCoreApplication::removeTranslator(Installed().get());
        Installed().reset();
    }
    // The code comes from a language file: only a plain language tag may
    // become part of a file name.
    static const QRegularExpression tag(QStringLiteral("^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})?$"));
    const QString code = languageCode.trimmed();
    if (!tag.match(code).hasMatch())
        return false;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // For example pt-BR asks for qtbase_pt_BR; QTranslator::load also tries names cut back at
    // underscores, so qtbase_pt can answer.
    if (!translator->load(QStringLiteral("qtbase_") + QString(code).replace(u'-', u'_'), folder))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // Moved in only after installing, so the static owns exactly the installed object and the next
    // call can remove it.
    Installed() = std::move(translator);
    return true;
}
