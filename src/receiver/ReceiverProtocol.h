#pragma once

#include <QtGlobal>

// Timing and sizes of the receiver's command protocol, shared by the commands,
// the bulk transfers and the tests.

// The time-outs a freshly opened channel has until the command sets its own.
inline constexpr int kOpenTimeoutMs = 1000;
// Pause before reading a short reply, and its read/write time-outs.
inline constexpr int kReplyPauseMs = 50;
inline constexpr int kShortReplyTimeoutMs = 150;
// Pause after the Synop switches and after stopping the live stream.
inline constexpr int kSettlePauseMs = 100;
// One round of the wait for the receiver's confirmation after "c" and "u".
inline constexpr int kConfirmPollMs = 100;
// A receiver that never confirms deleting its memory or taking a new size
// must not hold the program for ever: after this much clock time the command
// gives up.
inline constexpr qint64 kConfirmWaitLimitMs = 60000;
// Time-outs of the live stream reads.
inline constexpr int kTickerTimeoutMs = 50;
// Bulk transfers: the receiver may take this long to start, then
// kBulkChunkTimeoutMs between read-out chunks.
inline constexpr int kBulkFirstTimeoutMs = 3000;
inline constexpr int kBulkChunkTimeoutMs = 750;
inline constexpr int kBulkWriteTimeoutMs = 150;
// A read-out moves the memory in chunks of 30 pages of 264 bytes; a new
// message comes in one read of at most this many bytes.
inline constexpr int kPagesPerChunk = 30;
inline constexpr int kReadOutChunkSize = kPagesPerChunk * 264;
inline constexpr int kNewMessageReadSize = 16896;
