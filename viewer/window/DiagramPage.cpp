#include "viewer/window/DiagramPage.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/CListview.h"
#include "controls/WindowFill.h"
#include "viewer/chart/SessionChart.h"
#include "viewer/chart/SessionChartView.h"
#include "viewer/window/SessionList.h"
#include "viewer/window/SessionSummaryPanel.h"

namespace tw::viewer {

namespace {

// Gap kept between a caption and its value when the caption is wider than its column (the
// design's columns were measured in Arial; a substitute font may run wider).
constexpr int kCaptionGap = 6;
constexpr int kLabelHeight = 18;

QLabel* AddLabel(QWidget* panel, const QString& name, const QString& text, int x, int y) {
    auto* label = new QLabel(text, panel);
    label->setObjectName(name);
    label->setFont(HeaderLabelFont());
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    label->resize(std::max(label->sizeHint().width(), 1), kLabelHeight);
    return label;
}

// A value label beside its caption: at the designed x, or just right of a caption that has
// grown past it. `width` is the room the design leaves up to the next column.
QLabel* AddValueLabel(QWidget* panel, const QString& name, const QLabel* caption, int x, int y,
                      int width) {
    QLabel* label = AddLabel(panel, name, QString(), x, y);
    const int captionEnd = caption->x() + caption->sizeHint().width() + kCaptionGap;
    const int left = std::max(x, captionEnd);
    label->setGeometry(left, y, std::max(width - (left - x), 40), kLabelHeight);
    return label;
}

}  // namespace

QFont HeaderLabelFont() {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(15);
    font.setBold(true);
    return font;
}

void FitHeaderValues(const DiagramPageControls& c) {
    int right = 0;
    for (QLabel* label : {c.lSerial, c.lTag, c.lUploadTime, c.lCumPressure, c.LCumTime}) {
        label->resize(std::max(label->width(), label->sizeHint().width()), kLabelHeight);
        right = std::max(right, label->geometry().right() + 1);
    }
    // The labels stand at their designed places: the window is never made narrower than they
    // reach, so none of them is cut at its edge.
    c.Panel1->setMinimumWidth(right + kCaptionGap);
}

DiagramPageControls BuildDiagramPage(QWidget* page) {
    DiagramPageControls c;

    // Header panel: white, across the top, labels at their designed places.
    c.Panel1 = new QWidget(page);
    c.Panel1->setObjectName(QStringLiteral("Panel1"));
    c.Panel1->setFixedHeight(kHeaderPanelHeight);
    c.Panel1->setAutoFillBackground(true);
    QPalette white = c.Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    c.Panel1->setPalette(white);

    QWidget* p = c.Panel1;
    c.serialCaption = AddLabel(p, QStringLiteral("Label1"), QStringLiteral("Serial #:"), 12, 6);
    c.lSerial = AddValueLabel(p, QStringLiteral("lSerial"), c.serialCaption, 192, 6, 220);
    c.Label7 = AddLabel(p, QStringLiteral("Label7"), QStringLiteral("TAG:"), 12, 24);
    c.lTag = AddValueLabel(p, QStringLiteral("lTag"), c.Label7, 192, 24, 220);
    c.uploadTimeCaption =
        AddLabel(p, QStringLiteral("Label2"), QStringLiteral("Instrument Upload Time:"), 12, 42);
    c.lUploadTime =
        AddValueLabel(p, QStringLiteral("lUploadTime"), c.uploadTimeCaption, 192, 42, 220);
    c.cumPressureCaption = AddLabel(p, QStringLiteral("Label3"),
                                    QStringLiteral("Cumulative pressurizations:"), 420, 6);
    c.lCumPressure =
        AddValueLabel(p, QStringLiteral("lCumPressure"), c.cumPressureCaption, 624, 6, 150);
    c.cumTimeCaption =
        AddLabel(p, QStringLiteral("Label4"), QStringLiteral("Cumulative Time:"), 420, 24);
    c.LCumTime = AddValueLabel(p, QStringLiteral("LCumTime"), c.cumTimeCaption, 624, 24,
                               kCumulativeTimeWidth);
    c.identifierCaption =
        AddLabel(p, QStringLiteral("Label5"), QStringLiteral("Identifier:"), 780, 54);
    c.lIdentifier =
        AddValueLabel(p, QStringLiteral("lIdentifier"), c.identifierCaption, 942, 54, 150);
    // "TAG:" is shown only for a data memory without sessions; the identifier never.
    c.Label7->hide();
    c.lTag->hide();
    c.identifierCaption->hide();
    c.lIdentifier->hide();

    // Session panel on the right: heading above the session list.
    c.Panel2 = new QWidget(page);
    c.Panel2->setObjectName(QStringLiteral("Panel2"));
    c.Panel2->setFixedWidth(kSessionPanelWidth);
    c.sessionHeading = new QLabel(QStringLiteral("Session"), c.Panel2);
    c.sessionHeading->setObjectName(QStringLiteral("SessionHeading"));
    c.sessionHeading->setAlignment(Qt::AlignCenter);
    c.sessionHeading->setFixedHeight(kSessionHeadingHeight);
    c.sessionHeading->setAutoFillBackground(true);
    c.sessionHeading->setPalette(white);
    QFont headingFont = c.sessionHeading->font();
    headingFont.setBold(true);
    c.sessionHeading->setFont(headingFont);

    c.glist = new controls::TCListView(c.Panel2);
    c.glist->setObjectName(QStringLiteral("glist"));
    SetUpSessionListColumns(c.glist);
    c.glist->setHeaderHidden(true);
    // The caption column keeps a caption ("dd.mm.yyyy hh:mm - N min.") in one piece in the
    // design's 8-point face and the name takes the rest; a caption or name that is still cut
    // shows whole as the cell's tool tip.
    c.glist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont listFont = c.glist->font();
    listFont.setPixelSize(11);
    c.glist->setFont(listFont);
    c.glist->SetEnableSort(false);
    c.glist->setAccessibleName(QStringLiteral("Sessions"));

    c.sessionFilter = new QLineEdit(c.Panel2);
    c.sessionFilter->setObjectName(QStringLiteral("SessionFilter"));
    c.sessionFilter->setPlaceholderText(QStringLiteral("Filter by name"));
    c.sessionFilter->setClearButtonEnabled(true);
    controls::UseReadablePlaceholder(c.sessionFilter);
    c.sessionFilter->setToolTip(QStringLiteral("Shows only the sessions whose name contains this"));
    c.sessionFilter->setAccessibleName(QStringLiteral("Filter by name"));
    controls::TCListView* list = c.glist;
    QObject::connect(c.sessionFilter, &QLineEdit::textChanged, list,
                     [list](const QString& text) { FilterSessionList(list, text); });

    c.summary = new SessionSummaryPanel(c.Panel2);

    auto* sessionLayout = new QVBoxLayout(c.Panel2);
    sessionLayout->setContentsMargins(0, 0, 0, 0);
    sessionLayout->setSpacing(0);
    sessionLayout->addWidget(c.sessionHeading);
    sessionLayout->addWidget(c.sessionFilter);
    sessionLayout->addWidget(c.glist, 1);
    sessionLayout->addWidget(c.summary);

    c.Chart1 = new chart::SessionChartView(page);
    c.Chart1->setObjectName(QStringLiteral("Chart1"));
    c.Chart1->setAccessibleName(QStringLiteral("Session chart"));
    chart::SetupSessionChart(c.Chart1->Model());

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(c.Chart1, 1);
    body->addWidget(c.Panel2);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(c.Panel1);
    pageLayout->addLayout(body, 1);
    return c;
}

}  // namespace tw::viewer
