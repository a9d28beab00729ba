/*
 * Gives the session and incident chart widgets an accessible interface with the Chart role. A
 * factory registered with Qt's accessibility system returns a ChartAccessible for either view and
 * nullptr for any other object, so Qt falls back to its own interfaces for those. The interface
 * builds its name and description on each query from the widget's current state. The factory is
 * registered at most once per process, through a function-local static.
 */
#include "viewer/chart/ChartAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>

#include "viewer/chart/ChartLayout.h"
#include "viewer/chart/IncidentChart.h"
#include "viewer/chart/SessionChartView.h"

namespace tw::viewer::chart {

namespace {

// The description: the session chart's title (the session line) or, before the incident chart
// has an incident, the hint it shows; then whatever the window adds (the session summary).
class ChartAccessible final : public QAccessibleWidget {
  public:
    explicit ChartAccessible(QWidget* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // An empty accessible name falls back to "Chart", so the role is never announced
            // without a name.
            return widget()->accessibleName().isEmpty() ? QStringLiteral("Chart")
                                                        : widget()->accessibleName();
        }
        if (t == QAccessible::Description) {
            QStringList lines;
            if (const auto* session = qobject_cast<const SessionChartView*>(widget())) {
                for (const std::string& line : session->Model().titleLines) {
                    lines.append(ToQString(line));
                }
            } else if (const auto* incident = qobject_cast<const IncidentChartView*>(widget())) {
                // An incident chart that has an incident adds no lines of its own, so its
                // description is only the window's text, if any.
                if (!incident->HasIncident()) lines.append(IncidentChartView::EmptyHint());
            }
            if (!widget()->accessibleDescription().isEmpty()) {
                lines.append(widget()->accessibleDescription());
            }
            return lines.join(QLatin1Char('\n'));
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* ChartFactory(const QString&, QObject* object) {
    if (qobject_cast<SessionChartView*>(object) != nullptr ||
        qobject_cast<IncidentChartView*>(object) != nullptr) {
        return new ChartAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

void InstallChartAccessibility() {
    // The static's initializer runs once, even when the first calls are concurrent, so repeated
    // calls never register the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(ChartFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace tw::viewer::chart
