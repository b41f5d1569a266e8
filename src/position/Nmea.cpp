/*
 * Parses NMEA 0183 sentences into position readings. ReadNmea checks the framing, the length and
 * the XOR checksum, splits the body at commas, and hands RMC and GGA sentences to their readers;
 * every other type is ignored. Both readers use ReadLatLon, which tells empty position fields (no
 * fix) from unreadable ones (malformed), and ReadTime for the hhmmss field.
 */
#include "position/Nmea.h"

#include <QList>

#include <cmath>

namespace position {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool ReadNumber(const QByteArray& field, double& value)
{
    if (field.isEmpty())
        return false;
    for (char c : field)
        if (!(c >= '0' && c <= '9') && c != '.' && c != '-')
            return false;
    bool ok = false;
    value = field.toDouble(&ok);
    return ok && std::isfinite(value);
}

// "ddmm.mmmm" / "dddmm.mmmm" with its hemisphere letter.
bool ReadAngle(const QByteArray& field, const QByteArray& hemisphere, int degreeDigits, double& deg)
{
    // The sign comes only from the hemisphere letter, so a leading '-' is refused. Example:
    // "4807.038" with N and 2 degree digits gives 48 + 7.038/60 ≈ 48.1173°.
    if (field.size() < degreeDigits + 2 || field.startsWith('-'))
        return false;
    double degrees = 0, minutes = 0;
    if (!ReadNumber(field.left(degreeDigits), degrees) || !ReadNumber(field.mid(degreeDigits), minutes))
        return false;
    // Minutes of 60 or more are invalid, so 48°60' is rejected.
    if (minutes >= 60.0)
        return false;
    deg = degrees + minutes / 60.0;
    // The letter must fit the field: N or S for latitude, E or W for longitude.
    const char h = hemisphere.size() == 1 ? hemisphere[0] : '\0';
    if (degreeDigits == 2 && h != 'N' && h != 'S')
        return false;
    if (degreeDigits == 3 && h != 'E' && h != 'W')
        return false;
    if (h == 'S' || h == 'W')
        deg = -deg;
    return true;
}

// "hhmmss" or "hhmmss.ss".
QTime ReadTime(const QByteArray& field)
{
    if (field.size() < 6)
        return {};
    bool okH = false, okM = false;
    const int h = field.left(2).toInt(&okH);
    const int m = field.mid(2, 2).toInt(&okM);
    double s = 0;
    if (!okH || !okM || !ReadNumber(field.mid(4), s))
        return {};
    // Example: "123519.25" gives 12:35:19.250; hours or minutes out of range give an invalid
    // QTime, which callers check.
    return QTime(h, m, int(s), int((s - int(s)) * 1000));
}

enum class Pos { Ok, Empty, Bad };

Pos ReadLatLon(const QList<QByteArray>& f, qsizetype at, Fix& fix)
{
    // at + 3 must be a valid index; Rmc and Gga check the field count before calling.
    if (f[at].isEmpty() && f[at + 1].isEmpty() && f[at + 2].isEmpty() && f[at + 3].isEmpty())
        return Pos::Empty;
    double lat = 0, lon = 0;
    if (!ReadAngle(f[at], f[at + 1], 2, lat) || !ReadAngle(f[at + 2], f[at + 3], 3, lon) ||
        !ValidLatLon(lat, lon))
        return f[at].isEmpty() || f[at + 2].isEmpty() ? Pos::Empty : Pos::Bad;
    fix.LatitudeDeg = lat;
    fix.LongitudeDeg = lon;
    return Pos::Ok;
}

NmeaReading Rmc(const QList<QByteArray>& f, const QDateTime& receivedUtc)
{
    // RMC,time,status,lat,N,lon,E,speed,course,date,variation,E[,mode[,navstatus]]
    if (f.size() < 10)
        return {NmeaResult::Malformed, {}};
    NmeaReading out;
    Fix& fix = out.Position;
    fix.ReceivedUtc = receivedUtc;
    // Status A is valid; V or an empty field means no fix, and anything else is malformed.
    if (f[2] != "A")
        return {f[2] == "V" || f[2].isEmpty() ? NmeaResult::NoFix : NmeaResult::Malformed, {}};
    // A mode field of N rules out the fix even when the status says A.
    if (f.size() > 12 && f[12] == "N")
        return {NmeaResult::NoFix, {}};
    switch (ReadLatLon(f, 3, fix)) {
    case Pos::Empty:
        return {NmeaResult::NoFix, {}};
    case Pos::Bad:
        return {NmeaResult::Malformed, {}};
    case Pos::Ok:
        break;
    }
    double v = 0;
    if (ReadNumber(f[7], v))
        fix.SpeedKn = v;
    if (ReadNumber(f[8], v))
        fix.CourseDeg = v;
    const QTime time = ReadTime(f[1]);
    const QByteArray& d = f[9];
    if (time.isValid() && d.size() == 6) {
        // The date field is ddmmyy, with the year taken as 20yy: "230394" gives 23 March 2094.
        const QDate date(2000 + d.mid(4, 2).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt());
        if (date.isValid())
            fix.FixUtc = QDateTime(date, time, Qt::UTC);
    }
    // Without a mode field, or with any mode other than D or E, the fix counts as 2D, since RMC
    // carries no height.
    fix.Kind = f.size() > 12 && f[12] == "D"   ? Quality::Differential
               : f.size() > 12 && f[12] == "E" ? Quality::Estimated
                                               : Quality::Fix2D;
    out.Result = NmeaResult::Position;
    return out;
}

NmeaReading Gga(const QList<QByteArray>& f, const QDateTime& receivedUtc)
{
    // GGA,time,lat,N,lon,E,quality,satellites,hdop,altitude,M,separation,M,age,station
    if (f.size() < 10)
        return {NmeaResult::Malformed, {}};
    NmeaReading out;
    Fix& fix = out.Position;
    fix.ReceivedUtc = receivedUtc;
    bool ok = false;
    const int quality = f[6].toInt(&ok);
    // An empty or zero quality field means no fix.
    if (f[6].isEmpty() || quality == 0)
        return {NmeaResult::NoFix, {}};
    if (!ok)
        return {NmeaResult::Malformed, {}};
    switch (ReadLatLon(f, 2, fix)) {
    case Pos::Empty:
        return {NmeaResult::NoFix, {}};
    case Pos::Bad:
        return {NmeaResult::Malformed, {}};
    case Pos::Ok:
        break;
    }
    const int satellites = f[7].toInt(&ok);
    if (ok)
        fix.Satellites = satellites;
    // Quality 6 is estimated, and 1 is a plain fix (3D only when the altitude field is filled);
    // every other non-zero value counts as differential.
    fix.Kind = quality == 6   ? Quality::Estimated
               : quality == 1 ? (f[9].isEmpty() ? Quality::Fix2D : Quality::Fix3D)
                              : Quality::Differential;
    const QTime time = ReadTime(f[1]);
    if (time.isValid() && receivedUtc.isValid()) {
        // The sentence has no date: the day of reception, or the day before
        // when the time lies ahead of the reception by more than an hour.
        QDateTime t(receivedUtc.toUTC().date(), time, Qt::UTC);
        // Example: received at 00:10 UTC on 2 May with a time of 23:59, the first guess of 2 May
        // 23:59 lies more than an hour ahead, so 1 May 23:59 is used.
        if (t > receivedUtc.addSecs(3600))
            t = t.addDays(-1);
        fix.FixUtc = t;
    }
    out.Result = NmeaResult::Position;
    return out;
}

} // namespace

