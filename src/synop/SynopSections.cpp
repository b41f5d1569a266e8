// The group decoders of sections 0, 1 and 2 of a ship report.
#include "Synop.h"

namespace {
const char kDegree = '\xB0'; // the degree sign in Windows-1252
const QByteArray kCelsius = QByteArrayLiteral(" \xB0"
                                              "C");
} // namespace

void TSynop::EnterSection1()
{
    Section = 1;
    GroupNo = 10;
}

// Section 0: identifier, YYGGiw, 99LaLaLa QcLoLoLoLo.

void TSynop::DecodeSection0(const QByteArray& group)
{
    if (GroupNo == 3 && !group.startsWith("99")) {
        // No position groups: this is already iRiXhVV.
        EnterSection1();
        DecodeSection1(group);
        return;
    }
    switch (GroupNo) {
    case 1:
        DecodeIdentifier(group);
        break;
    case 2:
        DecodeDayTime(group);
        break;
    case 3:
        DecodePosition(group);
        break;
    default:
        break;
    }
}

void TSynop::DecodeIdentifier(const QByteArray& group)
{
    Lines.append(Label("SEC0GRP1HDR") + group);
    ++GroupNo;
}

void TSynop::DecodeDayTime(const QByteArray& group)
{
    WindUnit = Code("SEC0GRP2IW", At(group, 5));
    QByteArray line = Label("SEC0GRP2DAY");
    line += Field(group, 1, 2);
    line += ", ";
    line += Label("SEC0GRP2TIME");
    line += Field(group, 3, 4);
    line += ":00 UTC";
    Lines.append(line);
    ++GroupNo;
}

void TSynop::DecodePosition(const QByteArray& group)
{
    const QByteArrayView latitude = Field(group, 3, 5);
    if (!NextGroup()) {
        Status = 2; // the report ends inside the position
        return;
    }
    const QByteArray& second = Group;
    const char quadrant = At(second, 1);
    const QByteArrayView longitude = Field(second, 2, 5);
    if (HasNonDigit(latitude) || HasNonDigit(longitude)) {
        EnterSection1();
        return;
    }
    switch (quadrant) {
    case '1':
        LatHemisphere = 'N';
        LonHemisphere = 'E';
        break;
    case '3':
        LatHemisphere = 'S';
        LonHemisphere = 'E';
        break;
    case '5':
        LatHemisphere = 'S';
        LonHemisphere = 'W';
        break;
    case '7':
        LatHemisphere = 'N';
        LonHemisphere = 'W';
        break;
    default:
        LatHemisphere = '?';
        LonHemisphere = '?';
        break;
    }
    const int latitudeTenths = Value(latitude);
    const int longitudeTenths = Value(longitude);
    Latitude = latitudeTenths / 10.0;
    Longitude = longitudeTenths / 10.0;
    QByteArray line = Label("SEC0GRP34POSITION");
    line += LatHemisphere;
    line += Tenths(latitudeTenths);
    line += kDegree;
    line += ' ';
    line += LonHemisphere;
    line += Tenths(longitudeTenths);
    line += kDegree;
    Lines.append(line);
    Lines.append(QByteArray(39, '-'));
    EnterSection1();
}

// Section 1: iRiXhVV, Nddff, then groups named by their first figure.

void TSynop::DecodeSection1(const QByteArray& group)
{
    if (GroupNo < 10) {
        const char first = At(group, 1);
        GroupNo = IsDigit(first) ? first - '0' : -1;
    }
    switch (GroupNo) {
    case 10:
        DecodeIndicators(group);
        break;
    case 11:
        DecodeCloudWind(group);
        break;
    case 0:
        DecodeHighWindSpeed(group);
        break;
    case 1:
        DecodeAirTemperature(group);
        break;
    case 2:
        DecodeDewPoint(group);
        break;
    case 3:
        DecodePressure(group, "SEC1GRP3HDR1");
        break;
    case 4:
        DecodePressure(group, "SEC1GRP4HDR1");
        break;
    case 5:
        DecodeTendency(group);
        break;
    case 6:
        DecodePrecipitation(group);
        break;
    case 7:
        DecodeWeather(group);
        break;
    case 8:
        DecodeClouds(group);
        break;
    case 9:
        DecodeObservationTime(group);
        break;
    default:
        break;
    }
}

