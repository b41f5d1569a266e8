/*
 * Turns a composed Briefing into an A4 page. PageHtml builds one HTML string from the blocks;
 * PaintPage lays that HTML out on a paged device and chooses between one scaled page and normal
 * pagination; WritePdf renders through PaintPage into memory and then writes the file in one step.
 * Printing and PDF export both go through PaintPage, so they give the same layout.
 */
#include "briefing/BriefingPage.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>

namespace briefing {

QString PageHtml(const Briefing& briefing)
{
    QString html = QStringLiteral("<html><body style=\"font-family: sans-serif; font-size: 8pt;\">");
    for (const Block& b : briefing.Blocks) {
        // The "head" block gets a larger heading with no margin, every other block a smaller one;
        // titles are escaped so that characters such as < and & show as written.
        html += (b.Id == "head" ? QStringLiteral("<h2 style=\"margin: 0;\">")
                                : QStringLiteral("<h4 style=\"margin-bottom: 1px;\">")) +
                b.Title.toHtmlEscaped() +
                (b.Id == "head" ? QStringLiteral("</h2>") : QStringLiteral("</h4>"));
        if (!b.Note.isEmpty())
            html += QStringLiteral("<table border=\"1\" cellpadding=\"2\" cellspacing=\"0\" "
                                   "style=\"border-color: #b00000;\"><tr><td><b>") +
                    b.Note.toHtmlEscaped() + QStringLiteral("</b></td></tr></table>");
        // A block with no lines still shows its title and note, so a missing source keeps its
        // place on the page.
        if (b.Lines.isEmpty())
            continue;
        html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">");
        for (const Line& l : b.Lines) {
            QString text = l.Text.toHtmlEscaped();
            // The marks stack: one line can be red, framed and flagged with the warning sign at
            // once, the frame enclosing the red text.
            if (l.Warning)
                text = QStringLiteral("<b style=\"color: #b00000;\">") + text + QStringLiteral("</b>");
            if (l.Unknown)
                text = QStringLiteral("<table border=\"1\" cellpadding=\"2\" cellspacing=\"0\"><tr><td><b>") +
                       text + QStringLiteral("</b></td></tr></table>");
            if (l.Unread)
                text += QStringLiteral(" <span style=\"background: #ffe9a8;\">&#9888;</span>");
            const QString german = l.German.toHtmlEscaped();
            // A situation line with no rendering shows its German across both columns; otherwise
            // German goes in a grey right column, or the rendering spans both when there is no
            // German.
            if (b.Id == "situation" && l.Text.isEmpty())
                html +=
                    QStringLiteral("<tr><td colspan=\"2\"><i>") + german + QStringLiteral("</i></td></tr>");
            else if (german.isEmpty())
                html += QStringLiteral("<tr><td colspan=\"2\">") + text + QStringLiteral("</td></tr>");
            else
                html += QStringLiteral("<tr><td width=\"58%\">") + text +
                        QStringLiteral("</td><td width=\"42%\" style=\"color: #555555;\"><i>") + german +
                        QStringLiteral("</i></td></tr>");
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

void PaintPage(const Briefing& briefing, QPagedPaintDevice& device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    QTextDocument document;
    document.documentLayout()->setPaintDevice(&device);
    document.setHtml(PageHtml(briefing));
    // One page: a text a little longer than the page is drawn smaller (down
    // to kSmallest of its size, the lines as wide as the page); a longer one
    // runs on to further pages.
    constexpr double kSmallest = 0.8;
    const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    document.setTextWidth(area.width());
    // Example: page 1000 px high, text 1150 px: scale 0.87 is at least kSmallest, so the text
    // width grows to width/0.87, the reflowed text gets shorter, and the scale is checked again
    // against the new height.
    double scale = std::min(1.0, area.height() / document.size().height());
    if (scale >= kSmallest) {
        if (scale < 1) {
            document.setTextWidth(area.width() / scale);
            scale = std::min(scale, area.height() / document.size().height());
        }
        // The 2% slack keeps a reflow that ends just under kSmallest on one page; the painter
        // scale shrinks the widened lines back to page width.
        if (scale >= kSmallest * 0.98) {
            QPainter painter(&device);
            painter.scale(scale, scale);
            document.drawContents(&painter);
            return;
        }
    }
    // Fallback for long texts: a fresh document at full size, paginated by QTextDocument::print.
    QTextDocument pages;
    pages.setHtml(PageHtml(briefing));
    pages.print(&device);
}

bool WritePdf(const Briefing& briefing, const QString& path, QString* error)
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(briefing.Blocks.isEmpty() ? QString() : briefing.Blocks.first().Title);
        writer.setCreator(QStringLiteral("PC Nimbolo"));
        writer.setResolution(300);
        PaintPage(briefing, writer);
    }
    // QSaveFile replaces the target only on commit, so a failed or short write leaves any existing
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace briefing
