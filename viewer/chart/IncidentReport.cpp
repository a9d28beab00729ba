/*
 * Lays out and paints the incident report on any paged device, and writes it as a PDF through a
 * save file. PaintPages goes down the report through a PageWriter, which tracks the height used on
 * the page, breaks pages and stamps the footers. It runs twice: first dry to count the pages, then
 * for real with that count, so both runs must take the same decisions from the same font metrics.
 * The chart section lays out the incident chart at a fixed logical width and scales it to the
 * page. IncidentReportTable gives the table's rows as strings for PageWriter::Table.
 */
#include "viewer/chart/IncidentReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>

#include "viewer/chart/IncidentChart.h"
#include "viewer/core/DateText.h"
#include "viewer/core/SessionSummary.h"

namespace tw::viewer::chart {

namespace {

// Converts using the string's explicit size, so the whole byte range is read without searching for
// a terminator.
QString Utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The minutes in brackets are the plain difference of the two minute counts: a window 45 minutes
// long ends in "(45 min)".
std::string WindowText(const IncidentWindow& w) {
    return ProgramDateTime(w.fromMinutes) + " to " + ProgramDateTime(w.toMinutes) + " (" +
           std::to_string(w.toMinutes - w.fromMinutes) + " min)";
}

// Writes lines and tables down the pages, starting a new page where the next line does not fit,
// with "page N of M" at the foot of every page. A dry run (`totalPages` 0) paints nothing and
// turns no page: it only counts the pages, for the numbers of the run that paints.
class PageWriter {
  public:
    // Metrics are taken on the device, so every length here is in device units. The writing area
    // is the whole device less a footer band of 1.6 footer lines at its bottom.
    PageWriter(QPainter& p, QPagedPaintDevice& device, int totalPages, const QFont& footerFont)
        : p_(p), device_(device), total_(totalPages), footerFont_(footerFont) {
        const QFontMetricsF fm(footerFont, &device);
        footerHeight_ = fm.height() * 1.6;
        page_ = QRectF(0, 0, device.width(), device.height() - footerHeight_);
        y_ = page_.top();
    }
    bool Dry() const { return total_ == 0; }
    // Starts at 1 and rises by one with each NewPage, so a run that broke the page twice returns
    // 3.
    int Pages() const { return pageNumber_; }
    QRectF Page() const { return page_; }
    double Y() const { return y_; }
    void Skip(double h) { y_ += h; }
    // The footer goes on before the page turns, because after newPage the painter draws on the
    // next page.
    void NewPage() {
        Footer();
        if (!Dry()) device_.newPage();
        ++pageNumber_;
        y_ = page_.top();
    }
    // The foot of the last page.
    void Finish() { Footer(); }
    // Room for `h` more on this page, else a new page.
    void Need(double h) {
        // The second condition lets something taller than a page start on a still empty page
        // instead of breaking again, so a fresh page is never broken.
        if (y_ + h > page_.bottom() && y_ > page_.top()) NewPage();
    }
    void Line(const QString& text, const QFont& font, const QColor& colour = Qt::black) {
        const QFontMetricsF fm(font, &device_);
        // The height comes from wrapping the text to the page width, and the same height advances
        // y_ in both runs.
        const QRectF bounds = fm.boundingRect(page_, Qt::TextWordWrap, text);
        Need(bounds.height());
        if (!Dry()) {
            p_.setFont(font);
            p_.setPen(colour);
            p_.drawText(QRectF(page_.left(), y_, page_.width(), bounds.height()), Qt::TextWordWrap,
                        text);
        }
        y_ += bounds.height();
    }
    // A table with its header row repeated on every page; column widths from the widest cell,
    // the last column taking what is left and wrapping.
    void Table(const std::vector<std::vector<std::string>>& rows, const QFont& font) {
        if (rows.empty()) return;
        QFont bold = font;
        bold.setBold(true);
        const QFontMetricsF fm(font, &device_), fmb(bold, &device_);
        // Every row is taken to have as many cells as the header.
        const std::size_t columns = rows.front().size();
        std::vector<double> widths(columns, 0);
        const double gap = fm.horizontalAdvance(QStringLiteral("  "));
        // Header cells are measured in bold, as they are drawn, so a column is never narrower than
        // its bold header.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c + 1 < columns; ++c) {
                widths[c] = std::max(widths[c],
                                     (r == 0 ? fmb : fm).horizontalAdvance(Utf8(rows[r][c])) + gap);
            }
        }
        double used = 0;
        for (std::size_t c = 0; c + 1 < columns; ++c) used += widths[c];
        // The last column takes the rest of the width but never less than twelve "M": with 2400
        // used on a page 3000 wide it gets 600, unless twelve "M" measure more.
        widths[columns - 1] =
            std::max(page_.width() - used, fm.horizontalAdvance(QStringLiteral("M")) * 12);
        // The row height is the tallest cell, wrapped to its column width less half a gap, at
        // least one line, plus a quarter line of padding in the body font.
        const auto height = [&](const std::vector<std::string>& row, const QFontMetricsF& m) {
            double h = m.height();
            for (std::size_t c = 0; c < columns; ++c) {
                h = std::max(h, m.boundingRect(QRectF(0, 0, widths[c] - gap / 2, 1e6),
                                               Qt::TextWordWrap, Utf8(row[c]))
                                    .height());
            }
            return h + fm.height() * 0.25;
        };
        const auto draw = [&](const std::vector<std::string>& row, const QFont& f, bool shade) {
            const QFontMetricsF m(f, &device_);
            const double h = height(row, m);
            // The counting run still advances by the full row height, so its page breaks fall on
            // the same rows as in the painting run.
            if (Dry()) {
                y_ += h;
                return;
            }
            if (shade)
                p_.fillRect(QRectF(page_.left(), y_, page_.width(), h), QColor(238, 238, 244));
            p_.setFont(f);
            p_.setPen(Qt::black);
            double x = page_.left();
            for (std::size_t c = 0; c < columns; ++c) {
                // Text starts 0.12 of a line below the row's top, inside the padding. TextDontClip
                // keeps text that outgrows its rectangle visible.
                p_.drawText(QRectF(x, y_ + fm.height() * 0.12, widths[c] - gap / 2, h),
                            Qt::TextWordWrap | Qt::TextDontClip, Utf8(row[c]));
                x += widths[c];
            }
            y_ += h;
        };
        const double headerHeight = height(rows.front(), fmb);
        // Asks for room for the header plus the first data row (or the header twice when there is
        // none), so a header never stands alone at a page's foot.
        Need(headerHeight + height(rows.size() > 1 ? rows[1] : rows[0], fm));
        draw(rows.front(), bold, true);
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const double h = height(rows[r], fm);
            // A row that does not fit starts a new page, which opens with the header again.
            if (y_ + h > page_.bottom()) {
                NewPage();
                draw(rows.front(), bold, true);
            }
            draw(rows[r], font, false);
        }
    }

  private:
    // Drawn in the band below the writing area, right-aligned at its bottom. The counting run
    // draws nothing, since its total is not yet known.
    void Footer() {
        if (Dry()) return;
        p_.setFont(footerFont_);
        p_.setPen(QColor(80, 80, 80));
        p_.drawText(QRectF(page_.left(), page_.bottom(), page_.width(), footerHeight_),
                    Qt::AlignRight | Qt::AlignBottom,
                    QStringLiteral("page %1 of %2").arg(pageNumber_).arg(total_));
    }

    QPainter& p_;
    QPagedPaintDevice& device_;
    const int total_;
    const QFont footerFont_;
    double footerHeight_ = 0;
    QRectF page_;
    double y_ = 0;
    int pageNumber_ = 1;
};

