// The library's multi-line text field in the flat three-pixel frame: active colour while
// focused or hovered, inactive otherwise, button face when disabled. F4 is always taken: it
// asks for the pick list named by Menuname when one is set.
//
// The database binding of the forms (cDataLink) belongs to the database framework, which this
// program does not contain; a memo here is never bound.
#pragma once

#include <QPlainTextEdit>

#include "controls/Tags.h"
#include "controls/Theme.h"

namespace tw::controls {

class TCMemo : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TCMemo(QWidget* parent = nullptr);

    QString Menuname() const { return menuname_; }
    void SetMenuname(const QString& name) { menuname_ = name; }
    QString Menutext() const { return menutext_; }
    void SetMenutext(const QString& text) { menutext_ = text; }
    TCTags& Tags() { return tags_; }

    bool MouseInside() const { return mouseInside_; }
    QColor CurrentBackground() const;
    // The same with the colour of the text on it.
    TextFill Background() const;

  signals:
    // F4 with Menuname set: show the pick list `menuName` titled `title`. Afterwards the caret
    // goes to the end of the text and the memo takes the focus.
    void pickListRequested(const QString& menuName, const QString& title);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void UpdateColors();

    QString menuname_;
    QString menutext_;
    TCTags tags_;
    bool mouseInside_ = false;
};

}  // namespace tw::controls
