#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Mercator keeps angles, so a bearing on the chart is a bearing at sea. The
// projected plane is in radians: x is the longitude, y grows to the north.
inline constexpr double kMercatorMaxLatitude = 85.0511287798;

double MercatorY(double latitude); // latitude clamped to the projection's limit
double LatitudeOfMercatorY(double y);
double Radians(double degrees);
double Degrees(double radians);
// A longitude brought into -180..180 degrees (a view across 180 degrees
// counts on past it).
double NormalLongitude(double degrees);

// A geographic position in degrees, north and east positive.
struct GeoPoint
{
    double lat = 0;
    double lon = 0;
    friend bool operator==(const GeoPoint&, const GeoPoint&) = default;
};

// West, south, east and north edges in degrees.
struct GeoBox
{
    double west = 0;
    double south = 0;
    double east = 0;
    double north = 0;
    bool IsValid() const { return east > west && north > south; }
    bool Contains(const GeoPoint& p) const
    {
        return p.lat >= south && p.lat <= north && p.lon >= west && p.lon <= east;
    }
};

// Maps positions to pixels: pixel x grows east, y grows south; the frame's
// origin is the pixel of (north of the top edge, west of the left edge).
// Scales are pixels per radian; they differ only where a box is stretched to
// fill an image exactly.
class MapFrame
{
public:
    MapFrame() = default;
    MapFrame(double west, double north, double pixelsPerRadianX, double pixelsPerRadianY);
    // The box fills the size exactly: west edge at x 0, north edge at y 0.
    static MapFrame FillingBox(const GeoBox& box, const QSizeF& size);
    // Keeps the angles (one scale) and shows all of box centred in size.
    static MapFrame ShowingBox(const GeoBox& box, const QSizeF& size);
    // Pixel (0, 0) at the projected point (x0, y0).
    static MapFrame FromProjected(double x0, double y0, double pixelsPerRadianX, double pixelsPerRadianY);
    // The same frame placing each position at the copy of its longitude
    // nearest the projected x given (the middle of a view): a view across
    // 180 degrees shows both sides. The boxes above wrap at their middle.
    MapFrame WrappedAt(double projectedX) const;

    QPointF ToPixel(const GeoPoint& p) const;
    QPointF ToPixel(double lat, double lon) const { return ToPixel(GeoPoint{lat, lon}); }
    GeoPoint ToGeo(const QPointF& pixel) const;
    // The geographic box a pixel rectangle covers.
    GeoBox BoxOf(const QRectF& pixels) const;

    double ScaleX() const { return sx_; }
    double ScaleY() const { return sy_; }
    double PixelsPerDegree() const { return sx_ * Radians(1.0); }
    // Projected plane (radians) to pixels: x' = (x - x0) * sx, y' = (y0 - y) * sy.
    double OriginX() const { return x0_; }
    double OriginY() const { return y0_; }

private:
    double x0_ = 0;
    double y0_ = 0;
    double sx_ = 1;
    double sy_ = 1;
    double wrapAt_ = 0;
    bool wraps_ = false;
};
