// Painting speed of the session chart: a 10,000-minute session into a 1920 x 1080 image, against
// one plain QPainter polyline through the same pressure points, and the cost of filling the
// chart from the session.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/chart/ChartLayout.h"
#include "viewer/chart/ChartPainter.h"
#include "viewer/chart/IncidentChart.h"
#include "viewer/chart/SessionChart.h"
#include "viewer/core/SessionModel.h"

namespace {

using tw::viewer::chart::ChartModel;

// A bare image with one session of `minutes` minutes: cylinders breathed down from 4300 psi and
// changed, temperature drifting, status bits toggling now and then.
std::vector<uint8_t> LongSession(int minutes) {
    std::vector<uint8_t> img(64, 0);
    const uint32_t start = 0x51E1AE;
    img.insert(img.end(), {0x01, static_cast<uint8_t>(start >> 16),
                           static_cast<uint8_t>(start >> 8), static_cast<uint8_t>(start)});
    for (int i = 0; i < minutes; ++i) {
        const int counter = i == 0 ? 0 : (i - 1) % 127 + 1;
        const int psi = 4300 - (i % 35) * 110;
        const int raw = psi / 10;
        uint8_t flags = static_cast<uint8_t>(raw >> 8);
        if ((i / 17) % 5 == 0) flags |= 0x80;
        if ((i / 23) % 7 == 3) flags |= 0x02;
        if ((i / 41) % 9 == 4) flags |= 0x10;
        const auto temp = static_cast<uint8_t>(90 + 20 * std::sin(i * 0.01));
        img.insert(img.end(), {static_cast<uint8_t>(0x80 | counter), temp, flags,
                               static_cast<uint8_t>(raw & 0xFF)});
    }
    return img;
}

const tw::viewer::SessionModel& Model() {
    static const tw::viewer::SessionModel model(LongSession(10000));
    return model;
}

ChartModel Chart() {
    ChartModel c;
    tw::viewer::chart::SetupSessionChart(c);
    tw::viewer::chart::PrepareSessionChart(c, 3);
    tw::viewer::chart::SetupAxes(c, 3);
    tw::viewer::chart::SelectSession(c, &Model().SessionAt(0));
    return c;
}

const QSize kFullHd(1920, 1080);

void BM_PaintSessionChart(benchmark::State& state) {
    ChartModel c = Chart();
    if (state.range(0) > 0) {
        // Zoomed to the given number of minutes in the middle of the session.
        const auto r = c.DataXRange();
        const double mid = (r.min + r.max) / 2;
        c.zoom.x = tw::viewer::chart::Range{mid - state.range(0) / 2.0, mid + state.range(0) / 2.0};
    }
    QImage image(kFullHd, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        tw::viewer::chart::PaintChart(p, QRectF(0, 0, kFullHd.width(), kFullHd.height()), c);
    }
    state.counters["points"] = static_cast<double>(c.series[0].points.size());
}
BENCHMARK(BM_PaintSessionChart)->Arg(0)->Arg(600)->Arg(120)->Unit(benchmark::kMillisecond);

// One polyline through the pressure points, on the same plot, with the same pen.
void BM_PlainPolyline(benchmark::State& state) {
    const ChartModel c = Chart();
    const auto layout = tw::viewer::chart::LayoutChart(c, QRectF(0, 0, 1920, 1080));
    const auto& s = c.series[0];
    const auto& y = layout.YMap(s.axis);
    QPolygonF poly;
    for (const auto& pt : s.points) poly << QPointF(layout.x(pt.x), y(pt.y));
    QImage image(kFullHd, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::blue, 3));
        p.drawPolyline(poly);
    }
}
BENCHMARK(BM_PlainPolyline)->Unit(benchmark::kMillisecond);

// The same polyline in pieces of state.range(0) vertices, as the chart strokes raster lines.
void BM_ChunkedPolyline(benchmark::State& state) {
    const ChartModel c = Chart();
    const auto layout = tw::viewer::chart::LayoutChart(c, QRectF(0, 0, 1920, 1080));
    const auto& s = c.series[0];
    const auto& y = layout.YMap(s.axis);
    QPolygonF poly;
    for (const auto& pt : s.points) poly << QPointF(layout.x(pt.x), y(pt.y));
    QImage image(kFullHd, QImage::Format_ARGB32_Premultiplied);
    const int chunk = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::blue, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (int i = 0; i + 1 < poly.size(); i += chunk - 1) {
            const int n = std::min<int>(chunk, static_cast<int>(poly.size()) - i);
            p.drawPolyline(poly.constData() + i, n);
        }
    }
}
BENCHMARK(BM_ChunkedPolyline)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_SelectSession(benchmark::State& state) {
    ChartModel c = Chart();
    for (auto _ : state) {
        tw::viewer::chart::SelectSession(c, &Model().SessionAt(0));
        benchmark::DoNotOptimize(c.series[0].points.data());
    }
}
BENCHMARK(BM_SelectSession)->Unit(benchmark::kMillisecond);

