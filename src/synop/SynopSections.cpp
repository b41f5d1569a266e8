// The group decoders of sections 0, 1 and 2 of a ship report, fed by the
// group walk.
#include "Synop.h"
#include "SynopLineSink.h"
#include "SynopWalk.h"

namespace {
const char kDegree = '\xB0'; // the degree sign in Windows-1252
// Written as two literals because a hex escape takes every hex digit that follows it. As one
// literal, the C would become part of the escape instead of following the degree sign.
const QByteArray kCelsius = QByteArrayLiteral(" \xB0"
                                              "C");
} // namespace

// The sink only forwards each group's text to the TSynop decoder for its place in the code form;
// the group's position (at) plays no part in the lines.
SynopLineSink::SynopLineSink(TSynop& synop) : synop_(synop) {}
void SynopLineSink::Identifier(const WalkGroup& g)
{
    synop_.DecodeIdentifier(g.text);
}
void SynopLineSink::DayTime(const WalkGroup& g)
{
    synop_.DecodeDayTime(g.text);
}
void SynopLineSink::Position(const WalkGroup& latitude, const WalkGroup& longitude)
{
    synop_.DecodePosition(latitude.text, longitude.text);
}
void SynopLineSink::Indicators(const WalkGroup& g)
{
    synop_.DecodeIndicators(g.text);
}
void SynopLineSink::CloudWind(const WalkGroup& g)
{
    synop_.DecodeCloudWind(g.text);
}
void SynopLineSink::Section1(int number, const WalkGroup& g)
{
    synop_.DecodeSection1(number, g.text);
}
void SynopLineSink::ShipMovement(const WalkGroup& g)
{
    synop_.DecodeShipMovement(g.text);
}
void SynopLineSink::Section2(int number, const WalkGroup& g)
{
    // Only the sea surface temperature has a line of its own.
    if (number == 0)
        synop_.DecodeSeaTemperature(g.text);
}
void SynopLineSink::Nil(const WalkGroup&)
{
    synop_.DecodeNil();
}

// Order matters. BeginDecode clears the per-report state before the walk calls back into the
// Decode methods through the sink. EndDecode copies the walk's final state only once the walk is
// over. Each call replaces the previous report's Lines.
void TSynop::Decode(const QByteArray& report)
{
    BeginDecode();
    SynopLineSink sink(*this);
    SynopWalk walk;
    walk.Run(report, sink);
    EndDecode(walk);
}

// WindUnit is set again only by YYGGiw, and stationType_ only by iRiXhVV. A report lacking either
// gets an empty wind unit or the observer's weather tables. The separator is chosen on each
// decode, so a change of PointDecimals applies from the next report on.
void TSynop::BeginDecode()
{
    Lines.clear();
    WindUnit.clear();
    stationType_ = '\0';
    separator_ = PointDecimals ? QByteArrayLiteral(".") : AnsiDecimalSeparator();
}

// Copies where the walk stopped and its Status (for example SynopWalk::kNil or kEndsInPosition),
// so callers can read them from TSynop after Decode.
void TSynop::EndDecode(const SynopWalk& walk)
{
    Report = walk.Report;
    ScanPos = walk.ScanPos;
    Section = walk.Section;
    GroupNo = walk.GroupNo;
    Status = walk.Status;
    Group = walk.Group;
}

void TSynop::AppendCodeLine(const char* labelKey, const QByteArray& text)
{
    QByteArray line = StartLine(labelKey);
    line += text;
    Lines.append(std::move(line));
}

// Section 0: identifier, YYGGiw, 99LaLaLa QcLoLoLoLo.

void TSynop::DecodeIdentifier(const QByteArray& group)
{
    QByteArray line = StartLine("SEC0GRP1HDR");
    line += group;
    Lines.append(std::move(line));
}

void TSynop::DecodeDayTime(const QByteArray& group)
{
    // WindUnit must be set here, before Nddff, because AppendWindSpeed writes it after every
    // speed. A group 15121 gives day 15 and 12:00 UTC.
    WindUnit = Code("SEC0GRP2IW", At(group, 5));
    QByteArray line = StartLine("SEC0GRP2DAY");
    line += Field(group, 1, 2);
    line += ", ";
    line += Label("SEC0GRP2TIME");
    line += Field(group, 3, 4);
    line += ":00 UTC";
    Lines.append(std::move(line));
}

