/*
 * Carries out a list of print operations on the default printer through QPainter.
 * QtResultPrinter::print opens a full-page, high-resolution job and hands it to PageDrawer.
 * PageDrawer keeps the current place, font size and boldness from one operation to the next, as
 * the list expects, and converts twips to device units. Any failing operation aborts the job and
 * ends painting; only an EndDoc operation finishes the job.
 */
#include "review/ui/qt_result_printer.h"

#include "common/text_codec.h"
#include "common/ui/layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QPrinterInfo>

namespace atpl::ui {
namespace {

using Kind = PrintOperation::Kind;

/// Line widths count dots of a 600 dpi printer, so a rule looks alike on any device.
constexpr double kDotsPerInch = 600.0;

class PageDrawer {
public:
    explicit PageDrawer(QPrinter& printer)
        : printer_(printer), scale_(printer.resolution() / 1440.0) {}

    bool run(const std::vector<PrintOperation>& operations) {
        if (!painter_.begin(&printer_)) {
            return false;
        }
        // The first texts are drawn in Arial 10, not bold, until the list changes size or
        // boldness.
        applyFont();
        for (const PrintOperation& operation : operations) {
            if (!apply(operation)) {
                printer_.abort(); // while the job is still open, so nothing half-built prints
                if (painter_.isActive()) {
                    painter_.end();
                }
                return false;
            }
        }
        return true;
    }

private:
    bool apply(const PrintOperation& operation) {
        switch (operation.kind) {
        case Kind::CurrentX:
            x_ = operation.value;
            return true;
        case Kind::CurrentY:
            y_ = operation.value;
            return true;
        case Kind::FontSize:
            size_ = operation.value;
            applyFont();
            return true;
        case Kind::FontBold:
            bold_ = operation.value != 0;
            applyFont();
            return true;
        case Kind::DrawWidth:
            // A width of 5 means 5 dots on a 600 dpi printer and 10 dots on a 1200 dpi printer.
            painter_.setPen(QPen(Qt::black, operation.value * printer_.resolution() / kDotsPerInch,
                                 Qt::SolidLine, Qt::FlatCap));
            return true;
        case Kind::Print: {
            // The current Y is the top of the text line.
            const QFontMetricsF metrics(painter_.font(), &printer_);
            // Adding the ascent turns the top of the line into the baseline that drawText expects.
            painter_.drawText(QPointF(x_ * scale_, y_ * scale_ + metrics.ascent()),
                              fromWindows1252(operation.text));
            return printer_.printerState() != QPrinter::Error;
        }
        case Kind::Line:
            painter_.drawLine(QPointF(operation.value * scale_, operation.y1 * scale_),
                              QPointF(operation.x2 * scale_, operation.y2 * scale_));
            return printer_.printerState() != QPrinter::Error;
        case Kind::NewPage:
            return printer_.newPage();
        case Kind::EndDoc:
            return painter_.end() && printer_.printerState() != QPrinter::Error;
        }
        // Reached only for a kind outside the enum, which then fails the job.
        return false;
    }

    void applyFont() { painter_.setFont(designedFont(QStringLiteral("Arial"), size_, bold_)); }

    QPrinter& printer_;
    QPainter painter_;
    double scale_;
    int x_ = 0;
    int y_ = 0;
    int size_ = 10;
    bool bold_ = false;
};

} // namespace

bool QtResultPrinter::print(const std::vector<PrintOperation>& operations) {
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
        return false;
    }
    // Places are given in twips and scaled by the printer's own resolution, so HighResolution only
    // sharpens the output and leaves the layout as it is.
    QPrinter printer(defaultPrinter, QPrinter::HighResolution);
    printer.setFullPage(true); // places are measured from the corner of the paper
    printer.setDocName(documentName_);
    PageDrawer drawer(printer);
    return drawer.run(operations);
}

} // namespace atpl::ui
