#pragma once

#include "chart/ChartScene.h"

#include <QImage>
#include <QString>

class QPagedPaintDevice;

// The chart drawn into an image exactly as frame maps it (the window's view,
// or a box stretched over the whole image), with land drawn directly.
QImage RenderChartImage(const ChartScene& scene, const MapFrame& frame, const QSize& size,
                        const ChartScene::Options& options = {});

// One page: a caption line on top ("not for navigation" at its right end), the box as large as the page
// allows (angles kept), the source of the coastlines below. Symbols and texts keep their size on paper: scale
// is the device's dots per inch over 96.
bool PaintChartPage(QPagedPaintDevice& device, const ChartScene& scene, const GeoBox& box,
                    const QString& caption, int selectedPlot = -1);
