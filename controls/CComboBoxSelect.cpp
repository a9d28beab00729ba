/*
 * Builds and runs the list drop-down: a form holding a QListWidget in the theme's active fill, and
 * DropDownList, which opens it under an edit and copies the chosen entry back. Activating or
 * clicking an entry closes the form with OK. DropDownList creates the form on the heap and runs it
 * at the drop-down position. Guarded pointers let it check that both the edit and the form still
 * exist before touching them. The cancelled-drop-down time is cleared on entry and set only when
 * the list closes without a usable choice.
 */
#include "controls/CComboBoxSelect.h"

#include <QListWidget>
#include <QPointer>
#include <QScopeGuard>

#include "controls/CEdit.h"
#include "controls/DropDownClock.h"
#include "controls/Theme.h"

namespace tw::controls {

TComboBoxSelectForm::TComboBoxSelectForm(QWidget* owner, const QStringList& entries,
                                         const QString& current, int width)
    : TCDropDownForm(owner), list_(new QListWidget(this)) {
    setObjectName(QStringLiteral("ComboBoxSelectForm"));
    list_->addItems(entries);
    list_->setFrameShape(QFrame::Box);
    QPalette pal = list_->palette();
    const TextFill fill = FixedFill(LibraryTheme().ActiveColor());
    pal.setColor(QPalette::Base, fill.fill);
    pal.setColor(QPalette::Text, fill.text);
    list_->setPalette(pal);
    const qsizetype index = entries.indexOf(current);
    // When the current text is not among the entries, the first row is preselected.
    list_->setCurrentRow(index >= 0 ? static_cast<int>(index) : 0);
    // The list shows between 1 and 10 rows: 25 entries give 10 rows and a scroll bar, while 3
    // entries give 3 rows. The height is the rows times the first row's height, plus the frame on
    // both sides, plus 2.
    const int rows =
        static_cast<int>(std::min<qsizetype>(std::max<qsizetype>(entries.size(), 1), 10));
    const int height = rows * list_->sizeHintForRow(0) + 2 * list_->frameWidth() + 2;
    setFixedSize(std::max(width, 60), height);
    list_->setGeometry(rect());
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemActivated, this, [this] { SetModalResult(OK); });
    connect(list_, &QListWidget::itemClicked, this, [this] { SetModalResult(OK); });
}

QString TComboBoxSelectForm::Chosen() const {
    const QListWidgetItem* item = list_->currentItem();
    return item ? item->text() : QString();
}

QWidget* TComboBoxSelectForm::KeyboardTarget() { return list_; }

bool DropDownList(TCEdit* edit, const QStringList& entries) {
    SetLastCancelledDropDown(0);
    if (entries.isEmpty()) return false;
    // On the heap, as the date picker: its window or the edit may go while it is open.
    const QPointer<TCEdit> alive(edit);
    const QPointer<TComboBoxSelectForm> form =
        new TComboBoxSelectForm(edit, entries, edit->text(), edit->width());
    // Runs on every return path. Once the form's window has deleted it, the QPointer is null and
    // deleting null does nothing.
    const auto done = qScopeGuard([&form] { delete form.data(); });
    const int result = form->RunAt(DropDownPosition(edit, form->size()));
    // Either may have been deleted while the form was open, so nothing is touched and no cancel
    // time is recorded.
    if (!alive || !form) return false;
    // An empty chosen entry counts as a cancel.
    if (result == TCDropDownForm::OK && !form->Chosen().isEmpty()) {
        edit->setText(form->Chosen());
        return true;
    }
    SetLastCancelledDropDown(TickCount());
    return false;
}

}  // namespace tw::controls