quint8 NmeaChecksum(QByteArrayView body)
{
    quint8 sum = 0;
    // XOR of every byte between the lead '$' or '!' and the '*'.
    for (char c : body)
        sum ^= quint8(c);
    return sum;
}

NmeaReading ReadNmea(QByteArray sentence, const QDateTime& receivedUtc)
{
    sentence = sentence.trimmed();
    // Sentences shorter than 9 or longer than 120 bytes after trimming are refused, as is any lead
    // byte other than '$' or '!'.
    if (sentence.size() < 9 || (sentence[0] != '$' && sentence[0] != '!') || sentence.size() > 120)
        return {NmeaResult::Malformed, {}};
    const qsizetype star = sentence.lastIndexOf('*');
    // The '*' must be followed by exactly two characters that end the sentence; anything else
    // counts as a checksum fault.
    if (star < 0 || star != sentence.size() - 3)
        return {NmeaResult::BadChecksum, {}};
    const int hi = HexDigit(sentence[star + 1]), lo = HexDigit(sentence[star + 2]);
    if (hi < 0 || lo < 0)
        return {NmeaResult::BadChecksum, {}};
    // The body leaves out the lead byte and the '*' with its digits: for "$GPGGA,...*47",
    // "GPGGA,..." is summed.
    const QByteArrayView body = QByteArrayView(sentence).sliced(1, star - 1);
    if (NmeaChecksum(body) != quint8(hi * 16 + lo))
        return {NmeaResult::BadChecksum, {}};
    const QList<QByteArray> fields = body.toByteArray().split(',');
    const QByteArray& address = fields[0];
    // The address must be 5 characters, such as GPRMC; a '!' sentence with any other address is
    // ignored rather than called malformed.
    if (address.size() != 5)
        return {sentence[0] == '!' ? NmeaResult::Ignored : NmeaResult::Malformed, {}};
    // The first two letters are skipped, so RMC and GGA are read alike whatever letters precede
    // them.
    const QByteArray kind = address.mid(2);
    if (kind == "RMC")
        return Rmc(fields, receivedUtc);
    if (kind == "GGA")
        return Gga(fields, receivedUtc);
    return {NmeaResult::Ignored, {}};
}

} // namespace position
