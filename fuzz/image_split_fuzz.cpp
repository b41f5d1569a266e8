// Any bytes as a receiver memory image: split into lines and messages and
// filed through the store's rules. Checks what filing promises, and that the
// fast splitting gives exactly what feeding the bytes one by one gives.
#include "store/LineAssembly.h"
#include "store/WetterData.h"

#include <cstring>

namespace {
TWetterData* NewStore()
{
    DataFolder = QStringLiteral("/nonexistent-nimbolo-fuzz/");
    return new TWetterData();
}

int ReferenceSplit(TWetterData& store, const uint8_t* data, size_t size)
{
    int result = -1;
    store.CurrentMessage.clear();
    LineAssembly assembly;
    for (size_t i = 0; i < size; ++i)
        if (assembly.Feed(data[i], store.CurrentMessage) && data[i] == 0x81) {
            result = store.StoreMessage();
            store.CurrentMessage.clear();
        }
    return result;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TWetterData* store = NewStore();
    static TWetterData* reference = NewStore();
    for (TWetterData* s : {store, reference}) {
        s->ClearAllMessages();
        s->ResetNewFlags();
    }
    const size_t n = std::min<size_t>(size, kMemoryImageSize);
    std::memcpy(store->MemoryImage.get(), data, n);
    PlainStatusBar status;
    const int type = store->SplitMemoryImage(static_cast<qint64>(n), status);
    if (type != ReferenceSplit(*reference, data, n) || store->CurrentMessage != reference->CurrentMessage)
        __builtin_trap();
    if (type < -1 || type > kTypeCount || type == 0)
        __builtin_trap();
    for (int t = 1; t <= kTypeCount; ++t) {
        bool gap = false;
        for (int s = 1; s <= kSlotCount; ++s) {
            const TLines& m = store->Messages[t][s];
            if (m != reference->Messages[t][s])
                __builtin_trap();
            if (m.isEmpty()) {
                gap = true;
                continue;
            }
            if (gap || m.size() < 3)
                __builtin_trap(); // filled slots run from slot 1 without gaps; at least 3 lines
            for (const QByteArray& line : m)
                if (line.contains('\r') || line.contains('\n') || line.contains('\0') ||
                    line.contains('\x81'))
                    __builtin_trap();
        }
    }
    return 0;
}
