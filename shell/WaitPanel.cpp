/*
 * Draws the copy animation by hand and builds the wait panel. A framed panel sits at the top-left
 * of a slightly larger widget whose uncovered strip is painted as shadow. ShowWait resets the
 * panel and shows or hides it. ShowProgress enlarges it for the progress bar, the figures and an
 * optional Cancel. Cancel records one request and emits cancelled.
 */
#include "shell/WaitPanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QShortcut>
#include <QTimer>

#include "controls/CButton.h"
#include "controls/CPanel.h"

namespace tw::shell {

namespace {

// The outer widget is this much wider and taller than the panel, and the shadow is painted at this
// offset.
constexpr int kShadowX = 6;
constexpr int kShadowY = 8;
// Height the progress area adds below the animation.
constexpr int kProgressHeight = 68;
// The progress bar and the figures without the Cancel button under them.
constexpr int kProgressHeightWithoutCancel = 36;

// The top edge runs flat over the left 40 %, then slopes down to 18 % of the height at half the
// width, giving the folder its tab.
void DrawFolder(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(150, 110, 20), 1.5));
    p.setBrush(QColor(240, 200, 80));
    QPolygonF tab;
    tab << r.topLeft() << QPointF(r.left() + r.width() * 0.4, r.top())
        << QPointF(r.left() + r.width() * 0.5, r.top() + r.height() * 0.18)
        << QPointF(r.right(), r.top() + r.height() * 0.18) << r.bottomRight() << r.bottomLeft();
    p.drawPolygon(tab);
}

void DrawSheet(QPainter& p, const QPointF& centre) {
    const QRectF sheet(centre.x() - 8, centre.y() - 10, 16, 20);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setPen(QPen(QColor(120, 120, 160), 1));
    for (int i = 0; i < 4; ++i) {
        const double y = sheet.top() + 5 + i * 3.5;
        p.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
    }
}

}  // namespace

CopyAnimation::CopyAnimation(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setObjectName("Animate1");
    setFixedSize(272, 60);
    timer_->setInterval(60);
    // Frames cycle 0..34 every 60 ms, so one pass takes 35 × 60 = 2100 ms.
    connect(timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % kFrameCount;
        update();
    });
}

void CopyAnimation::SetActive(bool active) {
    if (active) {
        // Activating a running animation does not restart it from frame 0.
        if (!timer_->isActive()) {
            frame_ = 0;
            timer_->start();
        }
    } else {
        timer_->stop();
        // Frame 34 gives t = 1 in paintEvent, so a stopped sheet rests over the right folder.
        frame_ = kStoppedFrame;
    }
    update();
}

bool CopyAnimation::IsActive() const { return timer_->isActive(); }

void CopyAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF from(8, 18, 48, 36);
    const QRectF to(width() - 56, 18, 48, 36);
    DrawFolder(p, from);
    DrawFolder(p, to);
    // One sheet travels along an arc from the left folder to the right one per cycle.
    const double t = static_cast<double>(frame_) / (kFrameCount - 1);
    const double x = from.center().x() + (to.center().x() - from.center().x()) * t;
    // This is y = 32 − 112·t·(1 − t): 32 at both ends and 4 at t = 0.5, an arc 28 pixels high.
    const double y = from.top() + 4 - 14 * 4 * t * (1 - t) * 2 + 10;
    DrawSheet(p, QPointF(x, y));
}

