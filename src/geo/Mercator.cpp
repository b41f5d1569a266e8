/*
 * Converts between degrees, radians and the Mercator projected plane, and builds MapFrame, which
 * maps that plane to pixels through an origin and one scale per axis. FillingBox and ShowingBox
 * derive the origin and scales from a box and an image size and set wrapping at the box's middle.
 * ToPixel shifts each longitude by whole turns toward that middle, while ToGeo is the plain
 * inverse without the shift.
 */
#include "geo/Mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

double NormalLongitude(double degrees)
{
    if (!std::isfinite(degrees))
        return degrees;
    const double lon = std::remainder(degrees, 360.0); // -180..180
    // remainder can return -180 or 180, and -180 is mapped to 180 so each longitude has one value:
    // 540 gives -180, then 180.
    return lon == -180.0 ? 180.0 : lon;
}

double MercatorY(double latitude)
{
    // At this latitude y reaches ±π, which makes the projected world square; at the poles the
    // tangent has no finite value.
    const double lat = std::clamp(latitude, -kMercatorMaxLatitude, kMercatorMaxLatitude);
    return std::log(std::tan(std::numbers::pi / 4 + Radians(lat) / 2));
}

double LatitudeOfMercatorY(double y)
{
    return Degrees(2 * std::atan(std::exp(y)) - std::numbers::pi / 2);
}

MapFrame::MapFrame(double west, double north, double pixelsPerRadianX, double pixelsPerRadianY)
    : x0_(Radians(west)), y0_(MercatorY(north)), sx_(pixelsPerRadianX), sy_(pixelsPerRadianY)
{}

MapFrame MapFrame::FillingBox(const GeoBox& box, const QSizeF& size)
{
    const double width = Radians(box.east - box.west);
    const double height = MercatorY(box.north) - MercatorY(box.south);
    if (width <= 0 || height <= 0 || size.isEmpty())
        return {};
    return MapFrame(box.west, box.north, size.width() / width, size.height() / height)
        .WrappedAt(Radians((box.west + box.east) / 2));
}

MapFrame MapFrame::ShowingBox(const GeoBox& box, const QSizeF& size)
{
    const double width = Radians(box.east - box.west);
    const double height = MercatorY(box.north) - MercatorY(box.south);
    if (width <= 0 || height <= 0 || size.isEmpty())
        return {};
    // The smaller scale fits both sides: a box 0.1 rad wide and 0.05 rad high in 200 by 200 pixels
    // takes 2000, and the origin moves north by 0.025 rad to centre the box.
    const double scale = std::min(size.width() / width, size.height() / height);
    // Centre the box: move the origin by half the unused room.
    return FromProjected(Radians(box.west) - (size.width() / scale - width) / 2,
                         MercatorY(box.north) + (size.height() / scale - height) / 2, scale, scale)
        .WrappedAt(Radians((box.west + box.east) / 2));
}

MapFrame MapFrame::FromProjected(double x0, double y0, double pixelsPerRadianX, double pixelsPerRadianY)
{
    MapFrame frame;
    frame.x0_ = x0;
    frame.y0_ = y0;
    frame.sx_ = pixelsPerRadianX;
    frame.sy_ = pixelsPerRadianY;
    return frame;
}

MapFrame MapFrame::WrappedAt(double projectedX) const
{
    MapFrame frame = *this;
    frame.wraps_ = std::isfinite(projectedX);
    frame.wrapAt_ = projectedX;
    return frame;
}

QPointF MapFrame::ToPixel(const GeoPoint& p) const
{
    double x = Radians(p.lon);
    if (wraps_) {
        constexpr double kTurn = 2 * std::numbers::pi;
        // Wrapping at π (180°), -179° is about -3.124 rad; the rounding adds one turn, placing it
        // at 181° beside the middle.
        x += kTurn * std::round((wrapAt_ - x) / kTurn);
    }
    return {(x - x0_) * sx_, (y0_ - MercatorY(p.lat)) * sy_};
}

GeoPoint MapFrame::ToGeo(const QPointF& pixel) const
{
    return {LatitudeOfMercatorY(y0_ - pixel.y() / sy_), Degrees(x0_ + pixel.x() / sx_)};
}

GeoBox MapFrame::BoxOf(const QRectF& pixels) const
{
    const GeoPoint topLeft = ToGeo(pixels.topLeft());
    const GeoPoint bottomRight = ToGeo(pixels.bottomRight());
    return {topLeft.lon, bottomRight.lat, bottomRight.lon, topLeft.lat};
}
