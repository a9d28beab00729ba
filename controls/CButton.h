// The library's flat push button: hot, pressed and down looks, glyph with up to four images,
// embossed when disabled, grouping, Space and accelerator, modal result.
#pragma once

#include <QImage>
#include <QShortcut>
#include <QWidget>
#include <functional>

#include "controls/ButtonLogic.h"
#include "controls/ControlPaint.h"
#include "controls/HoverTracker.h"
#include "controls/Tags.h"

namespace tw::controls {

// When the button shows its parent's background instead of its own fill.
enum class TTransparentMode { tmAlways, tmNotFocused, tmNone };

class TCButton : public QWidget, private HoverTarget {
    Q_OBJECT
  public:
    explicit TCButton(QWidget* parent = nullptr);
    ~TCButton() override;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode mode);
    // Draws a 2-pixel frame; the button does not react to Enter.
    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool AllowAllUp() const { return machine_.AllowAllUp(); }
    // Also given to the other buttons of the group.
    void SetAllowAllUp(bool value);
    // Fill in the normal state; setting it turns ParentColor off.
    QColor Color() const;
    void SetColor(const QColor& color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    int GroupIndex() const { return machine_.GroupIndex(); }
    void SetGroupIndex(int index);
    bool Down() const { return machine_.IsDown(); }
    // Fires no click; going down releases the other buttons of the group.
    void SetDown(bool down);
    QImage Glyph() const { return glyph_; }
    // NumGlyphs follows the glyph's width when it is a multiple of its height.
    void SetGlyph(const QImage& glyph);
    // A single glyph drawn by code for a device pixel ratio (a standard image, say): the 1x
    // picture is the glyph; on a denser device the picture drawn for its ratio is painted in
    // the same place, so it stays sharp.
    using GlyphSource = std::function<QImage(qreal devicePixelRatio)>;
    void SetGlyphSource(GlyphSource source);
    ButtonLayout Layout() const { return layout_; }
    void SetLayout(ButtonLayout layout);
    int Margin() const { return margin_; }
    void SetMargin(int margin);  // >= -1
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);  // 1 to 4
    int Spacing() const { return spacing_; }
    void SetSpacing(int spacing);
    // Given to the dialog the button sits in when clicked (0: none).
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    TCTags& Tags() { return tags_; }

    // Internal state, readable for the windows and tests.
    ButtonState State() const { return machine_.State(); }
    bool IsHot() const { return hot_; }
    bool IsTracking() const { return machine_.Tracking(); }

    // Runs the click: the dialog's result, then clicked().
    void Click();

    QSize sizeHint() const override;

  signals:
    void clicked();
    void doubleClicked();
    void mouseEntered();
    void mouseLeft();
    void enableChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QWidget* HoverWidget() override { return this; }
    void SetHot(bool hot) override;
    bool KeepsHot() const override { return machine_.Tracking(); }

    void ReleaseOthers();
    void ApplyRelease(const ButtonStateMachine::Release& r);
    void UpdateHotFromCursor();
    void UpdateShortcut();
    void OnAccelerator();

    ButtonStateMachine machine_;
    QString caption_;
    TTransparentMode transparentMode_ = TTransparentMode::tmNone;
    bool default_ = false;
    QColor color_ = ButtonDefaultColor();
    bool parentColor_ = true;
    QImage glyph_;
    QImage transparentGlyph_;
    GlyphSource glyphSource_;
    QImage denseGlyph_;  // the source's picture for the last ratio other than 1 (transparent)
    ButtonLayout layout_ = ButtonLayout::GlyphTop;
    int margin_ = -1;
    int numGlyphs_ = 1;
    int spacing_ = 4;
    int modalResult_ = 0;
    bool hot_ = false;
    TCTags tags_;
    QShortcut* shortcut_ = nullptr;
};

// The tracker shared by all buttons.
HoverTracker& ButtonHoverTracker();

}  // namespace tw::controls
