/*
 * Builds the status bar's labels and wires their links: the action link opens a saved file's
 * folder, and the Retry and archive links emit the two retry signals. The action label takes the
 * stretching slot on the left. The archive, box, Retry, instrument and level labels follow on the
 * right in that order. The text getters read the labels back, and the archive text is kept apart
 * from its warning sign.
 */
#include "shell/StatusBar.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

#include "shell/ElidedLabel.h"

namespace tw::shell {

namespace {

// Shared setup for each label: object name, accessible name and 6-pixel side margins. Label is a
// plain QLabel unless ElidedLabel is asked for.
template <typename Label = QLabel>
Label* MakeLabel(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* label = new Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(accessibleName);
    label->setContentsMargins(6, 0, 6, 0);
    return label;
}

}  // namespace

MainStatusBar::MainStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    action_ = MakeLabel<ElidedLabel>(this, "StatusAction", QStringLiteral("Last action"));
    action_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // ReportAction puts the saved file into the href as a file URL, so toLocalFile gives back the
    // path whose folder is opened.
    connect(action_, &QLabel::linkActivated, this,
            [this](const QString& link) { OpenFolderOf(QUrl(link).toLocalFile()); });
    box_ = MakeLabel<ElidedLabel>(this, "StatusBox", QStringLiteral("Interface box"));
    retry_ = MakeLabel<LinkLabel>(this, "StatusRetry", QStringLiteral("Search for the interface box again"));
    retry_->setTextFormat(Qt::RichText);
    retry_->setText(QStringLiteral("<a href=\"retry\">Retry</a>"));
    retry_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    retry_->setToolTip(QStringLiteral("Search for the interface box again"));
    retry_->setVisible(false);
    // The link's target is ignored: any activation asks for a new search.
    connect(retry_, &QLabel::linkActivated, this, [this] { emit retryRequested(); });
    instrument_ = MakeLabel(this, "StatusInstrument", QStringLiteral("Instrument"));
    level_ = MakeLabel(this, "StatusAccessLevel", QStringLiteral("Access level"));
    archive_ = MakeLabel<ElidedLabel>(this, "StatusArchive", QStringLiteral("Fleet archive"));
    archive_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    archive_->setVisible(false);
    connect(archive_, &QLabel::linkActivated, this, [this] { emit archiveRetryRequested(); });
    // Stretch 1 gives the action text whatever width the permanent widgets leave.
    addWidget(action_, 1);
    addPermanentWidget(archive_);
    addPermanentWidget(box_);
    addPermanentWidget(retry_);
    addPermanentWidget(instrument_);
    addPermanentWidget(level_);
    // The bar starts with "Instrument: none read" and "Access level 0".
    SetInstrument({});
    SetAccessLevel(0);
    // No link yet: not a Tab stop until one is shown.
    action_->SetContent({});
    archive_->SetContent({});
}

void MainStatusBar::SetBoxState(const QString& text) { box_->SetContent(text); }

void MainStatusBar::SetRetryVisible(bool visible) { retry_->setVisible(visible); }

void MainStatusBar::SetInstrument(const QString& serial) {
    instrument_->setText(serial.isEmpty() ? QStringLiteral("Instrument: none read")
                                          : QStringLiteral("Instrument: %1").arg(serial));
}

void MainStatusBar::SetAccessLevel(int level) {
    level_->setText(QStringLiteral("Access level %1").arg(level));
}

void MainStatusBar::ReportAction(const QString& time, const QString& text,
                                 const QString& filePath) {
    QString link;
    // The file URL is HTML-escaped so that characters such as & or quotes in the path stay inside
    // the href attribute.
    if (!filePath.isEmpty()) {
        link = QStringLiteral("&nbsp;&nbsp;<a href=\"%1\">Open folder</a>")
                   .arg(QUrl::fromLocalFile(filePath).toString().toHtmlEscaped());
    }
    action_->SetContent(time + QStringLiteral("  ") + text, false, link, filePath);
}

void MainStatusBar::SetArchiveState(const QString& text, const QString& detail, bool warning) {
    // Marked by weight and a sign, not by colour alone, so every palette and reader shows it.
    if (warning) {
        archive_->SetContent(QStringLiteral("\u26A0 ") + text, true,
                             QStringLiteral("&nbsp;&nbsp;<a href=\"retry\">Retry</a>"), detail);
    } else {
        archive_->SetContent(text, false, {}, detail);
    }
    archive_->setAccessibleDescription(detail);
    // An empty text hides the label whatever the warning flag. archiveText_ keeps the text without
    // the warning sign, so ArchiveText returns what was passed in.
    archive_->setVisible(!text.isEmpty());
    archiveText_ = text;
}

QString MainStatusBar::ArchiveText() const { return archiveText_; }

QString MainStatusBar::BoxStateText() const { return box_->PlainText(); }
QString MainStatusBar::InstrumentText() const { return instrument_->text(); }
QString MainStatusBar::AccessLevelText() const { return level_->text(); }
QString MainStatusBar::ActionText() const { return action_->PlainText(); }

void MainStatusBar::OpenFolderOf(const QString& filePath) {
    // This is the file's containing directory: /home/u/out/log.csv gives /home/u/out.
    const QString folder = QFileInfo(filePath).absolutePath();
    // When a hook is set, it replaces the desktop call entirely.
    if (OpenFolderHook) {
        OpenFolderHook(folder);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace tw::shell