// Ligatures ("fi", "ff") would turn into single characters in the PDF's text, and a search for
// "files" or "offset" in it would fail: the text is set without shaping (Latin needs none).
void WithoutLigatures(QFont& f) { f.setStyleStrategy(QFont::PreferNoShaping); }

// The fixed face is for the hashes, whose digits then stand in even columns.
QFont ReportFont(double points, bool bold = false, bool fixed = false) {
    QFont f(fixed ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    WithoutLigatures(f);
    if (fixed) f.setStyleHint(QFont::Monospace);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

// A header of thirteen columns, then one row per incident row. A missing name, offset, clock flag
// or alarm shows "-". Several alarms are joined with "; ", each given as its line's title and its
// first minute.
std::vector<std::vector<std::string>> IncidentReportTable(const Incident& incident) {
    std::vector<std::vector<std::string>> rows;
    rows.push_back({"Name", "Serial", "Start", "End", "Duration min", "In window min", "Start psi",
                    "Lowest psi", "End psi", "Air used psi", "Offset", "Clock",
                    "Alarms (first time)"});
    for (const IncidentRow& r : incident.rows) {
        std::string alarms;
        for (const IncidentAlarm& a : r.alarms) {
            if (!alarms.empty()) alarms += "; ";
            alarms += std::string(StatusLineTitle(a.line)) + " " + ProgramDateTime(a.firstMinutes);
        }
        rows.push_back(
            {r.name.empty() ? "-" : r.name, r.serial, ProgramDateTime(r.startMinutes),
             ProgramDateTime(r.endMinutes), std::to_string(r.summary.durationMinutes),
             std::to_string(r.minutesInWindow), std::to_string(r.summary.pressureStartPsi),
             std::to_string(r.summary.pressureLowestPsi), std::to_string(r.summary.pressureEndPsi),
             std::to_string(r.summary.airUsedPsi),
             r.OffsetApplied() ? OffsetText(r.offsetMinutes) : "-",
             r.ClockOff() ? ClockFlagText(r) : "-", alarms.empty() ? "-" : alarms});
    }
    return rows;
}

// A pixel size instead of a point size ties the chart's text to its logical units, which the
// report scales to the page.
QFont IncidentReportChartFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    WithoutLigatures(font);
    return font;
}

double IncidentReportChartHeight(const Incident& incident) {
    // A 12-pixel line is the unit: three lines of room plus 3.2 lines per lane, so five rows ask
    // for 36 + 5 × 38.4 = 228 logical units.
    return 12 * 3 + static_cast<double>(incident.rows.size()) * 12 * 3.2;
}

IncidentChartGeometry LayoutIncidentReportChart(const Incident& incident, double height,
                                                bool cursor) {
    return LayoutIncidentChart(QRectF(0, 0, kIncidentReportChartWidth, height), incident,
                               IncidentReportChartFont(), cursor);
}

namespace {

// The pages; a dry run (`totalPages` 0) paints nothing and returns how many there are.
int PaintPages(QPainter& p, QPagedPaintDevice& device, const Incident& incident,
               const IncidentReportInfo& info, int totalPages) {
    const QFont title = ReportFont(15, true), heading = ReportFont(11, true), text = ReportFont(9),
                small = ReportFont(8), fixed = ReportFont(8, false, true);
    // The small font also sets the footer, so the footer band is 1.6 small lines high.
    PageWriter w(p, device, totalPages, small);
    const QFontMetricsF fmText(text, &device);
    const auto utf8Time = [](int64_t minutes) { return Utf8(ProgramDateTime(minutes)); };
    w.Line(QStringLiteral("Incident review"), title);
    w.Line(QStringLiteral("Window: %1").arg(Utf8(WindowText(incident.window))), text);
    w.Line(QStringLiteral("Source: %1").arg(Utf8(info.origin)), text);
    w.Line(QStringLiteral("Made %1 on workstation %2 by user %3")
               .arg(Utf8(info.madeAt), Utf8(info.workstation), Utf8(info.user)),
           text);
    // The second number counts distinct serials: the list is sorted and std::unique keeps each
    // serial once, so two sessions of one apparatus count as one.
    w.Line(QStringLiteral("%1 session(s) of %2 apparatus in the window.")
               .arg(incident.rows.size())
               .arg([&] {
                   std::vector<std::string> serials;
                   for (const IncidentRow& r : incident.rows) serials.push_back(r.serial);
                   std::sort(serials.begin(), serials.end());
                   return std::unique(serials.begin(), serials.end()) - serials.begin();
               }()),
           text);
    w.Skip(fmText.height() * 0.5);

    // The chart, drawn as on screen at a logical size and scaled to the page: lanes of three
    // text lines, at most the rest of this page (a full page of its own when little is left).
    // The cursor's read-outs stand in a column right of the lanes, so they cover none.
    if (!incident.rows.empty()) {
        // E.g. a writing width of 2800 device units gives a scale of 2, and 228 logical units
        // become 456 on the page.
        const double scale = w.Page().width() / kIncidentReportChartWidth;
        double height = IncidentReportChartHeight(incident) * scale;
        // A chart that does not fit moves to a new page only when more than 30 % of the page is
        // already used. Otherwise it stays and shrinks to the room left.
        if (w.Y() + height > w.Page().bottom()) {
            if (w.Y() > w.Page().top() + w.Page().height() * 0.3) w.NewPage();
            height = std::min(height, w.Page().bottom() - w.Y());
        }
        // The layout runs at the shrunk logical height, so the lanes are squeezed instead of cut
        // off at the page's foot.
        const double logicalFit = height / scale;
        if (!w.Dry()) {
            // save and restore undo the translation and scale, so the text after the chart is
            // drawn in device units again.
            p.save();
            p.translate(w.Page().left(), w.Y());
            p.scale(scale, scale);
            p.setFont(IncidentReportChartFont());
            const IncidentChartGeometry g =
                LayoutIncidentReportChart(incident, logicalFit, info.cursorMinute.has_value());
            PaintIncidentChart(p, g, incident);
            if (info.cursorMinute) PaintIncidentCursor(p, g, incident, *info.cursorMinute);
            p.setPen(QColor(150, 150, 150));
            p.drawRect(QRectF(0, 0, kIncidentReportChartWidth, logicalFit));
            p.restore();
        }
        w.Skip(height + fmText.height() * 0.3);
        // What each colour of the lanes means.
        const double legend = PaintIncidentLegend(p, QPointF(), w.Page().width(), small, false);
        w.Need(legend);
        if (!w.Dry())
            PaintIncidentLegend(p, QPointF(w.Page().left(), w.Y()), w.Page().width(), small);
        w.Skip(legend + fmText.height() * 0.5);
    }

    w.Line(QStringLiteral("Sessions"), heading);
    if (incident.rows.empty()) {
        w.Line(QStringLiteral("No session overlaps the window."), text);
    } else {
        w.Table(IncidentReportTable(incident), small);
    }
    w.Skip(fmText.height() * 0.5);

    w.Line(QStringLiteral("Clock offsets applied"), heading);
    bool anyOffset = false;
    std::vector<std::string> seen;
    const auto offsetLine = [&](const std::string& serial, const std::string& label,
                                int64_t offset) {
        // Zero offsets are skipped, and so is a serial already listed, so each apparatus appears
        // once even with several sessions or also among the absent ones. Rows come first, so a
        // row's label wins.
        if (offset == 0 || std::find(seen.begin(), seen.end(), serial) != seen.end()) return;
        seen.push_back(serial);
        anyOffset = true;
        w.Line(QStringLiteral("%1: %2 (set by hand; every time of this apparatus is moved by it)")
                   .arg(Utf8(label), Utf8(OffsetText(offset))),
               text);
    };
    for (const IncidentRow& r : incident.rows) {
        offsetLine(r.serial, IncidentRowLabel(r), r.offsetMinutes);
    }
    for (const IncidentAbsent& a : incident.absent) {
        offsetLine(a.serial, ApparatusLabel(a.serial, a.name), a.offsetMinutes);
    }
    if (!anyOffset) w.Line(QStringLiteral("None: every time is the instrument's own."), text);

    w.Line(QStringLiteral("Clocks that look off (flagged, not moved)"), heading);
    bool anyFlag = false;
    for (const IncidentRow& r : incident.rows) {
        if (!r.ClockOff()) continue;
        anyFlag = true;
        w.Line(
            QStringLiteral("%1: %2, session starting %3")
                .arg(Utf8(IncidentRowLabel(r)), Utf8(ClockFlagText(r)), utf8Time(r.startMinutes)),
            text);
    }
    // The apparatus without a session in the window and the clocks ahead of their downloads.
    for (const std::string& note : IncidentNotes(incident, ProgramDateTime)) {
        anyFlag = true;
        w.Line(Utf8(note), text);
    }
    if (!anyFlag) w.Line(QStringLiteral("None."), text);

    // Needs both a cursor and at least one row; each row gets one line for the cursor's minute.
    if (info.cursorMinute && !incident.rows.empty()) {
        w.Line(QStringLiteral("Read-out at %1").arg(utf8Time(*info.cursorMinute)), heading);
        for (const IncidentRow& r : incident.rows) {
            w.Line(QStringLiteral("%1: %2").arg(Utf8(IncidentRowLabel(r)),
                                                Utf8(IncidentReadOut(r, *info.cursorMinute))),
                   text);
        }
    }

    w.Line(QStringLiteral("Sources (SHA-256 of their bytes)"), heading);
    if (info.sources.empty()) w.Line(QStringLiteral("None."), text);
    for (const IncidentReportSource& s : info.sources) {
        w.Line(Utf8(s.label), text);
        // The hash stands indented on its own line under its label, in the monospaced font.
        w.Line(QStringLiteral("    ") + Utf8(s.sha256), fixed);
    }
    // Without this the last page would have no footer; Pages then gives the total.
    w.Finish();
    return w.Pages();
}

}  // namespace

void PaintIncidentReport(QPainter& p, QPagedPaintDevice& device, const Incident& incident,
                         const IncidentReportInfo& info) {
    // The same layout twice: first to count the pages, then to paint them with their numbers.
    const int pages = PaintPages(p, device, incident, info, 0);
    PaintPages(p, device, incident, info, pages);
}

bool WriteIncidentReportPdf(const QString& path, const Incident& incident,
                            const IncidentReportInfo& info, std::string& error) {
    // Written under a temporary name and renamed when complete: a report that fails half-way
    // leaves no file, nor a damaged one in place of an older report.
    QSaveFile file(path);
    // Builds the message, adding the save file's own error text when it has one. cancelWriting
    // discards the temporary file, so nothing reaches the target.
    const auto failed = [&] {
        error = path.toStdString() + ": cannot be written";
        if (file.error() != QFileDevice::NoError)
            error += " (" + file.errorString().toStdString() + ")";
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return failed();
    {
        QPdfWriter pdf(&file);
        // At 300 dots per inch, device units are dots, and all of PageWriter's metrics are in
        // them. Margins of 12 mm on landscape A4 frame the writing area.
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Incident review %1").arg(Utf8(WindowText(incident.window))));
        pdf.setCreator(QStringLiteral("Tarnwick Interface"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        QPainter painter;
        // A painter that cannot begin or end on the writer counts as a failed write.
        if (!painter.begin(&pdf)) return failed();
        PaintIncidentReport(painter, pdf, incident, info);
        if (!painter.end()) return failed();
    }
    if (!file.commit()) return failed();
    return true;
}

}  // namespace tw::viewer::chart
