/*
 * Picks a file format from the path's suffix and renders the chart into it. PNG goes through an
 * image painted with PaintChart, SVG through QSvgGenerator, and PDF through a landscape A4
 * QPdfWriter printed proportionally. ExportChart checks the format, the size and SVG support
 * before opening a QSaveFile, so a failed check writes nothing. The file is committed only when
 * the writer and the file both report success.
 */
#include "viewer/chart/ChartExport.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#if TW_HAVE_QT_SVG
#include <QSvgGenerator>
#endif

#include "viewer/chart/ChartPainter.h"

namespace tw::viewer::chart {

std::optional<ExportFormat> ExportFormatForPath(const QString& path) {
    // The suffix is the text after the last dot, so "a.tar.PNG" gives png, and a name without a
    // dot gives an empty suffix and no format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return ExportFormat::Png;
    if (suffix == QLatin1String("pdf")) return ExportFormat::Pdf;
    if (suffix == QLatin1String("svg")) return ExportFormat::Svg;
    return std::nullopt;
}

QImage RenderChartImage(const ChartModel& model, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A size too large to allocate gives a null image, which WritePng reports as lack of memory.
    if (image.isNull()) return image;
    // The image memory starts uninitialized, so the fill provides the white background.
    image.fill(Qt::white);
    QPainter p(&image);
    PaintChart(p, QRectF(QPointF(0, 0), QSizeF(size)), model);
    return image;
}

bool PrintChartProportional(QPagedPaintDevice& device, const ChartModel& model,
                            const QSize& chartSize) {
    QPainter p;
    if (!p.begin(&device)) return false;
    const QPageLayout layout = device.pageLayout();
    const int dpi = device.logicalDpiX();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    // The painter's origin is the corner of the paint rectangle; the margins are of the sheet.
    const QRectF page = QRectF(full).translated(-paint.topLeft());
    const QRectF target = ProportionalPrintRect(page, model.printMargins, QSizeF(chartSize));
    PaintChartScaled(p, target, model, QSizeF(chartSize));
    // The result of end() is returned, so a failure to finish the page reaches ExportChart.
    return p.end();
}

namespace {

QString FirstTitleLine(const ChartModel& model) {
    return model.titleLines.empty() ? QString() : ToQString(model.titleLines.front());
}

bool WritePng(QSaveFile& file, const ChartModel& model, const QSize& size, QString* error) {
    const QImage image = RenderChartImage(model, size);
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("not enough memory for a %1 x %2 picture")
                         .arg(size.width())
                         .arg(size.height());
        return false;
    }
    // If save fails, why stays empty and ExportChart reports the file's own error string instead.
    return image.save(&file, "PNG");
}

bool WritePdf(QSaveFile& file, const ChartModel& model, const QSize& size) {
    QPdfWriter pdf(&file);
    pdf.setCreator(QStringLiteral("Tarnwick Interface"));
    pdf.setTitle(FirstTitleLine(model));
    // The page is 300 dpi; PaintChartScaled scales the on-screen layout onto it.
    pdf.setResolution(300);
    pdf.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    return PrintChartProportional(pdf, model, size);
}

#if TW_HAVE_QT_SVG
bool WriteSvg(QSaveFile& file, const ChartModel& model, const QSize& size) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(FirstTitleLine(model));
    svg.setDescription(QStringLiteral("Session chart"));
    QPainter p;
    if (!p.begin(&svg)) return false;
    PaintChart(p, QRectF(QPointF(0, 0), QSizeF(size)), model);
    return p.end();
}
#endif

}  // namespace

// TW_HAVE_QT_SVG is fixed at compile time; without it the Svg case below leaves ok false, but
// ExportChart rejects SVG before reaching it.
bool SvgExportAvailable() { return TW_HAVE_QT_SVG != 0; }

bool ExportChart(const ChartModel& model, const QString& path, const QSize& size, QString* error) {
    const std::optional<ExportFormat> format = ExportFormatForPath(path);
    if (!format) {
        if (error)
            *error =
                QStringLiteral("unknown picture format of '%1' (use .png, .pdf or .svg)").arg(path);
        return false;
    }
    if (size.width() <= 0 || size.height() <= 0) {
        if (error) *error = QStringLiteral("the picture size must be positive");
        return false;
    }
    if (*format == ExportFormat::Svg && !SvgExportAvailable()) {
        if (error) *error = QStringLiteral("this build of the program cannot write SVG drawings");
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    QString why;
    bool ok = false;
    switch (*format) {
        case ExportFormat::Png:
            ok = WritePng(file, model, size, &why);
            break;
        case ExportFormat::Pdf:
            ok = WritePdf(file, model, size);
            break;
        case ExportFormat::Svg:
#if TW_HAVE_QT_SVG
            ok = WriteSvg(file, model, size);
#endif
            break;
    }
    // file.error() is checked as well, because an encoder can finish without reporting a failed
    // write. commit() then replaces the final file in one step.
    if (ok && file.error() == QFileDevice::NoError && file.commit()) return true;
    // Discards the temporary file; whatever was at the path before stays untouched.
    file.cancelWriting();
    if (error) {
        if (why.isEmpty()) why = file.errorString();
        *error = QStringLiteral("cannot write %1: %2").arg(path, why);
    }
    return false;
}

}  // namespace tw::viewer::chart
