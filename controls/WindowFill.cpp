/*
 * Gives windows colour pairs that stay readable, and keeps them so across palette changes. Each
 * public setter except SetWindowFill creates a PaletteFollower, a child QObject of the widget that
 * runs the setter's lambda once at once and again on every application or parent palette change.
 * The lambdas start from InheritedPalette rather than the widget's own, so roles set on an earlier
 * run never feed into the next one. ReadableOn lays a colour over its fill, then finds by
 * bisection the least mix toward black or white that reaches the wanted contrast ratio.
 */
#include "controls/WindowFill.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace tw::controls {

namespace {

constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive,
                                            QPalette::Disabled};

// Plain alpha compositing. Half-transparent red (alpha 0.5) over white gives (1, 0.5, 0.5); an
// opaque colour comes back unchanged.
QColor Over(const QColor& colour, const QColor& fill) {
    if (colour.alpha() == 255) return colour;
    const double a = colour.alphaF();
    const auto mix = [a](double c, double f) { return static_cast<float>(a * c + (1 - a) * f); };
    return QColor::fromRgbF(mix(colour.redF(), fill.redF()), mix(colour.greenF(), fill.greenF()),
                            mix(colour.blueF(), fill.blueF()));
}

// t = 0 gives `from` and t = 1 gives `to`; alpha is dropped, so the result is opaque.
QColor Mix(const QColor& from, const QColor& to, double t) {
    const auto mix = [t](double a, double b) { return static_cast<float>((1 - t) * a + t * b); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()));
}

// Re-applies a widget's colours when the palette it inherits changes: the application's (a
// desktop theme switched) or its parent's. Its own setPalette does not start it again.
class PaletteFollower final : public QObject {
  public:
    PaletteFollower(QWidget* w, std::function<void(QWidget*)> apply)
        : QObject(w), widget_(w), apply_(std::move(apply)) {
        w->installEventFilter(this);
        Apply();
    }

    // Returns false, so the widget still gets every palette event it watches.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && !applying_ &&
            (event->type() == QEvent::ApplicationPaletteChange ||
             event->type() == QEvent::PaletteChange)) {
            Apply();
        }
        return false;
    }

  private:
    void Apply() {
        // setPalette inside `apply_` sends the widget a PaletteChange at once; the flag makes the
        // filter ignore it, where it would otherwise call `apply_` again without end.
        applying_ = true;
        apply_(widget_);
        applying_ = false;
    }

    QPointer<QWidget> widget_;
    std::function<void(QWidget*)> apply_;
    bool applying_ = false;
};

// The palette the widget would have without the roles set here: its parent's, or the
// application's for a window.
QPalette InheritedPalette(const QWidget* w) {
    // A window does not take its parent's palette, so it falls back to the application's palette
    // for its class.
    const QWidget* parent = w->isWindow() ? nullptr : w->parentWidget();
    return parent != nullptr ? parent->palette() : QApplication::palette(w);
}

}  // namespace

void OnPaletteChange(QWidget* w, std::function<void(QWidget*)> apply) {
    new PaletteFollower(w, std::move(apply));
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& fill, double ratio) {
    const QColor solid = Over(wanted, fill);
    if (ContrastRatio(solid, fill) >= ratio) return solid;
    const QColor end = IsDarkFill(fill) ? QColor(Qt::white) : QColor(Qt::black);
    // Both ends are found by halving: the least mix that reaches the ratio (the full mix, black
    // or white, always does for a ratio up to 4.5).
    double low = 0, high = 1;
    // Twenty halvings narrow the mix to within 1/2^20. `high` always holds a mix that reaches the
    // ratio, so it is what is kept.
    for (int i = 0; i < 20; ++i) {
        const double mid = (low + high) / 2;
        if (ContrastRatio(Mix(solid, end, mid), fill) >= ratio) {
            high = mid;
        } else {
            low = mid;
        }
    }
    // QColor keeps 16 bits a channel; the 8-bit colour it is drawn in must still reach the ratio.
    QColor result = Mix(solid, end, high).toRgb();
    // Cutting to 8 bits a channel can round the colour back under the ratio; each step below moves
    // it 2% further toward the end colour, at most 16 times.
    result = QColor(result.red(), result.green(), result.blue());
    for (int step = 0; step < 16 && ContrastRatio(result, fill) < ratio; ++step) {
        result = Mix(result, end, 0.02).toRgb();
        result = QColor(result.red(), result.green(), result.blue());
    }
    return result;
}

void SetWindowFill(QWidget* w, const TextFill& fill) {
    QPalette pal = w->palette();
    // All three groups are set, so the disabled text also stays matched to this fill.
    for (const QPalette::ColorGroup group : kGroups) {
        pal.setColor(group, QPalette::Window, fill.fill);
        pal.setColor(group, QPalette::WindowText,
                     group == QPalette::Disabled ? DimmedText(fill) : fill.text);
    }
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void UsePageFill(QWidget* w) {
    new PaletteFollower(w, [](QWidget* widget) {
        QPalette inherited = InheritedPalette(widget);
        // PaletteFill reads the palette's current group, so it is pinned to Active whatever group
        // the inherited palette was left in.
        inherited.setCurrentColorGroup(QPalette::Active);
        SetWindowFill(widget, PaletteFill(inherited, QPalette::Base));
    });
}

void SetWindowTextColour(QWidget* w, const QColor& colour) {
    new PaletteFollower(w, [colour](QWidget* widget) {
        QPalette pal = widget->palette();
        // The Disabled group is left alone, so SetWindowFill's dimmed disabled text is not
        // overwritten.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(group, QPalette::WindowText,
                         ReadableOn(colour, pal.color(group, QPalette::Window)));
        }
        widget->setPalette(pal);
    });
}

QColor ReadableHighlightedText(const QPalette& palette, QPalette::ColorGroup group) {
    const QColor highlight = palette.color(group, QPalette::Highlight);
    const QColor own = palette.color(group, QPalette::HighlightedText);
    if (ContrastRatio(own, highlight) >= kTextContrast) return own;
    const QColor fixed = TextOnFixedFill(highlight);
    // When neither colour reaches 4.5:1, the one with the higher ratio is kept.
    return ContrastRatio(fixed, highlight) > ContrastRatio(own, highlight) ? fixed : own;
}

void UseReadableSelection(QWidget* view) {
    new PaletteFollower(view, [](QWidget* widget) {
        const QPalette inherited = InheritedPalette(widget);
        QPalette pal = widget->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            pal.setColor(group, QPalette::HighlightedText,
                         ReadableHighlightedText(inherited, group));
        }
        widget->setPalette(pal);
    });
}

void UseReadablePlaceholder(QLineEdit* edit) {
    new PaletteFollower(edit, [](QWidget* widget) {
        const QPalette inherited = InheritedPalette(widget);
        QPalette pal = widget->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            // Both the base and the placeholder colour come from the inherited palette, so each
            // palette change starts from the palette's own hint colour again.
            const QColor base = inherited.color(group, QPalette::Base);
            pal.setColor(
                group, QPalette::PlaceholderText,
                ReadableOn(inherited.color(group, QPalette::PlaceholderText), base, kHintContrast));
        }
        widget->setPalette(pal);
    });
}

}  // namespace tw::controls
