/*
 * Stands in for a USB driver in tests. Each call appends a readable line such as "Read 8" or "Baud
 * 460800" to calls and returns the status set for its operation in failing, or 0. Reads hand out
 * the scripted replies one per call. The queue count is either fixed or the size of the next
 * reply, so a test can script a whole exchange and then check the order of calls.
 */
#pragma once

#include "receiver/UsbDriver.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>

// A driver that writes down every call and answers from a script: reads take
// the next scripted reply, any operation can be told to fail.
class RecordingDriver final : public UsbDriver
{
public:
    QStringList calls;
    QHash<QString, int> failing; // operation name -> status to return
    QList<QByteArray> replies;   // one per read, in order
    QByteArray description = "ORVEKAN";
    // Nonzero fixes what GetQueueStatus reports; at 0 it reports the next reply's size, or 0 when
    // none is left.
    quint32 queued = 0; // 0: as many bytes as the next reply holds

    int OpenBySerialNumber(const char* serial, quint32* handle) override
    {
        calls << QStringLiteral("Open %1").arg(QString::fromLatin1(serial));
        if (int s = Status("Open"))
            return s;
        *handle = 7;
        return 0;
    }
    int Close(quint32) override { return Record("Close"); }
    int Read(quint32, quint8* buffer, quint32 count, quint32* delivered) override
    {
        calls << QStringLiteral("Read %1").arg(count);
        // The reply is used up even when the read is set to fail; with none left the read delivers
        // 0 bytes.
        const QByteArray reply = replies.isEmpty() ? QByteArray() : replies.takeFirst();
        // Bytes beyond count are dropped, not kept: reading "abcdef" with count 4 delivers "abcd",
        // and the next read starts on the next reply.
        const quint32 n = std::min<quint32>(count, static_cast<quint32>(reply.size()));
        std::memcpy(buffer, reply.constData(), n);
        *delivered = n;
        return Status("Read");
    }
    int Write(quint32, const quint8* buffer, quint32 count, quint32* written) override
    {
        calls << QStringLiteral("Write ") +
                     QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(buffer), count).toHex(' '));
        *written = failing.contains("Write") ? 0 : count;
        return Status("Write");
    }
    int SetBaudRate(quint32, quint32 baud) override
    {
        return Record(QStringLiteral("Baud %1").arg(baud), "Baud");
    }
    int SetDataCharacteristics(quint32, quint8 bits, quint8 stop, quint8 parity) override
    {
        return Record(QStringLiteral("Data %1 %2 %3").arg(bits).arg(stop).arg(parity), "Data");
    }
    int SetFlowControl(quint32, quint16 flow, quint8 xon, quint8 xoff) override
    {
        return Record(QStringLiteral("Flow %1 %2 %3").arg(flow).arg(xon).arg(xoff), "Flow");
    }
    int SetDtr(quint32) override { return Record("Dtr"); }
    int Purge(quint32, quint32 mask) override
    {
        return Record(QStringLiteral("Purge %1").arg(mask), "Purge");
    }
    int SetTimeouts(quint32, quint32 readMs, quint32 writeMs) override
    {
        return Record(QStringLiteral("Timeouts %1 %2").arg(readMs).arg(writeMs), "Timeouts");
    }
    int GetQueueStatus(quint32, quint32* count) override
    {
        *count = queued ? queued : (replies.isEmpty() ? 0u : static_cast<quint32>(replies.first().size()));
        return Record("Queue");
    }
    int GetDeviceInfo(quint32, char* serial, char* text) override
    {
        std::memset(serial, 0, 101);
        std::memset(text, 0, 101);
        std::memcpy(text, description.constData(), std::min<size_t>(101, description.size()));
        return Record("Info");
    }

private:
    int Status(const QString& name) const { return failing.value(name, 0); }
    int Record(const QString& call, const QString& name = QString())
    {
        calls << call;
        // Calls without arguments use their own text as the failing key (Close, Dtr, Queue, Info);
        // the others pass a short name such as "Baud", so a failure applies whatever the
        // arguments.
        return Status(name.isEmpty() ? call : name);
    }
};
