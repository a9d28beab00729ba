#include "viewer/window/DebugPage.h"

#include <QApplication>
#include <QHeaderView>
#include <QResizeEvent>
#include <algorithm>

#include "controls/CListview.h"
#include "controls/LineView.h"

namespace tw::viewer {

namespace {

// Designed places on the page.
constexpr QRect kDesignDa{12, 6, 817, 223};
constexpr QRect kDesignMemo1{6, 234, 967, 289};
constexpr QRect kDesignCl{12, 534, 961, 150};
// The hidden lists lie below the visible area.
constexpr QRect kDesignDList{12, 720, 961, 150};
constexpr QRect kDesignEList{12, 880, 961, 150};

struct ColumnDef {
    const char* title;
    int width;
};

// Session table: start key, start, start event line, duration, start minute count, name.
constexpr ColumnDef kClColumns[] = {{"Date", 100}, {"incident", 300}, {"", 150},
                                    {"", 150},     {"", 70},          {"", 100}};
// The minute lists of the design (never filled).
constexpr ColumnDef kMinuteListColumns[] = {
    {"Date", 200}, {"Day", 100},  {"Temp", 50},  {"Bit 7", 50}, {"Bit 6", 50},   {"Bit 5", 50},
    {"Bit 4", 50}, {"Bit 3", 50}, {"Bit 2", 50}, {"Bit 1", 50}, {"Pressure", 80}};

template <std::size_t N>
void SetColumns(controls::TCListView* list, const ColumnDef (&columns)[N]) {
    QStringList titles;
    for (const ColumnDef& c : columns) titles.append(QString::fromLatin1(c.title));
    list->setColumnCount(static_cast<int>(N));
    list->setHeaderLabels(titles);
    for (std::size_t i = 0; i < N; ++i) list->setColumnWidth(static_cast<int>(i), columns[i].width);
}

controls::TCListView* AddMinuteList(QWidget* page, const QString& name, const QRect& where) {
    auto* list = new controls::TCListView(page);
    list->setObjectName(name);
    SetColumns(list, kMinuteListColumns);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setGeometry(where);
    list->hide();
    return list;
}

}  // namespace

DebugPageGeometry LayoutDebugPage(QSize page) {
    const int extraWidth = std::max(0, page.width() - kDebugPageDesign.width());
    const int extraHeight = std::max(0, page.height() - kDebugPageDesign.height());
    const int toDump = extraHeight / 2;
    const int toLog = extraHeight - toDump;
    DebugPageGeometry g;
    // The dump's lines have a fixed length; it keeps its width and only grows downwards.
    g.da = kDesignDa.adjusted(0, 0, 0, toDump);
    g.Memo1 = kDesignMemo1.translated(0, toDump).adjusted(0, 0, extraWidth, toLog);
    g.cl = kDesignCl.translated(0, extraHeight).adjusted(0, 0, extraWidth, 0);
    return g;
}

QFont HexDumpFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

void DebugSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (onResize_) onResize_(event->size());
}

DebugPageControls BuildDebugPage(DebugSheet* page) {
    DebugPageControls c;

    // The hex dump in the library memo's look; its design-time placeholder shows the shape of a
    // line until the dump replaces it.
    c.da = new controls::LineView(page);
    c.da->setObjectName(QStringLiteral("da"));
    c.da->SetMemoLook(true);
    c.da->setFont(HexDumpFont());
    c.da->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    c.da->SetLines(1, [](int) {
        return QStringLiteral(
            "00000000: 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 0123456789ABCDEF");
    });

    // The event log in the application's font on the plain text background.
    c.Memo1 = new controls::LineView(page);
    c.Memo1->setObjectName(QStringLiteral("Memo1"));
    c.Memo1->setFont(QApplication::font());
    c.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    c.cl = new controls::TCListView(page);
    c.cl->setObjectName(QStringLiteral("cl"));
    SetColumns(c.cl, kClColumns);

    c.dList = AddMinuteList(page, QStringLiteral("dList"), kDesignDList);
    c.eList = AddMinuteList(page, QStringLiteral("eList"), kDesignEList);

    const auto place = [c](QSize size) {
        const DebugPageGeometry g = LayoutDebugPage(size);
        c.da->setGeometry(g.da);
        c.Memo1->setGeometry(g.Memo1);
        c.cl->setGeometry(g.cl);
    };
    place(kDebugPageDesign);
    page->SetOnResize(place);
    return c;
}

}  // namespace tw::viewer