void TSynop::DecodePosition(const QByteArray& latitudeGroup, const QByteArray& longitudeGroup)
{
    // A position with a non-digit figure returns before anything is set, so Latitude, Longitude
    // and the hemispheres keep what an earlier report gave them; BeginDecode does not clear them.
    const QByteArrayView latitude = Field(latitudeGroup, 3, 5);
    const char quadrant = At(longitudeGroup, 1);
    const QByteArrayView longitude = Field(longitudeGroup, 2, 5);
    if (HasNonDigit(latitude) || HasNonDigit(longitude))
        return; // neither a position line nor the separator
    // Only Qc 1, 3, 5 and 7 are quadrants; any other figure prints '?' for both hemispheres.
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
    // The groups carry tenths of a degree. 99523 71234 gives 52.3 north and 123.4 west.
    Latitude = latitudeTenths / 10.0;
    Longitude = longitudeTenths / 10.0;
    QByteArray line = StartLine("SEC0GRP34POSITION");
    line += LatHemisphere;
    AppendTenths(line, latitudeTenths);
    line += kDegree;
    line += ' ';
    line += LonHemisphere;
    AppendTenths(line, longitudeTenths);
    line += kDegree;
    Lines.append(std::move(line));
    // A rule of 39 dashes ends section 0 in the output; it is written only when a position line
    // was.
    Lines.append(QByteArray(39, '-'));
}

// Section 1: iRiXhVV, Nddff, then groups named by their first figure.

