#pragma once

#include <QByteArray>
#include <QList>

#include <ftdi.h>

#include <memory>

// The few libftdi1 calls FtdiDriver makes, behind an interface so that tests
// can stand in for the converter. The real one forwards to libftdi1 (and to
// libusb for the USB strings). One converter open at a time. Results as
// libftdi1 gives them: 0 or a count on success, negative on failure.
class FtdiCalls
{
public:
    // What a converter on the bus says of itself.
    struct UsbStrings
    {
        QByteArray Serial; // ASCII
        // The product's USB string descriptor as the device sends it: its
        // length, type 3, then UTF-16LE.
        QByteArray ProductDescriptor;
    };

    virtual ~FtdiCalls() = default;

    // ftdi_new and ftdi_usb_find_all: the converters on the bus in found, and
    // their number; negative when the bus cannot be searched.
    virtual int FindConverters(QList<UsbStrings>& found) = 0;
    // ftdi_usb_open_dev on converter index of the last search.
    virtual int Open(int index) = 0;
    // ftdi_usb_close and ftdi_free; harmless when nothing is open.
    virtual void Close() = 0;
    // ftdi_read_data: what has arrived, up to size bytes; 0 when nothing.
    virtual int ReadData(unsigned char* buffer, int size) = 0;
    virtual int WriteData(const unsigned char* buffer, int size) = 0;
    virtual int SetBaudRate(int baud) = 0;
    virtual int SetLineProperty(ftdi_bits_type bits, ftdi_stopbits_type stopBits,
                                ftdi_parity_type parity) = 0;
    virtual int SetFlowControl(int flow) = 0;
    virtual int SetFlowControlXonXoff(unsigned char xon, unsigned char xoff) = 0;
    virtual int SetDtr(int state) = 0;
    virtual int PurgeTransmit() = 0; // ftdi_tcoflush
    virtual int PurgeReceive() = 0;  // ftdi_tciflush
    // The context's usb_read_timeout and usb_write_timeout.
    virtual void SetUsbTimeouts(int readMs, int writeMs) = 0;
};

// The calls that reach libftdi1.
std::unique_ptr<FtdiCalls> MakeLibFtdiCalls();
