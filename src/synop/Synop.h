#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include <unordered_map>

class SynopWalk;

// Decodes ship synoptic reports (FM 13 SHIP, the groups after "BBXX") into
// readable lines. Every word comes from a decoder text file "<Language>.srf"
// beside the program ("KEY=text" lines, Windows-1252); the code knows only
// the keys, the units and the number formats. All texts here are 8-bit
// Windows-1252 bytes (the degree sign is the byte 0xB0); whoever shows them
// converts them with FromAnsi.
class TSynop
{
public:
    // programDir is the folder of the decoder text files, ending in '/'; the
    // program folder when empty. Loads the English texts at once.
    explicit TSynop(const QString& programDir = QString());

    // Loads "<language>.srf" from ProgramDir, or "english.srf" when that file
    // is absent (Language then becomes "english"); with neither the table
    // stays as it was. Names match ignoring letter case.
    void LoadTexts(const QString& language);

    // Loads the table from one given file; false (table unchanged) when it
    // cannot be read. Language is not changed.
    bool LoadTextFile(const QString& path);

    // The text of the first line whose key equals key ignoring case, or "".
    QByteArray LookupText(QByteArrayView key) const;
    // LookupText, then the text of UNKNOWN when that is empty, then "???".
    QByteArray LookupCode(QByteArrayView key) const;
    // LookupText of key followed by ": ".
    QByteArray LookupLabel(QByteArrayView key) const;
    // Every "." becomes the decimal separator of the user's locale (none
    // while PointDecimals is set).
    QByteArray LocalizeDecimals(const QByteArray& text) const;
    // Decimals with a point whatever the locale: lines for files that other
    // programs read (set it around such a decode; see PointDecimalsScope).
    bool PointDecimals = false;
    // Appends label followed by the text of MISSING.
    void AddMissing(const QByteArray& label);

    // Finds the report around a caret in the text of a view. caret counts the
    // characters before it; start and end are 1-based positions of the
    // report's first character and of its closing "=" (end is -1 when there
    // is no such "="). An empty report means none was found; with an empty
    // text start and end are left untouched. The report comes back
    // normalised: separators turned to blanks, outer blanks removed.
    void FindReport(const QByteArray& text, int caret, QByteArray& report, int& start, int& end) const;

    // Decodes a report as FindReport gives it into Lines. Status is 0 after
    // it, 2 when the report ended between its two position groups, 3 when
    // it said "NIL".
    void Decode(const QByteArray& report);
    // Decode in steps, for a caller that walks the report with a sink of its
    // own beside the SynopLineSink (see there).
    void BeginDecode();
    void EndDecode(const SynopWalk& walk);

    // Lookups by a key (or prefix) that is a string literal, remembered until
    // the table changes: they are asked for on every line. Code looks up the
    // prefix followed by the code characters; a code position past the end
    // of its group ('\0') matches no entry.
    const QByteArray& Label(const char* key) const;
    const QByteArray& Text(const char* key) const;
    QByteArray Code(const char* prefix, QByteArrayView code) const;
    QByteArray Code(const char* prefix, char code) const;

    QByteArray Report;
    QList<QByteArray> Lines;
    qint32 Status = 0;
    QString Language;
    QList<QByteArray> Texts;
    QString ProgramDir;
    QByteArray WindUnit;
    char LonHemisphere = '?';
    double Longitude = 0.0;
    char LatHemisphere = '?';
    double Latitude = 0.0;
    qint32 ScanPos = 1;
    qint32 Section = 0;
    qint32 GroupNo = 1;
    QByteArray Group;

