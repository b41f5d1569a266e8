/*
 * Checks the message-box helpers: a hook set with SetMessageBoxHook or SetModalHook answers in
 * place of a real box or dialog and receives the request. Without a hook, ShowMessageBox shows a
 * real QMessageBox over the request's parent, with the text as plain text. The application title
 * falls back to the application's name while none is set.
 */
#include "widgets/MessageBoxes.h"
#include "support/GlobalState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class MessageBoxesTest : public ProgramFixture
{
};
} // namespace

TEST_F(MessageBoxesTest, AHookAnswersInsteadOfTheBox)
{
    QList<MessageBoxRequest> seen;
    SetMessageBoxHook([&seen](const MessageBoxRequest& request) {
        seen.append(request);
        return QMessageBox::Cancel;
    });
    MessageBoxRequest request;
    request.Text = QStringLiteral("Sure?");
    request.Buttons = QMessageBox::Ok | QMessageBox::Cancel;
    EXPECT_EQ(ShowMessageBox(request), QMessageBox::Cancel);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().Text, QStringLiteral("Sure?"));

    QDialog dialog;
    // The modal hook's return value becomes ShowModal's result, without the dialog being shown.
    SetModalHook([](QDialog&) { return int(QDialog::Accepted); });
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
}

TEST_F(MessageBoxesTest, WithoutAHookARealBoxShowsTheTextAsTypedOverItsWindow)
{
    QWidget owner;
    MessageBoxRequest request;
    request.Title = QStringLiteral("Title");
    request.Text = QStringLiteral("<b>log.txt</b>: no room");
    request.Parent = &owner;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QWidget* parent = nullptr;
    // ShowMessageBox blocks in the box's own event loop, so this zero-delay timer runs while the
    // box is up; it records what the box shows and clicks Ok to end it.
    QTimer::singleShot(0, &owner, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        format = box->textFormat();
        parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ShowMessageBox(request), QMessageBox::Ok);
    EXPECT_EQ(shown, request.Text);
    // Plain text format makes the markup in the request text appear as typed instead of being
    // rendered.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(parent, &owner);
}

TEST_F(MessageBoxesTest, PlainBoxesCarryTheApplicationTitleOnceItIsSet)
{
    SetApplicationTitle(QString());
    EXPECT_EQ(ApplicationTitle(), QCoreApplication::applicationName());
    SetApplicationTitle(QStringLiteral("PC Nimbolo V:2.3"));
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("PC Nimbolo V:2.3"));
    // The title is emptied again so later tests see the default.
    SetApplicationTitle(QString());
}
