// The library's report list: a tree widget without tree lines, with the flat three-pixel frame
// whose colours follow focus and mouse hover, read-only captions, and a few list operations.
#pragma once

#include <QList>
#include <QTreeWidget>

#include "controls/Theme.h"

namespace tw::controls {

// One text of a column with the item it belongs to.
struct ColumnEntry {
    QString text;
    QTreeWidgetItem* item = nullptr;
};

class TCCustomListView : public QTreeWidget {
    Q_OBJECT
  public:
    explicit TCCustomListView(QWidget* parent = nullptr);

    QColor BorderColor() const { return borderColor_; }
    void SetBorderColor(const QColor& c);
    QColor InactiveColor() const { return inactiveColor_; }
    void SetInactiveColor(const QColor& c);
    QColor ActiveColor() const { return activeColor_; }
    void SetActiveColor(const QColor& c);
    // Takes the three colours from the library theme again (as when a form has been loaded).
    void ApplyTheme();

    // Items show check boxes.
    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool value);
    // Clears / sets the check box of every item.
    void ResetChecked();
    void SetChecked();

    // The item's text in a column: the caption for 0, otherwise sub-item column - 1.
    // (Column n of the widget holds sub-item n - 1.)
    static QString CellText(const QTreeWidgetItem* item, int column);
    // One text per item in item order, each with its item.
    QList<ColumnEntry> GetColumnAsList(int column) const;
    // The first item whose text in the column equals value exactly, or nullptr.
    QTreeWidgetItem* GetItemFromValue(int column, const QString& value) const;

    bool MouseInside() const { return mouseInside_; }
    // Background and inner rings of the frame in the current state.
    QColor CurrentBackground() const;
    // The same with the colour of the text on it.
    TextFill Background() const;

  protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void UpdateColors();

    QColor borderColor_;
    QColor inactiveColor_;
    QColor activeColor_;
    bool mouseInside_ = false;
    bool checkboxes_ = false;
};

}  // namespace tw::controls
