/*
 * Pops up a one-line step input over a date or time field. ShowDateTimeInput places a frameless
 * TInputForm over the edit, runs it in its own event loop and, when it is accepted, applies the
 * typed amount with the given sign to the edit's text through ApplyStepInput. The form's event
 * filter lets only ASCII digits and the mode's unit letters into its line edit (the decimal
 * separator in numeric mode). A unit letter is inserted and confirms at once. g_current names the
 * open form while it runs.
 */
#include "controls/CEditInput.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>

#include "controls/CEdit.h"
#include "controls/DropDownForm.h"
#include "controls/EditGeometry.h"
#include "controls/Theme.h"

namespace tw::controls {
namespace {
// The form in Run, or nullptr; ShowDateTimeInput saves the outer value and restores it afterwards,
// so nested inputs unwind in order.
TInputForm* g_current = nullptr;
}

TInputForm::TInputForm(Mode mode, QWidget* field)
    : QDialog(field, Qt::Popup | Qt::FramelessWindowHint),
      mode_(mode),
      inputEdit_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("InputForm"));
    inputEdit_->setObjectName(QStringLiteral("InputEdit"));
    resize(237, 21);
    inputEdit_->setFrame(false);
    QPalette pal = inputEdit_->palette();
    pal.setColor(QPalette::Base, ColorFromNumber(4231680));
    // Black on this green reads at 5.3:1, white at 4.0:1.
    pal.setColor(QPalette::Text, Qt::black);
    inputEdit_->setPalette(pal);
    inputEdit_->installEventFilter(this);
}

TInputForm* TInputForm::Current() { return g_current; }

int TInputForm::Run() {
    inputEdit_->setFocus(Qt::PopupFocusReason);
    const QPointer<QWidget> fieldWindow(parentWidget() ? parentWidget()->window() : nullptr);
    show();
    const QPointer<TInputForm> self(this);
    if (isVisible()) {
        // Not exec(): a modal window would keep the click outside from reaching the pop-up.
        QEventLoop loop;
        connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
        // Deleting the form with its parent field also ends the loop; self is then null and Run
        // returns Rejected.
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const int result = self ? this->result() : Rejected;
    if (self) hide();
    // Runs whether or not the form survived; the QPointer is null when the field's window has
    // gone.
    KeepFieldWindowActive(fieldWindow);
    return result;
}

bool TInputForm::IsUnitLetter(QChar ch) const {
    const QChar upper = ch.toUpper();
    if (mode_ == Mode::Date) {
        return upper == QChar(u'D') || upper == QChar(u'W') || upper == QChar(u'M') ||
               upper == QChar(u'Y');
    }
    // Numeric mode has no unit letters, so there only Enter confirms.
    if (mode_ == Mode::Time) return upper == QChar(u'M') || upper == QChar(u'S');
    return false;
}

bool TInputForm::Accepts(QChar ch) const {
    // The < 128 check keeps digits of other scripts out.
    if (ch.isDigit() && ch.unicode() < 128) return true;
    if (mode_ == Mode::Numeric) {
        return ch == QChar::fromLatin1(GlobalFormatSettings().decimalSeparator) || ch == QChar(8);
    }
    return IsUnitLetter(ch);
}

bool TInputForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == inputEdit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        const QString text = key->text();
        if (mode_ == Mode::Numeric &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            accept();
            return true;
        }
        // Returning false lets the line edit handle the key itself.
        if (text.isEmpty() || key->key() == Qt::Key_Delete) return false;  // caret movement
        const QChar ch = text[0];
        if (!Accepts(ch)) return true;  // dropped, Backspace and Enter included
        // Typing "3" then "w" in date mode: the digit passes to the edit, then "w" is inserted and
        // accepts, so ApplyStepInput receives "3w".
        if (IsUnitLetter(ch)) {
            inputEdit_->insert(QString(ch));
            accept();
            return true;
        }
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

void TInputForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Enter is no dialog key here: the unit letter confirms.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void ShowDateTimeInput(TCEdit* edit, const QString& currentText, QChar sign, StepMode mode) {
    // On the heap, as the pickers: the edit (and with it the pop-up) may go while it is open.
    const QPointer<TCEdit> alive(edit);
    const QPointer<TInputForm> form = new TInputForm(
        mode == StepMode::Date ? TInputForm::Mode::Date : TInputForm::Mode::Time, edit);
    // Deletes the form on every return; if it already went with the edit, the null QPointer makes
    // the delete do nothing.
    const auto done = qScopeGuard([&form] { delete form.data(); });
    const QPoint client = edit->mapToGlobal(QPoint(kEditBorderWidth, kEditBorderWidth));
    form->setGeometry(client.x() - 2, client.y() - 2, edit->width() - 2, 21);
    form->InputEdit()->setGeometry(0, 0, form->width(), form->height());
    TInputForm* outer = g_current;
    g_current = form;
    const int result = form->Run();
    g_current = outer;
    // Both pointers are checked because the edit, and with it the form, may be destroyed during
    // the loop.
    if (!alive || !form || result != QDialog::Accepted) return;
    const std::optional<QString> stepped =
        ApplyStepInput(currentText, sign, form->InputEdit()->text(), mode);
    if (stepped) edit->setText(*stepped);
}

}  // namespace tw::controls
