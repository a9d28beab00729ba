// The list drop-down of the two-letter and combo-box styles: a list of entries under the field;
// the chosen entry goes into the field.
#pragma once

#include <QStringList>

#include "controls/DropDownForm.h"

class QListWidget;

namespace tw::controls {

class TCEdit;

class TComboBoxSelectForm : public TCDropDownForm {
    Q_OBJECT
  public:
    TComboBoxSelectForm(QWidget* owner, const QStringList& entries, const QString& current,
                        int width);

    QListWidget* List() const { return list_; }
    QString Chosen() const;

  protected:
    QWidget* KeyboardTarget() override;

  private:
    QListWidget* list_;
};

// Opens the list under the edit with the current text preselected; on a choice puts the entry
// into the edit and returns true. A cancelled list records the time of the cancelled drop-down.
bool DropDownList(TCEdit* edit, const QStringList& entries);

}  // namespace tw::controls
