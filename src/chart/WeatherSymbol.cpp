/*
 * Builds and paints present-weather symbols as vector paths. Build draws each ww code in a box one
 * unit high and as wide as the width passed to Ink. It uses Ink's small set of marks: dots,
 * commas, stars, triangles, lines, arrows and curves. PresentWeatherSymbol builds all hundred
 * symbols once on first use and returns copies, sending an automatic station's wawa code through
 * WwOfWawa's table first. PaintWeatherSymbol scales the unit box to a pixel height and draws the
 * fills, then the strokes.
 */
#include "chart/WeatherSymbol.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
// Builds a symbol from the few marks they are all made of.
class Ink
{
public:
    // width is the symbol's width in units of its height. Marks are placed in that box with y
    // running from 0 at the top to 1 at the bottom.
    explicit Ink(double width) { s_.width = width; }
    WeatherSymbol Done() { return s_; }
    // Bold makes the stroke 1.5 times wider when painted.
    void Bold() { s_.weight = 1.5; }

    // Each line is its own subpath, so consecutive lines are never joined at a corner.
    void Line(double x1, double y1, double x2, double y2)
    {
        s_.strokes.moveTo(x1, y1);
        s_.strokes.lineTo(x2, y2);
    }
    // Rain.
    void Dot(double x, double y, double r = 0.12) { s_.fills.addEllipse(QPointF(x, y), r, r); }
    // Drizzle: a dot with a tail bending down to the left.
    void Comma(double x, double y)
    {
        // The tail leaves the dot's right side and curves down and back to the left, ending 0.27
        // below the dot's centre.
        Dot(x, y, 0.1);
        s_.strokes.moveTo(x + 0.09, y);
        s_.strokes.quadTo(x + 0.08, y + 0.2, x - 0.08, y + 0.27);
    }
    // Snow: three strokes crossing.
    void Star(double x, double y, double r = 0.15)
    {
        // Three strokes through the centre, 60° apart, make a six-pointed star, and r is half a
        // stroke's length.
        for (const double deg : {90.0, 30.0, 150.0}) {
            const double a = deg * std::numbers::pi / 180;
            Line(x - r * std::cos(a), y - r * std::sin(a), x + r * std::cos(a), y + r * std::sin(a));
        }
    }
    // Showers: a triangle on its apex.
    void Shower(double x, double top, double w, double h)
    {
        // The first corner is repeated at the end to close the outline; the apex points down, h
        // below top.
        s_.strokes.addPolygon(QPolygonF({QPointF(x - w / 2, top), QPointF(x + w / 2, top),
                                         QPointF(x, top + h), QPointF(x - w / 2, top)}));
    }
    // Hail (filled) and ice pellets or small hail (open): a triangle on its base.
    void Grain(double x, double bottom, double w, double h, bool filled)
    {
        const QPolygonF t({QPointF(x - w / 2, bottom), QPointF(x + w / 2, bottom), QPointF(x, bottom - h),
                           QPointF(x - w / 2, bottom)});
        // A filled grain also goes into fills, and its outline is stroked over the fill either
        // way.
        if (filled)
            s_.fills.addPolygon(t);
        s_.strokes.addPolygon(t);
    }
    // Fog and mist: lines one above the other; gaps cut into the given ones.
    void Lines(double x0, double x1, std::initializer_list<double> ys) { Lines(x0, x1, ys, {}); }
    void Lines(double x0, double x1, std::initializer_list<double> ys, std::initializer_list<double> broken)
    {
        for (const double y : ys) {
            // The match against broken is exact, so a broken y must be written with the same
            // literal as in ys. A broken line keeps its outer thirds with a gap in the middle
            // third.
            if (std::find(broken.begin(), broken.end(), y) != broken.end()) {
                const double third = (x1 - x0) / 3;
                Line(x0, y, x0 + third, y);
                Line(x1 - third, y, x1, y);
            } else {
                Line(x0, y, x1, y);
            }
        }
    }
    void Fog(double x0 = 0.05, double x1 = 0.95) { Lines(x0, x1, {0.22, 0.5, 0.78}); }
    // "In the past hour, not now": a bracket closing the symbol on the right.
    void Bracket(double x)
    {
        // The bracket's arms point back to the left from x, spanning nearly the full height.
        Line(x - 0.12, 0.04, x, 0.04);
        Line(x, 0.04, x, 0.96);
        Line(x, 0.96, x - 0.12, 0.96);
    }
    void OpenParen(double x)
    {
        // A quadratic curve that passes through x at mid-height with both ends at x + 0.1, bowing
        // left. CloseParen mirrors it to bow right.
        s_.strokes.moveTo(x + 0.1, 0.1), s_.strokes.quadTo(x - 0.1, 0.5, x + 0.1, 0.9);
    }
    void CloseParen(double x)
    {
        s_.strokes.moveTo(x - 0.1, 0.1), s_.strokes.quadTo(x + 0.1, 0.5, x - 0.1, 0.9);
    }
    // Thunderstorm: a post with a bar, and the flash down from the bar's end.
    void Thunder(double x0, double x1)
    {
        const double w = x1 - x0;
        // Drawn as one path: a post up the left, a bar across the top, the flash down to the
        // middle, across to the right and down to the bottom. An arrowhead caps the last leg.
        s_.strokes.moveTo(x0, 0.98);
        s_.strokes.lineTo(x0, 0.04);
        s_.strokes.lineTo(x1, 0.04);
        s_.strokes.lineTo(x0 + 0.55 * w, 0.5);
        s_.strokes.lineTo(x1, 0.5);
        s_.strokes.lineTo(x0 + 0.6 * w, 0.96);
        Arrowhead(QPointF(x1, 0.5), QPointF(x0 + 0.6 * w, 0.96));
    }
    // Lightning without thunder: the flash alone.
    void Flash(double x0, double x1)
    {
        const double w = x1 - x0;
        s_.strokes.moveTo(x1, 0.04);
        s_.strokes.lineTo(x0, 0.5);
        s_.strokes.lineTo(x1 - 0.1 * w, 0.5);
        s_.strokes.lineTo(x0 + 0.1 * w, 0.96);
        Arrowhead(QPointF(x1 - 0.1 * w, 0.5), QPointF(x0 + 0.1 * w, 0.96));
    }
    void Arrowhead(const QPointF& from, const QPointF& tip)
    {
        // Two lines of length 0.22 leave the tip, each turned 30° off the reversed direction,
        // forming the head.
        const QLineF back(tip, from);
        for (const double turn : {-30.0, 30.0}) {
            QLineF barb = back;
            barb.setLength(0.22);
            barb.setAngle(back.angle() + turn);
            Line(barb.p1().x(), barb.p1().y(), barb.p2().x(), barb.p2().y());
        }
    }
    void Arrow(double x0, double x1, double y)
    {
        Line(x0, y, x1, y);
        Arrowhead(QPointF(x0, y), QPointF(x1, y));
    }
    // Haze: a lying eight.
    void Haze(double cx, double cy)
    {
        // Four cubic segments each pass through the centre, making one loop on each side, 0.9 wide
        // in all.
        QPainterPath& p = s_.strokes;
        p.moveTo(cx, cy);
        p.cubicTo(cx + 0.15, cy - 0.3, cx + 0.45, cy - 0.3, cx + 0.45, cy);
        p.cubicTo(cx + 0.45, cy + 0.3, cx + 0.15, cy + 0.3, cx, cy);
        p.cubicTo(cx - 0.15, cy - 0.3, cx - 0.45, cy - 0.3, cx - 0.45, cy);
        p.cubicTo(cx - 0.45, cy + 0.3, cx - 0.15, cy + 0.3, cx, cy);
    }
    // Dust or sand: an S.
    void Dust(double cx, double top = 0.08, double bottom = 0.92)
    {
        const double h = bottom - top;
        QPainterPath& p = s_.strokes;
        // The S is scaled to the span from top to bottom, so it can occupy part of the box, as in
        // 98 where it takes the upper half.
        p.moveTo(cx + 0.22, top + 0.12 * h);
        p.cubicTo(cx + 0.1, top - 0.05 * h, cx - 0.3, top, cx - 0.2, top + 0.28 * h);
        p.cubicTo(cx - 0.1, top + 0.5 * h, cx + 0.3, top + 0.48 * h, cx + 0.22, top + 0.75 * h);
        p.cubicTo(cx + 0.15, bottom + 0.05 * h, cx - 0.2, bottom, cx - 0.25, top + 0.85 * h);
    }
    // Smoke: a rising wavy line.
    void Smoke(double cx)
    {
        s_.strokes.moveTo(cx - 0.15, 0.96);
        s_.strokes.cubicTo(cx + 0.3, 0.7, cx - 0.3, 0.35, cx + 0.15, 0.04);
    }
    // Freezing: a wave.
    void Freezing(double x0, double x1, double y)
    {
        const double w = x1 - x0;
        s_.strokes.moveTo(x0, y);
        // Control points 0.35 above and below make a single S-shaped wave between the two ends at
        // height y.
        s_.strokes.cubicTo(x0 + 0.3 * w, y - 0.35, x0 + 0.7 * w, y + 0.35, x1, y);
    }
    // The pattern of intensity: slight, moderate, heavy, each intermittent or
    // continuous (0 to 5), of one mark in a unit box at x.
    template <typename Mark> void Intensity(int step, double x, Mark mark)
    {
        // step is used as an index without a check, so it must be 0..5. The patterns hold 1, 2, 2,
        // 3, 3 and 4 marks, each shifted right by x.
        static const std::array<std::vector<QPointF>, 6> kPlaces = {{
            {{0.5, 0.5}},
            {{0.25, 0.5}, {0.75, 0.5}},
            {{0.5, 0.25}, {0.5, 0.75}},
            {{0.5, 0.22}, {0.22, 0.75}, {0.78, 0.75}},
            {{0.5, 0.14}, {0.5, 0.5}, {0.5, 0.86}},
            {{0.5, 0.14}, {0.18, 0.5}, {0.82, 0.5}, {0.5, 0.86}},
        }};
        for (const QPointF& at : kPlaces[size_t(step)])
            mark(x + at.x(), at.y());
    }
    // A shower: the triangle below, the marks in its top half.
    template <typename Mark> void ShowerOf(int count, Mark mark)
    {
        // The triangle fills the lower half, with its top edge at mid-height. The count marks sit
        // at y 0.24, spaced 0.32 about the centre: 2 gives x 0.34 and 0.66, and 3 gives 0.18, 0.5
        // and 0.82. A count of 0 leaves the triangle bare for the caller's own mark.
        Shower(0.5, 0.5, 0.6, 0.46);
        for (int k = 0; k < count; ++k)
            mark(count == 1 ? 0.5 : 0.5 + (k - (count - 1) / 2.0) * 0.32, 0.24);
    }

private:
    WeatherSymbol s_;
};

