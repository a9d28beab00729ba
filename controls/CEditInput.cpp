#include "controls/CEditInput.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "controls/CEdit.h"
#include "controls/EditGeometry.h"
#include "controls/Theme.h"

namespace tw::controls {
namespace {
TInputForm* g_current = nullptr;
}

TInputForm::TInputForm(Mode mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      mode_(mode),
      inputEdit_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("InputForm"));
    inputEdit_->setObjectName(QStringLiteral("InputEdit"));
    resize(237, 21);
    inputEdit_->setFrame(false);
    QPalette pal = inputEdit_->palette();
    pal.setColor(QPalette::Base, ColorFromNumber(4231680));
    pal.setColor(QPalette::Text, Qt::white);
    inputEdit_->setPalette(pal);
    inputEdit_->installEventFilter(this);
}

TInputForm* TInputForm::Current() { return g_current; }

bool TInputForm::IsUnitLetter(QChar ch) const {
    const QChar upper = ch.toUpper();
    if (mode_ == Mode::Date) {
        return upper == QChar(u'D') || upper == QChar(u'W') || upper == QChar(u'M') ||
               upper == QChar(u'Y');
    }
    if (mode_ == Mode::Time) return upper == QChar(u'M') || upper == QChar(u'S');
    return false;
}

bool TInputForm::Accepts(QChar ch) const {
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
        if (text.isEmpty() || key->key() == Qt::Key_Delete) return false;  // caret movement
        const QChar ch = text[0];
        if (!Accepts(ch)) return true;  // dropped, Backspace and Enter included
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
    TInputForm form(mode == StepMode::Date ? TInputForm::Mode::Date : TInputForm::Mode::Time,
                    edit->window());
    const QPoint client = edit->mapToGlobal(QPoint(kEditBorderWidth, kEditBorderWidth));
    form.setGeometry(client.x() - 2, client.y() - 2, edit->width() - 2, 21);
    form.InputEdit()->setGeometry(0, 0, form.width(), form.height());
    TInputForm* outer = g_current;
    g_current = &form;
    const int result = form.exec();
    g_current = outer;
    if (result != QDialog::Accepted) return;
    const std::optional<QString> stepped =
        ApplyStepInput(currentText, sign, form.InputEdit()->text(), mode);
    if (stepped) edit->setText(*stepped);
}

}  // namespace tw::controls