    static bool IsSeparator(char c)
    {
        return !(c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'));
    }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool HasNonDigit(QByteArrayView text);
    // Pressure in tenths of a hectopascal without its thousands figure:
    // 0000 to 4999 stand for 1000.0 to 1499.9 hPa.
    static int CompletePressure(int tenths);

private:
    // Reading a group by 1-based position; a position past its end is 0.
    static char At(const QByteArray& group, int pos);
    // Positions from..to, cut short where the group ends (maybe empty).
    static QByteArrayView Field(const QByteArray& group, int from, int to);
    static int Value(QByteArrayView digits);

    const QByteArray* Find(QByteArrayView key) const;
    // The text for a code without an entry: UNKNOWN, or "???".
    QByteArray Unknown() const;
    // A new output line that begins with the label of key.
    QByteArray StartLine(const char* labelKey) const;
    // A value in tenths with one decimal, "-" only below zero.
    void AppendTenths(QByteArray& line, int tenths) const;
    static void AppendNumber(QByteArray& line, int value);
    // LocalizeDecimals with the separator fetched for this Decode.
    QByteArray Localized(const QByteArray& text) const;
    void BuildIndex();

    friend class SynopLineSink;
    void DecodeIdentifier(const QByteArray& group);
    void DecodeDayTime(const QByteArray& group);
    void DecodePosition(const QByteArray& latitudeGroup, const QByteArray& longitudeGroup);

    void DecodeSection1(int number, const QByteArray& group);
    void DecodeIndicators(const QByteArray& group);
    void DecodeCloudWind(const QByteArray& group);
    void DecodeHighWindSpeed(const QByteArray& group);
    void DecodeAirTemperature(const QByteArray& group);
    void DecodeDewPoint(const QByteArray& group);
    void DecodePressure(const QByteArray& group, const char* labelKey);
    void DecodeTendency(const QByteArray& group);
    void DecodePrecipitation(const QByteArray& group);
    void DecodeWeather(const QByteArray& group);
    void DecodeClouds(const QByteArray& group);
    void DecodeObservationTime(const QByteArray& group);
    void DecodeNil();

    void AppendCodeLine(const char* labelKey, const QByteArray& text);
    void AppendWindSpeed(QByteArrayView figures);
    void AppendTemperature(const char* labelKey, QByteArrayView figures, bool negative);
    // " (tenth not reported)" for a value sent in whole units.
    void AppendNoTenth(QByteArray& line) const;

    void DecodeShipMovement(const QByteArray& group);
    void DecodeSeaTemperature(const QByteArray& group);

    QHash<QByteArray, QByteArray> index_; // key folded to capitals -> text of its first line
    // Node-based, so references to the labels stay valid while it grows.
    mutable std::unordered_map<const char*, QByteArray> labels_;
    mutable std::unordered_map<const char*, QByteArray> texts_;
    struct CodeKey
    {
        const char* prefix;
        quint32 code;
        bool operator==(const CodeKey& other) const = default;
    };
    struct CodeKeyHash
    {
        size_t operator()(const CodeKey& key) const
        {
            return std::hash<const void*>()(key.prefix) ^ (size_t(key.code) * 0x9E3779B97F4A7C15ull);
        }
    };
    mutable std::unordered_map<CodeKey, QByteArray, CodeKeyHash> codes_; // prefix and up to 3 figures
    QByteArray separator_ = "."; // decimal separator, fetched once per Decode
    char stationType_ = '\0';    // iX of the report being decoded
};

// Sets TSynop::PointDecimals for its lifetime.
class PointDecimalsScope
{
public:
    explicit PointDecimalsScope(TSynop* synop) : synop_(synop), was_(synop && synop->PointDecimals)
    {
        if (synop_)
            synop_->PointDecimals = true;
    }
    ~PointDecimalsScope()
    {
        if (synop_)
            synop_->PointDecimals = was_;
    }
    PointDecimalsScope(const PointDecimalsScope&) = delete;
    PointDecimalsScope& operator=(const PointDecimalsScope&) = delete;

private:
    TSynop* synop_;
    bool was_;
};

// The decimal separator of the user's locale as Windows-1252 bytes; the point
// where the locale's separator has no such byte.
QByteArray AnsiDecimalSeparator();

// The decoder of the program, created at start before the main window.
extern TSynop* Synop;
