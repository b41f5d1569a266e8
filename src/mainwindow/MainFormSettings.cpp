// The main window's settings that survive a restart: its place and size,
// the chosen type, and the options of its menus.
#include "mainwindow/MainForm.h"

#include "mainwindow/MainFormWidgets.h"
#include "platform/Registry.h"

#include <QAction>
#include <QPoint>
#include <QRect>

namespace {
// The main window's settings, each declared here once.
const StoredSetting<int> kTop{kSettingsKey, "Top"};
const StoredSetting<int> kLeft{kSettingsKey, "Left"};
const StoredSetting<int> kHeight{kSettingsKey, "Height"};
const StoredSetting<int> kWidth{kSettingsKey, "Width"};
const StoredSetting<int> kListWidth{kSettingsKey, "ListBox.Width"};
const StoredSetting<int> kListRow{kSettingsKey, "ListBox.ItemIndex", -1};
const StoredSetting<bool> kToFront{kSettingsKey, "NewMsgVordergrund", false};
const StoredSetting<bool> kAutoSave{kSettingsKey, "AutoSave", false};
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
    // The program only writes decimal integers; anything else is ignored.
    auto number = [](const StoredSetting<int>& setting, int& target) {
        // A value that is not stored leaves the target as it was, and the caller learns of it
        // through the false result.
        if (!setting.IsStored())
            return false;
        target = setting.Read();
        return true;
    };

    // Starting from the current geometry means a missing setting keeps its present value. For
    // example, if only Top is stored, the window moves to the stored top at its current left.
    QRect bounds = geometry();
    int top = bounds.top(), left = bounds.left(), height = bounds.height(), width = bounds.width();
    const bool hasTop = number(kTop, top);
    const bool hasLeft = number(kLeft, left);
    const bool hasHeight = number(kHeight, height);
    const bool hasWidth = number(kWidth, width);
    // One stored coordinate is enough to move the window; the other comes from the current
    // geometry.
    if (hasTop || hasLeft)
        move(left, top);
    if (hasHeight || hasWidth)
        resize(std::max(width, 1), std::max(height, 1));

    int listWidth = listWidth_;
    if (number(kListWidth, listWidth)) {
        // A negative stored width is clamped to 0, and listWidthChosen_ records that the width
        // came from the settings.
        ApplyListWidth(std::max(listWidth, 0));
        listWidthChosen_ = true;
    }
    // storedItemIndex_ keeps its value when no row is stored.
    number(kListRow, storedItemIndex_);

    // Only a true value changes anything, so false leaves the menu item and alarm image as they
    // were built.
    if (kToFront.Read()) {
        NewMsgVordergrundMenuItem->setChecked(true);
        SetAlarmingImage(kImageAlarmOn);
    }
    if (kAutoSave.Read())
        AutoSaveMenuItem->setChecked(true);
}

void TMainForm::SaveSettings()
{
    // A maximized or minimized window stores its normal bounds, so the next start opens at its
    // restored size.
    const QRect bounds = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    // pos() is the frame's corner, the same point move() takes in LoadSettings. Only the state
    // that has no frame position falls back to the corner of the normal bounds.
    const QPoint corner = isMaximized() || isMinimized() ? bounds.topLeft() : pos();
    kTop.Write(corner.y());
    kLeft.Write(corner.x());
    kHeight.Write(bounds.height());
    kWidth.Write(bounds.width());
    // currentRow() gives -1 when no row is current.
    kListRow.Write(ListBox->currentRow());
    kToFront.Write(NewMsgVordergrundMenuItem->isChecked());
    kAutoSave.Write(AutoSaveMenuItem->isChecked());
}