void TSynop::DecodeIndicators(const QByteArray& group)
{
    Lines.append(Label("SEC1GRPAHDR1") + Code("SEC1GRPAIR", At(group, 1)));
    Lines.append(Label("SEC1GRPAHDR2") + Code("SEC1GRPAIX", At(group, 2)));
    Lines.append(Label("SEC1GRPAHDR3") + Code("SEC1GRPAH", At(group, 3)));

    const QByteArray label = Label("SEC1GRPAHDR4");
    const QByteArrayView figures = Field(group, 4, 5);
    if (HasNonDigit(figures)) {
        AddMissing(label);
    } else {
        const int vv = Value(figures);
        QByteArray text;
        if (vv == 0 || vv >= 89) {
            text = Code("SEC1GRPAVV", figures);
        } else if (vv <= 50) {
            text = Tenths(vv) + " km";
        } else if (vv <= 55) {
            text = figures.toByteArray() + ' ' + LookupText("UNKNOWN");
        } else if (vv <= 80) {
            text = QByteArray::number(vv - 50) + " km";
        } else {
            text = QByteArray::number((vv - 80) * 5 + 30) + " km";
        }
        Lines.append(label + Localized(text));
    }
    GroupNo = 11;
}

void TSynop::DecodeCloudWind(const QByteArray& group)
{
    Lines.append(Label("SEC1GRPBHDR1") + Code("SEC1GRPBN", At(group, 1)));

    const QByteArray directionLabel = Label("SEC1GRPBHDR2");
    const QByteArrayView direction = Field(group, 2, 3);
    if (HasNonDigit(direction))
        AddMissing(directionLabel);
    else
        Lines.append(directionLabel + QByteArray::number(Value(direction) * 10) + kDegree);

    const QByteArray speedLabel = Label("SEC1GRPBHDR3");
    const QByteArrayView speed = Field(group, 4, 5);
    if (HasNonDigit(speed))
        AddMissing(speedLabel);
    else
        Lines.append(speedLabel + QByteArray::number(Value(speed)) + ' ' + WindUnit);
    GroupNo = -1;
}

void TSynop::DecodeHighWindSpeed(const QByteArray& group)
{
    // 00fff carries a speed of 99 units or more; it replaces the line of
    // Nddff that could only say 99.
    if (!Lines.isEmpty())
        Lines.removeLast();
    const QByteArray label = Label("SEC1GRPBHDR3");
    const QByteArrayView speed = Field(group, 3, 5);
    if (HasNonDigit(speed))
        AddMissing(label);
    else
        Lines.append(label + QByteArray::number(Value(speed)) + ' ' + WindUnit);
}

void TSynop::DecodeAirTemperature(const QByteArray& group)
{
    const QByteArray label = Label("SEC1GRP1HDR1");
    const QByteArrayView figures = Field(group, 3, 5);
    if (HasNonDigit(figures)) {
        AddMissing(label);
        return;
    }
    const int sign = At(group, 2) == '1' ? -1 : 1;
    Lines.append(label + Tenths(sign * Value(figures)) + kCelsius);
}

void TSynop::DecodeDewPoint(const QByteArray& group)
{
    const bool humidity = At(group, 2) == '9';
    const QByteArray label = Label(humidity ? "SEC1GRP2HDR2" : "SEC1GRP2HDR1");
    const QByteArrayView figures = Field(group, 3, 5);
    if (HasNonDigit(figures)) {
        AddMissing(label);
        return;
    }
    if (humidity) {
        Lines.append(label + QByteArray::number(Value(figures)) + " %");
        return;
    }
    const int sign = At(group, 2) == '1' ? -1 : 1;
    Lines.append(label + Tenths(sign * Value(figures)) + kCelsius);
}

int TSynop::CompletePressure(int tenths)
{
    return tenths < 5000 ? tenths + 10000 : tenths;
}

