/*
 * Checks that UseToolkitLanguage switches the toolkit's own button texts, shown here by a message
 * box's Cancel button. A new language replaces the one before, and an empty code, as well as a
 * rejected one, removes it and returns false. Only plain language codes are accepted, with
 * surrounding spaces and a region suffix allowed.
 */
#include "widgets/ToolkitLanguage.h"

#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// What a message box's Cancel button says now.
QString CancelText()
{
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
    // The "&" of a mnemonic is removed so the text compares with the plain word.
    return box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&'));
}

class ToolkitLanguageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Both languages used below must have the toolkit's translation files installed; otherwise
        // the test is skipped rather than failed.
        for (const char* code : {"de", "nl"}) {
            if (!QFile::exists(folder + QStringLiteral("/qtbase_%1.qm").arg(QLatin1String(code))))
                GTEST_SKIP()
                    << "the toolkit's translations are not installed (package qt6-translations-l10n)";
        }
    }
    // Back to the default language, so later tests see the toolkit's English texts.
    void TearDown() override { UseToolkitLanguage(QString()); }
};
} // namespace

TEST_F(ToolkitLanguageTest, TheToolkitsButtonsFollowTheLanguage)
{
    EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));
    EXPECT_TRUE(UseToolkitLanguage(QStringLiteral("de")));
    EXPECT_EQ(CancelText(), QStringLiteral("Abbrechen"));
    // A second language replaces the first, it does not stack on it.
    EXPECT_TRUE(UseToolkitLanguage(QStringLiteral("nl")));
    EXPECT_EQ(CancelText(), QStringLiteral("Annuleren"));
    EXPECT_FALSE(UseToolkitLanguage(QString()));
    EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));
}

TEST_F(ToolkitLanguageTest, OnlyAPlainLanguageCodeNamesAFile)
{
    UseToolkitLanguage(QStringLiteral("de"));
    // Path-like codes, unknown or too-short codes, a blank and two words are all refused, and each
    // refusal also removes German loaded before it.
    for (const char* code : {"../../../etc/passwd", "de/../de", "xx", "d", " ", "de de"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(UseToolkitLanguage(QLatin1String(code)));
        EXPECT_EQ(CancelText(), QStringLiteral("Cancel")); // the earlier one is gone too
    }
    // Surrounding spaces are trimmed, and "de-DE" is accepted as German.
    EXPECT_TRUE(UseToolkitLanguage(QStringLiteral(" de ")));
    EXPECT_TRUE(UseToolkitLanguage(QStringLiteral("de-DE")));
    EXPECT_EQ(CancelText(), QStringLiteral("Abbrechen"));
}