// An incident of 30 apparatus, 120 minutes each, all in a window of 150 minutes: crews going in
// a few minutes apart, cylinders breathed down, alarm bits now and then.
const tw::viewer::Incident& BigIncident() {
    static const tw::viewer::Incident incident = [] {
        const int64_t from = 0x51E1AE;
        std::vector<tw::viewer::IncidentSession> sessions;
        for (int a = 0; a < 30; ++a) {
            tw::viewer::IncidentSession s;
            s.serial = "S" + std::to_string(1000 + a);
            s.name = "CREW MEMBER " + std::to_string(a);
            s.session.startMinutes = static_cast<uint32_t>(from + a);
            s.session.duration = 120;
            for (uint32_t i = 0; i < 120; ++i) {
                const int counter = i == 0 ? 0 : static_cast<int>((i - 1) % 127 + 1);
                const int raw = (4300 - static_cast<int>(i) * 30 - a * 7) / 10;
                uint8_t flags = static_cast<uint8_t>(raw >> 8);
                if ((i + a) % 40 > 5) flags |= 0x80;  // radio link up
                if ((i / 13 + a) % 6 == 2) flags |= 0x04;
                if (i >= 90 && i < 93) flags |= 0x20;
                s.session.minutes.push_back(
                    {i, {static_cast<uint8_t>(0x80 | counter), 0x5A, flags,
                         static_cast<uint8_t>(raw & 0xFF)}});
            }
            sessions.push_back(std::move(s));
        }
        tw::viewer::IncidentOptions options;
        options.window = {from, from + 150};
        return tw::viewer::BuildIncident(std::move(sessions), options);
    }();
    return incident;
}

// Every lane of the incident into 1920 x 1080: what the view does once after a resize or a new
// incident (its lanes go into a pixmap).
void BM_IncidentFullPaint(benchmark::State& state) {
    const tw::viewer::Incident& incident = BigIncident();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QFont font;
    font.setPixelSize(12);
    const auto g = tw::viewer::chart::LayoutIncidentChart(QRectF(0, 0, 1920, 1080), incident, font);
    for (auto _ : state) {
        QPainter p(&image);
        p.setFont(font);
        tw::viewer::chart::PaintIncidentChart(p, g, incident);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = static_cast<double>(incident.rows.size());
}
BENCHMARK(BM_IncidentFullPaint)->Unit(benchmark::kMillisecond);

// One mouse move: the minute under the mouse, the strips of the old and the new cursor copied
// back from the cached lanes and the cursor with every row's read-out painted over them, as the
// view's paint event does.
void BM_IncidentCursorUpdate(benchmark::State& state) {
    const tw::viewer::Incident& incident = BigIncident();
    QImage lanes(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    QFont font;
    font.setPixelSize(12);
    const auto g = tw::viewer::chart::LayoutIncidentChart(QRectF(0, 0, 1920, 1080), incident, font);
    {
        QPainter p(&lanes);
        p.setFont(font);
        tw::viewer::chart::PaintIncidentChart(p, g, incident);
    }
    double x = g.plot.left();
    int64_t previous = g.MinuteAt(x);
    for (auto _ : state) {
        x += 7;
        if (x > g.plot.right()) x = g.plot.left();
        const int64_t minute = g.MinuteAt(x);
        const int reach = 360;
        const int left = static_cast<int>(std::min(g.XOf(previous), g.XOf(minute))) - reach;
        const int right = static_cast<int>(std::max(g.XOf(previous), g.XOf(minute))) + reach;
        const QRect strip(left, 0, right - left, 1080);
        QPainter p(&screen);
        p.setClipRect(strip);
        p.setFont(font);
        p.drawImage(strip, lanes, strip);
        tw::viewer::chart::PaintIncidentCursor(p, g, incident, minute);
        p.end();
        previous = minute;
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_IncidentCursorUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
