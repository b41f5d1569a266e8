// Any bytes as a WODL45: the reader always answers all three sea areas and
// both coasts, and never says "none" for a part it did not find.
#include "bulletins/Bulletin.h"

#include <algorithm>

#include <QJsonDocument>
#include <QTimeZone>

#include <cstddef>
#include <cstdint>

using namespace bulletins;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QDateTime received(QDate(2026, 10, 7), QTime(12, 20), QTimeZone::utc());
    const Wodl45Reading r = ReadWodl45(bytes, received);
    if (r.Sea.size() != 3 || r.Coasts.size() != 2)
        __builtin_trap();
    for (const SeaAreaReading& area : r.Sea) {
        if (area.State == Status::None && area.Text.isEmpty())
            __builtin_trap();
        if (area.State == Status::Warning && !area.MeanMax)
            __builtin_trap();
    }
    for (const CoastReading& coast : r.Coasts) {
        if (!coast.Found && coast.State != Status::Unknown)
            __builtin_trap();
        for (const SectionReading& section : coast.Sections) {
            if (section.State == Status::None && coast.State == Status::Unknown)
                __builtin_trap();
        }
    }
    const bool anyNotNone =
        std::any_of(r.Sea.begin(), r.Sea.end(), [](const auto& a) { return a.State != Status::None; }) ||
        std::any_of(r.Coasts.begin(), r.Coasts.end(), [](const auto& c) { return c.State != Status::None; });
    if (anyNotNone != r.MustAlert())
        __builtin_trap();
    // The whole tool path: whatever reader it picks, the JSON parses.
    const BulletinReading reading = ReadBulletin(bytes, received);
    if (QJsonDocument::fromJson(ToJson(reading, QStringLiteral("fuzz"))).isNull())
        __builtin_trap();
    return 0;
}