WaitPanel::WaitPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("WaitPanel");
    setFixedSize(kWidth + kShadowX, kHeight + kShadowY);
    panel_ = new controls::TCPanel(this);
    panel_->setGeometry(0, 0, kWidth, kHeight);
    waitlabel_ = new QLabel(panel_);
    waitlabel_->setObjectName("Waitlabel");
    QFont bold = waitlabel_->font();
    bold.setBold(true);
    bold.setPixelSize(15);
    waitlabel_->setFont(bold);
    waitlabel_->setAlignment(Qt::AlignCenter);
    waitlabel_->setGeometry(6, 8, kWidth - 12, 22);
    animate1_ = new CopyAnimation(panel_);
    animate1_->move((kWidth - animate1_->width()) / 2, 32);

    progress_ = new QProgressBar(panel_);
    progress_->setObjectName("WaitProgress");
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    // The bar, the figures and Cancel lie below kHeight, in the strip SetProgressShown adds.
    progress_->setGeometry(12, kHeight - 4, kWidth - 24, 14);
    progress_->setAccessibleName(QStringLiteral("Progress"));
    figures_ = new QLabel(panel_);
    figures_->setObjectName("WaitFigures");
    figures_->setAlignment(Qt::AlignCenter);
    figures_->setGeometry(12, kHeight + 12, kWidth - 24, 18);
    // Styled like the tool windows' own buttons.
    cancel_ = new controls::TCButton(panel_);
    cancel_->setObjectName("WaitCancel");
    cancel_->SetCaption("Cancel");
    QFont buttonFont = cancel_->font();
    buttonFont.setBold(true);
    buttonFont.setPixelSize(12);
    cancel_->setFont(buttonFont);
    cancel_->setGeometry((kWidth - 151) / 2, kHeight + 34, 151, 25);
    cancel_->setToolTip("Stop after the current read (Esc)");
    connect(cancel_, &controls::TCButton::clicked, this, &WaitPanel::Cancel);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), cancel_);
    // Escape works anywhere in the window, but Cancel ignores it while the button is hidden.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &WaitPanel::Cancel);
    SetProgressShown(false);
    hide();
}

void WaitPanel::SetProgressShown(bool shown, bool cancellable) {
    // With Cancel the panel is 98 + 68 = 166 pixels high, without Cancel 98 + 36 = 134, and
    // without progress 98. The outer widget adds the shadow offsets.
    const int extra = cancellable ? kProgressHeight : kProgressHeightWithoutCancel;
    const int height = kHeight + (shown ? extra : 0);
    panel_->resize(kWidth, height);
    setFixedSize(kWidth + kShadowX, height + kShadowY);
    progress_->setVisible(shown);
    figures_->setVisible(shown);
    cancel_->setVisible(shown && cancellable);
}

void WaitPanel::ShowProgress(int percent, const QString& figures, bool cancellable) {
    // The panel is laid out again only on the first progress or when cancellability changes, and
    // only while it is shown. Later calls just set the value and the figures.
    if (isVisible() && (!progress_->isVisible() || cancel_->isVisible() != cancellable)) {
        SetProgressShown(true, cancellable);
        CentreInParent();
    }
    progress_->setValue(percent);
    figures_->setText(figures);
}

void WaitPanel::Cancel() {
    // The request is ignored while the panel is hidden, while the button is hidden, or after an
    // earlier request. So cancelled is emitted at most once per showing.
    if (!isVisible() || !cancel_->isVisible() || cancelRequested_) return;
    cancelRequested_ = true;
    cancel_->setEnabled(false);
    figures_->setText("Cancelling after the current read...");
    emit cancelled();
}

QString WaitPanel::Text() const { return waitlabel_->text(); }

void WaitPanel::CentreInParent() {
    if (parentWidget() == nullptr) return;
    const int height = panel_->height();
    move((parentWidget()->width() - kWidth) / 2, (parentWidget()->height() - height) / 2);
}

void WaitPanel::ShowWait(const QString& text, bool show) {
    // Each showing starts without progress and without a cancel.
    if (show != isVisible() || !show) {
        cancelRequested_ = false;
        cancel_->setEnabled(true);
        progress_->setValue(0);
        figures_->clear();
        SetProgressShown(false);
    }
    setVisible(show);
    waitlabel_->setText(text);
    CentreInParent();
    raise();
    // Events are processed after showing and again after the animation starts or stops, so both
    // changes paint before the caller's long action goes on.
    QCoreApplication::processEvents();
    animate1_->SetActive(show);
    QCoreApplication::processEvents();
}

void WaitPanel::paintEvent(QPaintEvent*) {
    // The shadow in the button-shadow colour, offset below and to the right of the panel.
    QPainter p(this);
    // The panel covers the rest, so only the strip to the right and below shows as shadow.
    p.fillRect(QRect(kShadowX, kShadowY, kWidth, panel_->height()),
               palette().color(QPalette::Shadow));
}

}  // namespace tw::shell
