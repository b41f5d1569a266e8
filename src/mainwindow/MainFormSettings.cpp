// The main window's settings that survive a restart: its place and size,
// the chosen type, and the options of its menus.
#include "mainwindow/MainForm.h"

#include "mainwindow/MainFormWidgets.h"
#include "platform/Registry.h"

#include <QAction>
#include <QPoint>
#include <QRect>

namespace {
const QString kSettings = QString::fromLatin1(kSettingsKey);

QString BoolText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

bool TMainForm::WriteRegKeySZ(RegRoot root, const QString& keyPath, const QString& valueName,
                              const QString& value)
{
    return ::WriteRegKeySZ(root, keyPath, valueName, value);
}

bool TMainForm::ReadRegKeySZ(RegRoot root, const QString& keyPath, const QString& valueName, QString& value)
{
    return ::ReadRegKeySZ(root, keyPath, valueName, value);
}

bool TMainForm::DeleteRegValue(RegRoot root, const QString& keyPath, const QString& valueName)
{
    return ::DeleteRegValue(root, keyPath, valueName);
}

void TMainForm::LoadSettings()
{
    auto number = [this](const char* name, int& target) {
        QString text;
        if (!ReadRegKeySZ(RegRoot::CurrentUser, kSettings, QLatin1String(name), text))
            return false;
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // The program only writes decimal integers; anything else is ignored.
        if (ok)
            target = value;
        return ok;
    };

    QRect bounds = geometry();
    int top = bounds.top(), left = bounds.left(), height = bounds.height(), width = bounds.width();
    const bool hasTop = number("Top", top);
    const bool hasLeft = number("Left", left);
    const bool hasHeight = number("Height", height);
    const bool hasWidth = number("Width", width);
    if (hasTop || hasLeft)
        move(left, top);
    if (hasHeight || hasWidth)
        resize(std::max(width, 1), std::max(height, 1));

    int listWidth = listWidth_;
    if (number("ListBox.Width", listWidth)) {
        ApplyListWidth(std::max(listWidth, 0));
        listWidthChosen_ = true;
    }
    number("ListBox.ItemIndex", storedItemIndex_);

    QString text;
    if (ReadRegKeySZ(RegRoot::CurrentUser, kSettings, QStringLiteral("NewMsgVordergrund"), text) &&
        text == QLatin1String("true")) {
        NewMsgVordergrundMenuItem->setChecked(true);
        SetAlarmingImage(kImageAlarmOn);
    }
    if (ReadRegKeySZ(RegRoot::CurrentUser, kSettings, QStringLiteral("AutoSave"), text) &&
        text == QLatin1String("true"))
        AutoSaveMenuItem->setChecked(true);
}

void TMainForm::SaveSettings()
{
    const QRect bounds = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    const QPoint corner = isMaximized() || isMinimized() ? bounds.topLeft() : pos();
    WriteRegKeySZ(RegRoot::CurrentUser, kSettings, QStringLiteral("Top"), QString::number(corner.y()));
    WriteRegKeySZ(RegRoot::CurrentUser, kSettings, QStringLiteral("Left"), QString::number(corner.x()));
    WriteRegKeySZ(RegRoot::CurrentUser, kSettings, QStringLiteral("Height"),
                  QString::number(bounds.height()));
    WriteRegKeySZ(RegRoot::CurrentUser, kSettings, QStringLiteral("Width"), QString::number(bounds.width()));
    WriteRegKeySZ(RegRoot::CurrentUser, kSettings, QStringLiteral("ListBox.ItemIndex"),
                  QString::number(ListBox->currentRow()));
    WriteRegKeySZ(RegRoot::CurrentUser, kSettings, QStringLiteral("NewMsgVordergrund"),
                  BoolText(NewMsgVordergrundMenuItem->isChecked()));
    WriteRegKeySZ(RegRoot::CurrentUser, kSettings, QStringLiteral("AutoSave"),
                  BoolText(AutoSaveMenuItem->isChecked()));
}