// The lambdas hold ink by reference, so they may be used only while that Ink lives, as in Build's
// calls.
auto DotMark(Ink& ink)
{
    return [&ink](double x, double y) { ink.Dot(x, y); };
}
auto StarMark(Ink& ink)
{
    return [&ink](double x, double y) { ink.Star(x, y); };
}

WeatherSymbol Build(int ww)
{
    // tens picks the group and unit the code within it. Codes that need a wider box make their own
    // Ink and return it directly.
    const int tens = ww / 10, unit = ww % 10;
    switch (tens) {
    case 0: {
        Ink ink(1);
        switch (unit) {
        case 4:
            ink.Smoke(0.5);
            break;
        case 5:
            ink.Haze(0.5, 0.5);
            break;
        case 6:
            ink.Dust(0.5);
            break;
        case 7:
            ink.Dust(0.5);
            ink.Line(0.5, 0.0, 0.5, 1.0);
            break;
        case 8:
            ink.Dust(0.5);
            ink.Dot(0.72, 0.12, 0.07);
            ink.Dot(0.25, 0.85, 0.07);
            break;
        // 09 needs a 1.4-wide box for the brackets around the S, so it builds its own Ink and the
        // unit-wide one is dropped.
        case 9: {
            Ink wide(1.4);
            wide.OpenParen(0.15);
            wide.Dust(0.7);
            wide.CloseParen(1.25);
            return wide.Done();
        }
        default:
            return {}; // 00 to 03: the clouds' development, not plotted
        }
        return ink.Done();
    }
    case 1: {
        Ink ink(1);
        switch (unit) {
        case 0:
            // 10 has two full lines; 11 breaks the lower two lines and 12 the top one.
            ink.Lines(0.05, 0.95, {0.36, 0.64});
            break;
        case 1:
            ink.Lines(0.05, 0.95, {0.3, 0.55, 0.8}, {0.55, 0.8});
            break;
        case 2:
            ink.Lines(0.05, 0.95, {0.3, 0.55, 0.8}, {0.3});
            break;
        case 3:
            ink.Flash(0.2, 0.8);
            break;
        // 14 to 16 are a dot with brackets in a wider box, told apart by the brackets' positions
        // and direction.
        case 4: {
            Ink wide(1.2);
            wide.Dot(0.45, 0.5);
            wide.CloseParen(0.95);
            return wide.Done();
        }
        case 5: {
            Ink wide(1.4);
            wide.CloseParen(0.25);
            wide.Dot(0.7, 0.5);
            wide.OpenParen(1.05);
            return wide.Done();
        }
        case 6: {
            Ink wide(1.4);
            wide.OpenParen(0.15);
            wide.Dot(0.7, 0.5);
            wide.CloseParen(1.25);
            return wide.Done();
        }
        case 7:
            ink.Thunder(0.15, 0.85);
            break;
        case 8: // squall
            ink.Line(0.15, 0.1, 0.5, 0.92);
            ink.Line(0.5, 0.92, 0.85, 0.1);
            ink.Line(0.3, 0.45, 0.7, 0.45);
            break;
        case 9: // funnel cloud
            ink.CloseParen(0.3);
            ink.OpenParen(0.7);
            break;
        }
        return ink.Done();
    }
    case 2: {
        // In the past hour but not now: the phenomenon and a bracket.
        Ink ink(1.35);
        // The box is 1.35 wide, so the bracket at 1.25 fits to the right of the unit-wide
        // phenomenon.
        switch (unit) {
        case 0:
            ink.Comma(0.5, 0.42);
            break;
        case 1:
            ink.Dot(0.5, 0.5);
            break;
        case 2:
            ink.Star(0.5, 0.5);
            break;
        case 3:
            ink.Dot(0.5, 0.25);
            ink.Star(0.5, 0.72);
            break;
        case 4:
            ink.Freezing(0.1, 0.9, 0.5);
            break;
        case 5:
            ink.ShowerOf(1, DotMark(ink));
            break;
        case 6:
            ink.ShowerOf(1, StarMark(ink));
            break;
        case 7:
            ink.ShowerOf(0, DotMark(ink));
            ink.Grain(0.5, 0.42, 0.32, 0.32, false);
            break;
        case 8:
            ink.Fog(0.05, 0.95);
            break;
        case 9:
            ink.Thunder(0.15, 0.85);
            break;
        }
        ink.Bracket(1.25);
        return ink.Done();
    }
    case 3: {
        Ink ink(1.4);
        if (unit <= 5) {
            // Duststorm or sandstorm: an S struck through by an arrow; a bar
            // on the left when it has weakened, on the right when it grew.
            ink.Dust(0.7);
            ink.Arrow(0.2, 1.2, 0.5);
            // Units 3 to 5 are bold. unit % 3 places the bar on the left for 30 and 33, nowhere
            // for 31 and 34, and on the right for 32 and 35.
            if (unit >= 3)
                ink.Bold();
            if (unit % 3 == 0)
                ink.Line(0.06, 0.08, 0.06, 0.92);
            if (unit % 3 == 2)
                ink.Line(1.34, 0.08, 1.34, 0.92);
            return ink.Done();
        }
        // Drifting (low, below) or blowing snow (high, above).
        Ink arrow(1);
        // The arrow sits low with the star above for 36 and 37, and high with the star below for
        // 38 and 39; 37 and 39 are bold.
        const double y = unit <= 7 ? 0.72 : 0.28;
        arrow.Arrow(0.05, 0.95, y);
        arrow.Star(0.4, unit <= 7 ? 0.3 : 0.72, 0.13);
        if (unit == 7 || unit == 9)
            arrow.Bold();
        return arrow.Done();
    }
    case 4: {
        Ink ink(1);
        switch (unit) {
        // 40 frames the fog in brackets in a 1.4-wide box; 41 breaks the middle line.
        case 0: {
            Ink wide(1.4);
            wide.OpenParen(0.15);
            wide.Fog(0.35, 1.05);
            wide.CloseParen(1.25);
            return wide.Done();
        }
        case 1:
            ink.Lines(0.05, 0.95, {0.22, 0.5, 0.78}, {0.5});
            break;
        default: {
            // 42 to 49: the top line broken while the sky can be seen; a bar
            // on the left when thinning, on the right when thickening; rime
            // as a mark above.
            Ink fog(1.3);
            // Even units break the top line. 42 and 43 get a bar on the left, 46 and 47 a bar on
            // the right, 44 and 45 no bar, and 48 and 49 the rime mark.
            const bool skyVisible = unit % 2 == 0;
            if (skyVisible)
                fog.Lines(0.2, 1.1, {0.22, 0.5, 0.78}, {0.22});
            else
                fog.Fog(0.2, 1.1);
            if (unit <= 3)
                fog.Line(0.06, 0.08, 0.06, 0.92);
            if (unit == 6 || unit == 7)
                fog.Line(1.24, 0.08, 1.24, 0.92);
            if (unit >= 8) {
                fog.Line(0.5, 0.02, 0.65, 0.14);
                fog.Line(0.65, 0.14, 0.8, 0.02);
            }
            return fog.Done();
        }
        }
        return ink.Done();
    }
    case 5:
    case 6:
    case 7: {
        Ink ink(1);
        // The mark follows the group: drizzle commas raised by 0.08, rain dots, or snow stars of
        // radius 0.12.
        const auto mark = [&](double x, double y) {
            if (tens == 5)
                ink.Comma(x, y - 0.08);
            else if (tens == 6)
                ink.Dot(x, y);
            else
                ink.Star(x, y, 0.12);
        };
        // Units 0 to 5 are the intensity steps, drawn at x 0 in a unit box.
        if (unit <= 5) {
            ink.Intensity(unit, 0, mark);
            return ink.Done();
        }
        // For 56, 57, 66 and 67, unit 6 gets one mark and unit 7 a vertical pair, placed at x 0.55
        // beside the wave in a 1.4-wide box.
        if (tens < 7 && unit <= 7) {
            // Freezing drizzle or rain: the wave beside one or two marks.
            Ink wide(1.4);
            wide.Freezing(0.05, 0.6, 0.5);
            const auto freezingMark = [&](double x, double y) {
                if (tens == 5)
                    wide.Comma(x, y - 0.08);
                else
                    wide.Dot(x, y);
            };
            wide.Intensity(unit == 6 ? 0 : 2, 0.55, freezingMark);
            return wide.Done();
        }
        if (tens < 7) {
            // 58, 59: drizzle and rain; 68, 69: rain or drizzle and snow.
            if (tens == 5) {
                ink.Comma(0.5, 0.14);
                // The lower rain dot sits low for 58 and in the middle for 59, which also adds a
                // second comma below.
                ink.Dot(0.5, unit == 8 ? 0.75 : 0.5);
                if (unit == 9)
                    ink.Comma(0.5, 0.78);
            } else {
                ink.Dot(0.5, 0.18);
                ink.Star(0.5, unit == 8 ? 0.74 : 0.5, 0.12);
                if (unit == 9)
                    ink.Dot(0.5, 0.86);
            }
            return ink.Done();
        }
        // Only 76 to 79 reach this switch.
        switch (unit) {
        case 6: // ice prisms
            ink.Line(0.08, 0.5, 0.92, 0.5);
            ink.Arrowhead(QPointF(0.92, 0.5), QPointF(0.08, 0.5));
            ink.Arrowhead(QPointF(0.08, 0.5), QPointF(0.92, 0.5));
            break;
        case 7: // snow grains
            ink.Grain(0.5, 0.62, 0.6, 0.5, false);
            ink.Line(0.1, 0.82, 0.9, 0.82);
            break;
        case 8: // isolated star-like crystals
            ink.Line(0.02, 0.5, 0.98, 0.5);
            ink.Star(0.5, 0.5, 0.2);
            break;
        case 9: // ice pellets
            ink.Grain(0.5, 0.85, 0.7, 0.65, false);
            ink.Dot(0.5, 0.62, 0.08);
            break;
        }
        return ink.Done();
    }
    case 8: {
        Ink ink(1);
        switch (unit) {
        case 0:
        case 1:
        case 2:
            // 80 to 82 hold one to three dots in the shower triangle.
            ink.ShowerOf(unit + 1, DotMark(ink));
            break;
        case 3:
        case 4:
            ink.ShowerOf(0, DotMark(ink));
            // 83 puts a dot over a star in the middle; 84 puts two dots beside a star.
            ink.Dot(unit == 3 ? 0.5 : 0.32, 0.1, 0.09);
            ink.Star(unit == 3 ? 0.5 : 0.68, 0.34, 0.1);
            if (unit == 4)
                ink.Dot(0.32, 0.34, 0.09);
            break;
        case 5:
        case 6:
            ink.ShowerOf(unit - 4, StarMark(ink));
            break;
        default:
            // 87, 88 snow pellets or small hail (open), 89, 90 hail (filled).
            ink.ShowerOf(0, DotMark(ink));
            // Odd units (87 and 89) take one grain, filled only for 89; 88 takes two open grains.
            // 90 is handled in the next group.
            if (unit % 2 == 1) {
                ink.Grain(0.5, 0.42, 0.32, 0.34, unit == 9);
            } else {
                ink.Grain(0.32, 0.42, 0.28, 0.3, false);
                ink.Grain(0.68, 0.42, 0.28, 0.3, false);
            }
            break;
        }
        return ink.Done();
    }
    case 9: {
        // 90 is drawn with two filled grains and is taken before the thunderstorm codes.
        if (ww == 90) {
            Ink ink(1);
            ink.ShowerOf(0, DotMark(ink));
            ink.Grain(0.32, 0.42, 0.28, 0.3, true);
            ink.Grain(0.68, 0.42, 0.28, 0.3, true);
            return ink.Done();
        }
        // 91 to 94 draw the thunder sign with a bracket, then marks at x 0.8. 91 and 92 are rain,
        // 93 and 94 snow, with the second code of each pair getting two marks stacked.
        if (unit <= 4) {
            // Thunderstorm in the past hour, precipitation now.
            Ink ink(1.6);
            ink.Thunder(0.05, 0.55);
            ink.Bracket(0.8);
            if (unit <= 2)
                ink.Intensity(unit == 1 ? 0 : 2, 0.8, DotMark(ink));
            else
                ink.Intensity(unit == 3 ? 0 : 2, 0.8, StarMark(ink));
            return ink.Done();
        }
        Ink ink(1.3);
        // 95 to 99 share the thunder sign, bold for 97 and 99. It gets a dot (95, 97), a filled
        // grain (96, 99) or a small S (98) to its right.
        ink.Thunder(0.05, 0.75);
        if (unit == 7 || unit == 9)
            ink.Bold();
        switch (unit) {
        case 5:
        case 7:
            ink.Dot(1.05, 0.2);
            break;
        case 6:
        case 9:
            ink.Grain(1.05, 0.4, 0.34, 0.34, true);
            break;
        case 8:
            ink.Dust(1.05, 0.04, 0.5);
            break;
        }
        return ink.Done();
    }
    // Only codes of 100 or more land here, and PresentWeatherSymbol never passes them.
    default:
        return {};
    }
}
} // namespace

