/*
 * Implements FtdiCalls over one libftdi1 context, which is made by the first search and freed on
 * Close. FindConverters keeps libftdi1's device list, along with a vector of its libusb devices in
 * the same order as the strings it returns, so that Open can take a converter by index. Open and
 * Close drop that list. The data and setting calls forward straight to libftdi1 on the context,
 * and SetUsbTimeouts writes the context's timeout fields.
 */
#include "receiver/drivers/FtdiCalls.h"

#include <libusb.h>

#include <vector>

namespace {
// Matches the largest length a one-byte descriptor length field can state.
constexpr int kUsbStringSize = 255;
// The language asked for when string descriptor 0 lists none.
constexpr uint16_t kUsEnglish = 0x0409;

class LibFtdiCalls final : public FtdiCalls
{
public:
    // Frees the context even if the owner never called Close.
    ~LibFtdiCalls() override { Close(); }

    int FindConverters(QList<UsbStrings>& found) override
    {
        found.clear();
        // A new search drops the previous list, so indices from an earlier search no longer name a
        // converter.
        ForgetSearch();
        if (!ftdi_)
            ftdi_ = ftdi_new();
        if (!ftdi_)
            return -1;
        const int n = ftdi_usb_find_all(ftdi_, &list_, 0, 0);
        // A libftdi1 error is passed on as it came, with found left empty.
        if (n < 0)
            return n;
        for (ftdi_device_list* d = list_; d; d = d->next) {
            // devices_ and found grow together, so index i in found is index i for Open.
            devices_.push_back(d->dev);
            found.append(ReadStrings(d->dev));
        }
        return static_cast<int>(devices_.size());
    }

    int Open(int index) override
    {
        // Without a search, or with an index outside the last search, nothing is opened.
        if (!ftdi_ || index < 0 || index >= static_cast<int>(devices_.size()))
            return -1;
        const int rc = ftdi_usb_open_dev(ftdi_, devices_[static_cast<size_t>(index)]);
        ForgetSearch(); // the open device holds its own reference
        return rc;
    }

    void Close() override
    {
        ForgetSearch();
        if (!ftdi_)
            return;
        ftdi_usb_close(ftdi_);
        ftdi_free(ftdi_);
        // The next FindConverters then makes a fresh context.
        ftdi_ = nullptr;
    }

    // These forwarding calls dereference ftdi_, so they need a context made by FindConverters and
    // not yet freed by Close.
    int ReadData(unsigned char* buffer, int size) override { return ftdi_read_data(ftdi_, buffer, size); }
    int WriteData(const unsigned char* buffer, int size) override
    {
        return ftdi_write_data(ftdi_, buffer, size);
    }
    int SetBaudRate(int baud) override { return ftdi_set_baudrate(ftdi_, baud); }
    int SetLineProperty(ftdi_bits_type bits, ftdi_stopbits_type stopBits, ftdi_parity_type parity) override
    {
        return ftdi_set_line_property(ftdi_, bits, stopBits, parity);
    }
    int SetFlowControl(int flow) override { return ftdi_setflowctrl(ftdi_, flow); }
    int SetFlowControlXonXoff(unsigned char xon, unsigned char xoff) override
    {
        return ftdi_setflowctrl_xonxoff(ftdi_, xon, xoff);
    }
    int SetDtr(int state) override { return ftdi_setdtr(ftdi_, state); }
    int PurgeTransmit() override { return ftdi_tcoflush(ftdi_); }
    int PurgeReceive() override { return ftdi_tciflush(ftdi_); }
    void SetUsbTimeouts(int readMs, int writeMs) override
    {
        ftdi_->usb_read_timeout = readMs;
        ftdi_->usb_write_timeout = writeMs;
    }

private:
    void ForgetSearch()
    {
        if (list_)
            ftdi_list_free(&list_);
        list_ = nullptr;
        devices_.clear();
    }

    // libftdi1 hands out the strings through libusb's ASCII call, which makes
    // every letter beyond ASCII a '?'; the product string is read as the
    // device sends it instead.
    static UsbStrings ReadStrings(libusb_device* device)
    {
        UsbStrings strings;
        libusb_device_descriptor descriptor = {};
        // On any libusb failure, the strings found so far are returned and the rest stay empty.
        if (libusb_get_device_descriptor(device, &descriptor) < 0)
            return strings;
        libusb_device_handle* handle = nullptr;
        if (libusb_open(device, &handle) < 0)
            return strings;
        unsigned char buffer[kUsbStringSize] = {};
        int n = libusb_get_string_descriptor_ascii(handle, descriptor.iSerialNumber, buffer, sizeof buffer);
        if (n > 0)
            strings.Serial = QByteArray(reinterpret_cast<const char*>(buffer), n);
        // String descriptor 0 lists the languages the device speaks.
        uint16_t language = kUsEnglish;
        // Descriptor 0 holds its length, its type, then language IDs of two bytes each, low byte
        // first. Four bytes are the least that carry the first ID.
        n = libusb_get_string_descriptor(handle, 0, 0, buffer, sizeof buffer);
        if (n >= 4)
            language = static_cast<uint16_t>(buffer[2] | buffer[3] << 8);
        n = libusb_get_string_descriptor(handle, descriptor.iProduct, language, buffer, sizeof buffer);
        // iProduct 0 means the device has no product string, so whatever the call put in the
        // buffer is not kept.
        if (descriptor.iProduct != 0 && n > 0)
            strings.ProductDescriptor = QByteArray(reinterpret_cast<const char*>(buffer), n);
        libusb_close(handle);
        return strings;
    }

    ftdi_context* ftdi_ = nullptr;
    ftdi_device_list* list_ = nullptr;
    std::vector<libusb_device*> devices_;
};
} // namespace

std::unique_ptr<FtdiCalls> MakeLibFtdiCalls()
{
    return std::make_unique<LibFtdiCalls>();
}
