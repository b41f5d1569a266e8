#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The catalogue of message types in one place: their numbers (1 to 20, as
// the receiver files them), which of them are warnings, and which headings
// belong to which type. Everything that sorts or filters by type asks here.
namespace MessageTypes {
inline constexpr int kCount = 20;
inline constexpr int kFqen50 = 4;
inline constexpr int kFqen51 = 5;
inline constexpr int kFqmm60 = 10;
inline constexpr int kWodl45 = 16;
inline constexpr int kWwxx60 = 17;
inline constexpr int kWobq61 = 18;
inline constexpr int kWoen69 = 19;
inline constexpr int kSynops = 20;
// None of the twenty: a bulletin the catalogue does not know.
inline constexpr int kOther = kCount;

// The warning bulletins among the types.
bool IsWarning(int type);
QList<int> WarningTypes();

// The type of a heading line or heading ("FQEN50 EDZW 070800", "WODL45"):
// its own heading or one of its other forms (the open-data FQDL50 is FQEN50);
// -1 for none.
int OfHeading(QByteArrayView text);
} // namespace MessageTypes
