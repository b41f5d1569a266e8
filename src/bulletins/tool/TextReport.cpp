/*
 * Builds the terminal report for one read bulletin: a header line with the file name and heading,
 * then one part chosen by the bulletin kind (warnings, area forecast or point forecast), then
 * every problem found. Text taken from the bulletin passes through Utf8, which applies FromAnsi
 * and then encodes the result as UTF-8; identifiers and figures are added as they are. Missing
 * figures print as "-" and invalid times as "time unknown", so every row keeps its shape.
 */
#include "TextReport.h"

#include "platform/Ansi.h"

using namespace bulletins;

namespace {
QByteArray Utf8(const QByteArray& windows1252)
{
    return FromAnsi(windows1252).toUtf8();
}

QByteArray Figure(std::optional<int> value)
{
    return value ? QByteArray::number(*value) : QByteArray("-");
}

QByteArray Figure(std::optional<double> value)
{
    // 'g' with precision 3 keeps three significant digits: 54.1234 prints as "54.1", and 7.0 as
    // "7".
    return value ? QByteArray::number(*value, 'g', 3) : QByteArray("-");
}

QByteArray Time(const QDateTime& utc)
{
    return utc.isValid() ? utc.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toLatin1() + " UTC"
                         : "time unknown";
}

// The status word in capitals for anything that needs attention.
QByteArray State(Status status, Level level)
{
    // Only None stays in lower case; a warning reads "WARNING gale" and anything else reads
    // "UNKNOWN".
    switch (status) {
    case Status::None:
        return "none";
    case Status::Warning:
        return "WARNING " + LevelName(level);
    default:
        return "UNKNOWN";
    }
}

QByteArray Row(const QByteArray& name, const QByteArray& state, const QByteArray& figures,
               const QByteArray& text)
{
    // The columns are padded to 40, 20 and 18 characters. leftJustified does not truncate here, so
    // a longer value pushes the rest of its row to the right.
    return "  " + name.leftJustified(40) + ' ' + state.leftJustified(20) + ' ' + figures.leftJustified(18) +
           ' ' + Utf8(text) + '\n';
}

void Warnings(QByteArray& out, const Wodl45Reading& r)
{
    // The first line follows MustAlert, so any area in warning or left unknown raises it.
    out += r.MustAlert() ? "ALERT: a warning is in force or a part could not be read\n"
                         : "No warning in force; every part was read.\n";
    out += "Sea areas\n";
    for (const SeaAreaReading& area : r.Sea)
        out += Row(area.Where->Id, State(area.State, area.Strength), "mean " + Figure(area.MeanMax),
                   area.Text.isEmpty() ? QByteArray("(not found)") : area.Text);
    for (const CoastReading& coast : r.Coasts) {
        out += coast.Which == Coast::NorthSea ? "North Sea coast" : "Baltic coast";
        // A coast with no block gets a single UNKNOWN line and no sections.
        if (!coast.Found) {
            out += ": UNKNOWN (not found)\n";
            continue;
        }
        // The issue time shows both the legal time in GZ and its UTC form; "(ambiguous)" marks a
        // legal time that could fit two UTC instants.
        out += ": " + State(coast.State, coast.Strength) + ", NR. " + Figure(coast.Number) + ", " +
               (coast.Kind == KindWord::Missing ? QByteArray("kind not found") : Utf8(coast.KindText)) +
               ", issued " +
               (coast.Issued.Valid()
                    ? FormatLegal(coast.Issued.Date, coast.Issued.Time) + " GZ = " + Time(coast.Issued.Utc) +
                          (coast.Issued.Ambiguous ? " (ambiguous)" : "")
                    : QByteArray("(not read)")) +
               '\n';
        // With no warning, the verbatim no-warning sentence stands in for the sections. Otherwise
        // every section of the coast is listed, and the ones the block does not name show empty
        // text.
        if (coast.State == Status::None) {
            out += "  " + Utf8(coast.Body) + '\n';
            continue;
        }
        for (const SectionReading& section : coast.Sections)
            out += Row(section.Where->Id, State(section.State, section.Strength),
                       "mean " + Figure(section.MeanMax) + " gusts " + Figure(section.GustMax), section.Text);
    }
}

void Forecast(QByteArray& out, const AreaForecast& f)
{
    out += "Issued " + Time(f.IssuedUtc) + "; a forecast, not a warning\n";
    // The output is grouped by period. For each period, every area and entry is walked and only
    // the entries of that period are printed, in area order. The sea height column appears only
    // for FQEN50.
    for (int period = 0; period < f.Periods.size(); ++period) {
        out += "Forecast for " + f.Periods[period] + '\n';
        for (const ForecastArea& area : f.Areas) {
            for (const ForecastEntry& entry : area.Entries) {
                if (entry.Period != period)
                    continue;
                QByteArray figures = "wind " + Figure(entry.MeanMax);
                if (f.Type == "FQEN50")
                    figures += " sea " + Figure(entry.SeaMaxM) + " m";
                out += "  " + area.Name.leftJustified(40) + ' ' + figures.leftJustified(20) + ' ' +
                       Utf8(entry.Wind) + '\n';
            }
        }
    }
}

void Points(QByteArray& out, const PointForecast& p)
{
    out += "Issued " + Time(p.IssuedUtc) + "; a forecast, not a warning\n";
    for (const ForecastPoint& point : p.Points) {
        out += Utf8(point.Name) + " (" + Figure(point.Latitude) + ", " + Figure(point.Longitude) +
               "), water " + Figure(point.WaterTempC) + " C\n";
        for (const PointStep& step : point.Steps) {
            // A step that is not Complete prints its state in capitals with its raw text and no
            // figures.
            if (step.State != StepState::Complete) {
                out += "  " + StepStateName(step.State).toUpper() + ": " + Utf8(step.Text) + '\n';
                continue;
            }
            // A range prints as "6-7", while equal bounds print a single figure; gusts appear only
            // when GustMax is set.
            const QByteArray mean = step.MeanMin == step.MeanMax
                                        ? Figure(step.MeanMax)
                                        : Figure(step.MeanMin) + '-' + Figure(step.MeanMax);
            QByteArray gust = step.GustMax
                                  ? " gusts " + (step.GustMin == step.GustMax
                                                     ? Figure(step.GustMax)
                                                     : Figure(step.GustMin) + '-' + Figure(step.GustMax))
                                  : QByteArray();
            out += "  " + Time(step.Utc) + "  " + step.Directions.leftJustified(6) + " Bft " + mean + gust +
                   ", waves " + Figure(step.WaveM) + " m" +
                   (step.Weather.isEmpty() ? "" : ", " + step.Weather) + '\n';
        }
    }
}
} // namespace

QByteArray TextReport(const BulletinReading& reading, const QString& file)
{
    QByteArray out = "== " + file.toUtf8() + ": " + reading.Name();
    if (reading.Head.Present())
        out += ", heading " + reading.Head.Type + ' ' + reading.Head.Office + ' ' + reading.Head.Time +
               " = " + Time(reading.Head.Utc);
    else
        out += ", no heading";
    out += '\n';
    // An unknown kind adds no part of its own, so only the header and the problems are printed.
    switch (reading.Kind) {
    case BulletinKind::Warnings:
        Warnings(out, reading.Warnings);
        break;
    case BulletinKind::AreaForecast:
        Forecast(out, reading.Forecast);
        break;
    case BulletinKind::PointForecast:
        Points(out, reading.Points);
        break;
    case BulletinKind::Unknown:
        break;
    }
    for (const Problem& problem : reading.Issues())
        out += "Problem: " + Utf8(DescribeProblem(problem)) + '\n';
    // The trailing blank line separates the reports when several files are read.
    return out + '\n';
}
