#pragma once

#include "bulletins/Bulletin.h"

#include <QByteArray>
#include <QString>

// The reading of one file as plain lines for a person at a terminal (UTF-8).
QByteArray TextReport(const bulletins::BulletinReading& reading, const QString& file);
