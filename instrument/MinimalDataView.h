// A plain viewer for a DataLog file: serial number, file name and the event log in a read-only
// text box. The instrument window opens it until the full data memory viewer is installed.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace tw::instrument {

class TMinimalDataView : public QDialog {
    Q_OBJECT
  public:
    explicit TMinimalDataView(QWidget* parent = nullptr);

    // Reads and decodes the file; a file that cannot be read shows the reason in the text box.
    void SetFileName(const QString& fileName);
    QString FileName() const { return fileName_; }

    QLabel* lSerial() const { return lSerial_; }
    QLabel* lFileName() const { return lFileName_; }
    QPlainTextEdit* EventMemo() const { return eventMemo_; }

  private:
    QString fileName_;
    QLabel* lSerial_;
    QLabel* lFileName_;
    QPlainTextEdit* eventMemo_;
};

}  // namespace tw::instrument