void TSynop::DecodeSection1(int number, const QByteArray& group)
{
    // number is the group's first figure as the walk found it. It is -1 when that is not a figure,
    // and -1 gives no line. Groups 3 and 4 share one decoder and differ only in their label.
    switch (number) {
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
    // Kept for DecodeWeather, which comes later in the same report and chooses its tables by it.
    stationType_ = At(group, 2);
    AppendCodeLine("SEC1GRPAHDR1", Code("SEC1GRPAIR", At(group, 1)));
    AppendCodeLine("SEC1GRPAHDR2", Code("SEC1GRPAIX", At(group, 2)));
    AppendCodeLine("SEC1GRPAHDR3", Code("SEC1GRPAH", At(group, 3)));

    const QByteArrayView figures = Field(group, 4, 5);
    if (HasNonDigit(figures)) {
        AddMissing(Label("SEC1GRPAHDR4"));
    } else {
        const int vv = Value(figures);
        QByteArray text;
        // VV is coded in ranges. 00 and 89 to 99 come from the table. 01 to 50 are tenths of a km
        // (35 gives 3.5 km), and 51 to 55 are shown with the unknown text. 56 to 80 are km plus 50
        // (65 gives 15 km). 81 to 88 go in steps of 5 km from 35 (85 gives (85 - 80) * 5 + 30 = 55
        // km).
        if (vv == 0 || vv >= 89) {
            text = Localized(Code("SEC1GRPAVV", figures));
        } else if (vv <= 50) {
            AppendTenths(text, vv);
            text += " km";
        } else if (vv <= 55) {
            text = Localized(figures.toByteArray() + ' ' + LookupText("UNKNOWN"));
        } else if (vv <= 80) {
            AppendNumber(text, vv - 50);
            text += " km";
        } else {
            AppendNumber(text, (vv - 80) * 5 + 30);
            text += " km";
        }
        AppendCodeLine("SEC1GRPAHDR4", text);
    }
}

void TSynop::DecodeCloudWind(const QByteArray& group)
{
    AppendCodeLine("SEC1GRPBHDR1", Code("SEC1GRPBN", At(group, 1)));

    const QByteArrayView direction = Field(group, 2, 3);
    if (HasNonDigit(direction)) {
        AddMissing(Label("SEC1GRPBHDR2"));
    } else if (direction == "99" || direction == "00") {
        // Variable, not 990 degrees; calm, not 0 degrees (north is 36).
        AppendCodeLine("SEC1GRPBHDR2", Code("SEC1GRPBDD", direction));
    } else {
        // The figures are tens of degrees: 27 gives 270°.
        QByteArray line = StartLine("SEC1GRPBHDR2");
        AppendNumber(line, Value(direction) * 10);
        line += kDegree;
        Lines.append(std::move(line));
    }
    // The speed is read in the unit YYGGiw set.
    AppendWindSpeed(Field(group, 4, 5));
}

// Shared by Nddff and 00fff. The unit is whatever WindUnit holds, and it is empty when no YYGGiw
// group was decoded.
void TSynop::AppendWindSpeed(QByteArrayView figures)
{
    if (HasNonDigit(figures)) {
        AddMissing(Label("SEC1GRPBHDR3"));
        return;
    }
    QByteArray line = StartLine("SEC1GRPBHDR3");
    AppendNumber(line, Value(figures));
    line += ' ';
    line += WindUnit;
    Lines.append(std::move(line));
}

void TSynop::DecodeHighWindSpeed(const QByteArray& group)
{
    // 00fff carries a speed of 99 units or more; it replaces the line of
    // Nddff that could only say 99.
    if (!Lines.isEmpty())
        Lines.removeLast();
    // fff is three figures, so speeds up to 999 fit.
    AppendWindSpeed(Field(group, 3, 5));
}

// figures are tens, units and tenths, with the sign given apart. 125 gives 12.5 °C, or -12.5 when
// negative. 12/ gives 12 °C with the missing-tenth note. Any other non-digit gives the missing
// line.
void TSynop::AppendTemperature(const char* labelKey, QByteArrayView figures, bool negative)
{
    // Whole degrees with "/" for the tenth: the tenth was not reported (the
    // same rule as for pressures below).
    if (figures.size() == 3 && figures[2] == '/' && !HasNonDigit(figures.first(2))) {
        const int whole = Value(figures.first(2));
        QByteArray line = StartLine(labelKey);
        AppendNumber(line, negative ? -whole : whole);
        line += kCelsius;
        AppendNoTenth(line);
        Lines.append(std::move(line));
        return;
    }
    if (HasNonDigit(figures)) {
        AddMissing(Label(labelKey));
        return;
    }
    QByteArray line = StartLine(labelKey);
    AppendTenths(line, (negative ? -1 : 1) * Value(figures));
    line += kCelsius;
    Lines.append(std::move(line));
}

void TSynop::AppendNoTenth(QByteArray& line) const
{
    line += " (";
    line += Text("TENTHMISSING");
    line += ')';
}

void TSynop::DecodeAirTemperature(const QByteArray& group)
{
    // Only sign figure 1 means below zero; any other sign figure counts as positive.
    AppendTemperature("SEC1GRP1HDR1", Field(group, 3, 5), At(group, 2) == '1');
}

void TSynop::DecodeDewPoint(const QByteArray& group)
{
    const QByteArrayView figures = Field(group, 3, 5);
    // Any sign figure other than 9 is a temperature. With 9, 29085 gives a relative humidity of 85
    // %.
    if (At(group, 2) != '9') {
        AppendTemperature("SEC1GRP2HDR1", figures, At(group, 2) == '1');
        return;
    }
    // Sign figure 9: the figures are the relative humidity.
    if (HasNonDigit(figures)) {
        AddMissing(Label("SEC1GRP2HDR2"));
        return;
    }
    QByteArray line = StartLine("SEC1GRP2HDR2");
    AppendNumber(line, Value(figures));
    line += " %";
    Lines.append(std::move(line));
}

int TSynop::CompletePressure(int tenths)
{
    // Pressure groups drop the thousands figure, so tenths below 5000 are taken to lie at or above
    // 1000 hPa. 0132 becomes 10132, that is 1013.2 hPa, while 9875 stays 987.5 hPa.
    return tenths < 5000 ? tenths + 10000 : tenths;
}

void TSynop::DecodePressure(const QByteArray& group, const char* labelKey)
{
    const QByteArrayView whole = Field(group, 2, 4);
    if (HasNonDigit(whole)) {
        AddMissing(Label(labelKey));
        return;
    }
    const char tenthFigure = At(group, 5);
    QByteArray line = StartLine(labelKey);
    if (tenthFigure == '/') {
        // Whole hectopascals with "/" for the tenth: the tenth was not reported.
        AppendNumber(line, CompletePressure(Value(whole) * 10) / 10);
        line += " hPa";
        AppendNoTenth(line);
    } else {
        // A tenth figure that is neither a digit nor '/' counts as 0 rather than dropping the
        // line.
        const int tenth = IsDigit(tenthFigure) ? tenthFigure - '0' : 0;
        AppendTenths(line, CompletePressure(Value(whole) * 10 + tenth));
        line += " hPa";
    }
    Lines.append(std::move(line));
}

void TSynop::DecodeTendency(const QByteArray& group)
{
    const char characteristic = At(group, 2);
    const QByteArrayView figures = Field(group, 3, 5);
    if (HasNonDigit(figures)) {
        AddMissing(Label("SEC1GRP5HDR1"));
        return;
    }
    // Characteristics 5 to 8 mean a fall, so the amount is made negative: 57012 gives -1.2 hPa.
    // Every other figure, a non-digit included, keeps it positive.
    const int sign = characteristic >= '5' && characteristic <= '8' ? -1 : 1;
    QByteArray line = StartLine("SEC1GRP5HDR1");
    AppendTenths(line, sign * Value(figures));
    line += " hPa, ";
    line += Code("SEC1GRP5A", characteristic);
    Lines.append(std::move(line));
}

void TSynop::DecodePrecipitation(const QByteArray& group)
{
    const QByteArrayView figures = Field(group, 2, 4);
    if (HasNonDigit(figures)) {
        AddMissing(Label("SEC1GRP6HDR1"));
        return;
    }
    const int amount = Value(figures);
    QByteArray line = StartLine("SEC1GRP6HDR1");
    // 012 gives 12 mm. Amounts of 989 and more are looked up in the table instead of being printed
    // as millimetres.
    if (amount < 989) {
        AppendNumber(line, amount);
        line += " mm";
    } else {
        line += Code("SEC1GRP6RRR", figures);
    }
    line += ' ';
    line += Text("SEC1GRP6HDR2");
    line += ' ';
    line += Code("SEC1GRP6T", At(group, 5));
    // The whole line, table texts included, takes the locale's separator.
    Lines.append(Localized(line));
}

void TSynop::DecodeWeather(const QByteArray& group)
{
    // iX 7: an automatic station reporting in the automatic tables (wawa
    // and past weather of its own), not in the observer's.
    const bool automatic = stationType_ == '7';
    // ww or wawa is figures 2 and 3, and past weather is figures 4 and 5. Which tables are used
    // depends on the iRiXhVV group decoded earlier in the same report.
    AppendCodeLine("SEC1GRP7HDR1", Code(automatic ? "SEC1GRP7WAWA" : "SEC1GRP7WW", Field(group, 2, 3)));
    const char* past = automatic ? "SEC1GRP7WA" : "SEC1GRP7W";
    AppendCodeLine("SEC1GRP7HDR2", Code(past, At(group, 4)));
    AppendCodeLine("SEC1GRP7HDR3", Code(past, At(group, 5)));
}

void TSynop::DecodeClouds(const QByteArray& group)
{
    AppendCodeLine("SEC1GRP8HDR1", Code("SEC1GRP8N", At(group, 2)));
    AppendCodeLine("SEC1GRP8HDR2", Code("SEC1GRP8CL", At(group, 3)));
    AppendCodeLine("SEC1GRP8HDR3", Code("SEC1GRP8CM", At(group, 4)));
    AppendCodeLine("SEC1GRP8HDR4", Code("SEC1GRP8CH", At(group, 5)));
}

void TSynop::DecodeObservationTime(const QByteArray& group)
{
    // The hour and minutes are copied as they stand, without any check for digits.
    QByteArray line = StartLine("SEC1GRP9HDR1");
    line += Field(group, 2, 3);
    line += ':';
    line += Field(group, 4, 5);
    line += " UTC";
    Lines.append(std::move(line));
}

void TSynop::DecodeNil()
{
    // A line of text only, with no label. The walk stops after NIL, so nothing follows it.
    Lines.append(Text("SEC0GRPNIL"));
}

// Section 2: 222Dsvs, then groups named by their first figure; only the sea
// surface temperature 0ssTwTwTw is decoded.

void TSynop::DecodeShipMovement(const QByteArray& group)
{
    // The speed vs (figure 5) comes before the direction Ds (figure 4), each under its own label.
    QByteArray line = StartLine("SEC2GRPAHDR2");
    line += Code("SEC2GRPAV", At(group, 5));
    line += ", ";
    line += Label("SEC2GRPAHDR1");
    line += Code("SEC2GRPAD", At(group, 4));
    Lines.append(line);
}

void TSynop::DecodeSeaTemperature(const QByteArray& group)
{
    // ss: 1, 3, 5 and 7 are the negative values of the four ways of measuring.
    const char sign = At(group, 2);
    AppendTemperature("SEC2GRP0HDR1", Field(group, 3, 5),
                      sign == '1' || sign == '3' || sign == '5' || sign == '7');
}
