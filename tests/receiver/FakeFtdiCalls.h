/*
 * Gives FtdiDriver a scripted converter. The shared FakeFtdiState lists the converters
 * FindConverters reports, the bytes due at given clock times, and counters the test reads back.
 * Reads and receive purges first move every arrival whose time has come into the received buffer,
 * so what a read sees depends on the clock at the moment of the call.
 */
#pragma once

#include "platform/Clock.h"
#include "receiver/drivers/FtdiCalls.h"

#include <QList>

#include <memory>
#include <utility>

// Stands in for libftdi1 behind FtdiDriver: converters on a pretend bus, and
// bytes that reach the converter at set times of the clock. The test keeps
// the state; the driver owns the calls.
struct FakeFtdiState
{
    QList<FtdiCalls::UsbStrings> converters;
    // Keep this in time order. Arrive stops at the first entry not yet due, so a later entry
    // placed ahead of an earlier one holds the earlier one back.
    QList<std::pair<qint64, QByteArray>> arrivals; // (ms on the clock, bytes)
    QByteArray received;                           // in the converter, not yet fetched
    QByteArray written;
    int openIndex = -1;
    int closeCalls = 0;
    int readCalls = 0;
    // When set, reads return -1 without moving any arrival.
    bool readFails = false;
    int usbReadTimeout = -1;
    int usbWriteTimeout = -1;
    int transmitPurges = 0;
    int receivePurges = 0;
};

class FakeFtdiCalls final : public FtdiCalls
{
public:
    FakeFtdiCalls(std::shared_ptr<FakeFtdiState> state, const Clock& clock)
        : state_(std::move(state)), clock_(clock)
    {}

    int FindConverters(QList<UsbStrings>& found) override
    {
        found = state_->converters;
        return static_cast<int>(found.size());
    }
    int Open(int index) override
    {
        state_->openIndex = index;
        return 0;
    }
    void Close() override
    {
        ++state_->closeCalls;
        // -1 means no converter is open.
        state_->openIndex = -1;
    }
    int ReadData(unsigned char* buffer, int size) override
    {
        ++state_->readCalls;
        if (state_->readFails)
            return -1;
        Arrive();
        // Copies at most size bytes and keeps the rest for the next read; returns 0 when nothing
        // has arrived.
        const int n = std::min<int>(size, static_cast<int>(state_->received.size()));
        std::copy_n(state_->received.constData(), n, buffer);
        state_->received.remove(0, n);
        return n;
    }
    int WriteData(const unsigned char* buffer, int size) override
    {
        // Every write is accepted whole.
        state_->written.append(reinterpret_cast<const char*>(buffer), size);
        return size;
    }
    int SetBaudRate(int) override { return 0; }
    int SetLineProperty(ftdi_bits_type, ftdi_stopbits_type, ftdi_parity_type) override { return 0; }
    int SetFlowControl(int) override { return 0; }
    int SetFlowControlXonXoff(unsigned char, unsigned char) override { return 0; }
    int SetDtr(int) override { return 0; }
    int PurgeTransmit() override
    {
        ++state_->transmitPurges;
        return 0;
    }
    int PurgeReceive() override
    {
        ++state_->receivePurges;
        // Bytes already due are moved in first so the purge drops them too; those due later
        // survive it.
        Arrive();
        state_->received.clear();
        return 0;
    }
    void SetUsbTimeouts(int readMs, int writeMs) override
    {
        state_->usbReadTimeout = readMs;
        state_->usbWriteTimeout = writeMs;
    }

private:
    void Arrive()
    {
        while (!state_->arrivals.isEmpty() && state_->arrivals.first().first <= clock_.NowMs())
            state_->received.append(state_->arrivals.takeFirst().second);
    }

    std::shared_ptr<FakeFtdiState> state_;
    const Clock& clock_;
};