void TSynop::DecodePressure(const QByteArray& group, const char* labelKey)
{
    const QByteArray label = Label(labelKey);
    const QByteArrayView whole = Field(group, 2, 4);
    if (HasNonDigit(whole)) {
        AddMissing(label);
        return;
    }
    const char tenthFigure = At(group, 5);
    const int tenth = IsDigit(tenthFigure) ? tenthFigure - '0' : 0;
    Lines.append(label + Tenths(CompletePressure(Value(whole) * 10 + tenth)) + " hPa");
}

void TSynop::DecodeTendency(const QByteArray& group)
{
    const char characteristic = At(group, 2);
    const QByteArray tendency = Code("SEC1GRP5A", characteristic);
    const QByteArray label = Label("SEC1GRP5HDR1");
    const QByteArrayView figures = Field(group, 3, 5);
    if (HasNonDigit(figures)) {
        AddMissing(label);
        return;
    }
    const int sign = characteristic >= '5' && characteristic <= '8' ? -1 : 1;
    Lines.append(label + Tenths(sign * Value(figures)) + " hPa, " + tendency);
}

void TSynop::DecodePrecipitation(const QByteArray& group)
{
    const QByteArray label = Label("SEC1GRP6HDR1");
    const QByteArrayView figures = Field(group, 2, 4);
    if (HasNonDigit(figures)) {
        AddMissing(label);
        return;
    }
    const int amount = Value(figures);
    QByteArray line = label;
    if (amount < 989)
        line += QByteArray::number(amount) + " mm";
    else
        line += Code("SEC1GRP6RRR", figures);
    line += ' ';
    line += LookupText("SEC1GRP6HDR2");
    line += ' ';
    line += Code("SEC1GRP6T", At(group, 5));
    Lines.append(Localized(line));
}

void TSynop::DecodeWeather(const QByteArray& group)
{
    Lines.append(Label("SEC1GRP7HDR1") + Code("SEC1GRP7WW", Field(group, 2, 3)));
    Lines.append(Label("SEC1GRP7HDR2") + Code("SEC1GRP7W", At(group, 4)));
    Lines.append(Label("SEC1GRP7HDR3") + Code("SEC1GRP7W", At(group, 5)));
}

void TSynop::DecodeClouds(const QByteArray& group)
{
    Lines.append(Label("SEC1GRP8HDR1") + Code("SEC1GRP8N", At(group, 2)));
    Lines.append(Label("SEC1GRP8HDR2") + Code("SEC1GRP8CL", At(group, 3)));
    Lines.append(Label("SEC1GRP8HDR3") + Code("SEC1GRP8CM", At(group, 4)));
    Lines.append(Label("SEC1GRP8HDR4") + Code("SEC1GRP8CH", At(group, 5)));
}

void TSynop::DecodeObservationTime(const QByteArray& group)
{
    QByteArray line = Label("SEC1GRP9HDR1");
    line += Field(group, 2, 3);
    line += ':';
    line += Field(group, 4, 5);
    line += " UTC";
    Lines.append(line);
}

// Section 2: 222Dsvs, then groups named by their first figure; only the sea
// surface temperature 0ssTwTwTw is decoded.

void TSynop::DecodeSection2(const QByteArray& group)
{
    if (GroupNo < 10) {
        const char first = At(group, 1);
        GroupNo = IsDigit(first) ? first - '0' : -1;
    }
    if (GroupNo == 10)
        DecodeShipMovement(group);
    else if (GroupNo == 0)
        DecodeSeaTemperature(group);
}

void TSynop::DecodeShipMovement(const QByteArray& group)
{
    QByteArray line = Label("SEC2GRPAHDR2");
    line += Code("SEC2GRPAV", At(group, 5));
    line += ", ";
    line += Label("SEC2GRPAHDR1");
    line += Code("SEC2GRPAD", At(group, 4));
    Lines.append(line);
    GroupNo = -1;
}

void TSynop::DecodeSeaTemperature(const QByteArray& group)
{
    const QByteArray label = Label("SEC2GRP0HDR1");
    const QByteArrayView figures = Field(group, 3, 5);
    if (HasNonDigit(figures)) {
        AddMissing(label);
        return;
    }
    const int sign = At(group, 2) == '1' ? -1 : 1;
    Lines.append(label + Tenths(sign * Value(figures)) + kCelsius);
}