WeatherSymbol PresentWeatherSymbol(int ww)
{
    // An out-of-range code returns an empty symbol without building the table.
    if (ww < 0 || ww > 99)
        return {};
    // The table is built once, on the first valid call. A static local's initialisation is
    // thread-safe, and each call returns a copy.
    static const std::array<WeatherSymbol, 100> kSymbols = [] {
        std::array<WeatherSymbol, 100> all;
        for (int k = 0; k < 100; ++k)
            all[size_t(k)] = Build(k);
        return all;
    }();
    return kSymbols[size_t(ww)];
}

std::optional<int> WwOfWawa(int wawa)
{
    // wawa -> ww with the nearest symbol; -1: none.
    static const std::array<int, 100> kWw = {
        -1, -1, -1, -1, 5,  5,  -1, -1, -1, -1, // 00
        10, 76, 13, -1, -1, -1, -1, -1, 18, -1, // 10
        28, 21, 20, 21, 22, 24, 29, 38, 38, 39, // 20
        45, 41, 43, 45, 47, 49, -1, -1, -1, -1, // 30
        61, 61, 65, 61, 65, 71, 75, 66, 67, -1, // 40
        50, 51, 53, 55, 56, 57, 57, 58, 59, -1, // 50
        60, 61, 63, 65, 66, 67, 67, 68, 69, -1, // 60
        70, 71, 73, 75, 79, 79, 79, 77, 76, -1, // 70
        80, 80, 81, 82, 83, 85, 86, 86, -1, 89, // 80
        17, 17, 95, 96, 17, 97, 99, -1, -1, 19, // 90
    };
    // A code outside 0..99, or a table entry of −1, has no symbol; any other entry is returned as
    // the ww to draw.
    if (wawa < 0 || wawa > 99 || kWw[size_t(wawa)] < 0)
        return std::nullopt;
    return kWw[size_t(wawa)];
}

WeatherSymbol PresentWeatherSymbol(int code, bool automatic)
{
    // Manual stations' codes are already ww. Automatic ones go through WwOfWawa, and a wawa with
    // no counterpart gives an empty symbol.
    if (!automatic)
        return PresentWeatherSymbol(code);
    const std::optional<int> ww = WwOfWawa(code);
    return ww ? PresentWeatherSymbol(*ww) : WeatherSymbol{};
}

void PaintWeatherSymbol(QPainter& painter, const WeatherSymbol& symbol, const QPointF& topLeft, double height,
                        const QColor& ink)
{
    if (symbol.IsEmpty() || height <= 0)
        return;
    painter.save();
    painter.translate(topLeft);
    // Scaling by height turns the unit box into pixels, so topLeft is the box's top-left corner.
    painter.scale(height, height);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // Fills go first with no pen, so the strokes, drawn afterwards with round caps and joins, sit
    // on top of them.
    painter.drawPath(symbol.fills);
    // The pen width is also in box units: 0.09 of the height, times 1.5 when bold. At a height of
    // 20 px that is 1.8 px, or 2.7 px when bold.
    QPen pen(ink, 0.09 * symbol.weight);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(symbol.strokes);
    painter.restore();
}
