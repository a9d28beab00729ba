/*
 * Builds a dialog with a serial and file-name form above a stretching read-only monospaced text
 * box, and fills that box from a DataLog file. SetFileName reads the file whole, parses it,
 * decodes its data memory into event log lines and converts each line from CP1252 to UTF-8. The
 * serial label's text is never set here; callers reach it through lSerial().
 */
#include "instrument/MinimalDataView.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "viewer/core/Cp1252.h"
#include "viewer/core/DataLog.h"
#include "viewer/core/EventLog.h"
#include "viewer/core/RecordDecoder.h"

namespace tw::instrument {

TMinimalDataView::TMinimalDataView(QWidget* parent)
    : QDialog(parent),
      lSerial_(new QLabel(this)),
      lFileName_(new QLabel(this)),
      eventMemo_(new QPlainTextEdit(this)) {
    setObjectName("MinimalDataView");
    setWindowTitle("Data Memory");
    lSerial_->setObjectName("lSerial");
    lFileName_->setObjectName("lFileName");
    lFileName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    eventMemo_->setObjectName("EventMemo");
    eventMemo_->setReadOnly(true);
    eventMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono("DejaVu Sans Mono");
    mono.setStyleHint(QFont::Monospace);
    eventMemo_->setFont(mono);

    auto* form = new QFormLayout;
    form->addRow("Serial ID:", lSerial_);
    form->addRow("File:", lFileName_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(eventMemo_, 1);
    resize(720, 520);
}

void TMinimalDataView::SetFileName(const QString& fileName) {
    fileName_ = fileName;
    // The label shows only the last path component; the full path is kept in the tooltip and in
    // fileName_.
    lFileName_->setText(QFileInfo(fileName).fileName());
    lFileName_->setToolTip(fileName);

    std::vector<uint8_t> bytes;
    std::string error;
    // On a read failure the box's earlier text is replaced by the error, while fileName_ and both
    // file labels already hold the new name.
    if (!viewer::ReadWholeFile(fileName.toStdString(), bytes, error)) {
        eventMemo_->setPlainText(QString::fromStdString(error));
        return;
    }
    const viewer::DataLog log = viewer::ParseDataLog(std::move(bytes));
    const std::vector<std::string> lines =
        viewer::EventLogLines(viewer::DecodeDataMemory(log), log);
    // Lines are joined with '\n' only, so the box holds no trailing empty line.
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) {
        text << QString::fromStdString(viewer::Cp1252ToUtf8(line));
    }
    eventMemo_->setPlainText(text.join('\n'));
}

}  // namespace tw::instrument
