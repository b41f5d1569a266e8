#pragma once

#include <QByteArray>
#include <QList>

// Bytes of one bulletin as the history keeps them, and what it derives from
// them. Pure functions: no files, no clock.

// The lines joined by CR LF: a filed message as the receiver sent it (the
// store keeps the lines without their ends).
QByteArray JoinLines(const QList<QByteArray>& lines);

// What a repeat is recognised by: every line without its end and trailing
// blanks; blank lines, the "ZCZC nnn" line and "NNNN" at either end left out
// (the broadcast's frame, not the bulletin: its number changes with every
// transmission).
QByteArray ComparableText(const QByteArray& raw);
// SHA-256 of ComparableText.
QByteArray ContentHash(const QByteArray& raw);

// Characters no bulletin uses: control bytes other than line ends and tab,
// the bytes Windows-1252 leaves undefined or to typography, and ASCII signs
// the broadcast alphabet cannot send. Fewer means a better copy.
int GarbledCount(const QByteArray& raw);

// One bulletin found in a file, with its bytes exactly as they stand there.
struct FileBulletin
{
    QByteArray Raw;
    QByteArray HeadingLine; // empty when the bulletin has none
};

// The bulletins of a saved text file, a raw copy or a bulletin file: each
// starts at a "ZCZC" line or at a heading line; text in front of the first
// one (a test loop, a blank line) belongs to none; blank lines and the
// view's rows of stars between bulletins are dropped. An archive file
// ("begin" ... "end" blocks) gives its messages.
QList<FileBulletin> SplitBulletinFile(const QByteArray& content);
