#pragma once

#include "briefing/Briefing.h"

#include <QString>

class QPagedPaintDevice;

namespace briefing {

// The page as HTML for a QTextDocument: blocks in order, warnings in red,
// unknown states framed, German beside each rendering, missing sources said.
QString PageHtml(const Briefing& briefing);

// Lays the page out on an A4 device (a QPdfWriter or a QPrinter): one page,
// somewhat smaller where it runs a little over, more pages only for a long
// text.
void PaintPage(const Briefing& briefing, QPagedPaintDevice& device);

// The page as a PDF file, written whole or not at all; false with a reason.
bool WritePdf(const Briefing& briefing, const QString& path, QString* error);

} // namespace briefing
