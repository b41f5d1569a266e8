#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Replaces a file's content so that a reader sees the old file or the new
// one, never half of either: the bytes go to a temporary file in the same
// folder, which then takes the file's name. False when that failed (error
// says why); the old file then stays as it was. beforeReplace, when given,
// runs after the new bytes are written and before they take the name.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         const std::function<void()>& beforeReplace = {});
