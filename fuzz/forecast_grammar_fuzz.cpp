// Any bytes as a forecast field of each kind: no clause lost, a clause read
// whole or not at all, figures only from a field read whole and in range.
#include "bulletins/ForecastGrammar.h"

#include <cctype>
#include <cstddef>
#include <cstdint>

using namespace bulletins;

namespace {
QByteArray Substance(QByteArrayView text)
{
    QByteArray out;
    for (const char c : text)
        if (c != ',' && c != '.' && !std::isspace(static_cast<unsigned char>(c)))
            out += c;
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Vocabulary none = [](const QString&) { return QString(); };
    for (const FieldKind kind : {FieldKind::Wind, FieldKind::Weather, FieldKind::Sea}) {
        const FieldReading f = ReadField(kind, bytes);
        QByteArray joined;
        for (const Clause& c : f.Clauses) {
            joined += c.De;
            if (c.Known == c.Terms.isEmpty())
                __builtin_trap();
        }
        if (Substance(joined) != Substance(bytes))
            __builtin_trap();
        if (!f.AllKnown() && (f.ForceMax || f.GustMax || f.SeaMaxM || !f.Visibility.isEmpty()))
            __builtin_trap();
        if ((f.ForceMax && (*f.ForceMax < 0 || *f.ForceMax > 12)) ||
            (f.SeaMaxM && (*f.SeaMaxM < 0 || *f.SeaMaxM > 20)))
            __builtin_trap();
        RenderField(f, none);
    }
    SituationGlossary(bytes);
    return 0;
}
